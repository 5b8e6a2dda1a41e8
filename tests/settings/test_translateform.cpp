/*
 * Checks TranslateForm and LanguageMenu on real Qt widgets. TestWindow builds a main window named
 * frmTest whose controls carry the object names that the fixture's caption rows refer to,
 * including array members and a tab strip. TranslateForm walks the window and sets each caption
 * that has a non-blank text for the current language; otherwise it restores the design caption.
 * The menu tests drive a ConfigStore, a Translator built on its config, ScriptedMessages and
 * LanguageChanged together. They check that a choice is stored, ticked, applied to the main window
 * and followed by the hooks, even when saving fails.
 */
#include "langfixture.h"
#include "settings/configstore.h"
#include "settings/controlnames.h"
#include "settings/languagechanged.h"
#include "settings/languagemenu.h"
#include "settings/messageservice.h"
#include "settings/translateform.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vt;
using vt::test::LangFixture;

namespace {

// A window like the designs: a button, a two-member option array, a tab
// strip, labels, and a menu with an array of items.
struct TestWindow
{
    // window owns every widget and action below through Qt parenting; the pointers only refer into
    // it and are never deleted here.
    QMainWindow window;
    QPushButton *cmdSave;
    QRadioButton *ops[2];
    QTabWidget *tabs;
    QLabel *lblBlank;
    QLabel *lblNull;
    QMenu *mnuFile;
    QAction *items[5];

    TestWindow()
    {
        // The object name is the form name that caption lookups use, and the title Deneme is the
        // design caption the tests expect back.
        window.setObjectName(QStringLiteral("frmTest"));
        window.setWindowTitle(QStringLiteral("Deneme"));
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        cmdSave = new QPushButton(QStringLiteral("Kaydet"));
        cmdSave->setObjectName(QStringLiteral("cmdSave"));
        layout->addWidget(cmdSave);
        for (int i = 0; i < 2; ++i) {
            ops[i] = new QRadioButton(QStringLiteral("Mod %1").arg(i));
            // This builds opsMode(0) and opsMode(1). Only index 1 has a row, so the pair shows a
            // translated and an untranslated member side by side.
            ops[i]->setObjectName(controlArrayName(QStringLiteral("opsMode"), i));
            layout->addWidget(ops[i]);
        }
        tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("TabMain"));
        for (int i = 1; i <= 3; ++i)
            tabs->addTab(new QLabel(QStringLiteral("sayfa")), QStringLiteral("Sekme %1").arg(i));
        layout->addWidget(tabs);
        // lblBlank's row is blank and lblNull's row is Null; both labels must keep their design
        // texts.
        lblBlank = new QLabel(QStringLiteral("Boş değil"));
        lblBlank->setObjectName(QStringLiteral("lblBlank"));
        lblNull = new QLabel(QStringLiteral("Null"));
        lblNull->setObjectName(QStringLiteral("lblNull"));
        layout->addWidget(lblBlank);
        layout->addWidget(lblNull);
        window.setCentralWidget(central);
        mnuFile = window.menuBar()->addMenu(QStringLiteral("Dosya"));
        mnuFile->setObjectName(QStringLiteral("mnuFile"));
        // This builds five items, mnuItem(0) to mnuItem(4), of which only item 3 gets translated.
        for (int i = 0; i < 5; ++i) {
            items[i] = mnuFile->addAction(QStringLiteral("Öğe %1").arg(i));
            items[i]->setObjectName(controlArrayName(QStringLiteral("mnuItem"), i));
        }
    }
};

} // namespace

TEST_F(LangFixture, TranslateFormChangesOnlyTheObjectsWithARow)
{
    ASSERT_TRUE(translator.open(dir.path()));
    TestWindow w;
    // A dialog parented to the window is a window of its own, not a control.
    auto *dialog = new QDialog(&w.window);
    auto *dialogSave = new QPushButton(QStringLiteral("Kaydet"), dialog);
    dialogSave->setObjectName(QStringLiteral("cmdSave"));
    config.Language = 1;
    // Language 1 is the English column, as the Save captions show.
    TranslateForm(&w.window, translator);

    EXPECT_EQ(dialogSave->text(), QStringLiteral("Kaydet"));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Test Window"));
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Save"));
    EXPECT_EQ(w.ops[0]->text(), QStringLiteral("Mod 0"));
    EXPECT_EQ(w.ops[1]->text(), QStringLiteral("Server"));
    EXPECT_EQ(w.tabs->tabText(0), QStringLiteral("Sekme 1"));
    EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Second"));
    EXPECT_EQ(w.tabs->tabText(2), QStringLiteral("Sekme 3"));
    EXPECT_EQ(w.lblBlank->text(), QStringLiteral("Boş değil")); // a blank row changes nothing
    EXPECT_EQ(w.lblNull->text(), QStringLiteral("Null"));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("File"));
    EXPECT_EQ(w.items[3]->text(), QStringLiteral("Item three"));
    // An array member without a row keeps its design text even when a sibling member is
    // translated.
    EXPECT_EQ(w.items[2]->text(), QStringLiteral("Öğe 2"));
}

TEST_F(LangFixture, TranslateFormKeepsTurkishWithoutRowsOrDatabase)
{
    TestWindow w;
    config.Language = 1;
    // With no database open, every caption stays as designed.
    TranslateForm(&w.window, translator); // not open
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Deneme"));
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Kaydet"));

    ASSERT_TRUE(translator.open(dir.path()));
    config.Language = 0; // the fixture's rows have no Turkce caption
    TranslateForm(&w.window, translator);
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Kaydet"));
    EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Sekme 2"));
}

TEST_F(LangFixture, ArabicAndRussianSwitchToArialForGood)
{
    ASSERT_TRUE(translator.open(dir.path()));
    TestWindow w;
    const QString before = w.cmdSave->font().family();
    // Language 6 leaves the font family untouched.
    config.Language = 6;
    TranslateForm(&w.window, translator);
    EXPECT_EQ(w.cmdSave->font().family(), before);
    // Language 2 sets Arial on the window and on its controls.
    config.Language = 2;
    TranslateForm(&w.window, translator);
    EXPECT_EQ(w.window.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.cmdSave->font().family(), QStringLiteral("Arial"));
    // Going back to English keeps Arial; the font switch is never undone.
    config.Language = 1;
    TranslateForm(&w.window, translator);
    EXPECT_EQ(w.cmdSave->font().family(), QStringLiteral("Arial"));
}

TEST_F(LangFixture, LanguageMenuSavesTicksTranslatesAndRunsTheHooksInOrder)
{
    // This adds a caption row so that the language menu's own title has a translation on frmMain.
    caption(QStringLiteral("frmMain"), QStringLiteral("mnuLang"), QStringLiteral("Language"));
    ConfigStore store(dir.path());
    store.LoadConfig();
    // The translator reads store.config(), so a Language the menu writes there takes effect at the
    // next lookup.
    Translator tr(store.config());
    ASSERT_TRUE(tr.open(dir.path()));
    ScriptedMessages messages;
    LanguageChanged changed;
    QStringList calls;
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    LanguageMenu menu(&main, store, tr, messages, changed);
    main.menuBar()->addMenu(menu.menu());
    changed.join(&main, LanguageStep::cmdRefresh_Click, [&] { calls << QStringLiteral("refresh"); });
    changed.join(&main, LanguageStep::InitAllFlexPanelLists, [&] {
        // The main window is already translated when the hooks run.
        calls << QStringLiteral("panels:") + menu.menu()->title();
    });

    // The items form an array named mnuChangeLanguage(n), one for each language from 0 to 10, each
    // captioned with its language name.
    EXPECT_EQ(menu.item(0)->objectName(), QStringLiteral("mnuChangeLanguage(0)"));
    EXPECT_EQ(menu.item(10)->text(), QStringLiteral("Bahasa Melayu"));
    store.config().Language = 4;
    // tickSaved only ticks the item for the stored Language; no hook runs, as the calls checked
    // later show.
    menu.tickSaved();
    EXPECT_TRUE(menu.item(4)->isChecked());

    // Triggering item 1 stores the language, ticks only that item, translates the main window, and
    // then raises the hooks with panels before refresh.
    menu.item(1)->trigger();
    EXPECT_EQ(store.config().Language, 1);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(menu.item(i)->isChecked(), i == 1) << i;
    EXPECT_EQ(menu.menu()->title(), QStringLiteral("Language"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("panels:Language"), QStringLiteral("refresh")}));
    // A successful save shows no message.
    EXPECT_TRUE(messages.shown().isEmpty());

    // A fresh store on the same folder sees the saved choice, so the choice reached the file.
    ConfigStore reread(dir.path());
    reread.LoadConfig();
    EXPECT_EQ(reread.config().Language, 1);
}

TEST_F(LangFixture, LanguageMenuSwitchesEvenWhenTheChoiceCannotBeSaved)
{
    // The store points at a folder that does not exist, so saving the choice fails.
    ConfigStore store(dir.filePath(QStringLiteral("missing-folder")));
    Translator tr(store.config());
    ASSERT_TRUE(tr.open(dir.path()));
    ScriptedMessages messages;
    LanguageChanged changed;
    int ran = 0;
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    changed.join(&main, LanguageStep::TabLastDaysData, [&] { ++ran; });
    LanguageMenu menu(&main, store, tr, messages, changed);

    // The switch still happens in full: the language is stored in memory, the item is ticked and
    // the hooks run. The failed save only adds one message with its Turkish key.
    menu.mnuChangeLanguage_Click(1);
    EXPECT_EQ(store.config().Language, 1);
    EXPECT_TRUE(menu.item(1)->isChecked());
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].keys, QStringList{QStringLiteral("Ayarlar kaydedilemedi!")});
}

TEST_F(LangFixture, ALanguageWithoutTranslationsShowsTheDesignCaptionsAgain)
{
    ASSERT_TRUE(translator.open(dir.path()));
    TestWindow w;
    // Set in code, never translated: no language takes it away.
    auto *lblClock = new QLabel(QStringLiteral("12:00:00"), w.window.centralWidget());
    lblClock->setObjectName(QStringLiteral("lblClock"));

    config.Language = 1;
    TranslateForm(&w.window, translator);
    ASSERT_EQ(w.cmdSave->text(), QStringLiteral("Save"));
    // The text is changed after translation to show that a later TranslateForm never resets a text
    // it did not set.
    lblClock->setText(QStringLiteral("12:00:01"));

    // The fixture's rows have no Arabic text (Null): every translated
    // object shows its Turkish design caption, not the English one.
    for (int language : {2, 0, 42}) {
        // All three lack captions: Arabic is Null in the fixture, 0 is Turkce, and 42 falls back
        // to Turkce.
        SCOPED_TRACE(language);
        config.Language = qint16(language);
        TranslateForm(&w.window, translator);
        EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Deneme"));
        EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Kaydet"));
        EXPECT_EQ(w.ops[1]->text(), QStringLiteral("Mod 1"));
        EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Sekme 2"));
        EXPECT_EQ(w.mnuFile->title(), QStringLiteral("Dosya"));
        EXPECT_EQ(w.items[3]->text(), QStringLiteral("Öğe 3"));
        EXPECT_EQ(lblClock->text(), QStringLiteral("12:00:01"));

        // And back: the translation applies again, the design stays known.
        config.Language = 1;
        TranslateForm(&w.window, translator);
        EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Save"));
        EXPECT_EQ(w.tabs->tabText(1), QStringLiteral("Second"));
        EXPECT_EQ(w.tabs->tabText(2), QStringLiteral("Sekme 3"));
    }
    // A blank text for the language counts as none.
    exec(QStringLiteral("UPDATE ChPO SET Arabic = '  ' WHERE OName = 'cmdSave'"));
    config.Language = 2;
    // Language 2 reads the Arabic column, which now holds two blanks.
    TranslateForm(&w.window, translator);
    EXPECT_EQ(w.cmdSave->text(), QStringLiteral("Kaydet"));
}
