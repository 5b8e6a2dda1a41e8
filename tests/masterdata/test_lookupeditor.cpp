// The company, department and block editors, one design over three tables:
// every case runs on each of them, through the window offscreen with a
// scripted administrator gate and scripted questions.

#include "masterdata/frmlookup.h"
#include "masterdata/lookupeditor.h"

#include "database/schema.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::masterdata;

namespace {

// Tests the lookup editor and its frmLookup window on a fresh main database in a temporary folder,
// running nearly every case on each table in kLookupTables. The fixture owns the database,
// scripted messages, an operator session that starts with administrator rights, and a
// SupervisorGate whose log-in callback is scripted by grantAtLogin. open seeds names and builds a
// new editor and window. reopen rebuilds both over the same design without seeding, which shows
// what a fresh window reads from the stored rows. Helpers act as the operator would (click, type,
// choose a row) and read back stored rows, the grid, the fields and the keys of shown messages.
class LookupEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        // The second argument grants rights, so gated buttons pass until a test withdraws them.
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    // The window of table over a fresh editor, the rows named first.
    void open(LookupTable table, const QStringList &names = {})
    {
        // The window is built over *editor, so it is dropped before the editor it refers to.
        window.reset();
        editor.reset();
        const LookupDesign &d = lookupDesign(table);
        // Names are inserted before the editor exists, so it loads them. On a fresh table the
        // first name gets number 1.
        for (const QString &name : names)
            exec(QStringLiteral("INSERT INTO %1 (Adi) VALUES (:n)").arg(d.table), {{QStringLiteral(":n"), name}});
        editor = std::make_unique<LookupEditor>(LookupServices{db, messages, gate, nullptr}, d);
        window = std::make_unique<frmLookup>(*editor, nullptr);
        window->show();
    }
    void reopen()
    {
        // Only the window and editor are rebuilt. The database and any pending edits the old
        // editor held are not carried over.
        window.reset();
        const LookupDesign &d = editor->design();
        editor = std::make_unique<LookupEditor>(LookupServices{db, messages, gate, nullptr}, d);
        window = std::make_unique<frmLookup>(*editor, nullptr);
        window->show();
    }

    void exec(const QString &sql, const db::Bindings &b = {})
    {
        // A fatal assertion inside a helper ends only the helper, not the test. The SQL is printed
        // with the error so the failing statement is visible.
        const db::Status s = db.exec(sql, b);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }
    // The stored names, by number.
    QStringList stored()
    {
        const LookupDesign &d = editor->design();
        QStringList out;
        // Ordering by the key column lists names in numbering order. The column is bracket-quoted
        // as an identifier.
        auto q = db.select(QStringLiteral("SELECT Adi FROM %1 ORDER BY [%2]").arg(d.table, d.keyColumn));
        while (q && q->next())
            out << (q->value(0).isNull() ? QStringLiteral("<null>") : q->value(0).toString());
        return out;
    }
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    void click(const char *name)
    {
        QPushButton *b = button(name);
        ASSERT_TRUE(b);
        b->click();
    }
    void type(const QString &text)
    {
        // Focus, select all, then insert replaces the whole field the way typing over a selection
        // would.
        window->nameField()->setFocus();
        window->nameField()->selectAll();
        window->nameField()->insert(text);
    }
    void chooseRow(int row)
    {
        QTableView *g = window->grid();
        // Moves the current row as a click would, selecting the whole row.
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QString shownName() const { return window->nameField()->text(); }
    // The names as the grid shows them, top to bottom.
    QStringList gridNames() const
    {
        QAbstractItemModel *m = window->grid()->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    QString shownKey() const { return window->keyField()->text(); }
    QStringList shownKeys() const
    {
        QStringList keys;
        // A message with several keys joins into one string, so each shown message compares as a
        // single entry.
        for (const auto &s : messages.shown())
            keys << s.keys.join(QLatin1Char('+'));
        return keys;
    }
    // The state outside adding: delete, refresh and the grid are all usable.
    bool browsing() { return button("cmdDelete")->isEnabled() && button("cmdRefresh")->isEnabled() && window->grid()->isEnabled(); }

    QTemporaryDir dir;
    db::Database db;
    ScriptedMessages messages;
    OperatorSession session;
    int loginDialogs = 0;
    bool grantAtLogin = false;
    // Each log-in dialog is counted and logs in as admin, with rights only when grantAtLogin is
    // set. Tests flip the flag to script a failed or a granted log-in.
    SupervisorGate gate{session, messages, [this] {
                            ++loginDialogs;
                            session.loggedInAs(QStringLiteral("admin"), grantAtLogin);
                        }};
    std::unique_ptr<LookupEditor> editor;
    std::unique_ptr<frmLookup> window;
};

const QString kRefused = QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!");

TEST_F(LookupEditorTest, TheThreeWindowsFollowTheirDesign)
{
    // The company design uses named labels and "Yeni". Departments and blocks use indexed labels
    // and "&Yeni". Each case names the form, caption, labels, add caption and key heading.
    struct Case
    {
        LookupTable table;
        const char *form, *caption, *keyLabel, *nameLabel, *addCaption, *heading;
    };
    const Case cases[] = {
        {LookupTable::Sirketler, "frmSirketler", "Şirket Girişleri", "lblCompanyNo", "lblCompanyName", "Yeni",
         "Sirket No"},
        {LookupTable::Departmanlar, "frmDepartmanlar", "Departman Girişleri", "lblLabels(0)", "lblLabels(1)",
         "&Yeni", "Departman No"},
        {LookupTable::Bloklar, "frmBloklar", "Blok Girişleri", "lblLabels(0)", "lblLabels(1)", "&Yeni", "Blok No"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        open(c.table, {QStringLiteral("Bir"), QStringLiteral("İki")});
        EXPECT_EQ(window->objectName(), QString::fromLatin1(c.form));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(c.keyLabel)));
        EXPECT_TRUE(window->findChild<QWidget *>(QString::fromLatin1(c.nameLabel)));
        EXPECT_EQ(button("cmdAdd")->text(), QString::fromUtf8(c.addCaption));
        QAbstractItemModel *m = window->grid()->model();
        // Exactly two columns: the number under the table's own heading, then Adi.
        ASSERT_EQ(m->columnCount(), 2);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString::fromLatin1(c.heading));
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Adi"));
        // The number shows, and cannot be typed.
        EXPECT_EQ(shownKey(), QStringLiteral("1"));
        EXPECT_EQ(shownName(), QStringLiteral("Bir"));
        EXPECT_TRUE(window->keyField()->isReadOnly());
        EXPECT_TRUE(browsing());
    }
}

TEST_F(LookupEditorTest, NewRowIsNumberedByTheDatabaseAndKeepsTheGridOffUntilStored)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir"), QStringLiteral("İki")});
        // İki (number 2) is removed straight from the database after the window has loaded it.
        // Only Bir stays stored, but number 2 has already been given.
        exec(QStringLiteral("DELETE FROM %1 WHERE Adi = 'İki'").arg(lookupDesign(t).table));
        click("cmdAdd");
        EXPECT_TRUE(editor->AddingRecord());
        // While adding, the add button turns into the cancel button. Among the buttons checked,
        // only Kaydet stays usable.
        EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("Vazgeç"));
        EXPECT_FALSE(window->grid()->isEnabled());
        EXPECT_FALSE(button("cmdDelete")->isEnabled());
        EXPECT_FALSE(button("cmdRefresh")->isEnabled());
        EXPECT_TRUE(button("cmdUpdate")->isEnabled());
        // The new row is blank and has no number until the database gives it one.
        EXPECT_EQ(shownName(), QString());
        EXPECT_EQ(shownKey(), QString());
        type(QStringLiteral("Üç"));
        click("cmdUpdate");
        EXPECT_FALSE(editor->AddingRecord());
        EXPECT_TRUE(browsing());
        EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("Yeni"));
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("Üç")}));
        // The table numbers past the number it gave before, not into it.
        EXPECT_EQ(shownKey(), QStringLiteral("3"));
        EXPECT_EQ(shownName(), QStringLiteral("Üç"));
    }
}

TEST_F(LookupEditorTest, YeniTwiceDiscardsTheNewRow)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir")});
        click("cmdAdd");
        type(QStringLiteral("Yarım"));
        // The second click on the same button cancels: "Yarım" is dropped and the first stored row
        // shows again.
        click("cmdAdd");
        EXPECT_FALSE(editor->AddingRecord());
        EXPECT_TRUE(browsing());
        EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("Yeni"));
        EXPECT_EQ(shownName(), QStringLiteral("Bir"));
        EXPECT_EQ(stored(), QStringList{QStringLiteral("Bir")});
    }
}

TEST_F(LookupEditorTest, GatedButtonsAskForTheLogInWhenTheRightsRanOut)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir")});
        click("cmdAdd");
        type(QStringLiteral("Yeni satır"));
        // Rights are withdrawn in the middle of adding. Messages and counters are reset so only
        // what the gated clicks cause is counted.
        session.loggedInAs(QStringLiteral("admin"), false);
        messages.clear();
        loginDialogs = 0;
        grantAtLogin = false;

        // "Vazgeç" refused: still adding, the typed row pending.
        click("cmdAdd");
        // Each gated click opens one log-in dialog. With grantAtLogin false it fails and only the
        // refusal is shown.
        EXPECT_EQ(loginDialogs, 1);
        EXPECT_EQ(shownKeys(), QStringList{kRefused});
        EXPECT_TRUE(editor->AddingRecord());
        EXPECT_TRUE(editor->rows().atNewRow());
        EXPECT_EQ(shownName(), QStringLiteral("Yeni satır"));
        EXPECT_FALSE(window->grid()->isEnabled());
        // "Kaydet" refused: nothing stored.
        click("cmdUpdate");
        EXPECT_EQ(loginDialogs, 2);
        EXPECT_EQ(stored(), QStringList{QStringLiteral("Bir")});
        EXPECT_TRUE(editor->AddingRecord());

        // A log-in as the administrator lets "Vazgeç" through.
        grantAtLogin = true;
        // The third log-in grants rights, so this cancel goes through and returns to the first
        // row.
        click("cmdAdd");
        EXPECT_EQ(loginDialogs, 3);
        EXPECT_FALSE(editor->AddingRecord());
        EXPECT_EQ(shownName(), QStringLiteral("Bir"));

        // "Sil" refused at the gate asks nothing and deletes nothing.
        session.loggedInAs(QStringLiteral("admin"), false);
        grantAtLogin = false;
        messages.clear();
        // The delete is refused at the gate before any question, so the only message shown is the
        // refusal.
        click("cmdDelete");
        EXPECT_EQ(shownKeys(), QStringList{kRefused});
        EXPECT_EQ(stored(), QStringList{QStringLiteral("Bir")});
        // Rights are restored so the next table starts like the first.
        session.loggedInAs(QStringLiteral("admin"), true);
    }
}

TEST_F(LookupEditorTest, ClosingWhileAddingStoresNothingAndReopensBrowsing)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir")});
        click("cmdAdd");
        type(QStringLiteral("Kapanırken"));
        // Closing while adding stores nothing, and the reopened editor starts in browsing on the
        // first stored row.
        click("cmdClose");
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(stored(), QStringList{QStringLiteral("Bir")});
        reopen();
        EXPECT_FALSE(editor->AddingRecord());
        EXPECT_TRUE(browsing());
        EXPECT_EQ(button("cmdAdd")->text(), lookupDesign(t).buttonCaptions[0]);
        EXPECT_EQ(shownName(), QStringLiteral("Bir"));
    }
}

TEST_F(LookupEditorTest, AnEditLeftForAnotherRowWaitsForKaydet)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")});
        type(QStringLiteral("Bir değişti"));
        // Moving to another row does not store the edit. It stays pending and is shown again on
        // the way back.
        chooseRow(1);
        EXPECT_EQ(shownName(), QStringLiteral("İki"));
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")}));
        // The grid shows the name that waits, not the stored one.
        EXPECT_EQ(gridNames(),
                  (QStringList{QStringLiteral("Bir değişti"), QStringLiteral("İki"), QStringLiteral("Üç")}));
        // Back on its row the typed name is there again.
        chooseRow(0);
        EXPECT_EQ(shownName(), QStringLiteral("Bir değişti"));
        chooseRow(2);
        type(QStringLiteral("Üç değişti"));
        messages.clear();
        // One Kaydet stores every pending edit, on this row and on others, without any message.
        click("cmdUpdate");
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(stored(),
                  (QStringList{QStringLiteral("Bir değişti"), QStringLiteral("İki"), QStringLiteral("Üç değişti")}));
        EXPECT_EQ(shownName(), QStringLiteral("Üç değişti"));
        EXPECT_TRUE(browsing());
    }
}

TEST_F(LookupEditorTest, KaydetRefusedAtTheGateKeepsTheEditsOfEveryRow)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Bir"), QStringLiteral("İki")});
        type(QStringLiteral("Bir değişti"));
        chooseRow(1);
        type(QStringLiteral("İki değişti"));
        session.loggedInAs(QStringLiteral("admin"), false);
        grantAtLogin = false;
        messages.clear();
        // The refused Kaydet keeps both pending edits. The second Kaydet, after a granted log-in,
        // stores both.
        click("cmdUpdate");
        EXPECT_EQ(shownKeys(), QStringList{kRefused});
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("İki")}));
        // The log-in given, the same "Kaydet" stores both.
        grantAtLogin = true;
        click("cmdUpdate");
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir değişti"), QStringLiteral("İki değişti")}));
        session.loggedInAs(QStringLiteral("admin"), true);
    }
}

TEST_F(LookupEditorTest, VazgecAndClosingDiscardWhatIsPendingAndClosingSaysSo)
{
    const QString discarded = QStringLiteral("Kaydedilmemiş değişiklikler iptal edildi!");
    struct Case
    {
        const char *what;
        std::function<void()> work;
        bool vazgec;        // "Vazgeç" before closing
        // The message keys closing shows. It speaks only when something is still pending at that
        // moment.
        QStringList told;   // by closing
    };
    const Case cases[] = {
        {"nothing typed: closed without a word", [] {}, false, {}},
        {"an edit left for another row",
         [this] {
             type(QStringLiteral("Bir değişti"));
             chooseRow(1);
         },
         false, {discarded}},
        {"an edit of the row shown",
         [this] {
             chooseRow(1);
             type(QStringLiteral("İki değişti"));
         },
         false, {discarded}},
        {"a new row", [this] {
             click("cmdAdd");
             type(QStringLiteral("Yeni"));
         },
         false, {discarded}},
        {"an edit left, then a new row, then Vazgeç",
         [this] {
             type(QStringLiteral("Bir değişti"));
             chooseRow(1);
             click("cmdAdd");
             type(QStringLiteral("Yeni"));
         },
         true, {}},
    };
    for (const LookupTable t : kLookupTables) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(int(t)).arg(QString::fromLatin1(c.what)).toStdString());
            // The table is emptied so each case starts with just Bir and İki.
            exec(QStringLiteral("DELETE FROM %1").arg(lookupDesign(t).table));
            open(t, {QStringLiteral("Bir"), QStringLiteral("İki")});
            c.work();
            if (c.vazgec) {
                // Cancelling the new row also drops the edit left on row 0: nothing is pending,
                // and row 0 shows the stored Bir.
                click("cmdAdd");
                EXPECT_FALSE(editor->AddingRecord());
                EXPECT_FALSE(editor->rows().hasPending());
                chooseRow(0);
                EXPECT_EQ(shownName(), QStringLiteral("Bir"));
            }
            messages.clear();
            click("cmdClose");
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(shownKeys(), c.told);
            // In every case closing stores nothing.
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("İki")}));
            reopen();
            EXPECT_EQ(shownName(), QStringLiteral("Bir"));
        }
    }
}

TEST_F(LookupEditorTest, KaydetWithoutARowSaysSoAndStoresNothing)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        exec(QStringLiteral("DELETE FROM %1").arg(lookupDesign(t).table));
        open(t);
        // A name typed into the empty editor, without "Yeni".
        type(QStringLiteral("Sahipsiz"));
        messages.clear();
        click("cmdUpdate");
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Kayıt yok!")});
        EXPECT_EQ(stored(), QStringList());
        EXPECT_EQ(shownName(), QString()) << "no row holds the typed name";
        EXPECT_TRUE(browsing());
        // With "Yeni" the same name is stored.
        click("cmdAdd");
        type(QStringLiteral("Sahipli"));
        click("cmdUpdate");
        EXPECT_EQ(stored(), QStringList{QStringLiteral("Sahipli")});
    }
}

// "Güncelle" reads the rows as stored, from the first; what was typed and
// not saved goes with it, and only then is the operator told so, in the
// words closing uses.
TEST_F(LookupEditorTest, GuncelleShowsTheRowsAsStoredFromTheFirstAndTellsWhatWasDropped)
{
    const QString discarded = QStringLiteral("Kaydedilmemiş değişiklikler iptal edildi!");
    struct Case
    {
        const char *what;
        std::function<void()> work;
        QStringList told;
    };
    const Case cases[] = {
        {"nothing typed", [this] { chooseRow(1); }, {}},
        {"an edit of the row shown",
         [this] {
             chooseRow(1);
             type(QStringLiteral("Kaydedilmeyen"));
         },
         {discarded}},
        {"an edit left for another row",
         [this] {
             type(QStringLiteral("Kaydedilmeyen"));
             chooseRow(1);
         },
         {discarded}},
    };
    for (const LookupTable t : kLookupTables) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(int(t)).arg(QString::fromLatin1(c.what)).toStdString());
            exec(QStringLiteral("DELETE FROM %1").arg(lookupDesign(t).table));
            open(t, {QStringLiteral("Bir"), QStringLiteral("İki")});
            // Another station adds a row.
            exec(QStringLiteral("INSERT INTO %1 (Adi) VALUES ('Üç')").arg(lookupDesign(t).table));
            c.work();
            messages.clear();
            QStringList gridWhenTold;
            // Captures the grid at the moment the message shows, to prove the rows are reloaded
            // before the operator is told.
            messages.onShown = [&](const ScriptedMessages::Shown &) { gridWhenTold = gridNames(); };
            click("cmdRefresh");
            messages.onShown = nullptr;
            EXPECT_EQ(shownKeys(), c.told);
            // The capture exists only when a message was shown.
            if (!c.told.isEmpty()) {
                EXPECT_EQ(gridWhenTold, (QStringList{QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")}));
            }
            EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")}));
            EXPECT_EQ(shownName(), QStringLiteral("Bir"));
            // Refresh always lands on the first row, whatever row was current before.
            EXPECT_EQ(window->grid()->currentIndex().row(), 0);
            EXPECT_FALSE(editor->rows().hasPending());
            EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç")}));
            EXPECT_TRUE(browsing());
            // Nothing is left to tell at closing.
            messages.clear();
            // Refresh has dropped everything pending, so closing has nothing to tell.
            click("cmdClose");
            EXPECT_EQ(shownKeys(), QStringList());
        }
    }
}

TEST_F(LookupEditorTest, EmptyAndRepeatedNamesAreStored)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        open(t, {QStringLiteral("Aynı")});
        click("cmdAdd");
        // Kaydet right after Yeni stores a row with an empty name. The second name repeats the
        // first and is accepted too.
        click("cmdUpdate");
        click("cmdAdd");
        type(QStringLiteral("Aynı"));
        click("cmdUpdate");
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        const QStringList names = stored();
        ASSERT_EQ(names.size(), 3);
        EXPECT_EQ(names[0], QStringLiteral("Aynı"));
        // An empty name may be stored as NULL or as an empty string; either is accepted.
        EXPECT_TRUE(names[1] == QStringLiteral("<null>") || names[1].isEmpty()) << names[1].toStdString();
        EXPECT_EQ(names[2], QStringLiteral("Aynı"));
    }
}

TEST_F(LookupEditorTest, DeletingMovesOnAndAsksFirst)
{
    struct Case
    {
        const char *what;
        QStringList rows;
        int deleteRow;
        bool answer;
        QStringList left;
        QString shownAfter;
    };
    // A middle row moves on to the next row, the last row to the new last row, and the only row
    // leaves the editor empty. Answering No keeps every row and stays on the chosen one.
    const Case cases[] = {
        {"a middle row: the next one", {"A", "B", "C"}, 1, true, {"A", "C"}, "C"},
        {"the last row: the new last one", {"A", "B", "C"}, 2, true, {"A", "B"}, "B"},
        {"the only row: empty", {"A"}, 0, true, {}, ""},
        {"answered No", {"A", "B"}, 1, false, {"A", "B"}, "B"},
    };
    for (const LookupTable t : kLookupTables) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(int(t)).arg(QString::fromLatin1(c.what)).toStdString());
            exec(QStringLiteral("DELETE FROM %1").arg(lookupDesign(t).table));
            open(t, c.rows);
            chooseRow(c.deleteRow);
            messages.clear();
            // The scripted answer to the delete question that each case expects.
            messages.answerNext(c.answer);
            click("cmdDelete");
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Bu kaydı silmek istiyor musunuz?")});
            EXPECT_EQ(stored(), c.left);
            EXPECT_EQ(shownName(), c.shownAfter);
            // The grid loses the row as well, so its count matches the stored rows.
            EXPECT_EQ(window->grid()->model()->rowCount(), c.left.size());
            EXPECT_TRUE(browsing());
        }
    }
}

// "Sil" takes its own row, with its own pending name, and keeps the names
// typed and left on the other rows: the grid still shows them and "Kaydet"
// stores them.
TEST_F(LookupEditorTest, SilKeepsTheNamesPendingOnOtherRows)
{
    struct Case
    {
        const char *what;
        int deleteRow;
        QStringList gridAfter;
        QString shownAfter;
        QStringList storedAfterKaydet;
    };
    // A and C are typed over before the deletion, B and D are not.
    const Case cases[] = {
        {"a row between two edits", 1, {"A2", "C2", "D"}, "C2", {"A2", "C2", "D"}},
        {"an edited row: its own edit goes", 2, {"A2", "B", "D"}, "D", {"A2", "B", "D"}},
        {"the last row", 3, {"A2", "B", "C2"}, "C2", {"A2", "B", "C2"}},
    };
    for (const LookupTable t : kLookupTables) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(int(t)).arg(QString::fromLatin1(c.what)).toStdString());
            exec(QStringLiteral("DELETE FROM %1").arg(lookupDesign(t).table));
            open(t, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
            // Rows A (0) and C (2) get pending edits. The deleted row is chosen after both.
            type(QStringLiteral("A2"));
            chooseRow(2);
            type(QStringLiteral("C2"));
            chooseRow(c.deleteRow);
            messages.clear();
            messages.answerNext(true);
            click("cmdDelete");
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Bu kaydı silmek istiyor musunuz?")});
            // The deleted row's own edit goes with it. The other pending names stay, and the
            // editor moves to the next row, or to the new last row, showing its pending name.
            EXPECT_EQ(gridNames(), c.gridAfter);
            EXPECT_EQ(shownName(), c.shownAfter);
            EXPECT_TRUE(browsing());
            messages.clear();
            // Kaydet stores the remaining edits without a message and does not bring back the
            // deleted row.
            click("cmdUpdate");
            EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
            EXPECT_EQ(stored(), c.storedAfterKaydet);
        }
    }
}

TEST_F(LookupEditorTest, ARowInUseIsDeletedAndTheCardHoldersKeepItsNumber)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        const LookupDesign &d = lookupDesign(t);
        // Users is emptied so the card holder with ID 7 can be inserted in every iteration.
        exec(QStringLiteral("DELETE FROM Users"));
        open(t, {QStringLiteral("Kullanılan")});
        // The card holder refers to number 1 in the table's key column, which is the only seeded
        // row.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, [%1]) VALUES (7, 7007, 'Ayşe', 1)").arg(d.keyColumn));
        messages.answerNext(true);
        click("cmdDelete");
        EXPECT_EQ(stored(), QStringList());
        const auto kept = db.scalar(QStringLiteral("SELECT [%1] FROM Users WHERE ID = 7").arg(d.keyColumn));
        ASSERT_TRUE(kept.ok());
        // Deleting the row neither asks about nor changes the card holder: its column still holds
        // 1.
        EXPECT_EQ(kept.value().toInt(), 1);
    }
}

TEST_F(LookupEditorTest, ARefusedStoreIsToldAndTheTypedRowStays)
{
    for (const LookupTable t : kLookupTables) {
        SCOPED_TRACE(int(t));
        const LookupDesign &d = lookupDesign(t);
        open(t, {QStringLiteral("Bir")});
        // The trigger aborts every insert into this table, so storing fails with the database's
        // own text.
        exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'no more rows'); END")
                 .arg(d.table));
        click("cmdAdd");
        type(QStringLiteral("Reddedilen"));
        messages.clear();
        click("cmdUpdate");
        // One message, keyed "Kayıt kaydedilemedi:", carrying the database's reason in its text.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].keys.value(0), QStringLiteral("Kayıt kaydedilemedi:"));
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("no more rows")));
        // After the failure the editor stays in adding mode with the typed name, so the operator
        // can try again.
        EXPECT_TRUE(editor->AddingRecord());
        EXPECT_EQ(button("cmdAdd")->text(), QStringLiteral("Vazgeç"));
        EXPECT_EQ(shownName(), QStringLiteral("Reddedilen"));
        EXPECT_FALSE(window->grid()->isEnabled());
        exec(QStringLiteral("DROP TRIGGER refuse_%1").arg(d.table));
        // Once the database takes it, the same typed row is stored.
        click("cmdUpdate");
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("Bir"), QStringLiteral("Reddedilen")}));
        EXPECT_FALSE(editor->AddingRecord());
    }
}

TEST_F(LookupEditorTest, AReadOnlyDatabaseRefusesStoreAndDeleteWithTheirReasons)
{
    exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Bir')"));
    // A second, read-only connection over the same file, with the editor and window built directly
    // instead of through open.
    auto readOnly = db::Database::openReadOnly(db.path(), {QStringLiteral("Sirketler")});
    ASSERT_TRUE(readOnly.ok()) << readOnly.error().toStdString();
    LookupEditor ro({readOnly.value(), messages, gate, nullptr}, lookupDesign(LookupTable::Sirketler));
    frmLookup w(ro, nullptr);
    // The name is set directly; Kaydet must then refuse and report that the database cannot be
    // written.
    w.nameField()->setText(QStringLiteral("Değişen"));
    EXPECT_FALSE(ro.cmdUpdate_Click());
    messages.answerNext(true);
    ro.cmdDelete_Click();
    // The store is refused with its reason before any question. The delete asks first and is then
    // refused with its own reason.
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("Kayıt kaydedilemedi, veritabanına yazılamıyor!"),
                                        QStringLiteral("Bu kaydı silmek istiyor musunuz?"),
                                        QStringLiteral("Kayıt silinemedi, veritabanına yazılamıyor!")}));
    // The refused store keeps the typed text, and the refused delete keeps the row.
    EXPECT_EQ(w.nameField()->text(), QStringLiteral("Değişen"));
    EXPECT_EQ(ro.rows().rowCount(), 1);
}

} // namespace
