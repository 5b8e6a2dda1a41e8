// Qt's own texts follow the program's language: the standard buttons of a
// message box and of a dialog's button row are what an operator reads first.

#include "langfixture.h"
#include "settings/configstore.h"
#include "settings/languagechanged.h"
#include "settings/languagemenu.h"
#include "settings/messageservice.h"
#include "settings/qttranslations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

using namespace vt;
using vt::test::LangFixture;

namespace {

// The three standard button texts read from freshly built widgets.
struct ButtonTexts
{
    QString yes;
    QString no;
    QString cancel;
};

// New widgets are built on every call, so their texts come from whatever Qt catalogue is installed
// at that moment.
ButtonTexts shownButtons()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("VT-480"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QDialogButtonBox row(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            row.button(QDialogButtonBox::Cancel)->text()};
}

} // namespace

// One QtTranslations object runs through every case in order. Each apply() must therefore take
// away the catalogue of the case before, or Turkish texts would survive into the Bosnian case.
TEST(QtTranslations, EachLanguageReplacesTheCatalogueBeforeIt)
{
    struct Case
    {
        int language;
        const char *locale;
        bool catalogue;
        const char *yes;
        const char *no;
        const char *cancel;
    };
    // Bosnian follows Turkish on purpose: a language without a catalogue
    // must leave Qt's English, not the Turkish texts of the one before.
    const Case cases[] = {
        {0, "tr", true, "&Evet", "&Hayır", "İptal"},
        {3, "bs", false, "&Yes", "&No", "Cancel"},
        {1, "en", true, "&Yes", "&No", "Cancel"},
        {6, "es", true, "&Sí", "&No", "Cancelar"},
        {42, "tr", true, "&Evet", "&Hayır", "İptal"},   // outside 0..10 reads Turkish
        {9, "ru", true, "&Да", "&Нет", "Отмена"},
        {-1, "tr", true, "&Evet", "&Hayır", "İptal"},
    };
    // Kept alive across all cases; the second test shows that its destruction takes its catalogue
    // with it.
    QtTranslations qt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(QtTranslations::localeName(c.language), QString::fromLatin1(c.locale));
        // apply() returns whether a catalogue was loaded; installedLocale() is empty when none
        // was.
        EXPECT_EQ(qt.apply(c.language), c.catalogue);
        EXPECT_EQ(qt.installedLocale(), c.catalogue ? QString::fromLatin1(c.locale) : QString());
        const ButtonTexts b = shownButtons();
        EXPECT_EQ(b.yes, QString::fromUtf8(c.yes));
        EXPECT_EQ(b.no, QString::fromUtf8(c.no));
        EXPECT_EQ(b.cancel, QString::fromUtf8(c.cancel));
    }
}

// The inner scope ends the QtTranslations object, and the buttons return to Qt's English.
TEST(QtTranslations, GoingAwayLeavesQtsEnglishAndAMissingFolderLoadsNothing)
{
    {
        QtTranslations qt;
        ASSERT_TRUE(qt.apply(0));
        EXPECT_EQ(shownButtons().yes, QStringLiteral("&Evet"));
    }
    EXPECT_EQ(shownButtons().yes, QStringLiteral("&Yes"));

    // With a folder that does not exist, apply(0) loads nothing and the English texts stay.
    QtTranslations nowhere(QStringLiteral("/nonexistent/translations"));
    EXPECT_FALSE(nowhere.apply(0));
    EXPECT_EQ(shownButtons().yes, QStringLiteral("&Yes"));
}

TEST_F(LangFixture, TheLanguageMenuSwitchesQtsTextsToo)
{
    ConfigStore store(dir.path());
    store.LoadConfig();
    Translator tr(store.config());
    ASSERT_TRUE(tr.open(dir.path()));
    ScriptedMessages messages;
    LanguageChanged changed;
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    LanguageMenu menu(&main, store, tr, messages, changed);
    QtTranslations qt;
    ASSERT_TRUE(qt.apply(store.config().Language));
    // Once linked to the QtTranslations object, each choice in the menu also switches Qt's own
    // texts.
    menu.setQtTranslations(&qt);
    EXPECT_EQ(shownButtons().no, QStringLiteral("&Hayır"));

    // Item 1 is English and item 0 Turkish, matching localeName's table.
    menu.item(1)->trigger();
    EXPECT_EQ(shownButtons().no, QStringLiteral("&No"));
    menu.item(0)->trigger();
    EXPECT_EQ(shownButtons().no, QStringLiteral("&Hayır"));
}
