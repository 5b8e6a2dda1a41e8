// An undefined card of the monitoring list taken to the card-holder editor,
// on the main window with every module, offscreen: the cell button of the
// undefined-card list, the question, the pages, and the editor's add mode
// behind the administrator gate.

#include "windowfixture.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/cardholdersmodule.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"
#include "monitoring/undefinedcard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;
using cardholders::CardHoldersModule;
using monitoring::MonitoringModule;

namespace {

const QString kQuestion = QStringLiteral(" nolu kartı Kullanıcı Listesi'ne eklemek istiyor musunuz?");

class UndefinedCard : public test::WindowFolder
{
protected:
    // Card holders 1 and 41; undefined cards 4444 (newest) and 0; a granted
    // passage of card holder 1.
    void writeFolder()
    {
        writeServerConfig();
        writeLanguageDatabase();
        db::Database db = makeDatabase();
        const char *sql[] = {
            "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (1, 1001, 'Ali', 'Veli', 1)",
            "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (41, 1041, 'Ayşe', 'Kaya', 1)",
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
            "VALUES (1, 1, 1, 1001, '2024-05-01 08:00:00', 0, 1)",
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
            "VALUES (1, 1, 0, 0, '2024-05-01 08:01:00', 0, 4)",
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
            "VALUES (1, 1, 0, 4444, '2024-05-01 08:02:00', 0, 4)",
        };
        for (const char *q : sql) {
            const db::Status st = db.exec(QString::fromUtf8(q));
            ASSERT_TRUE(st.ok()) << q << ": " << st.error().toStdString();
        }
    }

    std::unique_ptr<frmMain> start(bool administrator)
    {
        writeFolder();
        s = station();
        StartupResult result;
        auto w = loadWindow(administrator, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        w->show();
        QApplication::processEvents();
        // Messages from start-up are cleared, so each test counts only what its own clicks bring
        // up.
        s->messages.clear();
        return w;
    }

    monitoring::MonitoringPage &page(frmMain &w) { return module<MonitoringModule>(w).page(); }
    cardholders::CardHolderPage &editor(frmMain &w) { return *module<CardHoldersModule>(w).cardHolderPage(); }
    int editMode(frmMain &w) { return module<CardHoldersModule>(w).editors().gUserEditMode; }

    // Presses the "..." button of the card number cell of `row`.
    void pressCardButton(frmMain &w, int row)
    {
        auto *grid = page(w).findChild<QTableView *>(QStringLiteral("grdMonitor"));
        ASSERT_TRUE(grid);
        const int cardColumn = page(w).lists().monitorLayout().indexOf(QStringLiteral("Kart ID"));
        ASSERT_GE(cardColumn, 0);
        ASSERT_NE(grid->itemDelegateForColumn(cardColumn), nullptr);
        const QRect cell = grid->visualRect(grid->model()->index(row, cardColumn));
        ASSERT_TRUE(cell.isValid());
        // The press lands four pixels inside the cell's right edge, at its vertical middle, where
        // the cell's button is drawn; the release follows at the same point so the pair reads as
        // one click.
        const QPoint at(cell.right() - 4, cell.center().y());
        const QPoint global = grid->viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QApplication::sendEvent(grid->viewport(), &release);
    }
};

TEST_F(UndefinedCard, OtherTabsAndCardsWithoutANumberDoNothing)
{
    auto w = start(true);
    monitoring::MonitoringPage &p = page(*w);
    int shown = 0;
    int started = 0;
    // Every tab but the undefined cards', on a row that carries a card number.
    for (int tab : {1, 2, 3, 5, 6, 10}) {
        p.TabMonitoring_Click(tab);
        // On any tab other than 4 the call must return false and run neither callback; `shown` and
        // `started` count any call that gets through, and the tab number is printed with a
        // failure.
        EXPECT_FALSE(monitoring::AddUndefinedCardToUsers(
            p.lists(), s->messages, [&] { ++shown; }, [&](const QString &) { ++started; }))
            << tab;
    }
    // The undefined card without a number.
    p.TabMonitoring_Click(4);
    // Tab 4 lists the two undefined passages from writeFolder: row 0 is card 4444, the newest, and
    // row 1 is card 0.
    ASSERT_EQ(p.lists().records().rowCount(), 2);
    // Row 1 carries card 0, which counts as no number: nothing is asked, no callback runs, and the
    // window stays on page 1 with the editor not in add mode.
    pressCardButton(*w, 1);
    EXPECT_EQ(shown + started, 0);
    EXPECT_TRUE(s->messages.shown().isEmpty());
    EXPECT_EQ(w->selectedPage(), 1);
    EXPECT_EQ(editMode(*w), 0);
    w->close();
}

TEST_F(UndefinedCard, NoKeepsTheMonitoringPage)
{
    auto w = start(true);
    page(*w).TabMonitoring_Click(4);
    // The scripted box answers the next question with No.
    s->messages.answerNext(false);
    pressCardButton(*w, 0);
    ASSERT_EQ(s->messages.shown().size(), 1);
    EXPECT_EQ(s->messages.shown().at(0).kind, ScriptedMessages::Kind::Question);
    // The question is the card number followed by the fixed tail in kQuestion.
    EXPECT_EQ(s->messages.shown().at(0).text, "4444" + kQuestion);
    EXPECT_EQ(w->selectedPage(), 1);
    EXPECT_EQ(editMode(*w), 0);
    w->close();
}

TEST_F(UndefinedCard, AnAdministratorGetsANewCardHolderWithTheCardAndTheCursorInThePinBox)
{
    auto w = start(true);
    page(*w).TabMonitoring_Click(4);
    // Yes to the question. With an administrator start, no log-in dialog is expected.
    s->messages.answerNext(true);
    pressCardButton(*w, 0);
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(w->selectedPage(), 4);
    EXPECT_EQ(w->selectedSubPage(), 3);
    // Edit mode -1 is the editor's add mode; 0, as in the other tests, is its resting state.
    EXPECT_EQ(editMode(*w), -1);
    // The new ID is one past the highest card holder ID in the fixture, 41, so 42.
    EXPECT_EQ(editor(*w).txtFields(1)->text(), "42");
    EXPECT_EQ(editor(*w).txtFields(2)->text(), "4444");
    // txtFields(5) is the PIN box, which gets the focus once the card is filled in.
    EXPECT_EQ(w->focusWidget(), editor(*w).txtFields(5));
    EXPECT_EQ(s->messages.shown().size(), 1) << "the question only";
    w->close();
}

TEST_F(UndefinedCard, ACancelledLogInLeavesTheEditorsCardHolderAsItWas)
{
    // Without administrator rights the Yes answer leads to the log-in gate, and the fixture's
    // log-in is counted in loginDialogs.
    auto w = start(false);
    w->selectPage(4);
    w->selectSubPage(3);
    // The editor's current record is read first, so the test can show that the cancelled log-in
    // changed neither the card nor the ID.
    const QString shownCard = editor(*w).txtFields(2)->text();
    const QString shownId = editor(*w).txtFields(1)->text();
    ASSERT_FALSE(shownCard.isEmpty());
    w->selectPage(1);
    page(*w).TabMonitoring_Click(4);
    s->messages.answerNext(true);
    pressCardButton(*w, 0);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(w->selectedPage(), 4);
    EXPECT_EQ(w->selectedSubPage(), 3);
    EXPECT_EQ(editMode(*w), 0);
    EXPECT_EQ(editor(*w).txtFields(2)->text(), shownCard);
    EXPECT_EQ(editor(*w).txtFields(1)->text(), shownId);
    // Two messages are expected: the question, then the authorization error that follows the
    // cancelled log-in.
    ASSERT_EQ(s->messages.shown().size(), 2);
    EXPECT_EQ(s->messages.shown().at(1).text, "Yetki hatası, Yönetici şifresi gerekli!");
    w->close();
}

} // namespace
