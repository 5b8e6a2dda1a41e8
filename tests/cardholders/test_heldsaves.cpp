// A save that another station's hold on the database file refuses: told
// once, in the operator's words; what the operator typed stays; the file
// is not read again while it refuses; pressed again once the other station
// has let go, the same entry is written.

#include "visitor_fixture.h"

#include "cardholders/cardholdereditor.h"
#include "cardholders/cardholderlist.h"
#include "cardholders/visitorregister.h"
#include "fileheldbypeer.h"

#include <functional>
#include <memory>

using namespace vt;
using namespace vt::cardholders;

namespace {

const QString kHeld = QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
const QString kQuestion = QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?");

class HeldSaves : public test::VisitorFixture
{
public:
    void TearDown() override
    {
        list.reset();
        editor.reset();
        visitors.reset();
        VisitorFixture::TearDown();
    }

    void startCardHolders()
    {
        list.reset();
        editor = std::make_unique<CardHolderEditor>(services());
        list = std::make_unique<CardHolderList>(services(), *editor);
        editor->open();
        list->open();
    }
    void startVisitors()
    {
        visitors = std::make_unique<VisitorRegister>(services(), panels);
        visitors->open();
    }

    std::unique_ptr<CardHolderEditor> editor;
    std::unique_ptr<CardHolderList> list;
    std::unique_ptr<VisitorRegister> visitors;
};

TEST_F(HeldSaves, AHeldFileIsToldInTheOperatorsWordsAndTheNextPressWritesTheEntry)
{
    const qlonglong visit = addVisit(9001, QStringLiteral("Eski"), QStringLiteral("Ziyaret"));
    struct Case
    {
        const char *what;
        bool asks;                             // a new row: "Kaydet" asks first
        std::function<void(HeldSaves &)> type; // the operator's entry
        std::function<void(HeldSaves &)> save;
        std::function<QString(HeldSaves &)> shown;    // the entry as the page shows it
        std::function<QString(HeldSaves &)> inFile;   // what the file holds of it
    };
    const auto userName = [](int id) {
        return [id](HeldSaves &t) { return t.userValue(id, QStringLiteral("Adi")).toString(); };
    };
    const Case cases[] = {
        {"a card holder's edit", false,
         [](HeldSaves &t) {
             t.startCardHolders();
             ASSERT_EQ(t.editor->currentId().toInt(), 1);
             ASSERT_TRUE(t.editor->setFieldText(3, QStringLiteral("Tutuldu")));
         },
         [](HeldSaves &t) { t.editor->cmdUpdate_Click(); },
         [](HeldSaves &t) { return t.editor->fieldText(3); }, userName(1)},
        {"a new card holder", true,
         [](HeldSaves &t) {
             t.startCardHolders();
             t.editor->cmdAdd_Click();
             ASSERT_TRUE(t.editor->setFieldText(1, QStringLiteral("30")));
             ASSERT_TRUE(t.editor->setFieldText(2, QStringLiteral("3000")));
             ASSERT_TRUE(t.editor->setFieldText(3, QStringLiteral("Tutuldu")));
         },
         [](HeldSaves &t) { t.editor->cmdUpdate_Click(); },
         [](HeldSaves &t) { return t.editor->fieldText(3); }, userName(30)},
        {"a visit's edit", false,
         [visit](HeldSaves &t) {
             t.startVisitors();
             ASSERT_EQ(t.visitors->currentKey().toLongLong(), visit);
             ASSERT_TRUE(t.visitors->setFieldText(1, QStringLiteral("Tutuldu")));
         },
         [](HeldSaves &t) { t.visitors->cmdVUpdate_Click(); },
         [](HeldSaves &t) { return t.visitors->fieldText(1); },
         [visit](HeldSaves &t) { return t.visitValue(visit, QStringLiteral("Adi")).toString(); }},
        {"a new visit", true,
         [](HeldSaves &t) {
             t.startVisitors();
             t.visitors->cmdVAdd_Click();
             ASSERT_TRUE(t.visitors->setFieldText(0, QStringLiteral("9002")));
             ASSERT_TRUE(t.visitors->setFieldText(1, QStringLiteral("Tutuldu")));
         },
         [](HeldSaves &t) { t.visitors->cmdVUpdate_Click(); },
         [](HeldSaves &t) { return t.visitors->fieldText(1); },
         [](HeldSaves &t) {
             auto q = t.db.scalar(QStringLiteral("SELECT Adi FROM Visitors WHERE [Kart ID] = 9002"));
             return q ? q->toString() : QString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.type(*this);
        if (HasFatalFailure())
            return;
        const QString before = c.inFile(*this);
        const QStringList asked = c.asks ? QStringList{kQuestion} : QStringList{};
        messages.clear();
        {
            test::FileHeldByPeer peer(dir.filePath(QStringLiteral("VT480_DB200.db")),
                                      QStringLiteral("UPDATE Bloklar SET Adi = 'B'"));
            ASSERT_TRUE(peer.held());
            // Past the busy time the file refuses; the wait is cut short.
            const db::BusyWaitLimit shortWait(db, 50);
            messages.answerNext(true);
            c.save(*this);
            EXPECT_EQ(shownKeys(), asked + QStringList{kHeld});
            EXPECT_EQ(c.shown(*this), QStringLiteral("Tutuldu")) << "the entry stays";
            ASSERT_TRUE(peer.release());
        }
        EXPECT_EQ(c.inFile(*this), before) << "nothing was written";
        messages.clear();
        messages.answerNext(true);
        c.save(*this);
        EXPECT_EQ(shownKeys(), asked);
        EXPECT_EQ(c.inFile(*this), QStringLiteral("Tutuldu"));
    }
}

// A save refused while the file was held keeps its fills as fills: when
// the other station then gives the card holder a group and a temporary
// group's end, the next press leaves them and fills only what is still
// empty.
TEST_F(HeldSaves, FillsKeptFromARefusedSaveStillYieldToWhatAnotherStationStoredSince)
{
    exec("UPDATE Users SET [Grup No] = NULL, [Gecici Grup Tarih] = NULL, [Blok No] = NULL WHERE ID = 1");
    startCardHolders();
    ASSERT_EQ(editor->currentId().toInt(), 1);
    ASSERT_TRUE(editor->setFieldText(3, QStringLiteral("Tutuldu")));
    {
        test::FileHeldByPeer peer(dir.filePath(QStringLiteral("VT480_DB200.db")),
                                  QStringLiteral("UPDATE Users SET [Grup No] = 2, [Gecici Grup Tarih] = '2027-01-10' "
                                                 "WHERE ID = 1"));
        ASSERT_TRUE(peer.held());
        const db::BusyWaitLimit shortWait(db, 50);
        editor->cmdUpdate_Click();
        EXPECT_EQ(shownKeys(), QStringList{kHeld});
        ASSERT_TRUE(peer.release());   // the other station's write lands
    }
    messages.clear();
    editor->cmdUpdate_Click();
    EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
    EXPECT_EQ(userValue(1, QStringLiteral("Adi")).toString(), QStringLiteral("Tutuldu"));
    EXPECT_EQ(userValue(1, QStringLiteral("Grup No")).toInt(), 2);
    EXPECT_EQ(userValue(1, QStringLiteral("Gecici Grup Tarih")).toString(), QStringLiteral("2027-01-10"));
    EXPECT_EQ(userValue(1, QStringLiteral("Blok No")), QVariant(qlonglong(0)));
    EXPECT_EQ(editor->model().value(QStringLiteral("Grup No")).toInt(), 2) << "shown as the file holds it";
}

} // namespace
