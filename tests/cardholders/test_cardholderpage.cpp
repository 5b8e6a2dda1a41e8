// The card-holder page offscreen over a fixture database, with a scripted
// administrator gate and pick list: the next ID, the save question, a
// repeated ID, the undefined-card sequence, Find, the group pick list, the
// user type, the grid and the photo, and deletions in either order.

#include "cardholder_fixture.h"
#include "dbpeerprocess.h"

#include "cardholders/cardholderpage.h"
#include "database/rowsetmodel.h"
#include "settings/picklist.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace vt;
using namespace vt::cardholders;

namespace {

// Drives a CardHolderPage over the fixture database, with the pick list replaced by a scripted
// runner that logs each request.
class Page : public test::CardHolderFixture
{
protected:
    // Replaces any earlier page. The page uses the given database, or the fixture's own one, and
    // the optional translator. Each pick request is logged as "title|returnField" and answered by
    // pickAnswer, or by an empty PickAnswer, which the Find test treats as a dialog closed without
    // a choice.
    void start(db::Database *on = nullptr, const Translator *translator = nullptr)
    {
        auto s = services();
        CardHolderServices use{on ? *on : db, s.messages, s.gate, s.clock, s.flags, s.photosFolder};
        use.translator = translator;
        page = std::make_unique<CardHolderPage>(use);
        page->setPickListRunner([this](const PickRequest &request) {
            PickAnswer answer = pickAnswer ? pickAnswer(request) : PickAnswer{};
            picks << request.title + QLatin1Char('|') + request.returnField;
            return answer;
        });
        page->open();
    }

    // Finds a child widget by object name; a missing one is reported as a test failure naming it,
    // and null is returned.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *w = page->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const char *name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
    QString text(int field) const { return page->txtFields(field)->text(); }
    // selectAll makes the typed text replace the field's content. Typing an empty string sends no
    // keys, so the field is cleared instead.
    void type(int field, const QString &t)
    {
        QLineEdit *box = page->txtFields(field);
        box->selectAll();
        QTest::keyClicks(box, t);
        if (t.isEmpty())
            box->clear();
    }

    QTableView *grid() const { return page->grdRecords(); }
    // Grid columns are looked up by field name in the list's rowset, so the tests do not depend on
    // column order.
    int gridColumn(const QString &field) const { return page->list().rows().column(field); }
    // Reads the selection model's current row, which is -1 when nothing is current; shownId then
    // gives -1, as for an empty list.
    int shownRow() const { return grid()->selectionModel()->currentIndex().row(); }
    int gridId(int row) const { return grid()->model()->index(row, gridColumn(QStringLiteral("ID"))).data().toInt(); }
    int shownId() const { return shownRow() < 0 ? -1 : gridId(shownRow()); }
    // Makes the row current through column 2, selecting the whole row the way a click on the grid
    // does.
    void clickRow(int row)
    {
        grid()->selectionModel()->setCurrentIndex(grid()->model()->index(row, 2),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    bool adding() const { return page->editor().addMode(); }

    std::unique_ptr<CardHolderPage> page;
    std::function<PickAnswer(const PickRequest &)> pickAnswer;
    QStringList picks;
};

TEST_F(Page, NextIdIsOneAboveTheHighestOnlyWhileAdding)
{
    struct Case
    {
        const char *name;
        QList<int> ids;
        bool add;
        QString typedBefore;
        QString expected;
        QStringList messages;
    };
    // Traced: highest 19999 proposes 20000. Highest 20000 is at the limit, so the message is shown
    // and the typed 77 stays. Outside add mode the field keeps the shown holder 5. An empty table
    // leaves the field empty.
    const QList<Case> cases = {
        {"highest 19999", {5, 19999}, true, {}, QStringLiteral("20000"), {}},
        {"highest 20000", {20000, 3}, true, QStringLiteral("77"), QStringLiteral("77"),
         {QStringLiteral("Kullanıcı ID değeri 20.000'i geçemez!")}},
        {"outside add mode", {5, 9}, false, {}, QStringLiteral("5"), {}},
        {"empty table", {}, true, {}, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty Users table.
        exec("DELETE FROM Users");
        for (int id : c.ids)
            addUser(id, 1000 + id, QStringLiteral("Ad"), QStringLiteral("Soyad"));
        start();
        if (c.add)
            click("cmdAdd");
        if (!c.typedBefore.isEmpty())
            type(1, c.typedBefore);
        // Messages are cleared so only those caused by the button are compared.
        messages.clear();
        click("cmdLastID");
        EXPECT_EQ(text(1), c.expected);
        EXPECT_EQ(shownKeys(), c.messages);
        EXPECT_EQ(adding(), c.add);
        EXPECT_EQ(userCount(), c.ids.size()) << "proposing writes nothing";
    }
}

// The page shows a card holder whose temporary group and its end are
// empty (as the importer leaves them). Another station's process gives him
// temporary group 2 until 2027-01-10 08:30; this station types a new first
// name and saves: the other station's temporary group stands, and the page
// shows it.
TEST_F(Page, AnotherStationsTemporaryGroupStandsAfterThisStationsSave)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"), {{QStringLiteral("Grup No"), 1}});
    // The NULL temporary-group fields are what the page reads when it opens, before the other
    // process writes.
    exec("UPDATE Users SET [Gecici Grup No] = NULL, [Gecici Grup Tarih] = NULL, [Gecici Grup Saat] = NULL, "
         "[Gecici Grup Aktif] = 0 WHERE ID = 1");
    start();
    ASSERT_EQ(shownId(), 1);
    // The update runs through test::runDbPeer on the same database path while this page holds its
    // loaded copy of the row.
    const test::PeerAnswer other = test::runDbPeer(
        {QStringLiteral("query"), db.path(),
         QStringLiteral("UPDATE Users SET [Gecici Grup No] = 2, [Gecici Grup Aktif] = -1, "
                        "[Gecici Grup Tarih] = '2027-01-10', [Gecici Grup Saat] = '08:30:00' WHERE ID = 1")});
    ASSERT_TRUE(other.ok) << other.err.toStdString();

    type(3, QStringLiteral("Alican"));
    click("cmdUpdate");
    // The save shows no message at all, not even a question.
    EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
    EXPECT_EQ(userValue(1, QStringLiteral("Adi")).toString(), QStringLiteral("Alican"));
    EXPECT_EQ(userValue(1, QStringLiteral("Gecici Grup No")).toInt(), 2);
    EXPECT_EQ(userValue(1, QStringLiteral("Gecici Grup Tarih")).toString(), QStringLiteral("2027-01-10"));
    EXPECT_EQ(userValue(1, QStringLiteral("Gecici Grup Saat")).toString(), QStringLiteral("08:30:00"));
    // The temporary-group box shows group 2's name, the same text the group box shows for group 2
    // in the pick-list test.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cmbSubTimeZoneID"))->currentText(), QStringLiteral("Misafir"));
    EXPECT_EQ(child<QDateEdit>(QStringLiteral("DTPicker3"))->date(), QDate(2027, 1, 10));
    EXPECT_EQ(child<QTimeEdit>(QStringLiteral("DTPicker4"))->time(), QTime(8, 30));
}

TEST_F(Page, NoToTheSaveQuestionKeepsTheNewRowPending)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    start();
    click("cmdAdd");
    // While adding, the add button's caption turns into the cancel caption and goes back to "Yeni"
    // after the save.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdAdd"))->text(), QStringLiteral("Vazgeç"));
    EXPECT_TRUE(text(1).isEmpty()) << "the new row shows empty";
    type(1, QStringLiteral("3"));
    type(2, QStringLiteral("333"));
    type(3, QStringLiteral("Yeni"));
    // No to the save question: the typed row stays in the editor, the grid stays disabled, and
    // Users keeps only holder 1.
    messages.answerNext(false);
    click("cmdUpdate");
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
    EXPECT_TRUE(adding());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdAdd"))->text(), QStringLiteral("Vazgeç"));
    EXPECT_EQ(text(1), QStringLiteral("3"));
    EXPECT_EQ(text(3), QStringLiteral("Yeni"));
    EXPECT_EQ(userIds(), QList<int>{1});
    EXPECT_FALSE(grid()->isEnabled());

    // The same row saved again with Yes is written as ID 3, add mode ends, and the grid stands on
    // it.
    messages.answerNext(true);
    click("cmdUpdate");
    EXPECT_FALSE(adding());
    EXPECT_EQ(userIds(), (QList<int>{1, 3}));
    EXPECT_EQ(shownId(), 3);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdAdd"))->text(), QStringLiteral("Yeni"));
}

TEST_F(Page, ARepeatedIdKeepsTheTypedRowForTheCorrection)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"));
    start();
    click("cmdAdd");
    type(1, QStringLiteral("2"));
    type(2, QStringLiteral("999"));
    type(3, QStringLiteral("Zeynep"));
    type(4, QStringLiteral("Kaya"));
    // ID 2 already exists, so the save gets the primary-key message, and both the typed fields and
    // holder 2's stored row stay as they were.
    messages.answerNext(true);
    click("cmdUpdate");
    EXPECT_EQ(shownKeys().last(),
              QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!"));
    EXPECT_TRUE(adding());
    EXPECT_EQ(text(2), QStringLiteral("999"));
    EXPECT_EQ(text(3), QStringLiteral("Zeynep"));
    EXPECT_EQ(userValue(2, QStringLiteral("Adi")).toString(), QStringLiteral("Can")) << "nothing half-written";
    EXPECT_EQ(userCount(), 2);

    // Only the ID changes; the kept card ID and surname are saved with it under ID 3.
    type(1, QStringLiteral("3"));
    messages.answerNext(true);
    click("cmdUpdate");
    EXPECT_FALSE(adding());
    EXPECT_EQ(userValue(3, QStringLiteral("Soyadi")).toString(), QStringLiteral("Kaya"));
    EXPECT_EQ(userValue(3, QStringLiteral("Kart ID")).toLongLong(), 999);
    EXPECT_EQ(shownId(), 3);
}

TEST_F(Page, TheUndefinedCardSequenceMakesANewCardHolderOnlyThroughTheGate)
{
    addUser(41, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    session.loginDialogCreated();   // the rights have run out
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        // The first pass refuses at the gate and the second accepts, with the rights spent for
        // both.
        adminLogsInAtGate = accepted;
        start();
        messages.clear();
        // What the monitoring grid does with a card nobody carries.
        page->cmdAdd_Click();
        // With the rights spent, proposing the next ID in add mode goes through the gate.
        page->cmdLastID_Click();
        // A refused gate undoes the add: the editor leaves add mode and the grid is enabled again.
        if (!accepted) {
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")});
            EXPECT_FALSE(adding());
            EXPECT_EQ(text(1), QStringLiteral("41")) << "the ID field is not touched";
            EXPECT_TRUE(grid()->isEnabled());
            continue;
        }
        ASSERT_TRUE(adding());
        // 42 is one above the highest existing ID, 41.
        EXPECT_EQ(text(1), QStringLiteral("42"));
        page->txtFields(2)->setText(QStringLiteral("4242"));
        page->txtFields(5)->setFocus();
        messages.answerNext(true);
        click("cmdUpdate");
        EXPECT_EQ(userValue(42, QStringLiteral("Kart ID")).toLongLong(), 4242);
        EXPECT_EQ(shownId(), 42);
    }
    // One login dialog per pass, for the refusal and for the acceptance.
    EXPECT_EQ(loginDialogs, 2);
}

TEST_F(Page, FindStandsTheListAndTheEditorOnTheChosenCardHolder)
{
    for (int id : {4, 9, 7, 1})
        addUser(id, 100 + id, QStringLiteral("Ad %1").arg(id), QStringLiteral("Soyad"));
    start();
    QString offeredFields;
    // The scripted answer runs a real PickList over the rows the page offered, so the dialog's own
    // find and choose rules pick the row.
    pickAnswer = [&](const PickRequest &r) {
        // The dialog's own rules: find the typed ID, choose the row.
        PickList list(messages);
        list.setRecordset(r.rows);
        list.ReturnITEMName = r.returnField;
        list.setSearchField(QStringLiteral("ID"));
        offeredFields = list.fieldNames().join(u',');
        list.find(QStringLiteral("7"));
        list.choose();
        // OK set to 1 means a choice was made; ReturnITEMValue carries the chosen row's ID field.
        return PickAnswer{list.OK == 1, list.ReturnITEMValue};
    };
    click("cmdFind");
    EXPECT_EQ(picks, QStringList{QStringLiteral("Kullanıcı Arama|ID")});
    // The fields offered to the pick list, in their order.
    EXPECT_EQ(offeredFields, QStringLiteral("ID,Kart ID,Adi,Soyadi,Plaka,Grup Adi"));
    EXPECT_EQ(shownId(), 7);
    EXPECT_EQ(text(1), QStringLiteral("7"));
    EXPECT_EQ(text(3), QStringLiteral("Ad 7"));

    // Closed without a choice: nothing moves.
    pickAnswer = [](const PickRequest &) { return PickAnswer{}; };
    click("cmdFind");
    EXPECT_EQ(shownId(), 7);
}

TEST_F(Page, ThePickedGroupIsTakenOnlyFrom1To1280)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"), {{QStringLiteral("Grup No"), 2}});
    start();
    auto *groupBox = child<QComboBox>(QStringLiteral("cmbTimeZoneID"));
    ASSERT_EQ(groupBox->currentText(), QStringLiteral("Misafir"));
    struct Case
    {
        QVariant picked;
        QString shown;
    };
    // 1281 and 0 lie outside 1..1280 and leave the box on group 2; 1280 is taken and shows its
    // name.
    const Case cases[] = {
        {qlonglong(1281), QStringLiteral("Misafir")},
        {qlonglong(0), QStringLiteral("Misafir")},
        {qlonglong(1280), QStringLiteral("Son Grup")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked.toInt());
        pickAnswer = [&c](const PickRequest &) { return PickAnswer{true, c.picked}; };
        click("cmdSelectGroup");
        EXPECT_EQ(groupBox->currentText(), c.shown);
        EXPECT_EQ(userValue(1, QStringLiteral("Grup No")).toInt(), 2) << "stored by the next save only";
    }
    EXPECT_EQ(picks.first(), QStringLiteral("Grup Arama|Grup No"));
    click("cmdUpdate");
    // Only the save stores the last accepted pick, 1280.
    EXPECT_EQ(userValue(1, QStringLiteral("Grup No")).toInt(), 1280);
}

TEST_F(Page, TheUserTypeShowsOrHidesTheGroupCalendar)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    // Holder 2 has user type 1, which shows as the visitor type.
    addUser(2, 200, QStringLiteral("Ziyaretçi"), QStringLiteral("Kart 1"), {{QStringLiteral("Kullanici Tipi"), 1}});
    start();
    auto *type = child<QComboBox>(QStringLiteral("cmbAccessMode"));
    auto *calendarOn = child<QCheckBox>(QStringLiteral("chkTakvim"));
    auto *calendar = child<QComboBox>(QStringLiteral("cmbTakvim"));
    EXPECT_EQ(type->currentText(), QStringLiteral("Personel"));
    EXPECT_FALSE(calendarOn->isHidden());

    const int visitor = type->findText(QStringLiteral("Ziyaretçi"));
    type->setCurrentIndex(visitor);
    // setCurrentIndex does not emit activated, so the test emits it to run the page's handler as a
    // user's pick would.
    emit type->activated(visitor);
    EXPECT_TRUE(calendarOn->isHidden());
    EXPECT_TRUE(calendar->isHidden());
    const int staff = type->findText(QStringLiteral("Personel"));
    type->setCurrentIndex(staff);
    emit type->activated(staff);
    EXPECT_FALSE(calendarOn->isHidden());
    EXPECT_FALSE(calendar->isHidden());

    // The list's row decides too.
    clickRow(1);
    EXPECT_EQ(text(1), QStringLiteral("2"));
    EXPECT_TRUE(calendarOn->isHidden());
    EXPECT_EQ(type->currentText(), QStringLiteral("Ziyaretçi"));

    // The temporary-group switch and its five controls.
    auto *temp = child<QCheckBox>(QStringLiteral("chkSubZone"));
    // Each click toggles the switch, and the five controls follow its state.
    temp->click();
    for (const char *name : {"cmbSubTimeZoneID", "cmdSelectTempGroup", "lblUserLabels(5)", "DTPicker3", "DTPicker4"})
        EXPECT_TRUE(child(QString::fromLatin1(name))->isEnabled()) << name;
    temp->click();
    for (const char *name : {"cmbSubTimeZoneID", "cmdSelectTempGroup", "lblUserLabels(5)", "DTPicker3", "DTPicker4"})
        EXPECT_FALSE(child(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(Page, DeletingStandsOnTheCardHolderThatFollowedIt)
{
    struct Case
    {
        const char *name;
        bool descending;
        QList<int> ids;
        int deleteId;
        int standsOn;   // -1: the list is empty
    };
    // Ascending: deleting the middle stands on the next holder, deleting the last stands on the
    // previous one, and deleting the only one leaves -1. Descending mirrors this: in 3,2,1,
    // deleting 2 stands on 1, and deleting the last, 1, stands on 2.
    const Case cases[] = {
        {"middle, ascending", false, {1, 2, 3}, 2, 3},
        {"last, ascending", false, {1, 2, 3}, 3, 2},
        {"only, ascending", false, {1}, 1, -1},
        {"middle, descending", true, {1, 2, 3}, 2, 1},
        {"last, descending", true, {1, 2, 3}, 1, 2},
        {"only, descending", true, {1}, 1, -1},
    };
    // Every holder points at this one file, so the picture is non-null exactly while a holder is
    // shown.
    QImage photo(20, 20, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("Resimler/p.png"))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Users");
        for (int id : c.ids)
            addUser(id, 100 + id, QStringLiteral("Ad %1").arg(id), QStringLiteral("S"),
                    {{QStringLiteral("Resim"), QStringLiteral("p.png")}});
        start();
        if (c.descending)
            child<QCheckBox>(QStringLiteral("chkDesc"))->click();
        // The row is found by ID because the sort order differs between cases.
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            if (gridId(row) == c.deleteId)
                clickRow(row);
        ASSERT_EQ(text(1), QString::number(c.deleteId));
        messages.clear();
        messages.answerNext(true);
        click("cmdDelete");
        // The only message is the warning question about deleting from the panels first.
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral(
                                   "Öncelikle bu kullanıcıyı ilgili panelden veya panellerden silmeniz "
                                   "gerekmektedir!+DEVAM ETMEK İSTİYOR MUSUNUZ?")});
        QList<int> left = c.ids;
        left.removeAll(c.deleteId);
        EXPECT_EQ(userIds(), left);
        EXPECT_EQ(shownId(), c.standsOn);
        EXPECT_EQ(text(1), c.standsOn < 0 ? QString() : QString::number(c.standsOn));
        EXPECT_EQ(page->picResim()->pixmap().isNull(), c.standsOn < 0);
    }
}

TEST_F(Page, ADeleteAfterResortingAndRereadingRemovesTheShownCardHolder)
{
    for (int id : {10, 20, 30, 40, 50})
        addUser(id, id, QStringLiteral("Ad %1").arg(id), QStringLiteral("S"));
    start();
    clickRow(1);
    ASSERT_EQ(shownId(), 20);
    // Switching to descending re-sorts the grid and stands it on the highest ID, 50.
    child<QCheckBox>(QStringLiteral("chkDesc"))->click();
    EXPECT_EQ(shownId(), 50) << "the sort stands on the highest ID";
    EXPECT_EQ(text(1), QStringLiteral("50"));
    // Another station adds a card holder that shifts every position.
    addUser(45, 45, QStringLiteral("Ad 45"), QStringLiteral("S"));
    click("cmdRefresh");
    clickRow(2);
    // After the refresh the descending list is 50, 45, 40, 30, 20, 10, so row 2 is 40.
    ASSERT_EQ(shownId(), 40);
    ASSERT_EQ(text(1), QStringLiteral("40"));
    messages.answerNext(true);
    click("cmdDelete");
    EXPECT_EQ(userIds(), (QList<int>{10, 20, 30, 45, 50}));
    // After the delete the grid stands on 30, the holder that followed 40 in descending order.
    EXPECT_EQ(shownId(), 30);
    EXPECT_EQ(text(1), QStringLiteral("30"));

    // A No to the question, or a refused gate, deletes nothing.
    messages.answerNext(false);
    click("cmdDelete");
    session.loginDialogCreated();
    click("cmdDelete");
    // Neither the No nor the refused gate removed a row: five holders remain.
    EXPECT_EQ(userCount(), 5);
}

TEST_F(Page, ARefusedDeleteIsToldAndTheCardHolderStaysListed)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"));
    db::OpenOptions impatient;
    // A zero busy timeout makes the page's own connection fail at once on a lock instead of
    // waiting.
    impatient.busyTimeoutMs = 0;
    auto station = db::Database::open(db.path(), impatient);
    ASSERT_TRUE(station.ok());
    start(&station.value());
    clickRow(1);
    // The fixture connection holds an open write transaction, so the page's delete cannot get its
    // write.
    ASSERT_TRUE(db.beginTransaction());   // another station is writing
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE Bloklar SET Adi = 'B'")));
    messages.answerNext(true);
    click("cmdDelete");
    db.rollback();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Kullanıcı silinemedi, Tekrar deneyiniz!"));
    EXPECT_EQ(userIds(), (QList<int>{1, 2}));
    // The grid still lists both holders and stays on the one the delete was meant for.
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    EXPECT_EQ(shownId(), 2);
    EXPECT_EQ(text(1), QStringLiteral("2"));
}

TEST_F(Page, TheGridLaysItsColumnsOutByNameAndThePhotoFollowsTheRow)
{
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("Resimler/ali.jpg"))));
    // The stored name has a trailing space, yet row 0 shows the picture later.
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"), {{QStringLiteral("Resim"), QStringLiteral("ali.jpg ")}});
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"), {{QStringLiteral("Resim"), QStringLiteral("gone.jpg")}});
    // Group 77 has no row of its own, yet holder 3 is still listed with an empty group name.
    addUser(3, 300, QStringLiteral("Ece"), QStringLiteral("Su"), {{QStringLiteral("Grup No"), 77}});
    start();
    QAbstractItemModel *m = grid()->model();
    for (const char *hidden : {"Kayit No", "Kullanici Tipi", "Sifre", "Gecis Modu", "Grup No", "Resim",
                               "Gecici Grup Tarih", "Departman", "Daire", "Plaka"})
        EXPECT_TRUE(grid()->isColumnHidden(gridColumn(QString::fromLatin1(hidden)))) << hidden;
    const std::pair<const char *, const char *> shown[] = {
        {"ID", "ID"}, {"Kart ID", "Kart ID"}, {"Adi", "Adı"}, {"Soyadi", "Soyadı"},
        {"Sirket", "Şirket"}, {"Blok", "Blok"}, {"Grup Adi", "Grup Adı"}};
    for (const auto &[field, caption] : shown) {
        const int c = gridColumn(QString::fromLatin1(field));
        EXPECT_FALSE(grid()->isColumnHidden(c)) << field;
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(caption));
    }
    // Widths are given as values divided by 15: 600 / 15 = 40 pixels for ID, and 1200 / 15 = 80
    // for the group name.
    EXPECT_EQ(grid()->columnWidth(gridColumn(QStringLiteral("ID"))), 600 / 15);
    EXPECT_EQ(grid()->columnWidth(gridColumn(QStringLiteral("Grup Adi"))), 1200 / 15);
    EXPECT_TRUE(m->index(2, gridColumn(QStringLiteral("Grup Adi"))).data().toString().isEmpty())
        << "a group without its row is still listed";

    clickRow(1);
    // Showing all details reveals Departman, Daire and Plaka; clicking again hides them.
    child<QCheckBox>(QStringLiteral("chkShowUserAll"))->click();
    for (const char *detail : {"Departman", "Daire", "Plaka"})
        EXPECT_FALSE(grid()->isColumnHidden(gridColumn(QString::fromLatin1(detail)))) << detail;
    EXPECT_EQ(shownId(), 2) << "the details keep the current row";
    child<QCheckBox>(QStringLiteral("chkShowUserAll"))->click();
    EXPECT_TRUE(grid()->isColumnHidden(gridColumn(QStringLiteral("Plaka"))));

    // The current row is still 1, whose file gone.jpg is missing.
    EXPECT_TRUE(page->picResim()->pixmap().isNull()) << "a missing file shows no picture";
    clickRow(0);
    EXPECT_FALSE(page->picResim()->pixmap().isNull());
    clickRow(2);
    EXPECT_TRUE(page->picResim()->pixmap().isNull());
}

TEST_F(Page, ALanguageChangeCaptionsTheGridAgainAndKeepsItsColumns)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    ConfigRecord config;
    Translator translator(config);
    // The language database is copied into the fixture folder under the name the translator opens.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ASSERT_TRUE(translator.open(dir.path()));
    start(nullptr, &translator);
    const auto shownCaptions = [this] {
        QStringList shown;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                shown << grid()->model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    EXPECT_EQ(shownCaptions(), (QStringList{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adı"),
                                            QStringLiteral("Soyadı"), QStringLiteral("Şirket"), QStringLiteral("Blok"),
                                            QStringLiteral("Grup Adı")}));

    child<QCheckBox>(QStringLiteral("chkShowUserAll"))->click();
    // Language 1 gives the English captions once RefreshGrid runs; the detail columns switched on
    // before stay shown.
    config.Language = 1;
    page->RefreshGrid();
    EXPECT_EQ(shownCaptions(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Card ID"), QStringLiteral("Name"),
                           QStringLiteral("Surname"), QStringLiteral("Company"), QStringLiteral("Department"),
                           QStringLiteral("Block"), QStringLiteral("Flat"), QStringLiteral("Plate"),
                           QStringLiteral("Group Name")}))
        << "the details stay shown";
    // 550 / 15 = 36 pixels by integer division.
    EXPECT_EQ(grid()->columnWidth(gridColumn(QStringLiteral("Daire"))), 550 / 15);
}

TEST_F(Page, AddingSwitchesTheOtherControlsOffAndThePinIsMasked)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"), {{QStringLiteral("Sifre"), QStringLiteral("1234")}});
    // A window with a tab bar named TabMain lets the test check that adding switches off that tab
    // bar too, found by name across the window.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabMain = new QTabBar(&window);
    tabMain->setObjectName(QStringLiteral("TabMain"));
    layout->addWidget(tabMain);
    start();
    layout->addWidget(page.get());
    int companiesOpened = 0;
    // The company opener adds one company, standing in for what the company window would do.
    page->setWindowOpener(CardHolderPage::Opener::Sirketler, [&] {
        ++companiesOpened;
        exec("INSERT INTO Sirketler (Adi) VALUES ('Yeni Şirket')");
    });

    // The PIN field is masked while not being edited and takes at most 4 characters.
    EXPECT_EQ(page->txtFields(5)->echoMode(), QLineEdit::PasswordEchoOnEdit);
    EXPECT_EQ(page->txtFields(5)->maxLength(), 4);
    EXPECT_EQ(text(5), QStringLiteral("1234"));
    // No opener is set for Bloklar, so its button stays disabled.
    EXPECT_FALSE(child(QStringLiteral("cmdBloklar"))->isEnabled()) << "no window to open yet";
    EXPECT_TRUE(child(QStringLiteral("cmdSirketler"))->isEnabled());

    const QStringList off{QStringLiteral("cmdDelete"), QStringLiteral("cmdRefresh"), QStringLiteral("cmdFind"),
                          QStringLiteral("grdRecords"), QStringLiteral("cmdSirketler"), QStringLiteral("chkShowUserAll"),
                          QStringLiteral("chkDesc"), QStringLiteral("frSingleUser"), QStringLiteral("frAllUsers"),
                          QStringLiteral("TabMain")};
    const QStringList on{QStringLiteral("cmdAdd"), QStringLiteral("cmdUpdate"), QStringLiteral("cmdLastID"),
                         QStringLiteral("cmdSelectGroup"), QStringLiteral("txtFields(1)")};
    // The first click enters add mode and the second cancels it, restoring every control in off.
    click("cmdAdd");
    for (const QString &name : off)
        EXPECT_FALSE(window.findChild<QWidget *>(name)->isEnabled()) << name.toStdString();
    for (const QString &name : on)
        EXPECT_TRUE(window.findChild<QWidget *>(name)->isEnabled()) << name.toStdString();
    click("cmdAdd");
    for (const QString &name : off)
        EXPECT_TRUE(window.findChild<QWidget *>(name)->isEnabled()) << name.toStdString();
    EXPECT_FALSE(child(QStringLiteral("cmdBloklar"))->isEnabled());

    // After the company window the lookups are read again.
    auto *companies = child<QComboBox>(QStringLiteral("cmbSirket"));
    const int before = companies->count();
    // After the opener returns, the company list is read again and shows the added company.
    click("cmdSirketler");
    EXPECT_EQ(companiesOpened, 1);
    EXPECT_EQ(companies->count(), before + 1);
    // The page is detached before the window is destroyed, because the window would otherwise
    // delete the page that the unique_ptr still owns.
    layout->removeWidget(page.get());
    page->setParent(nullptr);
}

} // namespace
