// The card-holder editor and list without widgets, over a real database:
// the save's checks and Null fills, refusals that keep the typed row,
// edits that never reach Users without "Kaydet", and the list and editor
// following each other by key.

#include "cardholder_fixture.h"

#include "cardholders/cardholdereditor.h"
#include "cardholders/cardholderlist.h"
#include "database/views.h"
#include "dbpeerprocess.h"

using namespace vt;
using namespace vt::cardholders;

namespace {

// Builds a card-holder editor and list over the fixture's services; start() can be called again
// inside a test to begin each case from what the file then holds.
class Editor : public test::CardHolderFixture
{
protected:
    void start()
    {
        // start() runs once per case: replacing the editor destroys the one the old list holds by
        // reference, so the list has to be gone before that.
        list.reset();   // it follows the editor: it goes first
        editor = std::make_unique<CardHolderEditor>(services());
        list = std::make_unique<CardHolderList>(services(), *editor);
        // Both are opened only after both exist, so the list can move the editor from its first
        // row.
        editor->open();
        list->open();
    }

    // "Yeni", the fields typed, "Kaydet" answered Yes.
    void addTyped(const QMap<int, QString> &fields)
    {
        // Field keys are the editor's field numbers: in these tests 1 is the ID, 2 the card
        // number, 3 the first name, 4 the surname, 5 the PIN, 13 the plate and 16 the flat number.
        editor->cmdAdd_Click();
        ASSERT_TRUE(editor->addMode());
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            ASSERT_TRUE(editor->setFieldText(it.key(), it.value()));
        // The Yes is queued before the click because the click asks the question.
        messages.answerNext(true);
        editor->cmdUpdate_Click();
    }

    // Another station, a process of its own on the same file, runs
    // "UPDATE Users SET <set>" after this one read the row.
    void otherStationUpdatesUsers(const char *set)
    {
        // Runs as a separate process with its own connection to the same file, so the editor
        // learns of the change only by reading the file again.
        const test::PeerAnswer other = test::runDbPeer(
            {QStringLiteral("query"), db.path(), QStringLiteral("UPDATE Users SET %1").arg(QLatin1String(set))});
        ASSERT_TRUE(other.ok) << other.err.toStdString();
    }

    std::unique_ptr<CardHolderEditor> editor;
    std::unique_ptr<CardHolderList> list;
};

// Calls the save check directly, without a database, on the typed ID, card number, PIN and flat
// number.
TEST(SaveChecks, ReadTheWholeTrimmedText)
{
    using R = CheckedFields::Refusal;
    struct Case
    {
        const char *id, *card, *pin, *flat;
        R refusal;
        qlonglong storedId, storedCard, storedPin, storedFlat;
    };
    // The cases show that only the ID and the card number can refuse a save: surrounding spaces
    // and leading zeros are dropped (" 0000000007 " stores 7), while signs, decimals, exponents,
    // "&H", inner spaces and more than ten digits refuse the card number; the ID also takes no
    // sign or decimals. A PIN or flat number that does not read stores 0 instead of refusing, as
    // do the PIN "-1", the five-digit PIN "12345" and the eleven-digit flat; the flat keeps a sign
    // ("-2" stores -2, "+12" stores 12).
    const Case cases[] = {
        {" 7 ", "1234", "", "", R::None, 7, 1234, 0, 0},
        {"00020000", " 0000000007 ", "0042", "-2", R::None, 20000, 7, 42, -2},
        {"1", "9999999999", "9999", "+12", R::None, 1, 9999999999LL, 9999, 12},
        {"1", "12345678901", "", "", R::CardNumber, 0, 0, 0, 0},   // 11 digits
        {"1", "-1", "", "", R::CardNumber, 0, 0, 0, 0},
        {"1", "1.5", "", "", R::CardNumber, 0, 0, 0, 0},
        {"1", "1e3", "", "", R::CardNumber, 0, 0, 0, 0},
        {"1", "&H10", "", "", R::CardNumber, 0, 0, 0, 0},
        {"1", "12 34", "", "", R::CardNumber, 0, 0, 0, 0},
        {"7abc", "12a", "", "", R::CardNumber, 0, 0, 0, 0},   // both wrong: the card number is told
        {"7abc", "1", "", "", R::Id, 0, 0, 0, 0},
        {"+7", "1", "", "", R::Id, 0, 0, 0, 0},
        {"7.0", "1", "", "", R::Id, 0, 0, 0, 0},
        {"", "1", "", "", R::Id, 0, 0, 0, 0},
        {"1", "1", "12a", "3a", R::None, 1, 1, 0, 0},
        {"1", "1", "1.5", "1.5", R::None, 1, 1, 0, 0},
        {"1", "1", "-1", "99999999999", R::None, 1, 1, 0, 0},
        {"1", "1", "12345", "", R::None, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // Names the failing case's four inputs in each failure message.
        SCOPED_TRACE(std::string(c.id) + " | " + c.card + " | " + c.pin + " | " + c.flat);
        const CheckedFields f = checkSaveFields({QString::fromUtf8(c.id), QString::fromUtf8(c.card),
                                                 QString::fromUtf8(c.pin), QString::fromUtf8(c.flat)});
        EXPECT_EQ(f.refusal, c.refusal);
        // A refused save stores nothing, so its stored numbers are not compared.
        if (c.refusal != R::None)
            continue;
        EXPECT_EQ(f.id, c.storedId);
        EXPECT_EQ(f.card, c.storedCard);
        EXPECT_EQ(f.pin, c.storedPin);
        EXPECT_EQ(f.flat, c.storedFlat);
    }
    // Stored values read as numbers, Null as empty text.
    EXPECT_EQ(checkSaveFields({qlonglong(5), 1234.0, QVariant(), QVariant()}).refusal, R::None);
    // With no card number at all the save is refused on the card number; the stored double 1234.0
    // above passes like a typed number.
    EXPECT_EQ(checkSaveFields({qlonglong(5), QVariant(), QVariant(), QVariant()}).refusal, R::CardNumber);
}

// Through the editor and the file: each case either adds a row or shows the question followed by
// one refusal message, with the typed row left for correction.
TEST_F(Editor, SaveTellsWhatIsWrongAndStoresWhatPasses)
{
    start();
    const QString card = QStringLiteral("Kart No alanına sayısal bir ifade girilmelidir!");
    const QString id = QStringLiteral("Kullanıcı ID, 1-20000 arasında bir sayı olmalıdır!");
    struct Case
    {
        const char *id, *card, *pin;
        QString message;     // empty: saved
        int storedId;
        const char *storedPin;
    };
    // IDs 0 and 20001 are refused while 20000 is saved; an empty PIN is stored as "0" and "0815"
    // as "815"; with both fields wrong only the card message is shown.
    const QList<Case> cases = {
        {" 7 ", "1234", "", {}, 7, "0"},
        {"0", "1234", "", id, 0, ""},
        {"20000", "1234", "12a", {}, 20000, "0"},
        {"20001", "1234", "", id, 0, ""},
        {"7abc", "1234", "", id, 0, ""},
        {"", "1234", "", id, 0, ""},
        {"8", "12a4", "", card, 0, ""},
        {"8", "", "", card, 0, ""},
        {"8", "-1", "", card, 0, ""},
        {"abc", "-1", "", card, 0, ""},   // both wrong: only the card message
        {"9", "1234", "0815", {}, 9, "815"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " | " + c.card + " | " + c.pin);
        messages.clear();
        // The count before the save tells whether that save added a row.
        const int before = userCount();
        addTyped({{1, QString::fromUtf8(c.id)}, {2, QString::fromUtf8(c.card)}, {5, QString::fromUtf8(c.pin)}});
        // An empty message marks a case that has to be saved.
        if (c.message.isEmpty()) {
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
            EXPECT_EQ(userCount(), before + 1);
            EXPECT_EQ(userValue(c.storedId, QStringLiteral("Sifre")).toString(), QString::fromUtf8(c.storedPin));
            EXPECT_FALSE(editor->addMode());
            // After the save the editor and the list both stand on the new card holder.
            EXPECT_EQ(editor->currentId().toInt(), c.storedId) << "the editor shows the saved card holder";
            EXPECT_EQ(list->currentValue(QStringLiteral("ID")).toInt(), c.storedId);
        } else {
            // The refusal comes after the question, so the fields are checked only once the
            // operator has answered Yes.
            EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?"),
                                                c.message}));
            EXPECT_EQ(userCount(), before);
            EXPECT_TRUE(editor->addMode()) << "mode and typed row stay for the correction";
            EXPECT_EQ(editor->fieldText(1), QString::fromUtf8(c.id));
            // The second click on the same button discards the new row and leaves add mode, so the
            // next case begins from a plain editor.
            editor->cmdAdd_Click();   // "Vazgeç"
            EXPECT_FALSE(editor->addMode());
        }
    }
}

// A new row takes its fills from defaults and the clock, never from the card holder shown; an
// existing row's Nulls are filled and its values kept.
TEST_F(Editor, NullColumnsAreFilledFromTheClockAndValuesKept)
{
    addUser(3, 300, QStringLiteral("Ayşe"), QStringLiteral("Yılmaz"),
            {{QStringLiteral("Grup No"), 2}, {QStringLiteral("Gecici Grup Tarih"), QStringLiteral("2024-01-31")}});
    // The fixture sets these columns to NULL explicitly, so the later save has empty columns to
    // fill on an existing row.
    exec("UPDATE Users SET [Sirket No] = NULL, [Grup Takvimi No] = NULL, [Gecici Grup Saat] = NULL WHERE ID = 3");
    start();

    // Row 3 is on screen with group 2, yet the new row is given group 1, so nothing is copied from
    // the shown row.
    addTyped({{1, QStringLiteral("4")}, {2, QStringLiteral("400")}});
    EXPECT_EQ(userValue(4, QStringLiteral("Grup No")).toInt(), 1);
    for (const char *zero : {"Sirket No", "Departman No", "Blok No", "Gecici Grup No", "Grup Takvimi No"}) {
        EXPECT_EQ(userValue(4, QString::fromLatin1(zero)), QVariant(qlonglong(0))) << zero;
    }
    // The clock reads 2025-03-17 09:41:27: the date fill takes the day and the time fill drops the
    // seconds, giving "09:41:00".
    EXPECT_EQ(userValue(4, QStringLiteral("Gecici Grup Tarih")).toString(), QStringLiteral("2025-03-17"));
    EXPECT_EQ(userValue(4, QStringLiteral("Gecici Grup Saat")).toString(), QStringLiteral("09:41:00"));
    EXPECT_EQ(userValue(4, QStringLiteral("Kullanici Tipi")).toInt(), 0) << "untouched: the table's default";
    EXPECT_EQ(userValue(4, QStringLiteral("Gecis Modu")).toInt(), 1);

    // An existing row: its Nulls are filled, its values kept, no question.
    clock.set(QDateTime(QDate(2025, 4, 1), QTime(18, 5, 59)));
    list->moveToId(3);
    messages.clear();
    editor->cmdUpdate_Click();
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(userValue(3, QStringLiteral("Grup No")).toInt(), 2);
    EXPECT_EQ(userValue(3, QStringLiteral("Sirket No")).toInt(), 0);
    EXPECT_EQ(userValue(3, QStringLiteral("Grup Takvimi No")).toInt(), 0);
    EXPECT_EQ(userValue(3, QStringLiteral("Gecici Grup Tarih")).toString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(userValue(3, QStringLiteral("Gecici Grup Saat")).toString(), QStringLiteral("18:05:00"));
}

// The columns a save fills where they are empty are judged against the
// file at the write, not against the row this editor read. Another
// station's process sets one after this editor read it empty (a temporary
// group given with its end); this station saves a first name: the other
// station's value stands, a column still empty gets its fill, and one the
// operator set or cleared is written as he left it (cleared: its fill).
// The editor then shows the row as the file holds it.
TEST_F(Editor, AnEmptyColumnIsFilledOnlyWhereTheFileStillHoldsItEmptyAtTheSave)
{
    // The eight columns a save fills wherever they are empty.
    const QStringList fillColumns{QStringLiteral("Sirket No"),       QStringLiteral("Departman No"),
                                  QStringLiteral("Blok No"),         QStringLiteral("Grup No"),
                                  QStringLiteral("Gecici Grup No"),  QStringLiteral("Grup Takvimi No"),
                                  QStringLiteral("Gecici Grup Tarih"), QStringLiteral("Gecici Grup Saat")};
    struct Case
    {
        const char *what;
        const char *column;
        QVariant read;                 // what this editor read (else every fill column Null)
        const char *otherStation;      // what the other station then sets, or nothing
        std::optional<QVariant> typed; // what the operator sets the column to
        const char *after;             // as SQLite quotes it
    };
    const QVariant empty;
    const Case cases[] = {
        {"a group the other station gave", "Grup No", empty, "[Grup No] = 5", {}, "5"},
        {"a department", "Departman No", empty, "[Departman No] = 3", {}, "3"},
        {"a company", "Sirket No", empty, "[Sirket No] = 4", {}, "4"},
        {"a temporary group", "Gecici Grup No", empty, "[Gecici Grup No] = 2", {}, "2"},
        {"its end day", "Gecici Grup Tarih", empty, "[Gecici Grup Tarih] = '2027-01-10'", {}, "'2027-01-10'"},
        {"its end time", "Gecici Grup Saat", empty, "[Gecici Grup Saat] = '08:30:00'", {}, "'08:30:00'"},
        {"a group calendar", "Grup Takvimi No", empty, "[Grup Takvimi No] = 6", {}, "6"},
        {"a block", "Blok No", empty, "[Blok No] = 3", {}, "3"},
        {"a block still empty", "Blok No", empty, nullptr, {}, "0"},
        {"a group still empty", "Grup No", empty, nullptr, {}, "1"},
        {"an end day still empty", "Gecici Grup Tarih", empty, nullptr, {}, "'2025-03-17'"},
        {"an end time still empty", "Gecici Grup Saat", empty, nullptr, {}, "'09:41:00'"},
        {"a company the other station emptied", "Sirket No", 4, "[Sirket No] = NULL", {}, "0"},
        {"a group the operator cleared", "Grup No", 2, "[Grup No] = 5", QVariant(), "1"},
        {"an end day the operator cleared", "Gecici Grup Tarih", QStringLiteral("2024-01-31"),
         "[Gecici Grup Tarih] = '2027-01-10'", QVariant(), "'2025-03-17'"},
        {"a block the operator set", "Blok No", empty, "[Blok No] = 3", qlonglong(1), "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString column = QString::fromLatin1(c.column);
        // Each case starts from one card holder whose fill columns are all NULL, except the case's
        // column, which holds the value the editor will read.
        exec("DELETE FROM Users");
        addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
        for (const QString &fill : fillColumns)
            exec(QStringLiteral("UPDATE Users SET [%1] = :v").arg(fill).toUtf8().constData(),
                 {{QStringLiteral(":v"), fill == column ? c.read : QVariant()}});
        // The editor reads the row only now, before the other station's change, so the two differ
        // at the save.
        start();
        ASSERT_EQ(editor->currentId().toInt(), 1);
        if (c.otherStation) {
            ASSERT_NO_FATAL_FAILURE(otherStationUpdatesUsers(c.otherStation));
        }
        messages.clear();
        // The first name is typed so the save has a change of its own to write to the same row.
        ASSERT_TRUE(editor->setFieldText(3, QStringLiteral("Alican")));
        if (c.typed) {
            // The value goes into the model directly; an empty QVariant stands for a field the
            // operator cleared, which the save then fills as if empty.
            ASSERT_TRUE(editor->model().setValue(column, *c.typed));
        }
        editor->cmdUpdate_Click();
        EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
        // quote() gives SQLite's literal, so the stored text '5' and the integer 5 read
        // differently; joining Adi shows the first name was written in the same save.
        auto saved = db.scalar(QStringLiteral("SELECT quote([%1]) || ' ' || Adi FROM Users").arg(column));
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        EXPECT_EQ(saved->toString(), QStringLiteral("%1 Alican").arg(QLatin1String(c.after)));
        for (const QString &other : fillColumns) {
            SCOPED_TRACE(other.toStdString());
            const QVariant inFile = userValue(1, other);
            // Every fill column is checked, not only the case's, and the editor's value is
            // compared with the file's, so the editor has read the row back after writing.
            EXPECT_FALSE(inFile.isNull()) << "every empty column is filled";
            EXPECT_EQ(valueText(editor->model().value(other)), valueText(inFile)) << "shown as the file holds it";
        }
        // Nothing is left pending once the save has written.
        EXPECT_FALSE(editor->model().hasPending());
    }
}

// The ID, card number, PIN and flat number are written only where the
// operator changed them. Another station's process changes one of them
// while this editor shows the card holder; this station then saves: a
// column it left, or typed as the number it read (in whatever spelling the
// file held it), keeps the other station's value and the file's spelling;
// another number typed is written.
TEST_F(Editor, TheCheckedNumbersAreWrittenOnlyWhereTheOperatorChangedThem)
{
    struct Case
    {
        const char *what;
        QList<std::pair<QString, QVariant>> stored;   // beside ID 1, card 100
        const char *otherStation;                      // what it sets, or nothing
        QMap<int, QString> typed;                      // beside the first name
        const char *column;
        const char *after;                             // as SQLite quotes it
    };
    const QString pin = QStringLiteral("Sifre");
    const QString flat = QStringLiteral("Daire");
    // A typed value counts as unchanged when it reads as the same number the editor read: PIN
    // "0000" read as 0 and "0" typed, or "ab" typed that also reads as 0, leave the other
    // station's '4321'; with 1234 read, "ab" reads as 0, so 0 is written. Likewise "0000000100"
    // equals card 100 read, so 777 stays, and flat "07" equals 7 read, so 12 stays.
    const Case cases[] = {
        {"a PIN spelt '0000', untouched", {{pin, QStringLiteral("0000")}}, nullptr, {}, "Sifre", "'0000'"},
        {"a PIN another station changed, untouched", {{pin, QStringLiteral("0000")}}, "Sifre = '4321'", {},
         "Sifre", "'4321'"},
        {"that PIN typed as the number read", {{pin, QStringLiteral("0000")}}, "Sifre = '4321'",
         {{5, QStringLiteral("0")}}, "Sifre", "'4321'"},
        {"a PIN stored as a number, typed as it", {{pin, 1234}}, "Sifre = '0042'", {{5, QStringLiteral(" 1234")}},
         "Sifre", "'0042'"},
        {"a PIN typed that is no number, as 0 read", {{pin, QStringLiteral("0000")}}, "Sifre = '4321'",
         {{5, QStringLiteral("ab")}}, "Sifre", "'4321'"},
        {"a new PIN typed", {{pin, QStringLiteral("0000")}}, "Sifre = '4321'", {{5, QStringLiteral("5555")}},
         "Sifre", "'5555'"},
        {"a PIN typed that is no number, 1234 read", {{pin, 1234}}, "Sifre = '4321'", {{5, QStringLiteral("ab")}},
         "Sifre", "'0'"},
        {"a card number typed as the number read", {}, "[Kart ID] = 777", {{2, QStringLiteral("0000000100")}},
         "Kart ID", "777"},
        {"a new card number typed", {}, "[Kart ID] = 777", {{2, QStringLiteral("101")}}, "Kart ID", "101"},
        {"an ID typed as the number read", {}, "ID = 5", {{1, QStringLiteral("1")}}, "ID", "5"},
        {"a new ID typed", {}, "ID = 5", {{1, QStringLiteral("9")}}, "ID", "9"},
        {"a flat number another station set, untouched", {{flat, QVariant()}}, "Daire = 12", {}, "Daire", "12"},
        {"a flat number typed as the number read", {{flat, 7}}, "Daire = 12", {{16, QStringLiteral("07")}},
         "Daire", "12"},
        {"a new flat number typed", {{flat, 7}}, "Daire = 12", {{16, QStringLiteral("8")}}, "Daire", "8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Users");
        // The case's stored columns are inserted along with ID 1 and card 100.
        addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"), c.stored);
        start();
        ASSERT_EQ(editor->currentId().toInt(), 1);
        if (c.otherStation) {
            ASSERT_NO_FATAL_FAILURE(otherStationUpdatesUsers(c.otherStation));
        }
        messages.clear();
        ASSERT_TRUE(editor->setFieldText(3, QStringLiteral("Alican")));
        // The typed fields are set after the first name, in ascending field order.
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it)
            ASSERT_TRUE(editor->setFieldText(it.key(), it.value()));
        editor->cmdUpdate_Click();
        EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
        auto saved = db.scalar(QStringLiteral("SELECT quote([%1]) || ' ' || Adi FROM Users").arg(
            QLatin1String(c.column)));
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        EXPECT_EQ(saved->toString(), QStringLiteral("%1 Alican").arg(QLatin1String(c.after)));
        EXPECT_FALSE(editor->model().hasPending());
    }
}

// Each way of ending is tried on the same two pending edits: only Kaydet writes them, and every
// other end drops both.
TEST_F(Editor, AnEditIsKeptAcrossListMovesUntilKaydetOrADiscard)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"));
    start();
    struct End
    {
        const char *how;
        std::function<void()> end;
        bool saved;
    };
    const End ends[] = {
        {"Kaydet on another card holder", [this] { editor->cmdUpdate_Click(); }, true},
        {"Yeni then Vazgeç", [this] { editor->cmdAdd_Click(); editor->cmdAdd_Click(); }, false},
        {"a change of sub-page", [this] { editor->dropCardHolderEdits(); }, false},
        {"a refresh", [this] { editor->cmdRefresh_Click(); }, false},
        {"the sort switch", [this] { list->chkDesc_Click(false); }, false},
    };
    for (const End &e : ends) {
        SCOPED_TRACE(e.how);
        // Resets both rows, since the Kaydet case writes the plate and the surname.
        exec("UPDATE Users SET Plaka = NULL, Soyadi = 'Er' WHERE ID IN (1, 2)");
        list->setCurrentRow(1);
        // Moving away and back makes the editor stand on ID 1 whatever row the previous case ended
        // on.
        list->setCurrentRow(0);
        ASSERT_EQ(editor->currentId().toInt(), 1);
        editor->setFieldText(13, QStringLiteral("34 ABC 12"));
        // A plate pending on ID 1 and a surname on ID 2: two card holders with edits at once.
        list->setCurrentRow(1);
        EXPECT_EQ(editor->fieldText(13), QString()) << "the other card holder shows his own plate";
        editor->setFieldText(4, QStringLiteral("Eren"));
        list->setCurrentRow(0);
        EXPECT_EQ(editor->fieldText(13), QStringLiteral("34 ABC 12")) << "the typed plate is still there";
        list->setCurrentRow(1);
        // The edits are held in the editor only; the file changes only at the end.
        EXPECT_TRUE(userValue(1, QStringLiteral("Plaka")).isNull()) << "nothing written before the end";
        e.end();
        EXPECT_EQ(userValue(1, QStringLiteral("Plaka")).toString(), e.saved ? QStringLiteral("34 ABC 12") : QString());
        EXPECT_EQ(userValue(2, QStringLiteral("Soyadi")).toString(), e.saved ? QStringLiteral("Eren") : QStringLiteral("Er"));
        EXPECT_FALSE(editor->model().hasPending());
        list->setCurrentRow(0);
        // Back on ID 1 the editor shows what the file now holds, not the dropped edit.
        EXPECT_EQ(editor->fieldText(13), e.saved ? QStringLiteral("34 ABC 12") : QString());
    }
}

// Kaydet checks every card holder with pending edits, not only the one shown, and writes none
// while one is refused.
TEST_F(Editor, KaydetChecksEveryPendingCardHolderAndShowsTheRefusedOne)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"));
    addUser(3, 300, QStringLiteral("Ece"), QStringLiteral("Su"));
    start();
    QStringList focus;
    // Records the control name each focus request asks for, here the card-number field of the
    // refused card holder.
    QObject::connect(editor.get(), &CardHolderEditor::focusRequested, [&](const QString &name) { focus << name; });
    list->setCurrentRow(0);
    // A wrong card number is left on ID 1 while the list moves on to ID 3, whose first name is
    // then changed.
    editor->setFieldText(2, QStringLiteral("12a"));   // a card number left wrong
    list->setCurrentRow(2);
    editor->setFieldText(3, QStringLiteral("Ecem"));
    editor->cmdUpdate_Click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Kart No alanına sayısal bir ifade girilmelidir!")});
    EXPECT_EQ(focus, QStringList{QStringLiteral("txtFields(2)")});
    // The list moves back to the refused card holder and its wrong text stays in the field.
    EXPECT_EQ(list->currentValue(QStringLiteral("ID")).toInt(), 1) << "the list shows the card holder to correct";
    EXPECT_EQ(editor->fieldText(2), QStringLiteral("12a"));
    EXPECT_EQ(userValue(3, QStringLiteral("Adi")).toString(), QStringLiteral("Ece")) << "nothing written";

    // Corrected: one Kaydet writes both.
    messages.clear();
    // After the correction one Kaydet writes both card holders' edits.
    editor->setFieldText(2, QStringLiteral("120"));
    editor->cmdUpdate_Click();
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(userValue(1, QStringLiteral("Kart ID")).toLongLong(), 120);
    EXPECT_EQ(userValue(3, QStringLiteral("Adi")).toString(), QStringLiteral("Ecem"));
}

TEST_F(Editor, KaydetWithoutACardHolderShownSaysSo)
{
    start();
    // Nothing is shown because the file holds no card holders.
    ASSERT_FALSE(editor->model().hasCurrent());
    editor->cmdUpdate_Click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Kayıt yok!")});
    EXPECT_EQ(userCount(), 0);
}

TEST_F(Editor, ARefreshFromAnyCallerDiscardsAPendingNewRow)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    start();
    int monitorRefreshes = 0;
    int groupRefreshes = 0;
    int mode = 3;
    int modeSeen = 0;
    // These hooks record the calls the editor makes to other parts; the monitor hook is handed the
    // value found at gMonitorMode.
    editor->followUps.RefreshGroupGrid = [&] { ++groupRefreshes; };
    editor->followUps.RefreshMonitorGrid = [&](int m) {
        ++monitorRefreshes;
        modeSeen = m;
    };
    editor->followUps.gMonitorMode = &mode;

    editor->cmdAdd_Click();
    editor->setFieldText(1, QStringLiteral("2"));
    editor->setFieldText(2, QStringLiteral("200"));
    EXPECT_FALSE(editor->switchedControls().enabled());
    // The shared editor flag reads -1 while a new row is being added and 0 once add mode ends.
    EXPECT_EQ(flags.gUserEditMode, -1);
    // The refresh ends add mode, drops the pending row and shows the stored card holder again.
    editor->cmdRefresh_Click();   // e.g. the language change
    EXPECT_FALSE(editor->addMode());
    EXPECT_EQ(flags.gUserEditMode, 0);
    EXPECT_TRUE(editor->switchedControls().enabled());
    EXPECT_EQ(editor->cmdAddCaption(), QStringLiteral("Yeni"));
    EXPECT_FALSE(editor->model().hasPending());
    EXPECT_EQ(editor->currentId().toInt(), 1);
    // A later save writes no forgotten row.
    editor->cmdUpdate_Click();
    // Only ID 1 is in the file, so the dropped row was not written by the later save.
    EXPECT_EQ(userIds(), QList<int>{1});
    // Between them the refresh and the save called each hook twice, and the monitor hook got the
    // value 3 set above.
    EXPECT_EQ(groupRefreshes, 2);
    EXPECT_EQ(monitorRefreshes, 2);
    EXPECT_EQ(modeSeen, 3);
}

TEST_F(Editor, TheListMovesTheEditorAndSetsItsSwitchesFromItsRow)
{
    // A Grup Takvimi Aktif of -1 enables the calendar; the visitor's Kullanici Tipi of 1 hides it.
    addUser(5, 500, QStringLiteral("Staff"), QStringLiteral("One"),
            {{QStringLiteral("Grup Takvimi Aktif"), -1}, {QStringLiteral("Gecici Grup Aktif"), 0}});
    addUser(2, 200, QStringLiteral("Visitor"), QStringLiteral("Card"),
            {{QStringLiteral("Kullanici Tipi"), 1}, {QStringLiteral("Grup Takvimi Aktif"), 0},
             {QStringLiteral("Gecici Grup Aktif"), 1}});
    start();
    // The list starts on ID 2 although it was added second, so row 0 is the lower ID here.
    ASSERT_EQ(list->currentValue(QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(editor->currentId().toInt(), 2);
    EXPECT_FALSE(editor->calendarVisible());
    EXPECT_FALSE(editor->calendarEnabled());
    // The temporary group switch is on for the stored 1, as it is for -1 below.
    EXPECT_TRUE(editor->tempGroupEnabled()) << "any non-zero value is set";
    list->setCurrentRow(1);
    EXPECT_EQ(editor->currentId().toInt(), 5);
    EXPECT_TRUE(editor->calendarVisible());
    EXPECT_TRUE(editor->calendarEnabled());
    EXPECT_FALSE(editor->tempGroupEnabled());

    // While a new row is pending the list does not move the editor.
    editor->cmdAdd_Click();
    list->setCurrentRow(0);
    EXPECT_TRUE(editor->model().atNewRow());

    // The switches follow the operator's clicks on the shown row.
    editor->cmdAdd_Click();
    // Setting a value on the model does not move the switches; each click handler reads the row
    // again and sets them.
    editor->model().setValue(QStringLiteral("Kullanici Tipi"), qlonglong(1));
    editor->cmbAccessMode_Click();
    EXPECT_FALSE(editor->calendarVisible());
    editor->model().setValue(QStringLiteral("Kullanici Tipi"), qlonglong(0));
    editor->cmbAccessMode_Click();
    EXPECT_TRUE(editor->calendarVisible());
    editor->model().setValue(QStringLiteral("Gecici Grup Aktif"), -1);
    editor->chkSubZone_Click();
    EXPECT_TRUE(editor->tempGroupEnabled());
    editor->model().setValue(QStringLiteral("Grup Takvimi Aktif"), 0);
    editor->chkTakvim_Click();
    EXPECT_FALSE(editor->calendarEnabled());
}

TEST_F(Editor, RowsSharedWithTheMainWindowCanBeReadByEither)
{
    addUser(1, 100, QStringLiteral("Ali"), QStringLiteral("Veli"));
    addUser(2, 200, QStringLiteral("Can"), QStringLiteral("Er"));
    // The list is handed this row set instead of running its own query, as the main window does.
    db::RowSet shared;   // the main window's card-holder view
    ASSERT_TRUE(shared.query(db, schema::views::cardHolderList()));
    editor = std::make_unique<CardHolderEditor>(services());
    list = std::make_unique<CardHolderList>(services(), *editor, &shared);
    editor->open();
    list->open();
    list->setCurrentRow(1);
    ASSERT_EQ(editor->currentId().toInt(), 2);

    // Another part reads the view again (an import, a read-back from a
    // panel): the list stands on its first row and the editor follows.
    addUser(0, 50, QStringLiteral("Önce"), QStringLiteral("Gelen"));
    // When anyone runs the shared query again the list goes back to its first row, which is now
    // the new ID 0, and the editor reads it.
    ASSERT_TRUE(shared.requery(db));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(editor->fieldText(3), QStringLiteral("Önce")) << "the editor reads a card holder it had not seen";

    // Another station renames a card holder: the editor shows it as stored.
    exec("UPDATE Users SET Adi = 'Canan' WHERE ID = 2");
    // The rename was made with plain SQL after the query; the editor still shows "Canan" because
    // it reads the row from the file when the list moves.
    list->setCurrentRow(2);
    EXPECT_EQ(editor->fieldText(3), QStringLiteral("Canan"));
}

// Only the last part of a stored name is used, with trailing spaces dropped; both slash and
// backslash count as separators, so in every case shown the file stays inside the photo folder.
TEST(PhotoFile, IsABareNameInThePhotoFolder)
{
    const QString folder = QStringLiteral("/data/Resimler");
    EXPECT_EQ(photoFile(folder, QStringLiteral("ali.jpg")), QStringLiteral("/data/Resimler/ali.jpg"));
    EXPECT_EQ(photoFile(folder, QStringLiteral("ali.jpg  ")), QStringLiteral("/data/Resimler/ali.jpg"));
    EXPECT_EQ(photoFile(folder, QStringLiteral("..\\..\\Config.cfg")), QStringLiteral("/data/Resimler/Config.cfg"));
    EXPECT_EQ(photoFile(folder, QStringLiteral("../../etc/passwd")), QStringLiteral("/data/Resimler/passwd"));
    // Empty, blank, ".." and a name ending in a separator give no file at all.
    for (const QVariant &none : {QVariant(), QVariant(QStringLiteral("   ")), QVariant(QStringLiteral("..")),
                                 QVariant(QStringLiteral("photos/"))})
        EXPECT_TRUE(photoFile(folder, none).isEmpty()) << none.toString().toStdString();
}

} // namespace
