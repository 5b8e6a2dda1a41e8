// The import of card holders and groups from workbooks: staging a workbook
// of the backup folder (which rows are read, which are staged, how values
// are kept, the stop, the file name) and the transfer into the live tables
// (what is added, kept, cleared, refused; one transaction), over a real
// database, with scripted questions.

#include "masterdata/frmimport.h"
#include "masterdata/importer.h"

#include "database/schema.h"
#include "platform/workbookwriter.h"
#include "settings/messageservice.h"
#include "settings/translator.h"
#include "dbpeerprocess.h"
#include "openwatch.h"
#include "zipparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include <csignal>
#include <unistd.h>

using namespace vt;
using namespace vt::masterdata;

namespace {

using Row = QVariantList; // a Null QVariant leaves the cell unwritten

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dbPath = dir.filePath(QStringLiteral("VT480_DB200.db"));
        auto created = schema::createMainDatabase(dbPath);
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        backup = dir.filePath(QStringLiteral("Yedek"));
        QDir().mkpath(backup);
        importer = std::make_unique<Importer>(Importer::Services{db, messages, backup});
    }

    // A workbook in the given folder (the backup folder by default).
    QString workbook(const QString &name, const QList<Row> &rows, QString folder = {})
    {
        if (folder.isEmpty())
            folder = backup;
        const QString path = QDir(folder).filePath(name);
        WorkbookWriter::Options options;
        options.constantMemory = true;
        WorkbookWriter w(path, options);
        const int sheet = w.addSheet(QStringLiteral("Sayfa1"));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                if (!rows.at(r).at(c).isNull())
                    w.writeValue(sheet, r + 1, c + 1, rows.at(r).at(c));
        EXPECT_TRUE(w.save()) << w.errorString().toStdString();
        return path;
    }

    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> out;
        auto q = db.select(sql);
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        while (q.ok() && q->next()) {
            QVariantList r;
            for (int i = 0; i < q->record().count(); ++i)
                r << q->value(i);
            out << r;
        }
        return out;
    }
    // The rows as text, one line each, "-" for Null: a readable comparison.
    QString table(const QString &sql)
    {
        QStringList lines;
        for (const QVariantList &r : rows(sql)) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }
    QList<int> ids(const QString &sql)
    {
        QList<int> out;
        for (const QVariantList &r : rows(sql))
            out << r.value(0).toInt();
        return out;
    }
    void exec(const QString &sql)
    {
        const auto s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << s.error().toStdString() << " " << sql.toStdString();
    }
    QString lastMessage() const { return messages.shown().isEmpty() ? QString() : messages.shown().last().text; }

    QTemporaryDir dir;
    QString dbPath;
    QString backup;
    db::Database db;
    ScriptedMessages messages;
    std::unique_ptr<Importer> importer;
};

// The built language database in a folder of its own, opened for one
// language.
struct Language
{
    explicit Language(int language) : config(configFor(language)) {}
    bool open()
    {
        return QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)) && translator.open(dir.path());
    }
    static ConfigRecord configFor(int language)
    {
        ConfigRecord c;
        c.Language = language;
        return c;
    }
    QTemporaryDir dir;
    ConfigRecord config;
    Translator translator{config};
};

const Row Heading = {QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adı"), QStringLiteral("Soyadı")};

TEST_F(ImportTest, StagingReadsTheRowsColumnOneAllowsAndStagesGoodKeysOnce)
{
    struct Case
    {
        const char *name;
        QList<Row> sheet;
        bool skipFirstRow;
        QStringList boxes;  // empty: the window's initial column boxes
        QList<int> staged;  // IDs staged (or group numbers)
        int refused;
    };
    const QStringList initial = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const Case cases[] = {
        {"empty first key cell", {Heading, {QVariant(), 100}, {2, 200}}, true, {}, {}, 0},
        {"rows after an empty column 1 are not read", {Heading, {1, 100}, {QVariant(), 150}, {3, 300}}, true, {}, {1}, 0},
        {"ID elsewhere, column 1 empty", {Heading, {QVariant(), 100, 7}}, true, {"3", "2"}, {}, 0},
        {"heading read as a row is skipped", {Heading, {1, 100}}, false, {}, {1}, 0},
        {"keys 0, blank and text skipped",
         {Heading, {0, 100}, {QStringLiteral("  "), 101}, {QStringLiteral("abc"), 102}, {4, 104}}, true, {}, {4}, 0},
        {"repeated ID, repeated card and an empty card",
         {Heading, {1, 100}, {1, 101}, {2, 100}, {3, QVariant(), QStringLiteral("Ali")}, {5, 105}}, true, {}, {1, 5}, 3},
        {"a cleared first-row box reads row 1", {{9, 900}, {10, 1000}}, false, {}, {9, 10}, 0},
        {"a ticked one leaves row 1 out", {{9, 900}, {10, 1000}}, true, {}, {10}, 0},
        {"key box 0", {Heading, {1, 100}}, true, {"0", "2"}, {}, 0},
        {"key box x", {Heading, {1, 100}}, true, {"x", "2"}, {}, 0},
        {"card box 0 leaves the card empty: refused", {Heading, {1, 100}}, true, {"1", "0"}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM RawUsers"));
        messages.clear();
        workbook(QStringLiteral("k.xlsx"), c.sheet);
        const QStringList boxes = c.boxes.isEmpty() ? initial : c.boxes + initial.mid(c.boxes.size());
        importer->columnBoxes = [&](ImportKind) { return boxes; };
        messages.answerNext(true);
        const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("k.xlsx"), c.skipFirstRow);
        EXPECT_TRUE(o.opened);
        EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM RawUsers ORDER BY ID")), c.staged);
        EXPECT_EQ(o.staged, c.staged.size());
        EXPECT_EQ(o.refused, c.refused);
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Geçici kayıtlar alındı")));
        EXPECT_TRUE(lastMessage().contains(QStringLiteral("Alınmayan kayıt sayısı: %1").arg(c.refused)));
    }
}

// A key whose number is not 0 but rounds to 0 (half to even, either sign)
// is staged as key 0 and transferred as such, as any other key is; a key
// that reads 0 is passed over, and one whose number stops at 0 before its
// end ("0,4") is not taken. A second row rounding to 0 is a repeated key.
// Neither kind's run-in-progress mark takes a key a row can have.
TEST_F(ImportTest, AKeyThatRoundsToZeroIsStagedAndTransferredAsKeyZero)
{
    struct Case
    {
        QVariant key;     // the key cell of the first row
        bool staged;      // staged as key 0; otherwise passed over or not taken
        QVariant second;  // a second row's key (Null: none)
        int refused;
    };
    const Case cases[] = {
        {0.4, true, {}, 0},
        {QStringLiteral("0.4"), true, {}, 0},
        {QStringLiteral(" 0,4 "), false, {}, 1},   // the number stops at the comma: 0
        {QStringLiteral("0x"), false, {}, 1},
        {QStringLiteral("0.0.4"), false, {}, 1},
        {-0.4, true, {}, 0},
        {QStringLiteral("-0.4"), true, {}, 0},
        {0.5, true, {}, 0},
        {-0.5, true, {}, 0},
        {QStringLiteral("0.49"), true, -0.2, 1},
        {0, false, {}, 0},
        {QStringLiteral("0"), false, {}, 0},
        {QStringLiteral("0.0"), false, {}, 0},
    };
    for (const ImportKind kind : {ImportKind::Users, ImportKind::Groups}) {
        const bool users = kind == ImportKind::Users;
        const QString staging = users ? QStringLiteral("RawUsers") : QStringLiteral("RawGroups");
        const QString live = users ? QStringLiteral("Users") : QStringLiteral("GroupsMaster");
        const QString key = users ? QStringLiteral("ID") : QStringLiteral("[Grup No]");
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (users ? "users " : "groups ") << c.key.toString().toStdString()
                                            << (c.key.typeId() == QMetaType::QString ? " (text)" : ""));
            exec(QStringLiteral("DELETE FROM %1").arg(live));
            QList<Row> sheet{Heading, {c.key, 500, QStringLiteral("Sıfır")}, {7, 700, QStringLiteral("Yedi")}};
            if (!c.second.isNull())
                sheet.append({c.second, 800, QStringLiteral("İkinci")});
            workbook(QStringLiteral("z.xlsx"), sheet);
            messages.clear();
            messages.answerNext(true);
            const StageOutcome o = importer->stage(kind, QStringLiteral("z.xlsx"), true);
            const QList<int> expected = c.staged ? QList<int>{0, 7} : QList<int>{7};
            EXPECT_EQ(ids(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, staging)), expected);
            EXPECT_EQ(o.staged, expected.size());
            EXPECT_EQ(o.refused, c.refused);
            EXPECT_EQ(importer->stagedCount(kind), expected.size());
            ASSERT_TRUE(importer->runLeftUnended(kind).ok());
            EXPECT_FALSE(importer->runLeftUnended(kind).value());

            messages.clear();
            messages.answerNext(true);
            const TransferOutcome t = importer->transfer(kind, true);
            EXPECT_TRUE(t.done);
            EXPECT_EQ(t.added, expected.size());
            EXPECT_EQ(ids(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, live)), expected);
        }
    }
}

// A card holders' run an earlier version marked at key 0 and left unended
// is still told at "Kaydet"; the next run's mark takes its place, so a key
// rounding to 0 stages.
TEST_F(ImportTest, AnEarlierVersionsMarkIsToldAndGivesWayToTheNextRun)
{
    exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (0, 4294967296), (5, 500)"));
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), 1);
    ASSERT_TRUE(importer->runLeftUnended(ImportKind::Users).ok());
    EXPECT_TRUE(importer->runLeftUnended(ImportKind::Users).value());

    workbook(QStringLiteral("z.xlsx"), {Heading, {QStringLiteral("0.4"), 400}, {6, 600}});
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("z.xlsx"), true);
    EXPECT_EQ(o.staged, 2);
    EXPECT_EQ(o.refused, 0);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, [Kart ID] FROM RawUsers ORDER BY ID")), QStringLiteral("0|400\n6|600"));
    EXPECT_FALSE(importer->runLeftUnended(ImportKind::Users).value());
}

// Every row with a key is counted, taken or not: one whose key is a
// number cut short at 0 is named with the numbers that cannot be read.
TEST_F(ImportTest, AKeyCutShortAtZeroIsCountedAsNotTaken)
{
    workbook(QStringLiteral("k.xlsx"), {Heading,
                                        {QStringLiteral("0,4"), 400},
                                        {QStringLiteral("abc"), 401},
                                        {5, 500},
                                        {QStringLiteral("0;7"), 402},
                                        {0, 403},
                                        {6, 600}});
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("k.xlsx"), true);
    EXPECT_EQ(o.staged, 2);
    EXPECT_EQ(o.refused, 2);
    EXPECT_EQ(o.notNumbers, (QStringList{QStringLiteral("2 (ID)"), QStringLiteral("5 (ID)")}));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Alınan kayıt sayısı: 2\nAlınmayan kayıt sayısı: 2")))
        << lastMessage().toStdString();
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM RawUsers ORDER BY ID")), (QList<int>{5, 6}));
}

// A groups' run an earlier version marked by a group 0 without a name and
// left unended is told at "Kaydet", and its mark is no group: the transfer
// adds the staged groups only, and the next run takes the mark away. A
// group 0 without a name that a run of this version stages (a key that
// rounds to 0) is a group like any other.
TEST_F(ImportTest, AnEarlierVersionsGroupsMarkIsToldAndNeverTransferred)
{
    const QString warning = QStringLiteral(
        "Geçici kayıtları alan son işlem yarıda kaldı: geçici tablodaki kayıtlar bir Excel dosyasının tamamı değil.");
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No]) VALUES (0)"));
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No], [Grup Adi]) VALUES (5, 'Bes')"));
    EXPECT_EQ(importer->stagedCount(ImportKind::Groups), 1);
    ASSERT_TRUE(importer->runLeftUnended(ImportKind::Groups).ok());
    EXPECT_TRUE(importer->runLeftUnended(ImportKind::Groups).value());
    messages.answerNext(true);
    TransferOutcome t = importer->transfer(ImportKind::Groups, true);
    EXPECT_TRUE(t.done);
    EXPECT_EQ(t.added, 1);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().first().text.startsWith(warning)) << messages.shown().first().text.toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT [Grup No], [Grup Adi] FROM GroupsMaster ORDER BY [Grup No]")),
              QStringLiteral("5|Bes"));

    // A run of this version, whose first group has no name.
    workbook(QStringLiteral("g.xlsx"), {Heading, {QStringLiteral("0.4")}, {6, QStringLiteral("Alti")}});
    messages.clear();
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Groups, QStringLiteral("g.xlsx"), true);
    EXPECT_EQ(o.staged, 2);
    EXPECT_EQ(o.refused, 0);
    EXPECT_EQ(importer->stagedCount(ImportKind::Groups), 2);
    EXPECT_FALSE(importer->runLeftUnended(ImportKind::Groups).value());
    messages.clear();
    messages.answerNext(true);
    t = importer->transfer(ImportKind::Groups, true);
    EXPECT_TRUE(t.done);
    EXPECT_EQ(t.added, 2);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_FALSE(messages.shown().first().text.contains(warning));
    EXPECT_EQ(table(QStringLiteral("SELECT [Grup No], [Grup Adi] FROM GroupsMaster ORDER BY [Grup No]")),
              QStringLiteral("0|-\n6|Alti"));
}

TEST_F(ImportTest, EachStagedValueIsKeptAsItsColumnHoldsItOrLeftEmpty)
{
    const QString fits(50, QLatin1Char('x'));
    workbook(QStringLiteral("v.xlsx"),
             {Heading,
              {QStringLiteral("45"), 4500.4, 123, fits, QVariant(), 77, 2.5, QStringLiteral("  ")},
              {46, 4600, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), 3, QStringLiteral("34 AB 12"), 4, 5}});
    messages.answerNext(true);
    importer->stage(ImportKind::Users, QStringLiteral("v.xlsx"), true);
    // A number text is a number; 2.5 rounds half to even; an empty or blank
    // cell is left empty; 50 characters fit.
    EXPECT_EQ(table(QStringLiteral("SELECT ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                                   "[Departman No] FROM RawUsers ORDER BY ID")),
              QStringLiteral("45|4500|123|%1|-|77|2|-\n"
                             "46|4600|Ayşe|Kaya|3|34 AB 12|4|5").arg(fits));
}

// A number written as a text reads as its number however it is padded,
// well past the 50 characters a text column takes. A key column (ID, Kart
// ID) whose cell holds no number it can take (a word, a number too big for
// 32 bits, a text too long to be read) refuses its row with the row and
// column named, never staging the key empty; in Grup No, which a row can
// do without, the row is staged with it empty and named apart.
TEST_F(ImportTest, ANumberColumnReadsPaddedNumbersAndAKeyThatIsNoNumberRefusesItsRow)
{
    const QString spaces(60, QLatin1Char(' '));
    const QString zeros(60, QLatin1Char('0'));
    // %1 stands for the row's own number (keys and cards must differ). A
    // key that reads as no number at all (0) is no row, as a heading is.
    struct Case { const char *what; QVariant value; bool readable; bool keyIsNoRow = false; };
    const Case cases[] = {
        {"spaces both sides", spaces + QStringLiteral("%1") + spaces, true},
        {"spaces after", QStringLiteral("%1") + spaces, true},
        {"leading zeros", zeros + QStringLiteral("%1"), true},
        {"zeros, a point and spaces", QStringLiteral("  ") + zeros + QStringLiteral("%1.0000  ") + spaces, true},
        {"tabs and a sign", QStringLiteral("\t+") + zeros + QStringLiteral("%1\t"), true},
        {"a word", QStringLiteral("kırk iki"), false, true},
        {"too big for 32 bits", 1e12, false},
        {"a number before a word", QStringLiteral("%1abc"), false},
        {"padded past what is read", QString(300, QLatin1Char(' ')) + QStringLiteral("%1"), false},
    };
    // Each value in turn in ID, Kart ID and Grup No of a row of its own,
    // whose other columns hold good values: ID n, card 1000 + n.
    const char *const names[] = {"ID", "Kart ID", "Grup No"};
    const int columns[] = {1, 2, 5};
    const int wanted[] = {0, 1000, 0}; // what the number is in that column, over n
    QList<Row> sheet = {Heading};
    for (const Case &c : cases) {
        for (int k = 0; k < 3; ++k) {
            const int n = int(sheet.size());
            Row row = {n, 1000 + n, QStringLiteral("Ad"), QStringLiteral("Soyad"), 7};
            row[columns[k] - 1] = c.value.typeId() == QMetaType::QString
                                      ? QVariant(c.value.toString().arg(wanted[k] + n))
                                      : c.value;
            sheet << row;
        }
    }
    workbook(QStringLiteral("n.xlsx"), sheet);
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("n.xlsx"), true);
    QStringList notNumbers;
    QStringList leftEmpty;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(c.what) + " in " + names[k]);
            const int n = 1 + 3 * i + k;
            const auto staged = rows(QStringLiteral("SELECT ID, [Kart ID], [Grup No] FROM RawUsers "
                                                    "WHERE ID = %1 OR [Kart ID] = %2").arg(n).arg(1000 + n));
            if (!c.readable && k == 2) {
                leftEmpty << QStringLiteral("%1 (%2)").arg(n + 1).arg(QLatin1String(names[k]));
                ASSERT_EQ(staged.size(), 1);
                EXPECT_EQ(staged.first().mid(0, 2), (QVariantList{n, 1000 + n}));
                EXPECT_TRUE(staged.first().at(2).isNull());
                continue;
            }
            if (!c.readable) {
                if (!(k == 0 && c.keyIsNoRow))
                    notNumbers << QStringLiteral("%1 (%2)").arg(n + 1).arg(QLatin1String(names[k]));
                EXPECT_TRUE(staged.isEmpty());
                continue;
            }
            ASSERT_EQ(staged.size(), 1);
            EXPECT_EQ(staged.first(), (QVariantList{n, 1000 + n, k == 2 ? n : 7}));
        }
    }
    EXPECT_EQ(o.staged, 15 + leftEmpty.size());
    EXPECT_EQ(o.refused, notNumbers.size());
    EXPECT_EQ(o.notNumbers, notNumbers);
    EXPECT_EQ(o.numbersLeftEmpty, leftEmpty);
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("\nSayı sütununda sayı olarak okunamayan değer bulunan satırlar: ")
                                       + notNumbers.join(QStringLiteral(", "))
                                       + QStringLiteral("\nSayı olarak okunamayan değeri boş bırakılarak alınan "
                                                        "satırlar: ")
                                       + leftEmpty.join(QStringLiteral(", "))))
        << lastMessage().toStdString();
}

namespace {

// An .xlsx of one sheet, its cells written as the file holds them: each
// cell of a row (from column A) its type attribute and content, as in
// " t=\"e\"><v>#N/A</v>" or "><v>7</v>".
QByteArray sheetOfCells(const QList<QList<QByteArray>> &rows)
{
    QByteArray data;
    for (int r = 0; r < rows.size(); ++r) {
        data += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows.at(r).size(); ++c)
            data += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r + 1) + "\"" + rows.at(r).at(c)
                    + "</c>";
        data += "</row>";
    }
    return test::zipParts(
        {{QStringLiteral("xl/workbook.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data
              + "</sheetData></worksheet>"}});
}

QByteArray numberCell(int n)
{
    return "><v>" + QByteArray::number(n) + "</v>";
}

QByteArray textCell(const QByteArray &text)
{
    return " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is>";
}

} // namespace

// What a number column cannot hold (a word or placeholder, an error value,
// a Boolean, a number past 32 bits, a number text longer than is read)
// decides by the column. In Grup No, Sirket No and Departman No, which a
// row can do without, the row is staged with the column empty and named on
// a line of its own; in ID or Kart ID it refuses the row, named with the
// refused ones. A key that reads as no number is no row at all (as a
// heading is), also past the 255 characters read when its start says so;
// one that begins with a number is a row, refused when it cannot be read.
TEST_F(ImportTest, AnOptionalNumberThatCannotBeReadIsLeftEmptyAndNamedApart)
{
    const struct
    {
        const char *what;
        QByteArray cell;
        bool keyIsNoRow; // in the ID column
    } values[] = {
        {"a word", textCell("yok"), true},
        {"a placeholder", textCell("-"), true},
        {"an error value", " t=\"e\"><v>#N/A</v>", true},
        {"a Boolean", " t=\"b\"><v>1</v>", true},
        {"past 32 bits", "><v>4294967296</v>", false},
        {"a number text past what is read", textCell(QByteArray(300, '0') + "7"), false},
        {"a word past what is read", textCell(QByteArray(300, 'x')), true},
        {"a sign before a word past what is read", textCell("-" + QByteArray(300, 'x')), true},
        {"a point before a word past what is read", textCell("." + QByteArray(300, 'x')), true},
        {"a zero before a word past what is read", textCell("0 " + QByteArray(300, 'x')), false},
    };
    // Each value in a row of its own in ID, in Kart ID, and in the three
    // optional number columns at once; every other cell good.
    QList<QList<QByteArray>> sheet{{textCell("ID"), textCell("Kart ID")}};
    const auto good = [&sheet] {
        const int row = int(sheet.size()) + 1;
        return QList<QByteArray>{numberCell(row),   numberCell(1000 + row), textCell("Ad"), textCell("Soyad"),
                                 numberCell(7),     textCell("34 AB 12"),   numberCell(8),  numberCell(9)};
    };
    QStringList staged, refused, leftEmpty;
    for (const auto &v : values) {
        QList<QByteArray> inId = good(), inCard, inOptional;
        inId[0] = v.cell;
        if (!v.keyIsNoRow)
            refused << QStringLiteral("%1 (ID)").arg(sheet.size() + 1);
        sheet << inId;
        inCard = good();
        inCard[1] = v.cell;
        refused << QStringLiteral("%1 (Kart ID)").arg(sheet.size() + 1);
        sheet << inCard;
        inOptional = good();
        inOptional[4] = inOptional[6] = inOptional[7] = v.cell;
        const int row = int(sheet.size()) + 1;
        leftEmpty << QStringLiteral("%1 (Grup No, Sirket No, Departman No)").arg(row);
        staged << QStringLiteral("%1|%2|Ad|Soyad|-|34 AB 12|-|-").arg(row).arg(1000 + row);
        sheet << inOptional;
    }
    QFile file(QDir(backup).filePath(QStringLiteral("o.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheetOfCells(sheet));
    file.close();

    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("o.xlsx"), true);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                                   "[Departman No] FROM RawUsers ORDER BY ID")),
              staged.join(QLatin1Char('\n')));
    EXPECT_EQ(o.staged, int(std::size(values)));
    EXPECT_EQ(o.refused, refused.size());
    EXPECT_EQ(o.notNumbers, refused);
    EXPECT_EQ(o.numbersLeftEmpty, leftEmpty);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Geçici kayıtlar alındı\nAlınan kayıt sayısı: %1\nAlınmayan kayıt sayısı: %2\n"
                             "Sayı sütununda sayı olarak okunamayan değer bulunan satırlar: %3\n"
                             "Sayı olarak okunamayan değeri boş bırakılarak alınan satırlar: %4")
                  .arg(o.staged)
                  .arg(refused.size())
                  .arg(refused.join(QStringLiteral(", ")), leftEmpty.join(QStringLiteral(", "))));
}

// A name counts its characters as a person does: a letter outside the
// Basic Multilingual Plane (stored as two UTF-16 halves) is one.
TEST_F(ImportTest, ATextColumnCountsCharactersNotUtf16Halves)
{
    const QString ideograph = QString::fromUtf8("\xF0\xA0\x80\x80"); // U+20000
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case { const char *what; QString name; bool staged; };
    const Case cases[] = {
        {"26 emoji", emoji.repeated(26), true},
        {"50 ideographs", ideograph.repeated(50), true},
        {"49 letters and an emoji", QString(49, QLatin1Char('a')) + emoji, true},
        {"51 ideographs", ideograph.repeated(51), false},
        {"50 letters and an emoji", QString(50, QLatin1Char('a')) + emoji, false},
    };
    QList<Row> sheet = {Heading};
    for (int i = 0; i < int(std::size(cases)); ++i)
        sheet << Row{i + 1, 100 + i, cases[i].name};
    workbook(QStringLiteral("u.xlsx"), sheet);
    messages.answerNext(true);
    importer->stage(ImportKind::Users, QStringLiteral("u.xlsx"), true);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto staged = rows(QStringLiteral("SELECT Adi FROM RawUsers WHERE ID = %1").arg(i + 1));
        ASSERT_EQ(staged.size(), cases[i].staged ? 1 : 0);
        if (cases[i].staged) {
            EXPECT_EQ(staged.first().first().toString(), cases[i].name);
        }
    }
}

// A text longer than its column is not emptied: its row is refused,
// counted with the refused ones and named (row and column) when the run
// ends; the rows around it are staged.
TEST_F(ImportTest, ATextLongerThanItsColumnRefusesItsRowAndIsNamed)
{
    const QString tooLong(51, QLatin1Char('y'));
    QList<Row> sheet = {Heading,
                        {1, 100, QStringLiteral("Ali")},
                        {2, 200, tooLong},
                        {3, 300, QStringLiteral("Can"), tooLong + tooLong},
                        {4, 400, QStringLiteral("Ece"), QStringLiteral("Ok"), QVariant(), tooLong},
                        {5, 500, tooLong, tooLong}};
    workbook(QStringLiteral("l.xlsx"), sheet);
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("l.xlsx"), true);
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM RawUsers ORDER BY ID")), QList<int>{1});
    EXPECT_EQ(o.staged, 1);
    EXPECT_EQ(o.refused, 4);
    EXPECT_EQ(lastMessage(), QStringLiteral("Geçici kayıtlar alındı\nAlınan kayıt sayısı: 1\nAlınmayan kayıt sayısı: 4\n"
                                            "Sütununa sığmayan uzun metin bulunan satırlar: 3 (Adi), 4 (Soyadi), "
                                            "5 (Plaka), 6 (Adi, Soyadi)"));

    // Groups alike; a long list is cut.
    QList<Row> groups = {{QStringLiteral("Grup No"), QStringLiteral("Grup Adı")}};
    for (int i = 1; i <= 25; ++i)
        groups.append({i, tooLong});
    workbook(QStringLiteral("lg.xlsx"), groups);
    messages.answerNext(true);
    const StageOutcome g = importer->stage(ImportKind::Groups, QStringLiteral("lg.xlsx"), true);
    EXPECT_EQ(g.refused, 25);
    EXPECT_EQ(importer->stagedCount(ImportKind::Groups), 0);
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("21 (Grup Adi), ...")));
}

TEST_F(ImportTest, GroupsStageTheirTwoColumns)
{
    workbook(QStringLiteral("g.xlsx"), {{QStringLiteral("Grup No"), QStringLiteral("Grup Adı")},
                                        {3, QStringLiteral("Muhasebe")}, {3, QStringLiteral("İkinci")},
                                        {0, QStringLiteral("Sıfır")}, {7, 12}});
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Groups, QStringLiteral("g.xlsx"), true);
    EXPECT_EQ(rows(QStringLiteral("SELECT [Grup No], [Grup Adi] FROM RawGroups ORDER BY [Grup No]")),
              (QList<QVariantList>{{3, QStringLiteral("Muhasebe")}, {7, QStringLiteral("12")}}));
    EXPECT_EQ(o.refused, 1);
}

TEST_F(ImportTest, AnXlsWorkbookStagesLikeAnXlsx)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_WORKBOOK_FIXTURES "/workbook.xls"),
                            QDir(backup).filePath(QStringLiteral("eski.xls"))));
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Groups, QStringLiteral("eski.xls"), true);
    EXPECT_TRUE(o.opened);
    // Row 4 holds a date (its serial day number); row 5 is empty, so the
    // far row 40,000 is not read.
    EXPECT_EQ(table(QStringLiteral("SELECT [Grup No], [Grup Adi] FROM RawGroups ORDER BY [Grup No]")),
              QStringLiteral("12|Ayşe\n13|-\n45352|-"));
}

TEST_F(ImportTest, NothingHappensWithoutAFileOrAYes)
{
    exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (99, 9900)"));
    workbook(QStringLiteral("k.xlsx"), {Heading, {1, 100}});
    struct Case
    {
        const char *name;
        QString box;
        bool answer;
        const char *told;
    };
    const Case cases[] = {
        {"empty box", QStringLiteral("  "), true, "Kullanıcı tablosuna veri alınacak Excel dosyası belirtilmemiş"},
        {"No", QStringLiteral("k.xlsx"), false, "Bu dosyadan kullanıcı verilerini almak istiyor musunuz?"},
        {"only a folder", QStringLiteral("../"), true, "Geçersiz dosya adı!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.answerNext(c.answer);
        importer->stage(ImportKind::Users, c.box, true);
        EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM RawUsers")), QList<int>{99});
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.told));
    }
}

TEST_F(ImportTest, TheFileIsAlwaysReadFromTheBackupFolderUnderItsBareName)
{
    QTemporaryDir elsewhere;
    workbook(QStringLiteral("x.xlsx"), {Heading, {1, 100}});
    workbook(QStringLiteral("x.xlsx"), {Heading, {666, 66600}}, elsewhere.path());
    workbook(QStringLiteral("x.xlsx"), {Heading, {777, 77700}}, dir.path());
    for (const QString &typed : {QStringLiteral("../x.xlsx"), elsewhere.filePath(QStringLiteral("x.xlsx")),
                                 QStringLiteral("..\\x.xlsx"), QStringLiteral("C:x.xlsx")}) {
        SCOPED_TRACE(typed.toStdString());
        messages.answerNext(true);
        importer->stage(ImportKind::Users, typed, true);
        EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM RawUsers")), QList<int>{1});
    }
}

// Formula cells stage the results the workbook saved with them (the ID
// column here is all formulas), an empty saved text stages nothing, and a
// chart sheet before the first worksheet is passed over. Row 4's department
// is a long text, no number: its row is staged without it, and named.
TEST_F(ImportTest, FormulaCellsStageTheirSavedResultsPastAChartSheet)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_WORKBOOK_FIXTURES "/formulas.xls"),
                            QDir(backup).filePath(QStringLiteral("f.xls"))));
    // ID and card number from column A, the name from B, the department from C.
    importer->columnBoxes = [](ImportKind) {
        return QStringList{"1", "1", "2", "0", "0", "0", "0", "3"};
    };
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("f.xls"), true);
    EXPECT_EQ(o.staged, 4);
    EXPECT_EQ(o.refused, 0);
    EXPECT_EQ(o.numbersLeftEmpty, QStringList{QStringLiteral("4 (Departman No)")});
    EXPECT_EQ(table(QStringLiteral("SELECT ID, [Kart ID], Adi, [Departman No] FROM RawUsers ORDER BY ID")),
              QStringLiteral("12|12|Ayşe Yılmaz|7\n13|13|Ali|2\n14|14|15.5|-\n16|16|-|-"));
}

// A sheet named "Personel %2" whose C2 holds a text where a number is
// stored: an .xlsx zipped here, part by part.
QByteArray xlsxWithATextForANumber()
{
    const std::map<QString, QByteArray> parts{
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Personel %2\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
         "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>on iki</v></c></row>"
         "</sheetData></worksheet>"}};
    return test::zipParts(parts);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A workbook the reader refuses stages nothing and is told with the reason
// in the station's language, translated from the language database the
// build makes: the sheet, the cell and the value are named where the reader
// knows them, put where each language's sentence needs them (a sheet name
// holding "%2" stays as it is).
TEST_F(ImportTest, ARefusedWorkbookIsToldWithItsReasonInTheStationsLanguage)
{
    QTemporaryDir langDir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), langDir.filePath(Translator::kFileName)));
    ConfigRecord turkishConfig;
    turkishConfig.Language = 0;
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator turkish(turkishConfig);
    Translator english(englishConfig);
    ASSERT_TRUE(turkish.open(langDir.path()));
    ASSERT_TRUE(english.open(langDir.path()));

    const QByteArray formulas = fileBytes(QStringLiteral(VT_WORKBOOK_FIXTURES "/formulas.xls"));
    ASSERT_FALSE(formulas.isEmpty());
    struct Case
    {
        const char *file;
        QByteArray bytes; // empty: no such file
        const char *turkish;
        const char *english;
    };
    const Case cases[] = {
        {"lost-result.xls", fileBytes(QStringLiteral(VT_WORKBOOK_FIXTURES "/lost-result.xls")),
         "Kişiler sayfasının B2 hücresindeki formülün kaydedilmiş sonucu okunamıyor.",
         "The saved result of the formula in cell B2 of the sheet Kişiler cannot be read."},
        {"cut.xls", formulas.left(2000), "Dosya eksik, sonu kesilmiş.", "The file is incomplete: its end is cut off."},
        {"crafted.xls", fileBytes(QStringLiteral(VT_FUZZ_CORPUS "/workbook_reader/xls-crafted-crash")),
         "Dosya bozuk.", "The file is damaged."},
        // A dialog sheet is listed as a worksheet but is none.
        {"dialog.xls", fileBytes(QStringLiteral(VT_FUZZ_CORPUS "/workbook_reader/xls-dialog-sheet")),
         "Çalışma kitabında çalışma sayfası yok.", "The workbook holds no worksheet."},
        {"number.xlsx", xlsxWithATextForANumber(),
         "Personel %2 sayfasının C2 hücresinde sayı olması gerekirken \"on iki\" var.",
         "Cell C2 of the sheet Personel %2 holds \"on iki\", which is no number."},
        {"notes.xlsx", QByteArray("ID;Kart ID\n1;100\n"), "Dosya bir Excel çalışma kitabı değil.",
         "The file is not an Excel workbook."},
        {"missing.xlsx", QByteArray(), "Dosya okunamıyor.", "The file cannot be read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        if (!c.bytes.isEmpty()) {
            QFile f(QDir(backup).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        for (const Translator *translator : {&turkish, &english}) {
            const bool inEnglish = translator == &english;
            exec(QStringLiteral("INSERT OR IGNORE INTO RawUsers (ID, [Kart ID]) VALUES (99, 9900)"));
            messages.setTranslator(translator);
            messages.answerNext(true);
            const StageOutcome o = importer->stage(ImportKind::Users, name, true);
            EXPECT_FALSE(o.opened);
            EXPECT_EQ(importer->stagedCount(ImportKind::Users), 0);
            const QString opening = inEnglish ? QStringLiteral("The Excel file could not be opened:")
                                              : QStringLiteral("Excel dosyası açılamadı:");
            EXPECT_EQ(lastMessage(), opening + QLatin1Char(' ') + name + QLatin1Char('\n')
                                         + QString::fromUtf8(inEnglish ? c.english : c.turkish));
        }
    }
}

// The staging grids' headers in the operator's language: every column has
// its English caption.
TEST_F(ImportTest, TheGridsHeadersAreInTheStationsLanguage)
{
    Language english(1);
    ASSERT_TRUE(english.open());
    frmImport window(*importer, db, messages, &english.translator, {});
    const auto headers = [](QTableView *grid) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    EXPECT_EQ(headers(window.usersGrid()), (QStringList{"ID", "Card ID", "Name", "Surname", "Group No", "Plate",
                                                        "Company No", "Department No"}));
    EXPECT_EQ(headers(window.groupsGrid()), (QStringList{"Group No", "Group Name"}));
}

// A write the database refuses for no fault of the row (the disk full, the
// file read-only) ends the run and is told as a failure with its reason;
// only the rows really stored are counted.
TEST_F(ImportTest, AFailedWriteWhileStagingIsToldAndOnlyStoredRowsCounted)
{
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 20000; ++i)
        sheet.append({i, 100000 + i, QStringLiteral("Ad %1 ").arg(i) + QString(40, u'a'), QString(45, u's')});
    workbook(QStringLiteral("d.xlsx"), sheet);
    struct Case
    {
        const char *name;
        QString limit;     // the statement that makes writes fail
        QString reason;    // in the message
        bool someStored;
    };
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count"))->toInt();
    const Case cases[] = {
        {"disk full", QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 60),
         QStringLiteral("Kayıt kaydedilemedi:"), true},
        {"read-only", QStringLiteral("PRAGMA query_only = 1"),
         QStringLiteral("Kayıt kaydedilemedi, veritabanına yazılamıyor!"), false},
    };
    importer->batchRows = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.limit);
        messages.answerNext(true);
        const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("d.xlsx"), true);
        exec(QStringLiteral("PRAGMA query_only = 0"));
        exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        EXPECT_TRUE(o.failed);
        EXPECT_FALSE(db.inTransaction());
        const int stored = importer->stagedCount(ImportKind::Users);
        EXPECT_EQ(o.staged, stored);
        EXPECT_EQ(stored > 0, c.someStored) << stored;
        EXPECT_LT(stored, 20000);
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Hata, İşlem tamamlanamadı!\n") + c.reason))
            << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("Alınan kayıt sayısı: %1").arg(stored)));
        EXPECT_FALSE(lastMessage().contains(QStringLiteral("Geçici kayıtlar alındı")));
        exec(QStringLiteral("DELETE FROM RawUsers"));
    }
}

// "Durdur" pressed while the workbook is still being read ends the reading:
// nothing is staged and the run ends at once.
TEST_F(ImportTest, StopWhileTheWorkbookIsReadEndsTheReading)
{
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 30000; ++i)
        sheet.append({i, 100000 + i, QStringLiteral("Ad"), QStringLiteral("Soyad")});
    workbook(QStringLiteral("r.xlsx"), sheet);
    bool pressedWhileReading = false;
    importer->processEvents = [&] {
        if (importer->reading() && !pressedWhileReading) {
            pressedWhileReading = true;
            importer->requestStop();
        }
    };
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("r.xlsx"), true);
    EXPECT_TRUE(pressedWhileReading);
    EXPECT_TRUE(o.stopped);
    EXPECT_FALSE(importer->reading());
    EXPECT_EQ(o.staged, 0);
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), 0);
    EXPECT_TRUE(lastMessage().startsWith(
        QStringLiteral("Geçici kayıt alma, Excel dosyasının hiçbir satırı okunmadan durduruldu.\n")))
        << lastMessage().toStdString();
    // The next run reads the workbook whole.
    importer->processEvents = nullptr;
    messages.answerNext(true);
    EXPECT_EQ(importer->stage(ImportKind::Users, QStringLiteral("r.xlsx"), true).staged, 30000);
}

TEST_F(ImportTest, AWorkbookThatCannotBeOpenedIsToldAndLeavesNothingStaged)
{
    QFile text(QDir(backup).filePath(QStringLiteral("notes.xlsx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("ID;Kart ID\n1;100\n");
    text.close();
    for (const QString &name : {QStringLiteral("missing.xlsx"), QStringLiteral("notes.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        exec(QStringLiteral("INSERT OR IGNORE INTO RawUsers (ID, [Kart ID]) VALUES (99, 9900)"));
        messages.clear();
        messages.answerNext(true);
        const StageOutcome o = importer->stage(ImportKind::Users, name, true);
        EXPECT_FALSE(o.opened);
        EXPECT_EQ(importer->stagedCount(ImportKind::Users), 0);
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Excel dosyası açılamadı: ") + name));
    }
}

TEST_F(ImportTest, StopKeepsTheRowsBeforeItAndNoTransactionSpansAnEventTurn)
{
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 50; ++i)
        sheet.append({i, 1000 + i});
    workbook(QStringLiteral("s.xlsx"), sheet);
    importer->batchRows = 7;
    int turns = 0;
    bool inTransaction = false;
    importer->processEvents = [&] {
        inTransaction = inTransaction || db.inTransaction();
        // The turns while the workbook is read come before any row.
        if (!importer->reading() && ++turns == 20)
            importer->requestStop();
    };
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("s.xlsx"), true);
    EXPECT_TRUE(o.stopped);
    EXPECT_FALSE(inTransaction);
    // The flag is tested after the turn of row n, before row n is read.
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), 19);
    // Told as a stopped run, not a whole one: rows 2 to 20 are staged.
    EXPECT_EQ(o.stoppedAfterRow, 20);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Geçici kayıt alma, Excel dosyasının 20. satırından sonra "
                                                        "durduruldu.\nAlınan kayıt sayısı: 19\n")))
        << lastMessage().toStdString();
    EXPECT_FALSE(lastMessage().contains(QStringLiteral("Geçici kayıtlar alındı")));
    {
        Language english(1);
        ASSERT_TRUE(english.open());
        EXPECT_EQ(Msg("Geçici kayıt alma, Excel dosyasının %1. satırından sonra durduruldu.", {QStringLiteral("20")})
                      .render([&](const QString &k) { return english.translator.Translate(k); }),
                  QStringLiteral("Staging was stopped after row 20 of the Excel file."));
    }
    // A stop pressed while no run is active does not stop the next one.
    importer->processEvents = nullptr;
    importer->requestStop();
    messages.answerNext(true);
    EXPECT_EQ(importer->stage(ImportKind::Users, QStringLiteral("s.xlsx"), true).staged, 50);
}

// A workbook name that leads to the program's database (a link in the
// backup folder, or the file under another name) is refused before
// anything is asked, emptied or read: the file is never opened (a plain
// open and close by the process drops every lock it holds on it), the
// program keeps its lock while it reads or writes, and the staging table
// keeps its rows.
TEST_F(ImportTest, AWorkbookNameThatLeadsToTheDatabaseIsRefusedBeforeAnythingIsRead)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (%1, %2)").arg(i).arg(100 + i));
    ASSERT_TRUE(QFile::link(dbPath, QDir(backup).filePath(QStringLiteral("kisayol.xlsx"))));
    ASSERT_EQ(::link(QFile::encodeName(dbPath).constData(),
                     QFile::encodeName(QDir(backup).filePath(QStringLiteral("kopya.xlsx"))).constData()),
              0);
    const QString dbName = QFileInfo(dbPath).fileName();
    const QStringList watched = {dbName, dbName + QStringLiteral("-journal"), QStringLiteral("kisayol.xlsx"),
                                 QStringLiteral("kopya.xlsx")};
    for (const QString &name : {QStringLiteral("kisayol.xlsx"), QStringLiteral("kopya.xlsx")}) {
        for (const bool writing : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (writing ? " while the program writes" : " while the program reads"));
            std::optional<db::Transaction> write;
            std::optional<QSqlQuery> read;
            if (writing) {
                write.emplace(db);
                exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Yazılıyor')"));
            } else {
                auto q = db.select(QStringLiteral("SELECT ID FROM RawUsers ORDER BY ID"));
                ASSERT_TRUE(q.ok() && q->next());
                read.emplace(std::move(q.value()));
            }
            test::OpenWatch inData(dir.path());
            test::OpenWatch inBackup(backup);
            ASSERT_TRUE(inData.ok() && inBackup.ok());
            messages.clear();
            messages.answerNext(true);
            const StageOutcome o = importer->stage(ImportKind::Users, name, true);
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral("Seçilen dosya programın veritabanına ait, Excel dosyası olarak açılamaz!")});
            EXPECT_EQ(messages.pendingAnswers(), 1) << "nothing was asked";
            EXPECT_FALSE(o.opened);
            EXPECT_EQ(inData.take(watched) + inBackup.take(watched), QStringList());
            const test::PeerAnswer holder = test::runDbPeer({QStringLiteral("holder"), dbPath});
            ASSERT_TRUE(holder.ok) << holder.err.toStdString();
            EXPECT_EQ(holder.out, QString::number(QCoreApplication::applicationPid()))
                << "the program no longer holds its lock on its database";
            if (write) {
                ASSERT_TRUE(write->commit().ok());
            }
            read.reset();
            EXPECT_EQ(importer->stagedCount(ImportKind::Users), 3);
        }
    }
    // On an English screen in English.
    Language english(1);
    ASSERT_TRUE(english.open());
    messages.setTranslator(&english.translator);
    messages.clear();
    importer->stage(ImportKind::Users, QStringLiteral("kisayol.xlsx"), true);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(
                                    "The chosen file belongs to the program's database and cannot be opened as an "
                                    "Excel file!")});
    messages.setTranslator(nullptr);
}

namespace {

// Rows an earlier run left in RawUsers, their IDs from 5,000,001 on.
constexpr int EarlierFirst = 5'000'001;

} // namespace

// The staging table is emptied, and the rows staged, in pieces: between two
// the event loop turns (the window repaints, "Durdur" is heard) with no
// transaction open, and another station's write, waiting a short while,
// gets in part way through the emptying and part way through the staging.
// The rows end as one run would leave them.
TEST_F(ImportTest, TheStagingTableIsEmptiedAndFilledInPiecesThatLetAnotherStationWrite)
{
    constexpr int Earlier = 12'000;
    constexpr int Rows = 3'000;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO RawUsers (ID, [Kart ID], Adi) SELECT %2 + i, %2 + i, 'Eski' FROM n")
             .arg(Earlier - 1)
             .arg(EarlierFirst));
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= Rows; ++i)
        sheet.append({i, 100000 + i, QStringLiteral("Ad")});
    workbook(QStringLiteral("p.xlsx"), sheet);
    importer->deleteRows = 1000;
    importer->batchRows = 500;
    importer->processEvents = [] { QCoreApplication::processEvents(); };
    const auto count = [this](const char *where) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RawUsers WHERE %1 BETWEEN %2 AND %3")
                             .arg(QLatin1String(where))
                             .arg(EarlierFirst)
                             .arg(EarlierFirst + Earlier - 1))
            ->toInt();
    };
    struct Seen { int earlierLeft; int staged; bool inTransaction; bool asked; bool otherWrote; };
    QList<Seen> seen;
    int asked[2] = {0, 0}; // while emptying, while staging
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!importer->running() || importer->reading())
            return;
        Seen s{count("ID"), 0, db.inTransaction(), false, false};
        s.staged = importer->stagedCount(ImportKind::Users) - s.earlierLeft;
        const bool emptying = s.earlierLeft > 0;
        const bool partWay = emptying ? s.earlierLeft < Earlier : s.staged > 0 && s.staged < Rows;
        // Another station writes, a few times part way through each part
        // of the run, waiting 50 ms at most for the file.
        if (partWay && asked[emptying ? 0 : 1] < 3) {
            ++asked[emptying ? 0 : 1];
            s.asked = true;
            s.otherWrote = test::runDbPeer({QStringLiteral("query"), dbPath,
                                            QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Öteki')"),
                                            QStringLiteral("50")})
                               .ok;
        }
        seen << s;
    });
    tick.start();
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("p.xlsx"), true);
    tick.stop();
    EXPECT_EQ(o.staged, Rows);
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), Rows);
    EXPECT_EQ(count("ID"), 0);
    EXPECT_EQ(asked[0], 3) << "the event loop turned part way through the emptying";
    EXPECT_EQ(asked[1], 3) << "the event loop turned part way through the staging";
    for (const Seen &s : std::as_const(seen)) {
        EXPECT_FALSE(s.inTransaction);
        if (s.asked) {
            EXPECT_TRUE(s.otherWrote) << "another station could not write " << s.earlierLeft << " " << s.staged;
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sirketler WHERE Adi = 'Öteki'"))->toInt(), 6);
}

// A write refused part way through the emptying ends the run: what is left
// of the earlier run stays (nothing of the workbook is staged over it), and
// the operator is told why and how many of its rows were deleted.
TEST_F(ImportTest, AFailurePartWayThroughTheEmptyingIsToldWithHowManyRowsWent)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                        "INSERT INTO RawUsers (ID, [Kart ID]) SELECT %1 + i, %1 + i FROM n")
             .arg(EarlierFirst));
    workbook(QStringLiteral("f.xlsx"), {Heading, {1, 101}, {2, 102}});
    importer->deleteRows = 1000;
    QTimer tick;
    tick.setInterval(10);
    bool refused = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (importer->running() && !refused && importer->stagedCount(ImportKind::Users) < 5000) {
            refused = true;
            exec(QStringLiteral("PRAGMA query_only = 1"));
        }
    });
    tick.start();
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("f.xlsx"), true);
    tick.stop();
    exec(QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.staged, 0);
    const int left = importer->stagedCount(ImportKind::Users);
    EXPECT_EQ(left, 4000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RawUsers WHERE ID BETWEEN 1 AND %1").arg(EarlierFirst - 1))
                  ->toInt(),
              0);
    EXPECT_TRUE(importer->runLeftUnended(ImportKind::Users).value()) << "the run did not end";
    EXPECT_EQ(lastMessage(), QStringLiteral("Hata, İşlem tamamlanamadı!\nKayıt kaydedilemedi, veritabanına yazılamıyor!\n"
                                            "Geçici tablodan silinen kayıt sayısı: 1000\nAlınan kayıt sayısı: 0"));
    // The count's line has its English words.
    Language english(1);
    ASSERT_TRUE(english.open());
    EXPECT_EQ(english.translator.Translate(QStringLiteral("Geçici tablodan silinen kayıt sayısı:")),
              QStringLiteral("Records deleted from the staging table:"));
}

TEST_F(ImportTest, FortyThousandRowsEnd)
{
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 40000; ++i)
        sheet.append({i, 100000 + i});
    workbook(QStringLiteral("big.xlsx"), sheet);
    messages.answerNext(true);
    const StageOutcome o = importer->stage(ImportKind::Users, QStringLiteral("big.xlsx"), true);
    EXPECT_EQ(o.staged, 40000);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(ID) FROM RawUsers"))->toInt(), 40000);
}

// The child of the next test: another run of this program, staging a
// workbook over the rows of an earlier run until the parent kills it.
// Skipped unless the parent started it.
TEST(ImportChild, StagesUntilKilled)
{
    const QString dbPath = qEnvironmentVariable("VT_IMPORT_CHILD_DB");
    if (dbPath.isEmpty())
        GTEST_SKIP() << "run by AStagingRunKilledPartWayIsToldAtKaydetAndAsked";
    auto opened = db::Database::open(dbPath);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    Importer importer({opened.value(), messages, QFileInfo(dbPath).dir().filePath(QStringLiteral("Yedek"))});
    importer.deleteRows = 500;
    importer.pieceMilliseconds = 20;
    importer.stage(ImportKind::Users, QStringLiteral("k.xlsx"), true);
    ADD_FAILURE() << "the run ended before it was killed";
}

// A run killed while it empties the staging table leaves rows of the
// earlier run, and nothing of the staged rows tells. The run is marked as
// begun in the staging table itself (no table or column the file lacks):
// after the restart, "Kaydet" says the rows are no whole run and asks, and
// a No leaves the live table as it was. A run that ends, stopped or whole,
// leaves no mark, and the marking row is in no count, grid or transfer.
TEST_F(ImportTest, AStagingRunKilledPartWayIsToldAtKaydetAndAsked)
{
    constexpr int Earlier = 12'000;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO RawUsers (ID, [Kart ID], Adi) SELECT %2 + i, %2 + i, 'Eski' FROM n")
             .arg(Earlier - 1)
             .arg(EarlierFirst));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (1, 100, 'Kalan'), (2, 200, 'Kalan')"));
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 50; ++i)
        sheet.append({i, 1000 + i, QStringLiteral("Yeni")});
    workbook(QStringLiteral("k.xlsx"), sheet);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VT_IMPORT_CHILD_DB"), dbPath);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ImportChild.StagesUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Killed once part of the earlier rows went, as a log-out or a power
    // cut ends a program: no clean-up of any kind.
    int left = Earlier;
    QDeadlineTimer deadline(60000);
    while (left == Earlier && !deadline.hasExpired() && child.state() != QProcess::NotRunning) {
        QThread::msleep(5);
        auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM RawUsers WHERE ID BETWEEN %1 AND %2")
                               .arg(EarlierFirst)
                               .arg(EarlierFirst + Earlier - 1));
        ASSERT_TRUE(n.ok()) << n.error().toStdString();
        left = n->toInt();
    }
    ASSERT_EQ(child.state(), QProcess::Running) << "the child ended on its own";
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_GT(left, 0);
    ASSERT_LT(left, Earlier);

    // The restart.
    importer = std::make_unique<Importer>(Importer::Services{db, messages, backup});
    const int staged = importer->stagedCount(ImportKind::Users);
    EXPECT_GE(staged, 1);
    EXPECT_LT(staged, Earlier) << "part of the earlier run";
    ASSERT_TRUE(importer->runLeftUnended(ImportKind::Users).ok());
    EXPECT_TRUE(importer->runLeftUnended(ImportKind::Users).value());
    const QString warning = QStringLiteral(
        "Geçici kayıtları alan son işlem yarıda kaldı: geçici tablodaki kayıtlar bir Excel dosyasının tamamı değil.");
    messages.clear();
    messages.answerNext(false);
    EXPECT_FALSE(importer->transfer(ImportKind::Users, true).done);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().text.startsWith(warning + QStringLiteral("\r\n")))
        << messages.shown().first().text.toStdString();
    EXPECT_TRUE(messages.shown().first().text.contains(QStringLiteral("Not: Mevcut Kullanıcılar tablosu tamamen silinecek")));
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Adi FROM Users ORDER BY ID")), QStringLiteral("1|Kalan\n2|Kalan"));
    {
        Language english(1);
        ASSERT_TRUE(english.open());
        EXPECT_EQ(english.translator.Translate(warning),
                  QStringLiteral("The last staging run did not end: the staged records are not a whole Excel file."));
    }

    // A run that ends leaves no mark: "Kaydet" asks as ever and adds the
    // staged rows only.
    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(importer->stage(ImportKind::Users, QStringLiteral("k.xlsx"), true).staged, 50);
    EXPECT_FALSE(importer->runLeftUnended(ImportKind::Users).value());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RawUsers"))->toInt(), 50);
    messages.clear();
    messages.answerNext(true);
    const TransferOutcome t = importer->transfer(ImportKind::Users, true);
    EXPECT_TRUE(t.done);
    EXPECT_EQ(t.added, 50);
    EXPECT_FALSE(messages.shown().first().text.contains(warning));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID BETWEEN 1 AND 50 AND Adi = 'Yeni'"))->toInt(),
              50);
}

// ------------------------------------------------------------ transfer

class TransferTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        importer->setBusy = [this](bool on) { busy << on; };
        importer->liveTableChanged = [this](ImportKind) { ++changed; };
    }
    void stageUsers(const QList<Row> &staged)
    {
        exec(QStringLiteral("DELETE FROM RawUsers"));
        for (const Row &r : staged) {
            const auto s = db.exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, "
                                                  "[Sirket No], [Departman No]) VALUES (:a, :b, :c, :d, :e, :f, :g, :h)"),
                                   {{":a", r.value(0)}, {":b", r.value(1)}, {":c", r.value(2)}, {":d", r.value(3)},
                                    {":e", r.value(4)}, {":f", r.value(5)}, {":g", r.value(6)}, {":h", r.value(7)}});
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
        }
    }
    QList<bool> busy;
    int changed = 0;
};

TEST_F(TransferTest, NothingStagedOrNoChangesNothing)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (1, 100, 'Eski')"));
    exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Eski')"));
    for (const bool clear : {false, true}) {
        messages.clear();
        importer->transfer(ImportKind::Users, clear);
        EXPECT_EQ(lastMessage(), QStringLiteral("Geçici kullanıcı kaydı bulunamadı"));
        importer->transfer(ImportKind::Groups, clear);
        EXPECT_EQ(lastMessage(), QStringLiteral("Geçici grup kaydı bulunamadı"));
    }
    stageUsers({{2, 200}});
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No]) VALUES (2)"));
    messages.clear();
    messages.answerNext({false, false});
    importer->transfer(ImportKind::Users, true);
    importer->transfer(ImportKind::Groups, true);
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown().at(0).text.endsWith(QStringLiteral(" \r\nNot: Mevcut Kullanıcılar tablosu tamamen silinecek")));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM Users")), QList<int>{1});
    EXPECT_EQ(ids(QStringLiteral("SELECT [Grup No] FROM GroupsMaster")), QList<int>{1});
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_EQ(changed, 0);
}

TEST_F(TransferTest, AddsMissingCardHoldersAsStaffKeepsTheOthersAndAddsNothingTwice)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, [Kullanici Tipi], [Grup Takvimi Aktif]) "
                        "VALUES (1, 100, 'Eski', 0, 1)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, [Kullanici Tipi]) VALUES (20001, 555, 'Ziyaretçi', 1)"));
    stageUsers({{1, 999, QStringLiteral("Yeni")},
                {2, 555, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), 3, QStringLiteral("34 AB 12"), 4, 5}});
    messages.answerNext(true);
    const TransferOutcome first = importer->transfer(ImportKind::Users, false);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.added, 1);
    EXPECT_EQ(first.kept, 1);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], [Departman No], "
                                   "[Kullanici Tipi], [Grup Takvimi Aktif], [Gecis Modu], [Blok No] FROM Users ORDER BY ID")),
              QStringLiteral("1|100|Eski|-|1|-|0|0|0|1|1|0\n"
                             "2|555|Ayşe|Kaya|3|34 AB 12|4|5|0|0|1|0\n"
                             "20001|555|Ziyaretçi|-|1|-|0|0|1|0|1|0"));
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Geçici kullanıcılar ana Kullanıcılar tablosuna aktarıldı")));
    messages.answerNext(true);
    const TransferOutcome second = importer->transfer(ImportKind::Users, false);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users"))->toInt(), 3);
}

TEST_F(TransferTest, ClearingEmptiesTheLiveTablesFirst)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (7, 700, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (20001, 701, 1)"));
    exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (9, 'Eski')"));
    exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Panel No]) VALUES (9, 1)"));
    stageUsers({{1, 100}, {7, 777}});
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No], [Grup Adi]) VALUES (9, 'Yeni')"));
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No], [Grup Adi]) VALUES (10, 'Onuncu')"));
    messages.answerNext({true, true});
    importer->transfer(ImportKind::Users, true);
    importer->transfer(ImportKind::Groups, true);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, [Kart ID] FROM Users ORDER BY ID")),
              (QList<QVariantList>{{1, 100}, {7, 777}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT [Grup No], [Grup Adi], [Grup Gecis Sayisi], [Grup Gecis Sayisi Global Bolge No], "
                                  "[Grup Icerdeki Kisi Sayisi], [Grup Icerdeki Kisi Sayisi Global Bolge No], "
                                  "[Mukerrer Engelleme Gecersiz], [Lokal Kapasite Gecersiz], [Antipassback Gecersiz], "
                                  "[Gece Icerdeki Kisi Sayisini Sil], [Gunluk Aylik], [Gunluk Onay Gerekli] "
                                  "FROM GroupsMaster ORDER BY [Grup No]")),
              (QList<QVariantList>{{9, QStringLiteral("Yeni"), 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
                                   {10, QStringLiteral("Onuncu"), 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM GroupsDetail"))->toInt(), 0);
}

TEST_F(TransferTest, ARowTheTableRefusesIsSkippedAndCounted)
{
    QList<Row> staged;
    for (int i = 1; i <= 8; ++i)
        staged.append({i, 100 + i});
    stageUsers(staged);
    exec(QStringLiteral("CREATE TRIGGER refuse_fifth BEFORE INSERT ON Users WHEN NEW.ID = 5 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    messages.answerNext(true);
    const TransferOutcome o = importer->transfer(ImportKind::Users, false);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.added, 7);
    EXPECT_EQ(o.refused, 1);
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM Users ORDER BY ID")), (QList<int>{1, 2, 3, 4, 6, 7, 8}));
    EXPECT_TRUE(lastMessage().endsWith(QStringLiteral("Eklenmeyen kayıt sayısı: 1")));
}

// The closing message of "Kaydet" tells how many staged rows were added and
// how many were not; the two make the rows staged, whether a row was left
// out because the table kept its key or because the table refused it.
TEST_F(TransferTest, TheToldCountsAddUpToTheRowsStaged)
{
    struct Case
    {
        const char *what;
        ImportKind kind;
        bool clearFirst;
        QList<int> present; // keys the live table has
        QList<int> staged;  // keys staged
        int refusedKey;     // a key the live table refuses (0: none)
        int added;
        int notAdded;
    };
    const Case cases[] = {
        {"a new and a kept card holder", ImportKind::Users, false, {1}, {1, 2}, 0, 1, 1},
        {"only kept card holders", ImportKind::Users, false, {1, 2}, {1, 2}, 0, 0, 2},
        {"new, kept and refused card holders", ImportKind::Users, false, {3}, {1, 2, 3, 4}, 4, 2, 2},
        {"the table cleared first keeps nothing", ImportKind::Users, true, {1, 2}, {1, 2, 3}, 3, 2, 1},
        {"a new and a kept group", ImportKind::Groups, false, {1}, {1, 2}, 0, 1, 1},
        {"new, kept and refused groups", ImportKind::Groups, false, {5}, {5, 6, 7}, 7, 1, 2},
    };
    const auto told = [this](const char *line) {
        const QRegularExpression count(QStringLiteral("^%1 (\\d+)$").arg(QString::fromUtf8(line)),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = count.match(lastMessage());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool users = c.kind == ImportKind::Users;
        for (const char *sql : {"DROP TRIGGER IF EXISTS refuse_one", "DELETE FROM Users", "DELETE FROM GroupsMaster",
                                "DELETE FROM RawUsers", "DELETE FROM RawGroups"})
            exec(QString::fromLatin1(sql));
        for (const int key : c.present)
            exec(users ? QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (%1, %2, 0)")
                             .arg(key)
                             .arg(900 + key)
                       : QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (%1, 'Eski')").arg(key));
        for (const int key : c.staged)
            exec(users ? QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (%1, %2)").arg(key).arg(100 + key)
                       : QStringLiteral("INSERT INTO RawGroups ([Grup No], [Grup Adi]) VALUES (%1, 'Yeni')").arg(key));
        if (c.refusedKey)
            exec(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON %1 WHEN NEW.%2 = %3 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(users ? QStringLiteral("Users") : QStringLiteral("GroupsMaster"),
                          users ? QStringLiteral("ID") : QStringLiteral("[Grup No]"))
                     .arg(c.refusedKey));
        messages.clear();
        messages.answerNext(true);
        const TransferOutcome o = importer->transfer(c.kind, c.clearFirst);
        ASSERT_TRUE(o.done);
        EXPECT_EQ(o.added, c.added);
        EXPECT_EQ(told("Eklenen kayıt sayısı:"), c.added) << lastMessage().toStdString();
        EXPECT_EQ(told("Eklenmeyen kayıt sayısı:"), c.notAdded) << lastMessage().toStdString();
        EXPECT_EQ(told("Eklenen kayıt sayısı:") + told("Eklenmeyen kayıt sayısı:"), c.staged.size());
    }
}

// On a database that cannot be written the transfer does not pass the
// refused writes off as refused rows: it fails with the reason and changes
// nothing.
TEST_F(TransferTest, AReadOnlyDatabaseFailsTheTransferWithItsReason)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (7, 700)"));
    stageUsers({{1, 100}, {2, 200}});
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No]) VALUES (10)"));
    exec(QStringLiteral("PRAGMA query_only = 1"));
    for (const ImportKind kind : {ImportKind::Users, ImportKind::Groups}) {
        for (const bool clear : {false, true}) {
            messages.clear();
            messages.answerNext(true);
            const TransferOutcome o = importer->transfer(kind, clear);
            EXPECT_FALSE(o.done);
            EXPECT_EQ(lastMessage(), QStringLiteral("Hata, İşlem tamamlanamadı!\n"
                                                    "Kayıt kaydedilemedi, veritabanına yazılamıyor!"));
            EXPECT_FALSE(db.inTransaction());
        }
    }
    exec(QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM Users")), QList<int>{7});
    EXPECT_EQ(changed, 0);
}

TEST_F(TransferTest, AWriteLockHeldElsewhereChangesNothingAndIsTold)
{
    // This connection waits briefly for the lock, the other holds it.
    importer.reset();
    db = db::Database();
    db::OpenOptions quick;
    quick.busyTimeoutMs = 100;
    auto reopened = db::Database::open(dbPath, quick);
    ASSERT_TRUE(reopened.ok());
    db = std::move(reopened.value());
    importer = std::make_unique<Importer>(Importer::Services{db, messages, backup});
    importer->setBusy = [this](bool on) { busy << on; };
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (7, 700)"));
    exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No]) VALUES (9)"));
    stageUsers({{1, 100}});
    exec(QStringLiteral("INSERT INTO RawGroups ([Grup No]) VALUES (10)"));

    auto other = db::Database::open(dbPath);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->beginTransaction().ok());
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO RawGroups ([Grup No]) VALUES (12345)")).ok());
    for (const ImportKind kind : {ImportKind::Users, ImportKind::Groups}) {
        messages.clear();
        messages.answerNext(true);
        const TransferOutcome o = importer->transfer(kind, true);
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Hata, İşlem tamamlanamadı!")));
        EXPECT_FALSE(db.inTransaction());
    }
    other->rollback();
    EXPECT_EQ(ids(QStringLiteral("SELECT ID FROM Users")), QList<int>{7});
    EXPECT_EQ(ids(QStringLiteral("SELECT [Grup No] FROM GroupsMaster")), QList<int>{9});
    EXPECT_EQ(busy, (QList<bool>{true, false, true, false}));
}

// ------------------------------------------------------------ window

TEST_F(ImportTest, WindowOpensWithItsInitialTextsPicksABareNameAndItsGridGrows)
{
    exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (99, 9900)"));
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 30; ++i)
        sheet.append({i, 1000 + i});
    workbook(QStringLiteral("w.xlsx"), sheet);
    QString pickedTitle, pickedFolder;
    frmImport window(*importer, db, messages, nullptr,
                     [&](QWidget *, const QString &title, const QString &folder, const QString &) {
                         pickedTitle = title;
                         pickedFolder = folder;
                         return FilePick{false, {}, QStringLiteral("/somewhere/else/w.xlsx")};
                     });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dış Veri Al (Excel'den)"));
    EXPECT_EQ(window.usersGrid()->model()->rowCount(), 1);
    const std::pair<const char *, const char *> texts[] = {
        {"txtID", "1"}, {"txtKartID", "2"}, {"txtAdi", "3"}, {"txtSoyadi", "4"}, {"txtUserGrupNo", "5"},
        {"txtPlaka", "6"}, {"txtSirket", "7"}, {"txtDepartman", "8"}, {"txtGrupNo", "1"}, {"txtGrupAdi", "2"},
        {"txtUsersFile", ""}, {"txtGroupsFile", ""}};
    for (const auto &[name, text] : texts)
        EXPECT_EQ(window.findChild<QLineEdit *>(QString::fromLatin1(name))->text(), QString::fromLatin1(text)) << name;
    EXPECT_TRUE(window.findChild<QCheckBox *>(QStringLiteral("chkCancelFirstRow"))->isChecked());
    EXPECT_EQ(window.usersGrid()->columnWidth(5), 100);

    window.cmdSelectUsersExcel_Click();
    EXPECT_EQ(pickedTitle, QStringLiteral("Kullanıcı Dosyası Aç"));
    EXPECT_EQ(pickedFolder, backup);
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("txtUsersFile"))->text(), QStringLiteral("w.xlsx"));

    // The grid grows while the run goes on.
    int grown = 0;
    importer->batchRows = 5;
    importer->gridRefreshMilliseconds = 0;
    importer->stagedRowsChanged = [&, previous = importer->stagedRowsChanged](ImportKind k) {
        previous(k);
        grown = qMax(grown, window.usersGrid()->model()->rowCount());
    };
    messages.answerNext(true);
    window.findChild<QPushButton *>(QStringLiteral("cmdImportUsers"))->click();
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), 30);
    EXPECT_GE(grown, 5);
    EXPECT_EQ(window.usersGrid()->model()->rowCount(), 30);
}

// The grid reads its rows a page at a time: every row shows, in key order,
// across the pages' edges, and a refresh shows rows staged since.
TEST_F(ImportTest, TheGridShowsEveryStagedRowInKeyOrderAcrossPages)
{
    const int n = 2 * StagedRowsModel::PageRows + 10;
    for (int i = n; i >= 1; --i)
        exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID], Plaka) VALUES (%1, %2, 'P%1')").arg(i).arg(1000 + i));
    frmImport window(*importer, db, messages, nullptr, {});
    QAbstractItemModel *m = window.usersGrid()->model();
    ASSERT_EQ(m->rowCount(), n);
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Plaka"));
    for (const int row : {0, StagedRowsModel::PageRows - 1, StagedRowsModel::PageRows, 2 * StagedRowsModel::PageRows,
                          n - 1}) {
        EXPECT_EQ(m->index(row, 0).data().toInt(), row + 1) << row;
        EXPECT_EQ(m->index(row, 1).data().toInt(), 1001 + row) << row;
        EXPECT_EQ(m->index(row, 5).data().toString(), QStringLiteral("P%1").arg(row + 1)) << row;
    }
    EXPECT_FALSE(m->index(n, 0).data().isValid());
    exec(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID]) VALUES (-1, 5)"));
    EXPECT_EQ(m->rowCount(), n); // until the next refresh
    static_cast<StagedRowsModel *>(m)->refresh();
    EXPECT_EQ(m->rowCount(), n + 1);
    EXPECT_EQ(m->index(0, 0).data().toInt(), -1);
    EXPECT_EQ(m->index(n, 0).data().toInt(), n);
}

TEST_F(ImportTest, ThePickersFillTheirBoxWithTheBareNameOrLeaveIt)
{
    struct Case
    {
        const char *name;
        FilePick pick;
        bool users;
        QString box;         // the box's text afterwards (it held "eski.xlsx")
        QStringList shown;
    };
    const Case cases[] = {
        {"cancelled", {true, {}, {}}, true, QStringLiteral("eski.xlsx"), {}},
        {"empty name", {false, {}, {}}, true, QStringLiteral("eski.xlsx"), {QStringLiteral("Geçersiz dosya adı!")}},
        {"a folder only", {false, {}, QStringLiteral("/tmp/..")}, false, QStringLiteral("eski.xlsx"),
         {QStringLiteral("Geçersiz dosya adı!")}},
        {"an error, then the name", {false, QStringLiteral("Dosya kilitli"), QStringLiteral("C:\\Veri\\g.xls")}, false,
         QStringLiteral("g.xls"), {QStringLiteral("Dosya kilitli")}},
        {"a name in another folder", {false, {}, QStringLiteral("/home/x/k.xlsx")}, true, QStringLiteral("k.xlsx"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        frmImport window(*importer, db, messages, nullptr,
                         [&](QWidget *, const QString &t, const QString &, const QString &) {
                             title = t;
                             return c.pick;
                         });
        QLineEdit *box = window.findChild<QLineEdit *>(c.users ? QStringLiteral("txtUsersFile")
                                                               : QStringLiteral("txtGroupsFile"));
        box->setText(QStringLiteral("eski.xlsx"));
        messages.clear();
        if (c.users)
            window.cmdSelectUsersExcel_Click();
        else
            window.cmdSelectGroupsExcel_Click();
        EXPECT_EQ(title, c.users ? QStringLiteral("Kullanıcı Dosyası Aç") : QStringLiteral("Grup Dosyası Aç"));
        EXPECT_EQ(box->text(), c.box);
        EXPECT_EQ(messages.texts(), c.shown);
    }
}

TEST_F(ImportTest, DuringARunOnlyStopIsEnabledAndItStopsTheRun)
{
    QList<Row> sheet = {Heading};
    for (int i = 1; i <= 40; ++i)
        sheet.append({i, 1000 + i});
    workbook(QStringLiteral("w.xlsx"), sheet);
    frmImport window(*importer, db, messages, nullptr, {});
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("txtUsersFile"))->setText(QStringLiteral("w.xlsx"));
    QPushButton *stop = window.findChild<QPushButton *>(QStringLiteral("cmdStop"));
    QStringList enabled;
    int rowsSeen = 0;
    // Press "Durdur" from inside the run, as the operator would between rows.
    importer->batchRows = 1;
    importer->gridRefreshMilliseconds = 0;
    importer->stagedRowsChanged = [&, previous = importer->stagedRowsChanged](ImportKind k) {
        previous(k);
        if (!importer->running() || ++rowsSeen != 10)
            return;
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->isEnabledTo(&window))
                enabled << b->objectName();
        for (QLineEdit *e : window.findChildren<QLineEdit *>())
            if (e->isEnabledTo(&window))
                enabled << e->objectName();
        window.reject(); // refused while the run goes on
        stop->click();
    };
    messages.answerNext(true);
    window.cmdImportUsers_Click();
    EXPECT_EQ(enabled, QStringList{QStringLiteral("cmdStop")});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(importer->stagedCount(ImportKind::Users), 9);
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("cmdImportUsers"))->isEnabledTo(&window));
}

} // namespace
