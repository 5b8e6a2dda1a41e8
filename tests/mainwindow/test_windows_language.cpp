// The windows over the program's own language database: every text a window
// shows has its row with an English text, the switch from English to a
// language without translations brings back the Turkish design captions,
// and Qt's own texts (the standard buttons) follow the language.

#include "windowfixture.h"

#include "settings/frmparameter.h"
#include "settings/frmpassword.h"
#include "settings/frmsetpassword.h"
#include "settings/frmsplash.h"
#include "settings/frmstart.h"
#include "settings/instanceguard.h"
#include "settings/languagemenu.h"
#include "settings/qttranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// What one window shows: object name -> caption, tabs as name.Tabs(n) and
// the title as Me, as the language database keys them.
using Captions = std::map<QString, QString>;

// Builds the map a window is compared by: it walks the window's child objects depth first, then
// keeps one caption per named object, and a later object with the same name overwrites an earlier
// one.
Captions captionsOf(QWidget *window)
{
    Captions out;
    out[QStringLiteral("Me")] = window->windowTitle();
    QList<QObject *> objects;
    // A std::function, not a plain lambda, because the walk calls itself for each child's
    // children.
    std::function<void(QObject *)> collect = [&](QObject *parent) {
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // Other top-level windows parented here, such as dialogs, are left out with everything
            // under them; menus are windows too but belong to this window's captions.
            if (w && w->isWindow() && !qobject_cast<QMenu *>(w))
                continue;
            objects << o;
            collect(o);
        }
    };
    collect(window);
    for (QObject *o : objects) {
        const QString name = o->objectName();
        // Unnamed objects have no row to key by, and qt_ objects are Qt's own internals.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(o)) {
            // Tab keys count from 1, so the first tab of TabMainWindow is keyed
            // TabMainWindow.Tabs(1).
            for (int i = 0; i < bar->count(); ++i)
                out[QStringLiteral("%1.Tabs(%2)").arg(name).arg(i + 1)] = bar->tabText(i);
        } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            out[name] = b->text();
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            out[name] = l->text();
        } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
            out[name] = g->title();
        } else if (auto *m = qobject_cast<QMenu *>(o)) {
            out[name] = m->title();
        } else if (auto *a = qobject_cast<QAction *>(o)) {
            // Separators are actions with no caption of their own.
            if (!a->isSeparator())
                out[name] = a->text();
        }
    }
    return out;
}

// Texts with no letter, such as "12:30" or "", need no language row.
bool hasLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Reads the horizontal header of the model behind the FlexPanel table, left to right.
QStringList panelListHeaders(frmMain &w)
{
    QAbstractItemModel *m = w.control<QTableView>(QStringLiteral("FlexPanel"))->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A throwaway Yes/No box shows which caption Qt's installed translation gives its own Yes button.
QString yesButton()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("VT-480"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

// Each test starts from a SERVER folder that carries the program's language database.
class WindowsInTheirLanguages : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
    }

    std::unique_ptr<frmMain> startWindow()
    {
        s = station();
        // Hands the fixture's Qt translations to the station, so a language switch can also swap
        // Qt's own button texts.
        s->context.qtTranslations = &qt;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        return w;
    }

    // The English text of a caption's row, or of the message row its text
    // came from when code sets it through Translate.
    std::optional<QString> english(const QString &form, const QString &object, const QString &shown)
    {
        // Uses the connection named kLang, which must already be open; only the first test opens
        // it.
        QSqlQuery q(QSqlDatabase::database(kLang));
        q.prepare(QStringLiteral("SELECT English FROM ChPO WHERE FName = ? AND OName = ?"));
        q.addBindValue(form);
        q.addBindValue(object);
        // A ChPO row whose English is null or blank falls through to the message table.
        if (q.exec() && q.next() && !q.value(0).isNull() && !q.value(0).toString().trimmed().isEmpty())
            return q.value(0).toString();
        q.prepare(QStringLiteral("SELECT English FROM ChLS WHERE Turkce = ?"));
        q.addBindValue(shown);
        // In ChLS any non-null English counts, blank included.
        if (q.exec() && q.next() && !q.value(0).isNull())
            return q.value(0).toString();
        return std::nullopt;
    }

    // Texts that are data, not captions: dates, names, versions, paths.
    QStringList rowlessFor(const QString &form) const
    {
        // Built once and shared by every call.
        static const std::map<QString, QStringList> data = {
            {QStringLiteral("frmMain"), {QStringLiteral("lblDate"), QStringLiteral("lblClock")}},
            {QStringLiteral("frmSetPassword"), {QStringLiteral("lblAdminName")}},
            {QStringLiteral("frmSplash"), {QStringLiteral("lblVersion")}},
        };
        auto it = data.find(form);
        return it == data.end() ? QStringList() : it->second;
    }

    QStringList missingRows(QWidget *window)
    {
        QStringList missing;
        const QString form = window->objectName();
        for (const auto &[object, text] : captionsOf(window)) {
            if (!hasLetters(text) || rowlessFor(form).contains(object))
                continue;
            // A composed caption ("Kullanıcı 1", the title with its station
            // mode) is looked up by its translated words.
            QString key = text;
            // Only a trailing number or station mode after whitespace is cut, so "Kullanıcı 1" is
            // looked up as "Kullanıcı" while a number inside a caption stays.
            key.remove(QRegularExpression(QStringLiteral("\\s+(\\d+|- SERVER|- CLIENT)$")));
            // The shortened key, not the shown text, goes to the message lookup; the error line
            // still shows the full text.
            if (!english(form, object, key))
                missing << QStringLiteral("%1 %2 \"%3\"").arg(form, object, text);
        }
        return missing;
    }

    StartupResult result;
    QtTranslations qt;
    static constexpr const char *kLangName = "windows_language";
    // Connection name, apart from the program's own connections.
    const QString kLang = QString::fromLatin1(kLangName);
};

TEST_F(WindowsInTheirLanguages, EveryTextTheWindowsShowHasARowWithItsEnglish)
{
    {
        QSqlDatabase lang = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kLang);
        lang.setDatabaseName(folder().languageDatabase());
        ASSERT_TRUE(lang.open());
    }
    auto w = startWindow();
    ASSERT_TRUE(w);
    QStringList missing = missingRows(w.get());
    // Headers have no form or object name, so they are looked up with empty ones.
    for (const QString &h : panelListHeaders(*w))
        if (!english(QString(), QString(), h))
            missing << QStringLiteral("panel list header \"%1\"").arg(h);

    // The login and accounts windows are built over the station's own session, accounts, messages
    // and translator.
    const OperatorServices services{s->context.session, *s->context.accounts, s->context.administrator,
                                    s->messages, s->translator};
    {
        // Each window lives in its own scope and is gone before the next is built.
        frmPassword login(services);
        missing << missingRows(&login);
    }
    {
        frmSetPassword accounts(services);
        missing << missingRows(&accounts);
    }
    {
        frmStart start(s->config, s->translator, s->messages);
        missing << missingRows(&start);
    }
    {
        // The splash window needs an instance guard over the test folder.
        InstanceGuard guard(path());
        frmSplash splash(s->config, s->translator, s->messages, guard);
        missing << missingRows(&splash);
    }
    {
        frmParameter pick(s->messages, s->translator);
        missing << missingRows(&pick);
    }
    EXPECT_TRUE(missing.isEmpty()) << "texts without a row (add them to src/*/lang/*.tsv):\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
    w->close();
    QSqlDatabase::removeDatabase(kLang);
}

TEST_F(WindowsInTheirLanguages, EnglishThenArabicShowsTheTurkishDesignAgain)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    w->show();
    // Turkish captions and headers are taken before any switch, as the baseline the Arabic switch
    // must return to.
    const Captions turkish = captionsOf(w.get());
    const QStringList turkishHeaders = panelListHeaders(*w);
    EXPECT_EQ(yesButton(), QStringLiteral("&Evet"));

    LanguageMenu *menu = w->languageMenu();
    // Item 1 is expected to switch to English, as the checks below require.
    menu->item(1)->trigger();
    const Captions english = captionsOf(w.get());
    EXPECT_EQ(english.at(QStringLiteral("TabMainWindow.Tabs(1)")), QStringLiteral("Live Monitoring"));
    EXPECT_EQ(english.at(QStringLiteral("cmdSearchPanel")), QStringLiteral("Search Panels"));
    EXPECT_EQ(panelListHeaders(*w).first(), QStringLiteral("Serial No"));
    EXPECT_EQ(yesButton(), QStringLiteral("&Yes"));

    // The database has no Arabic texts: Turkish everywhere, never the
    // English that was shown before; the title is made again in Turkish.
    menu->item(2)->trigger();
    const Captions arabic = captionsOf(w.get());
    for (const auto &[object, text] : turkish) {
        // Date and clock show the current time and may change between the two snapshots.
        if (object == QLatin1String("lblDate") || object == QLatin1String("lblClock"))
            continue;
        // Every object captioned in Turkish must still be named in the Arabic snapshot, or at()
        // throws.
        EXPECT_EQ(arabic.at(object), text) << object.toStdString();
    }
    EXPECT_EQ(panelListHeaders(*w), turkishHeaders);
    // Qt has Arabic texts of its own.
    EXPECT_EQ(yesButton(), QStringLiteral("&نعم"));
    w->close();
}

} // namespace
