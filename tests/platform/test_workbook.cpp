// Workbooks written with WorkbookWriter and read back with WorkbookReader,
// and the reader on workbooks made by hand (parts zipped here), so that a
// fault on one side is not hidden by the same fault on the other.

#include "platform/workbookcheck.h"
#include "platform/workbookreader.h"
#include "platform/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "filesizelimit.h"
#include "longzippart.h"
#include "stickyfolder.h"
#include "xlsrecords.h"
#include "zipparts.h"

#include <QStringDecoder>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vt;

namespace {

const QString DateFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using test::zipParts;

const QByteArray Workbook1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray Rels1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

QByteArray sheetXml(const QByteArray &rows, const QByteArray &cols = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           + cols + "<sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray handMade(const QByteArray &rows, const QByteArray &shared = {}, const QByteArray &cols = {})
{
    std::map<QString, QByteArray> parts{{QStringLiteral("xl/workbook.xml"), Workbook1},
                                        {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
                                        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows, cols)}};
    if (!shared.isEmpty())
        parts[QStringLiteral("xl/sharedStrings.xml")] =
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>";
    return zipParts(parts);
}

// ---- .xls files made byte by byte, each shaped to show one fault

using vt::test::le16;
using vt::test::le32;

QByteArray record(quint16 type, const QByteArray &body)
{
    return vt::test::biffRecord(type, body);
}

QByteArray bof(bool biff8, quint16 kind)
{
    return record(0x0809, le16(biff8 ? 0x0600 : 0x0500) + le16(kind) + QByteArray(biff8 ? 12 : 4, '\0'));
}

QByteArray numberCell(int row, int column, double v)
{
    QByteArray bits(8, '\0');
    qToLittleEndian(v, bits.data());
    return record(0x0203, le16(quint16(row - 1)) + le16(quint16(column - 1)) + le16(0) + bits);
}

// A text cell of bytes: BIFF8 one byte a character (their low byte), BIFF5
// in the workbook's code page.
QByteArray labelCell(bool biff8, int row, int column, const QByteArray &bytes)
{
    return record(0x0204, le16(quint16(row - 1)) + le16(quint16(column - 1)) + le16(0)
                              + le16(quint16(bytes.size())) + (biff8 ? QByteArray(1, '\0') : QByteArray()) + bytes);
}

struct BiffSheet
{
    QByteArray name;      // its bytes, as the label's
    QByteArray records;   // between its BOF and EOF
    quint8 type = 0;      // 0 worksheet (or dialog), 2 chart
    int recordsOf = -1;  // the sheet whose records this name points at; -1 its own
};

// The workbook stream: globals (the extra records first), then each sheet.
QByteArray biffStream(bool biff8, const QList<BiffSheet> &sheets, const QByteArray &globals = {})
{
    const auto bound = [&](const BiffSheet &s, quint32 at) {
        return record(0x0085, le32(at) + QByteArray(1, '\0') + QByteArray(1, char(s.type))
                                  + QByteArray(1, char(s.name.size())) + (biff8 ? QByteArray(1, '\0') : QByteArray())
                                  + s.name);
    };
    qsizetype head = bof(biff8, 0x0005).size() + globals.size() + 4;
    for (const BiffSheet &s : sheets)
        head += bound(s, 0).size();
    QByteArray body;
    QList<quint32> at;
    for (const BiffSheet &s : sheets) {
        if (s.recordsOf >= 0) {
            at.append(at.at(s.recordsOf));
            continue;
        }
        at.append(quint32(head + body.size()));
        body += bof(biff8, 0x0010) + s.records + record(0x000A, {});
    }
    QByteArray stream = bof(biff8, 0x0005) + globals;
    for (int i = 0; i < sheets.size(); ++i)
        stream += bound(sheets.at(i), at.at(i));
    return stream + record(0x000A, {}) + body;
}

constexpr quint32 NoEntry = 0xFFFFFFFF;

struct CfEntry
{
    QString name;
    quint8 type = 2; // 1 storage, 2 stream, 5 root
    quint32 left = NoEntry, right = NoEntry, child = NoEntry;
    QByteArray data = {};
};

// A compound file of 512-byte sectors holding the entries (the first is the
// root), each stream in sectors of its own (none in the short-stream
// container: each is padded to its cut-off).
QByteArray compoundFile(QList<CfEntry> entries)
{
    constexpr quint32 End = 0xFFFFFFFE, FatMark = 0xFFFFFFFD;
    for (CfEntry &e : entries) {
        if (e.type == 2 && e.data.size() < 4096)
            e.data.append(QByteArray(4096 - e.data.size(), '\0'));
    }
    const auto sectorsOf = [](qsizetype bytes) { return quint32((bytes + 511) / 512); };
    const quint32 dirSectors = sectorsOf(entries.size() * 128);
    quint32 dataSectors = dirSectors;
    for (const CfEntry &e : entries)
        dataSectors += sectorsOf(e.data.size());
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + dataSectors)
        ++fatSectors;
    std::vector<quint32> fat(fatSectors * 128, NoEntry);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = FatMark;
    quint32 next = fatSectors;
    const auto chain = [&](quint32 count) {
        const quint32 first = next;
        for (quint32 i = 0; i < count; ++i, ++next)
            fat[next] = i + 1 < count ? next + 1 : End;
        return count ? first : End;
    };
    const quint32 dirStart = chain(dirSectors);
    QByteArray directory;
    QByteArray streams;
    for (const CfEntry &e : entries) {
        const quint32 start = e.type == 2 ? chain(sectorsOf(e.data.size())) : End;
        QByteArray d(128, '\0');
        for (int i = 0; i < e.name.size(); ++i)
            qToLittleEndian(quint16(e.name.at(i).unicode()), d.data() + 2 * i);
        qToLittleEndian(quint16(2 * e.name.size() + 2), d.data() + 0x40);
        d[0x42] = char(e.type);
        d[0x43] = 1;
        qToLittleEndian(e.left, d.data() + 0x44);
        qToLittleEndian(e.right, d.data() + 0x48);
        qToLittleEndian(e.child, d.data() + 0x4C);
        qToLittleEndian(start, d.data() + 0x74);
        qToLittleEndian(quint32(e.type == 2 ? e.data.size() : 0), d.data() + 0x78);
        directory += d;
        if (e.type == 2) {
            streams += e.data;
            streams.append(QByteArray(sectorsOf(e.data.size()) * 512 - e.data.size(), '\0'));
        }
    }
    directory.append(QByteArray(dirSectors * 512 - directory.size(), '\0'));
    const QByteArray header = vt::test::compoundFileHeader(fatSectors, dirStart);
    QByteArray fatBytes(int(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        qToLittleEndian(fat[i], fatBytes.data() + 4 * i);
    return header + fatBytes + directory + streams;
}

// An .xls whose root holds the one workbook stream.
QByteArray xlsFile(const QByteArray &stream, const QString &streamName = QStringLiteral("Workbook"))
{
    CfEntry root{QStringLiteral("Root Entry"), 5};
    root.child = 1;
    return compoundFile({root, CfEntry{streamName, 2, NoEntry, NoEntry, NoEntry, stream}});
}

// A workbook of one sheet with the parts given, one of them long.
QByteArray bookWithLongPart(std::map<QString, QByteArray> parts, const QString &longName, test::LongPart &longPart)
{
    parts[QStringLiteral("xl/workbook.xml")] = Workbook1;
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = Rels1;
    return test::zipWithLongPart(parts, longName, longPart);
}

// The most memory the process has held since the last reset(), over what it
// held then; -1 where the system cannot tell.
class PeakMemory
{
public:
    bool reset()
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        m_start = field("VmRSS:");
        return bool(clear) && m_start >= 0 && field("VmHWM:") >= 0;
    }
    qint64 growth() const { return (field("VmHWM:") - m_start) * 1024; }

private:
    static qint64 field(const std::string &name)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(name, 0) == 0)
                return std::stoll(line.substr(name.size()));
        }
        return -1;
    }
    qint64 m_start = 0;
};

// The report sheet the exports make, in small: title merged over A1:F1,
// headers in row 3, rows from 4, the count line, whole sheet Calibri 8
// centred, the date column with its format.
struct ReportBook
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("rapor.xlsx"));
    QDateTime when{QDate(2026, 3, 15), QTime(8, 5, 9)};

    bool write()
    {
        WorkbookWriter book(path);
        const int s = book.addSheet(QStringLiteral("Personel Raporu"));
        book.setSheetStyle(s, CellStyle().withFont(QStringLiteral("Calibri")).withSize(8).centred());
        book.mergeRange(s, {1, 1, 1, 6}, QStringLiteral("Personel Raporu - Global Bölge: Güney"),
                        CellStyle().withSize(14).withBold());
        const QStringList headers{QStringLiteral("ID"), QStringLiteral("Adı"), QStringLiteral("Tarih")};
        const double widths[] = {5, 10, 15};
        for (int c = 1; c <= 3; ++c) {
            book.writeText(s, 3, c, headers[c - 1], CellStyle().withBold());
            book.setColumnWidth(s, c, widths[c - 1]);
        }
        book.setColumnStyle(s, 3, CellStyle().withNumberFormat(DateFormat));
        book.writeNumber(s, 4, 1, 17);
        book.writeText(s, 4, 2, QStringLiteral("Şükrü Çağlayan"));
        book.writeDateTime(s, 4, 3, when);
        book.writeValue(s, 5, 1, 18LL);
        book.writeValue(s, 5, 2, QVariant()); // Null: an empty cell
        book.writeValue(s, 5, 3, when.addSecs(-3600));
        book.writeText(s, 7, 2, QStringLiteral("Kayıt Sayısı:"), CellStyle().withBold().withSize(12));
        book.writeNumber(s, 7, 4, 2, CellStyle().withBold().withSize(12));
        return book.save();
    }
};

} // namespace

TEST(Workbook, ReportSheetReadsBackCellByCell)
{
    ReportBook b;
    ASSERT_TRUE(b.write());
    WorkbookReader r;
    ASSERT_TRUE(r.open(b.path)) << r.errorString().toStdString();
    ASSERT_EQ(r.sheetNames(), QStringList{QStringLiteral("Personel Raporu")});
    const int s = r.sheetIndex(QStringLiteral("personel raporu"));
    ASSERT_EQ(s, 0);

    struct Expect { const char *ref; CellType type; QVariant value; };
    const Expect cells[] = {
        {"A1", CellType::Text, QStringLiteral("Personel Raporu - Global Bölge: Güney")},
        {"B1", CellType::Empty, {}},
        {"C1", CellType::Empty, {}},
        {"A2", CellType::Empty, {}},
        {"A3", CellType::Text, QStringLiteral("ID")},
        {"B3", CellType::Text, QStringLiteral("Adı")},
        {"A4", CellType::Number, 17.0},
        {"B4", CellType::Text, QStringLiteral("Şükrü Çağlayan")},
        {"C4", CellType::Number, {}},
        {"A5", CellType::Number, 18.0},
        {"B5", CellType::Empty, {}},
        {"B7", CellType::Text, QStringLiteral("Kayıt Sayısı:")},
        {"D7", CellType::Number, 2.0},
        {"D6", CellType::Empty, {}},
    };
    for (const Expect &e : cells) {
        const WorkbookCell c = r.cell(s, QString::fromLatin1(e.ref));
        EXPECT_EQ(c.type, e.type) << e.ref;
        if (e.value.isValid()) {
            EXPECT_EQ(c.value, e.value) << e.ref;
        }
    }
    EXPECT_EQ(r.dateTime(s, 4, 3), b.when);
    EXPECT_EQ(r.dateTime(s, 5, 3), b.when.addSecs(-3600));
    EXPECT_FALSE(r.dateTime(s, 4, 1)); // a number in a column without the date format
    EXPECT_EQ(r.lastRow(s), 7);
    EXPECT_EQ(r.lastColumn(s), 6); // the merge's styled blanks reach F
    EXPECT_EQ(r.merges(s), (QList<CellRange>{{1, 1, 1, 6}}));
    EXPECT_TRUE(r.sharedStrings().contains(QStringLiteral("Şükrü Çağlayan")));

    EXPECT_EQ(r.columnWidth(s, 1), 5.0);
    EXPECT_EQ(r.columnWidth(s, 2), 10.0);
    EXPECT_EQ(r.columnWidth(s, 3), 15.0);
    EXPECT_FALSE(r.columnWidth(s, 4));
}

TEST(Workbook, StylesLayerSheetColumnAndCell)
{
    ReportBook b;
    ASSERT_TRUE(b.write());
    WorkbookReader r;
    ASSERT_TRUE(r.open(b.path));
    struct Expect { const char *ref; double size; bool bold; const char *numberFormat; };
    const Expect formats[] = {
        {"A1", 14, true, "General"},  // title
        {"F1", 14, true, "General"},  // the merge's last cell carries the same look
        {"A3", 8, true, "General"},   // header
        {"C3", 8, true, "General"},   // header written before the column got its format
        {"A4", 8, false, "General"},
        {"B5", 8, false, "General"},  // an empty cell keeps the sheet's look
        {"C4", 8, false, "dd/mm/yyyy hh:mm:ss"},
        {"C5", 8, false, "dd/mm/yyyy hh:mm:ss"},
        {"B7", 12, true, "General"},
        {"D7", 12, true, "General"},
    };
    for (const Expect &e : formats) {
        const CellFormat f = r.format(0, QString::fromLatin1(e.ref));
        EXPECT_EQ(f.fontName, QStringLiteral("Calibri")) << e.ref;
        EXPECT_EQ(f.fontSize, e.size) << e.ref;
        EXPECT_EQ(f.bold, e.bold) << e.ref;
        EXPECT_EQ(f.align, HorizontalAlign::Centre) << e.ref;
        EXPECT_EQ(f.numberFormat, QString::fromLatin1(e.numberFormat)) << e.ref;
    }
}

TEST(Workbook, DateTimeWithoutAFormatStillReadsAsADate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.xlsx"));
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59));
    {
        WorkbookWriter book(path);
        const int s = book.addSheet(QStringLiteral("S"));
        ASSERT_TRUE(book.writeDateTime(s, 1, 1, when));
        ASSERT_TRUE(book.writeValue(s, 2, 1, QDate(1900, 3, 1)));
        ASSERT_TRUE(book.writeDateTime(s, 3, 1, QDateTime())); // invalid: left empty
        ASSERT_TRUE(book.save());
    }
    WorkbookReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.dateTime(0, 1, 1), when);
    EXPECT_EQ(r.dateTime(0, 2, 1), QDateTime(QDate(1900, 3, 1), QTime(0, 0)));
    EXPECT_EQ(r.cell(0, 3, 1).type, CellType::Empty);
}

TEST(Workbook, WriterRefusesWhatASheetCannotHold)
{
    QTemporaryDir dir;
    WorkbookWriter book(dir.filePath(QStringLiteral("r.xlsx")));
    const QString names[] = {QString(), QStringLiteral("a:b"), QStringLiteral("a/b"), QStringLiteral("[x]"),
                             QStringLiteral("a?"), QStringLiteral("a*"), QStringLiteral("a\\b"),
                             QString(32, u'x'), QStringLiteral("'quoted'")};
    for (const QString &n : names)
        EXPECT_EQ(book.addSheet(n), -1) << n.toStdString();
    const int s = book.addSheet(QString(31, u'x'));
    ASSERT_EQ(s, 0);
    EXPECT_EQ(book.addSheet(QString(31, u'X')), -1); // names compare without case
    struct Cell { int row; int column; };
    const Cell outside[] = {{0, 1}, {1, 0}, {1048577, 1}, {1, 16385}, {-5, 3}};
    for (const Cell &c : outside) {
        EXPECT_FALSE(book.writeNumber(s, c.row, c.column, 1)) << c.row << "," << c.column;
        EXPECT_FALSE(book.writeText(s, c.row, c.column, QStringLiteral("x"))) << c.row << "," << c.column;
    }
    EXPECT_TRUE(book.writeNumber(s, 1048576, 16384, 1)); // the last cell is inside
    EXPECT_FALSE(book.writeNumber(1, 1, 1, 1));           // no such sheet
    EXPECT_FALSE(book.mergeRange(s, {2, 2, 2, 2}, 1));    // one cell is no merge
    EXPECT_FALSE(book.setColumnWidth(s, 1, 256));
    ASSERT_TRUE(book.save());
    EXPECT_FALSE(book.writeNumber(s, 1, 1, 1));
    EXPECT_FALSE(book.save());
}

TEST(Workbook, CleanSheetNameGivesANameTheWriterTakes)
{
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {QStringLiteral("Personel Raporu"), QStringLiteral("Personel Raporu")},
        {QStringLiteral("Rapor: Giriş/Çıkış [1]?*"), QStringLiteral("Rapor  Giriş Çıkış  1")},
        {QStringLiteral("Report of the card holders of the site"), QStringLiteral("Report of the card holders of t")},
        {QStringLiteral("'Rapor'"), QStringLiteral("Rapor")},
        {QStringLiteral(":/?"), QStringLiteral("Sheet1")},
        {QString(), QStringLiteral("Sheet1")},
    };
    QTemporaryDir dir;
    WorkbookWriter book(dir.filePath(QStringLiteral("c.xlsx")));
    for (const Case &c : cases) {
        const QString cleaned = WorkbookWriter::cleanSheetName(c.in);
        if (c.out == QStringLiteral("Rapor  Giriş Çıkış  1"))
            EXPECT_EQ(cleaned.trimmed(), c.out) << c.in.toStdString();
        else
            EXPECT_EQ(cleaned, c.out) << c.in.toStdString();
        EXPECT_LE(cleaned.size(), 31);
        if (book.addSheet(cleaned) < 0) {
            EXPECT_EQ(cleaned, QStringLiteral("Sheet1")) << book.errorString().toStdString(); // taken once already
        }
    }
}

TEST(Workbook, AFileThatCannotBeWrittenIsToldWithItsPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no such folder/rapor.xlsx"));
    WorkbookWriter book(path);
    const int s = book.addSheet(QStringLiteral("S"));
    book.writeNumber(s, 1, 1, 1);
    EXPECT_FALSE(book.save());
    EXPECT_TRUE(book.errorString().contains(path)) << book.errorString().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// A full disk while the workbook is written: the failure is told with the
// path and no broken workbook stays behind. The test process's file size
// limit stands in for the full disk (writes past it fail as they would);
// /dev/full fails every write and is not ours to remove.
TEST(Workbook, AWorkbookThatCannotBeWrittenWholeIsRemoved)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QString path;
        bool constantMemory;
        bool existsAfter;
    };
    const Case cases[] = {
        {"size limit", dir.filePath(QStringLiteral("full.xlsx")), false, false},
        {"size limit, constant memory", dir.filePath(QStringLiteral("full-cm.xlsx")), true, false},
        {"a device that is always full", QStringLiteral("/dev/full"), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookWriter::Options o;
        o.constantMemory = c.constantMemory;
        WorkbookWriter book(c.path, o);
        const int s = book.addSheet(QStringLiteral("S"));
        for (int row = 1; row <= 20000; ++row) {
            book.writeNumber(s, row, 1, row);
            book.writeText(s, row, 2, QStringLiteral("Kişi %1 uzun bir ad soyad").arg(row));
        }
        bool saved = false;
        {
            // Only the save runs under the limit: the rows above are in
            // memory (or in the writer's temporary file) already.
            test::FileSizeLimit limit(16 * 1024);
            saved = book.save();
        }
        EXPECT_FALSE(saved) << QFileInfo(c.path).size();
        EXPECT_TRUE(book.errorString().contains(c.path)) << book.errorString().toStdString();
        EXPECT_EQ(QFileInfo::exists(c.path), c.existsAfter);
    }
}

namespace {

// The files a writer may leave in a folder, hidden ones included.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// An older workbook of the same name stays as it was until the new one is
// whole: a save that fails, or a writer dropped unsaved, leaves it and no
// file of the writer's; a save that succeeds replaces it, keeping the older
// file's permissions (a new file gets what the process's umask gives).
TEST(Workbook, AnOlderFileStaysUntilTheNewOneIsWhole)
{
    const QByteArray older = "an older report";
    const struct
    {
        const char *what;
        bool olderThere;
        bool save;
        rlim_t limit;
        bool replaced;
    } cases[] = {
        {"a save that fails", true, true, 16 * 1024, false},
        {"a writer dropped unsaved", true, false, RLIM_INFINITY, false},
        {"a save that succeeds", true, true, RLIM_INFINITY, true},
        {"a new file", false, true, RLIM_INFINITY, true},
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rapor.xlsx"));
        if (c.olderThere) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        }
        {
            WorkbookWriter book(path);
            const int s = book.addSheet(QStringLiteral("S"));
            for (int row = 1; row <= 20000; ++row)
                ASSERT_TRUE(book.writeText(s, row, 1, QStringLiteral("Kişi %1 uzun bir ad soyad").arg(row)));
            if (c.save) {
                const test::FileSizeLimit limit(c.limit);
                EXPECT_EQ(book.save(), c.replaced) << book.errorString().toStdString();
            }
        }
        EXPECT_EQ(filesIn(dir.path()),
                  c.olderThere || c.replaced ? QStringList{QStringLiteral("rapor.xlsx")} : QStringList());
        if (c.replaced) {
            WorkbookReader r;
            ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
            EXPECT_EQ(r.lastRow(0), 20000);
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.olderThere ? mode_t(0640) : mode_t(0666 & ~mask));
        } else if (c.olderThere) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), older);
        }
    }
}

namespace {

// A shared folder of the test's own, and a file of the operator's
// elsewhere that a link in it may point at: its bytes and mode, to see
// that nothing changed them.
struct OwnFile
{
    test::StickyFolder shared;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("eski.xlsx"));
    QString absent = dir.filePath(QStringLiteral("yok.xlsx")); // where a dangling link points
    QByteArray bytes = "the operator's own file";

    bool make()
    {
        QFile f(path);
        return shared.isValid() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()
               && ::chmod(QFile::encodeName(path).constData(), 0640) == 0;
    }
    // Empty when the file is as it was and nothing stands where the
    // dangling link points, else what changed.
    QString changed() const
    {
        struct stat st = {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return QStringLiteral("the operator's file is gone or no file");
        if ((st.st_mode & 07777) != 0640)
            return QStringLiteral("the operator's file changed its mode");
        if (readAll(path) != bytes)
            return QStringLiteral("the operator's file was written");
        if (WorkbookWriter::nameTaken(absent))
            return QStringLiteral("a file was made where a dangling link points");
        return {};
    }
};

mode_t newFileMode(bool newFileOnly = false)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (newFileOnly ? 0600 : 0666) & ~mask;
}

} // namespace

// In a folder others write to (sticky, as the system's temporary folder
// is), a name may hold another account's link, made before the writer
// starts or while it writes. A new file takes a name only where nothing
// stands, the next free one of its series, and says which; a writer that
// replaces an older file replaces a link itself. No link is followed: what
// it points at (a file of the operator's, or nothing yet) stays as it was,
// and the workbook gets a new file's mode, not that file's.
TEST(Workbook, ALinkAtTheNameIsNeverFollowed)
{
    const QString n1 = QStringLiteral("rapor.xlsx");
    const QString n2 = QStringLiteral("rapor (2).xlsx");
    const QString n3 = QStringLiteral("rapor (3).xlsx");
    const struct
    {
        const char *what;
        bool newFileOnly;
        bool whileWriting;    // the links are made after the writer started
        QStringList dangling; // names holding a link to no file
        QStringList linked;   // names holding a link to the operator's file
        QString takes;
    } cases[] = {
        {"new file: a dangling link", true, false, {n1}, {}, n2},
        {"new file: a link to the operator's file", true, false, {}, {n1}, n2},
        {"new file: links made while it writes", true, true, {n1}, {n2}, n3},
        {"replacing: a link to the operator's file", false, false, {}, {n1}, n1},
        {"replacing: a dangling link made while it writes", false, true, {n1}, {}, n1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OwnFile own;
        ASSERT_TRUE(own.make());
        const test::StickyFolder &shared = own.shared;
        const auto placeLinks = [&] {
            for (const QString &name : c.dangling)
                ASSERT_TRUE(test::makeLink(own.absent, shared.filePath(name)));
            for (const QString &name : c.linked)
                ASSERT_TRUE(test::makeLink(own.path, shared.filePath(name)));
        };
        if (!c.whileWriting)
            placeLinks();
        WorkbookWriter::Options o;
        o.newFileOnly = c.newFileOnly;
        WorkbookWriter book(shared.filePath(n1), o);
        const int s = book.addSheet(QStringLiteral("S"));
        ASSERT_TRUE(book.writeText(s, 1, 1, QStringLiteral("yeni")));
        if (c.whileWriting)
            placeLinks();
        ASSERT_TRUE(book.save()) << book.errorString().toStdString();

        EXPECT_EQ(book.path(), shared.filePath(c.takes));
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(book.path()).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, newFileMode(c.newFileOnly));
        WorkbookReader r;
        ASSERT_TRUE(r.open(book.path())) << r.errorString().toStdString();
        EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(QStringLiteral("yeni")));
        EXPECT_EQ(own.changed(), QString());
        // Every link the workbook did not replace stands as it was, and
        // nothing else of the writer's is left.
        QStringList expected{c.takes};
        for (const QString &name : c.dangling + c.linked) {
            if (name == c.takes)
                continue;
            expected << name;
            EXPECT_EQ(test::linkTarget(shared.filePath(name)), c.dangling.contains(name) ? own.absent : own.path)
                << name.toStdString();
        }
        expected.sort();
        EXPECT_EQ(QDir(shared.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name),
                  expected);
    }
}

// Where the file system does not know a rename that replaces nothing, the
// file is linked to the free name and its first name removed; where it has
// no links either, the free name is reserved by an exclusive create and
// the file renamed onto the reservation: still no name where anything
// stands is taken (a dangling link included). Any other refusal is told
// with the system's reason, and the file keeps its first name.
TEST(Workbook, AFreeNameIsTakenWithoutARenameThatReplacesNothing)
{
    static int refusal = 0;
    static int linkRefusal = 0;
    const workbook::MoveWithoutReplacing refused = [](const char *, const char *) {
        errno = refusal;
        return -1;
    };
    const workbook::MoveWithoutReplacing noLinks = [](const char *, const char *) {
        errno = linkRefusal;
        return -1;
    };
    const struct
    {
        const char *what;
        workbook::MoveWithoutReplacing move;
        int error;     // what the move is refused with
        workbook::MoveWithoutReplacing link;
        int linkError; // what the link is refused with
        bool taken;
    } cases[] = {
        {"the kernel's own", workbook::renameNoReplace, 0, workbook::hardLink, 0, true},
        {"a file system without the flag", refused, EINVAL, workbook::hardLink, 0, true},
        {"a kernel without the call", refused, ENOSYS, workbook::hardLink, 0, true},
        {"a folder that refuses the move", refused, EACCES, workbook::hardLink, 0, false},
        {"a file system without the flag or links", refused, EINVAL, noLinks, EPERM, true},
        {"a user-space file system without either", refused, EINVAL, noLinks, ENOSYS, true},
        {"a folder that refuses the link", refused, EINVAL, noLinks, EACCES, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OwnFile own;
        ASSERT_TRUE(own.make());
        const test::StickyFolder &shared = own.shared;
        const QString from = shared.filePath(QStringLiteral(".rapor.xlsx.tmp"));
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("new") == 3);
        f.close();
        const QString path = shared.filePath(QStringLiteral("rapor.xlsx"));
        ASSERT_TRUE(test::makeLink(own.absent, path));
        ASSERT_TRUE(test::makeLink(own.path, WorkbookWriter::numberedName(path, 2)));
        refusal = c.error;
        linkRefusal = c.linkError;
        errno = 0;
        workbook::FreeNameMove how;
        how.move = c.move;
        how.link = c.link;
        const QString taken = workbook::moveToFreeName(from, path, how);
        if (c.taken) {
            EXPECT_EQ(taken, WorkbookWriter::numberedName(path, 3));
            EXPECT_EQ(readAll(taken), QByteArray("new"));
            EXPECT_FALSE(WorkbookWriter::nameTaken(from));
        } else {
            EXPECT_EQ(taken, QString());
            EXPECT_EQ(errno, c.linkError ? c.linkError : c.error);
            EXPECT_EQ(readAll(from), QByteArray("new"));
            EXPECT_FALSE(WorkbookWriter::nameTaken(WorkbookWriter::numberedName(path, 3)));
        }
        EXPECT_EQ(test::linkTarget(path), own.absent);
        EXPECT_EQ(test::linkTarget(WorkbookWriter::numberedName(path, 2)), own.path);
        EXPECT_EQ(own.changed(), QString());
    }

    // A move onto the reservation that fails (the file went meanwhile)
    // takes the reservation away with it.
    test::StickyFolder shared;
    ASSERT_TRUE(shared.isValid());
    refusal = EINVAL;
    linkRefusal = EPERM;
    workbook::FreeNameMove how;
    how.move = refused;
    how.link = noLinks;
    const QString path = shared.filePath(QStringLiteral("rapor.xlsx"));
    EXPECT_EQ(workbook::moveToFreeName(shared.filePath(QStringLiteral(".gone.tmp")), path, how), QString());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(WorkbookWriter::nameTaken(path));
}

// Where the name is reserved by an exclusive create, another program may
// take the reservation before the file is renamed onto it: put a file of
// its own there (as empty as the reservation), write into the reservation,
// or put a link there. The name is then left to it, and the file goes on
// to the next name. A program that takes every name as it is reserved ends
// the move after kFreeNameTries names, told as a taken name, the file
// still at its first name.
TEST(Workbook, AReservationAnotherProgramTookIsLeftToIt)
{
    enum class Doing { Nothing, PutsItsOwnFile, WritesIntoIt, PutsALink };
    static Doing doing = Doing::Nothing;
    static bool everyName = false;
    static int reserved = 0;
    static QByteArray operatorsFile;
    const workbook::MoveWithoutReplacing refused = [](const char *, const char *) {
        errno = EINVAL;
        return -1;
    };
    const workbook::MoveWithoutReplacing noLinks = [](const char *, const char *) {
        errno = EPERM;
        return -1;
    };
    const workbook::CreateNew takenOnceMade = [](const char *name) {
        const int fd = workbook::createNew(name);
        if (fd < 0 || (reserved++ > 0 && !everyName))
            return fd;
        const QByteArray own = QByteArray(name) + ".other";
        switch (doing) {
        case Doing::Nothing:
            break;
        case Doing::PutsItsOwnFile:
            if (const int other = ::open(own.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600); other >= 0) {
                ::close(other);
                ::rename(own.constData(), name);
            }
            break;
        case Doing::WritesIntoIt:
            if (const int other = ::open(name, O_WRONLY | O_APPEND); other >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(other, "other", 5);
                ::close(other);
            }
            break;
        case Doing::PutsALink:
            ::unlink(name);
            [[maybe_unused]] const int linked = ::symlink(operatorsFile.constData(), name);
            break;
        }
        return fd;
    };
    const struct
    {
        const char *what;
        Doing doing;
    } cases[] = {
        {"nobody takes it", Doing::Nothing},
        {"a file of its own, as empty, renamed onto it", Doing::PutsItsOwnFile},
        {"a write into it", Doing::WritesIntoIt},
        {"a link to the operator's file", Doing::PutsALink},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OwnFile own;
        ASSERT_TRUE(own.make());
        operatorsFile = QFile::encodeName(own.path);
        const QString from = own.shared.filePath(QStringLiteral(".rapor.xlsx.tmp"));
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("new") == 3);
        f.close();
        const QString path = own.shared.filePath(QStringLiteral("rapor.xlsx"));
        doing = c.doing;
        everyName = false;
        reserved = 0;
        workbook::FreeNameMove how;
        how.move = refused;
        how.link = noLinks;
        how.create = takenOnceMade;
        const QString taken = workbook::moveToFreeName(from, path, how);
        const bool left = c.doing != Doing::Nothing;
        EXPECT_EQ(taken, left ? WorkbookWriter::numberedName(path, 2) : path);
        EXPECT_EQ(readAll(taken), QByteArray("new"));
        EXPECT_FALSE(WorkbookWriter::nameTaken(from));
        struct stat st = {};
        switch (c.doing) {
        case Doing::Nothing:
            break;
        case Doing::PutsItsOwnFile:
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_size, 0) << "the other program's file replaced";
            break;
        case Doing::WritesIntoIt:
            EXPECT_EQ(readAll(path), QByteArray("other"));
            break;
        case Doing::PutsALink:
            EXPECT_EQ(test::linkTarget(path), own.path);
            break;
        }
        EXPECT_EQ(own.changed(), QString());
    }

    // Every name taken as soon as it is reserved.
    test::StickyFolder shared;
    ASSERT_TRUE(shared.isValid());
    const QString from = shared.filePath(QStringLiteral(".rapor.xlsx.tmp"));
    QFile f(from);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("new") == 3);
    f.close();
    doing = Doing::WritesIntoIt;
    everyName = true;
    reserved = 0;
    workbook::FreeNameMove how;
    how.move = refused;
    how.link = noLinks;
    how.create = takenOnceMade;
    errno = 0;
    EXPECT_EQ(workbook::moveToFreeName(from, shared.filePath(QStringLiteral("rapor.xlsx")), how), QString());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(reserved, workbook::kFreeNameTries);
    EXPECT_EQ(readAll(from), QByteArray("new"));
}

// A name counts as taken, for a database, while its journal, log or index
// stands beside it: the file goes on to the next name, and whatever stands
// there stays as it was; a workbook looks at the name alone.
TEST(Workbook, ADatabasesNameIsTakenWhileAFileOfItsOwnStandsBesideIt)
{
    for (const char *beside : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(beside);
        for (const bool linking : {false, true}) {
            test::StickyFolder shared;
            ASSERT_TRUE(shared.isValid());
            const QString from = shared.filePath(QStringLiteral(".yedek.db.part"));
            const QString path = shared.filePath(QStringLiteral("yedek.db"));
            const QString stranger = path + QLatin1String(beside);
            for (const QString &name : {from, stranger}) {
                QFile f(name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(name.toUtf8()) > 0);
            }
            workbook::FreeNameMove how;
            how.takenBeside = workbook::databaseCompanions();
            if (linking)
                how.move = [](const char *, const char *) {
                    errno = EINVAL;
                    return -1;
                };
            EXPECT_TRUE(workbook::nameTaken(path, how.takenBeside));
            EXPECT_EQ(workbook::moveToFreeName(from, path, how), WorkbookWriter::numberedName(path, 2));
            EXPECT_FALSE(WorkbookWriter::nameTaken(path));
            EXPECT_EQ(readAll(stranger), stranger.toUtf8());
        }
    }
    // A workbook's name is its own.
    test::StickyFolder shared;
    ASSERT_TRUE(shared.isValid());
    const QString from = shared.filePath(QStringLiteral(".rapor.tmp"));
    QFile f(from);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("new") == 3);
    f.close();
    QFile beside(shared.filePath(QStringLiteral("rapor.xlsx-journal")));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_EQ(workbook::moveToFreeName(from, shared.filePath(QStringLiteral("rapor.xlsx"))),
              shared.filePath(QStringLiteral("rapor.xlsx")));
}

namespace {

// A workbook of one cell written to path; whileWriting runs before it is
// saved. The name it was saved under, or empty when it was not.
QString savedWorkbook(const QString &path, bool newFileOnly, const std::function<bool()> &whileWriting = {})
{
    WorkbookWriter::Options o;
    o.newFileOnly = newFileOnly;
    WorkbookWriter book(path, o);
    const int sheet = book.addSheet(QStringLiteral("S"));
    const bool written = book.writeText(sheet, 1, 1, QStringLiteral("yeni")) && (!whileWriting || whileWriting());
    EXPECT_TRUE(written && book.save()) << book.errorString().toStdString();
    return book.isSaved() ? book.path() : QString();
}

} // namespace

// An export chooses the next free name of its series ("rapor (2).xlsx"
// when "rapor.xlsx" stands); when that one is taken too before the rename,
// the series goes on from its number, not from the numbered name. A name
// numberedName does not write is a series of its own.
TEST(Workbook, ANameTakenMeanwhileGoesOnInTheSeriesOfItsBaseName)
{
    const struct
    {
        const char *path;
        QStringList taken;
        const char *takes;
    } cases[] = {
        {"rapor (2).xlsx", {"rapor (2).xlsx"}, "rapor (3).xlsx"},
        {"rapor (2).xlsx", {"rapor (2).xlsx", "rapor (3).xlsx"}, "rapor (4).xlsx"},
        {"rapor (9).xlsx", {"rapor (9).xlsx"}, "rapor (10).xlsx"},
        {"rapor (2)", {"rapor (2)"}, "rapor (3)"},
        {"rapor (1).xlsx", {"rapor (1).xlsx"}, "rapor (1) (2).xlsx"},
        {"rapor (02).xlsx", {"rapor (02).xlsx"}, "rapor (02) (2).xlsx"},
        {"rapor (x).xlsx", {"rapor (x).xlsx"}, "rapor (x) (2).xlsx"},
        {"rapor (2).xlsx", {}, "rapor (2).xlsx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        test::StickyFolder shared;
        ASSERT_TRUE(shared.isValid());
        const QString from = shared.filePath(QStringLiteral(".rapor.tmp"));
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("new") == 3);
        f.close();
        for (const QString &name : c.taken) {
            QFile other(shared.filePath(name));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write("other") == 5);
        }
        const QString taken = workbook::moveToFreeName(from, shared.filePath(QString::fromUtf8(c.path)));
        EXPECT_EQ(taken, shared.filePath(QString::fromUtf8(c.takes)));
        EXPECT_EQ(readAll(taken), QByteArray("new"));
        for (const QString &name : c.taken)
            EXPECT_EQ(readAll(shared.filePath(name)), QByteArray("other")) << name.toStdString();
    }

    // The writer of an export the same way: its name taken while it writes.
    test::StickyFolder shared;
    ASSERT_TRUE(shared.isValid());
    const QString saved = savedWorkbook(shared.filePath(QStringLiteral("rapor (2).xlsx")), true, [&] {
        QFile other(shared.filePath(QStringLiteral("rapor (2).xlsx")));
        return other.open(QIODevice::WriteOnly) && other.write("other") == 5;
    });
    EXPECT_EQ(saved, shared.filePath(QStringLiteral("rapor (3).xlsx")));
}

// An export in the system's temporary folder (a writer that takes only a
// new name, for a folder others write to) is readable by the operator's
// account alone, whatever the process's file mask lets through; a workbook
// written where the operator chose keeps a new file's usual mode.
TEST(Workbook, AnExportInASharedFolderIsReadableByItsOwnerAlone)
{
    const mode_t kept = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
        ::umask(mask);
        for (const bool newFileOnly : {true, false}) {
            SCOPED_TRACE(QStringLiteral("mask %1, %2")
                             .arg(mask, 3, 8, QLatin1Char('0'))
                             .arg(newFileOnly ? QStringLiteral("an export") : QStringLiteral("a chosen file"))
                             .toStdString());
            test::StickyFolder shared;
            ASSERT_TRUE(shared.isValid());
            const QString saved = savedWorkbook(shared.filePath(QStringLiteral("rapor.xlsx")), newFileOnly);
            struct stat st = {};
            ASSERT_EQ(::lstat(QFile::encodeName(saved).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, (newFileOnly ? 0600 : 0666) & ~mask);
        }
    }
    ::umask(kept);
}

// A workbook that cannot be written is told in the system's words for the
// call that failed, whichever it was: the file's creation, a write of the
// workbook or of a temporary file it is made from, the rename to its name.
// The file size limit stands in for a full disk.
TEST(Workbook, AFailureIsToldInTheSystemsWords)
{
    enum Trouble { None, FolderGone, NameIsAFolder, LimitOnRows, LimitOnSave };
    const struct
    {
        const char *what;
        const char *path; // under the test's folder
        bool constantMemory;
        Trouble trouble;
        int error;
    } cases[] = {
        {"a folder that is not there", "gone/r.xlsx", false, None, ENOENT},
        {"a folder that is a file", "plain/r.xlsx", false, None, ENOTDIR},
        {"the folder removed while the rows go out", "sub/r.xlsx", false, FolderGone, ENOENT},
        {"the folder removed, constant memory", "sub/r.xlsx", true, FolderGone, ENOENT},
        {"a folder under the workbook's name", "r.xlsx", false, NameIsAFolder, EISDIR},
        {"a limit on the workbook", "r.xlsx", false, LimitOnSave, EFBIG},
        {"a limit on the temporary files it is made from", "r.xlsx", true, LimitOnSave, EFBIG},
        {"a limit on the rows' temporary file", "r.xlsx", true, LimitOnRows, EFBIG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        const QString path = dir.filePath(QString::fromUtf8(c.path));
        if (c.trouble == NameIsAFolder) {
            QDir(dir.path()).mkpath(QStringLiteral("r.xlsx/inside"));
        }
        WorkbookWriter::Options o;
        o.constantMemory = c.constantMemory;
        WorkbookWriter book(path, o);
        const int s = book.addSheet(QStringLiteral("S"));
        {
            const test::FileSizeLimit limit(c.trouble == LimitOnRows ? 256 * 1024 : RLIM_INFINITY);
            for (int row = 1; row <= 20000; ++row)
                book.writeText(s, row, 1, QStringLiteral("Kişi %1 uzun bir ad soyad").arg(row));
        }
        if (c.trouble == FolderGone)
            QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
        bool saved = true;
        {
            const test::FileSizeLimit limit(c.trouble == LimitOnSave ? 16 * 1024 : RLIM_INFINITY);
            saved = book.save();
        }
        EXPECT_FALSE(saved);
        const QString why = book.errorString();
        EXPECT_TRUE(why.contains(path)) << why.toStdString();
        EXPECT_TRUE(why.endsWith(QString::fromLocal8Bit(std::strerror(c.error)))
                    || why.endsWith(QString::fromLocal8Bit(std::strerror(c.error)) + QLatin1Char(')')))
            << why.toStdString();
        // Nothing of the writer's is left in the folder.
        QStringList left = filesIn(dir.path());
        left.removeOne(QStringLiteral("plain"));
        EXPECT_EQ(left, QStringList());
        EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("sub"))), QStringList());
    }
}

// A cell holds 32,767 characters: a longer text keeps its start (a pair of
// surrogates whole) and the writer lists the cell, with the text's length.
TEST(Workbook, ATextLongerThanACellHoldsIsCutAndListed)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        const char *what;
        QString text;
        qsizetype kept;
    } cases[] = {
        {"as long as a cell holds", QString(32767, u'a'), 32767},
        {"one character more", QString(32768, u'a'), 32767},
        {"characters of two bytes", QString(40000, u'ş'), 32767},
        {"a pair of surrogates across the limit", QString(32766, u'a') + emoji + QStringLiteral("b"), 32766},
        {"a short text", QStringLiteral("kısa"), 4},
    };
    QTemporaryDir dir;
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "constant memory" : "in memory");
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        WorkbookWriter::Options o;
        o.constantMemory = constantMemory;
        WorkbookWriter book(path, o);
        const int s = book.addSheet(QStringLiteral("S"));
        std::vector<WorkbookWriter::TextCut> cut;
        int row = 0;
        for (const auto &c : cases) {
            ++row;
            EXPECT_TRUE(book.writeText(s, row, 2, c.text)) << c.what << ": " << book.errorString().toStdString();
            if (c.kept < c.text.size())
                cut.push_back({s, row, 2, int(c.text.size())});
        }
        ASSERT_TRUE(book.save()) << book.errorString().toStdString();
        EXPECT_EQ(book.textsCut(), cut);
        WorkbookReader r;
        r.setTextLimit(100000);
        ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
        row = 0;
        for (const auto &c : cases) {
            ++row;
            EXPECT_EQ(r.cell(0, row, 2).value, c.text.left(c.kept)) << c.what;
        }
    }
}

// A disk that fills while the rows are written: in constant-memory mode the
// rows wait in a temporary file, and writes to it that fail lose rows the
// finished workbook would otherwise lack unseen (its zip whole and every
// checksum right). The file size limit, lifted before the save, stands in
// for a disk that is full while the rows go out and has room again for the
// workbook itself.
TEST(Workbook, RowsTheTemporaryFileCouldNotTakeFailTheSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rapor.xlsx"));
    WorkbookWriter::Options o;
    o.constantMemory = true;
    WorkbookWriter book(path, o);
    const int s = book.addSheet(QStringLiteral("Personel Raporu"));
    {
        test::FileSizeLimit limit(256 * 1024);
        for (int row = 1; row <= 20000; ++row) {
            book.writeNumber(s, row, 1, row);
            book.writeText(s, row, 2, QStringLiteral("Kişi %1 uzun bir ad soyad").arg(row));
        }
    }
    EXPECT_FALSE(book.save());
    const QString why = book.errorString();
    EXPECT_TRUE(why.contains(path)) << why.toStdString();
    // The reason names the sheet and the folder of the temporary file: the
    // workbook's own.
    EXPECT_TRUE(why.contains(QStringLiteral("\"Personel Raporu\""))) << why.toStdString();
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath()))) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The writer's temporary files sit beside the workbook unless another
// folder is asked for: the system's temporary folder may be small, or on
// another disk than the one that has the room. Seen as the open temporary
// file of a constant-memory sheet (removed from its folder as soon as it is
// made, so nothing is left to see but the open file).
TEST(Workbook, TemporaryFilesGoBesideTheWorkbook)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    const auto openFileUnder = [](const QString &folder) {
        const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
        for (const QFileInfo &fd : fds) {
            if (fd.symLinkTarget().startsWith(prefix))
                return true;
        }
        return false;
    };
    struct Case { const char *what; QString temporaryFolder; QString expected; };
    const Case cases[] = {
        {"none asked", QString(), dir.path()},
        {"another asked", other.path(), other.path()},
    };
    // A constant-memory sheet with one cell, its rows' file open; then
    // done with the writer.
    const auto withOneCell = [&dir](const Case &c, const QString &name, const auto &then) {
        WorkbookWriter::Options o;
        o.constantMemory = true;
        o.temporaryFolder = c.temporaryFolder;
        WorkbookWriter book(dir.filePath(name), o);
        const int s = book.addSheet(QStringLiteral("S"));
        ASSERT_GE(s, 0) << book.errorString().toStdString();
        book.writeNumber(s, 1, 1, 1);
        then(book);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        withOneCell(c, QStringLiteral("rapor.xlsx"), [&](WorkbookWriter &book) {
            EXPECT_TRUE(openFileUnder(c.expected));
            EXPECT_EQ(openFileUnder(dir.path()), c.expected == dir.path());
            EXPECT_TRUE(book.save()) << book.errorString().toStdString();
        });
        // A workbook dropped unsaved leaves no temporary file open behind it
        // (each would keep a descriptor and its disk space until the program
        // ends).
        withOneCell(c, QStringLiteral("dropped.xlsx"),
                    [&](WorkbookWriter &) { ASSERT_TRUE(openFileUnder(c.expected)); });
        EXPECT_FALSE(openFileUnder(c.expected));
    }
}

// Rows that hold no cell in the file (only unstyled blanks, an unstyled
// merge's padding) and rows written out of order do not make a sound
// workbook read back as short of rows.
TEST(Workbook, EveryKindOfWriteReadsBackWhole)
{
    QTemporaryDir dir;
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "constant memory" : "in memory");
        const QString path = dir.filePath(constantMemory ? QStringLiteral("cm.xlsx") : QStringLiteral("m.xlsx"));
        WorkbookWriter::Options o;
        o.constantMemory = constantMemory;
        WorkbookWriter book(path, o);
        const int s = book.addSheet(QStringLiteral("S"));
        book.addSheet(QStringLiteral("Boş")); // a sheet without rows
        book.mergeRange(s, {1, 1, 1, 4}, QVariant());                   // unstyled, no value: no cell
        book.writeText(s, 2, 1, QString());                             // no cell
        book.writeEmpty(s, 3, 1);                                       // no cell
        book.writeValue(s, 4, 1, QVariant());                           // no cell
        book.writeDateTime(s, 5, 1, QDateTime());                       // no cell
        book.writeEmpty(s, 6, 2, CellStyle().withBold());               // a styled blank
        book.mergeRange(s, {7, 1, 7, 3}, QStringLiteral("başlık"));     // unstyled, with a value
        book.writeText(s, 8, 1, QString(), CellStyle().withSize(9));    // a styled blank
        book.writeNumber(s, 9, 1, 9);
        book.writeNumber(s, 9, 2, 9);
        book.writeNumber(s, 12, 3, 12);
        if (!constantMemory) {
            book.writeNumber(s, 10, 1, 10); // back up the sheet
            book.writeNumber(s, 9, 3, 9);
        }
        ASSERT_TRUE(book.save()) << book.errorString().toStdString();
        WorkbookReader r;
        ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
        EXPECT_EQ(r.cell(0, 7, 1).value, QStringLiteral("başlık"));
        EXPECT_EQ(r.cell(0, 12, 3).value, 12.0);
        EXPECT_EQ(r.lastRow(1), 0);
    }
}

// The read-back after a save, on workbooks made by hand: what a lost piece
// of a temporary file leaves in the finished file is found, whichever part
// it hit, and told.
TEST(WorkbookCheck, FindsPartsCutAndRowsLost)
{
    QTemporaryDir dir;
    const QByteArray row1 = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const QByteArray row2 = "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    const QByteArray row3 = "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>üç</t></is></c></row>";
    const QByteArray whole = sheetXml(row1 + row2 + row3);
    const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<fonts count=\"1\"><font><sz val=\"8\"/></font></fonts></styleSheet>";
    const auto book = [&](const QByteArray &sheet, const QByteArray &styleSheet) {
        return zipParts({{QStringLiteral("xl/workbook.xml"), Workbook1},
                         {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
                         {QStringLiteral("xl/styles.xml"), styleSheet},
                         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    };
    struct Case { const char *what; QByteArray bytes; std::vector<int> rows; const char *problem; };
    const Case cases[] = {
        {"whole", book(whole, styles), {3}, ""},
        {"a row lost between whole rows", book(sheetXml(row1 + row3), styles), {3},
         "sheet 1 holds 2 of the 3 rows written"},
        {"rows lost from a cut in a row to the tail",
         book(sheetXml(row1 + row2.left(20)), styles), {3}, "xl/worksheets/sheet1.xml is not well formed"},
        {"the head only", book(whole.left(whole.indexOf("<row r=\"2\"")), styles), {3},
         "xl/worksheets/sheet1.xml ends cut short"},
        {"another part cut", book(whole, styles.left(styles.size() - 20)), {3}, "xl/styles.xml ends cut short"},
        {"a sheet missing", book(whole, styles), {3, 1}, "sheet 2 is missing"},
        {"no zip", QByteArray("PK\x03\x04 no more"), {3}, "the file is no whole zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const QString problem = workbook::damageIn(path, c.rows);
        if (*c.problem)
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problem))) << problem.toStdString();
        else
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
}

// The XML check itself: what the writer makes passes, whatever a lost piece
// leaves fails, and the verdict is the same however the bytes are cut into
// the pieces they are inflated in.
TEST(WorkbookCheck, XmlScanTellsWellFormedFromBroken)
{
    struct Case { const char *what; QByteArray xml; const char *problem; qint64 rows; };
    const Case cases[] = {
        {"a sheet as written",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"m\" xmlns:r=\"r\">"
         "<sheetData><row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"inlineStr\"><is><t>Ş &amp; &lt;x&gt; &quot;&apos;"
         "&#10;&#x130;</t></is></c><c r=\"B1\" s='2'/></row><row r=\"2\"/></sheetData>"
         "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\" /></mergeCells></worksheet >\n",
         "", 2},
        {"rows deeper or shallower are no sheet rows", "<a><row/><b><row><row/></row></b></a>", "", 1},
        {"a mismatched end tag", "<a><b></a></b>", "is not well formed at byte 9 (an end tag", 0},
        {"a lost piece joins two tags", "<a><b x=\"1\"<c/></b></a>", "is not well formed at byte 11 (a broken attribute", 0},
        {"a '<' in a value", "<a x=\"<\"/>", "is not well formed at byte 6 (a '<' in an attribute value", 0},
        {"attributes run together", "<a x=\"1\"y=\"2\"/>", "is not well formed", 0},
        {"a value without quotes", "<a x=1/>", "is not well formed", 0},
        {"an unknown reference", "<a>&nbsp;</a>", "is not well formed at byte 8 (an unknown character reference", 0},
        {"a reference cut", "<a>&am</a>", "is not well formed", 0},
        {"text outside the root", "<a/>x", "is not well formed at byte 4 (text outside the root element", 0},
        {"a second root", "<a/><b/>", "is not well formed at byte 7 (a second root element", 0},
        {"a document type", "<!DOCTYPE a><a/>", "is not well formed at byte 1 (a comment, CDATA section or document type", 0},
        {"cut in a tag", "<a><b x=\"1", "ends cut short after byte 10", 0},
        {"cut before the root closes", "<a><b/>", "ends cut short after byte 7", 0},
        {"nothing", "", "ends cut short after byte 0", 0},
        // A '>' or '/' is plain text inside a value, and a tag ends at the
        // first '>' outside its values.
        {"'>' and '/' inside values", "<a x=\"1>2\" y='>/>'><row z=\"'>\"/><b q='\"' r=\"/>\"></b></a>", "", 0},
        {"a '<' after a '>' in a value", "<a x=\"1>2<\"/>", "is not well formed at byte 9 (a '<' in an attribute value", 0},
        {"cut in a value holding a '>'", "<a><b x=\">", "ends cut short after byte 10", 0},
        {"a reference after a '>' in a value", "<a x=\">&amp;\" y=\"&no;\"/>",
         "is not well formed at byte 20 (an unknown character reference", 0},
        // An end tag is judged by its whole name, not by the open one's.
        {"an end tag naming more than the open element", "<ab><a></ab></a>",
         "is not well formed at byte 11 (an end tag", 0},
        {"an end tag naming less than the open element", "<a><ab></a></ab>",
         "is not well formed at byte 10 (an end tag", 0},
        {"long texts with references", "<a>" + QByteArray(40, 'x') + "&amp;" + QByteArray(40, 'y') + "&bogus;</a>",
         "is not well formed at byte 94 (an unknown character reference", 0},
    };
    const auto judge = [](const Case &c, const std::vector<qsizetype> &cuts, const std::string &how) {
        workbook::XmlScan scan;
        qsizetype at = 0;
        for (const qsizetype cut : cuts) {
            scan.feed(c.xml.constData() + at, cut - at);
            at = cut;
        }
        scan.feed(c.xml.constData() + at, c.xml.size() - at);
        const QString problem = scan.problem();
        if (*c.problem)
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problem))) << how << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.isEmpty()) << how << ": " << problem.toStdString();
        EXPECT_EQ(scan.rows(), c.rows) << how;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype piece : {c.xml.size() + 1, qsizetype(1), qsizetype(3)}) {
            std::vector<qsizetype> cuts;
            for (qsizetype at = piece; at < c.xml.size(); at += piece)
                cuts.push_back(at);
            judge(c, cuts, "pieces of " + std::to_string(piece));
        }
        // Two pieces, cut at every byte: each tag split at each of its
        // places.
        for (qsizetype cut = 0; cut <= c.xml.size(); ++cut)
            judge(c, {cut}, "cut at " + std::to_string(cut));
    }
}

// Under a file size limit (ulimit -f) a workbook that outgrows it fails and
// is told in the system's words once the signal such a write raises is
// ignored, as the program's start-up does; left at its default, the signal
// ends the process in the middle of the save. Each case runs in a child
// process of its own.
TEST(WorkbookDeathTest, ASaveOverTheFileSizeLimitIsToldNotKilled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    const auto save = [&](bool asTheProgramStarts) {
        WorkbookWriter book(path);
        const int s = book.addSheet(QStringLiteral("S"));
        for (int row = 1; row <= 20000; ++row)
            book.writeText(s, row, 1, QStringLiteral("Kişi %1 uzun bir ad soyad").arg(row));
        test::startUnderFileSizeLimit(16 * 1024, asTheProgramStarts);
        const bool saved = book.save();
        std::fprintf(stderr, "%s\n", qPrintable(book.errorString()));
        std::_Exit(saved ? 1 : 0);
    };
    EXPECT_EXIT(save(true), testing::ExitedWithCode(0), std::strerror(EFBIG));
    EXPECT_EXIT(save(false), testing::KilledBySignal(SIGXFSZ), "");
}

TEST(Workbook, AnUnsavedWriterLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.xlsx"));
    {
        WorkbookWriter book(path);
        book.writeNumber(book.addSheet(QStringLiteral("S")), 1, 1, 1);
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Workbook, ConstantMemoryWritesManyRowsInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    constexpr int Rows = 40000;
    {
        WorkbookWriter::Options o;
        o.constantMemory = true;
        o.temporaryFolder = dir.path();
        WorkbookWriter book(path, o);
        const int s = book.addSheet(QStringLiteral("S"));
        book.setColumnStyle(s, 2, CellStyle().withNumberFormat(DateFormat));
        const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
        for (int row = 1; row <= Rows; ++row) {
            ASSERT_TRUE(book.writeNumber(s, row, 1, row));
            ASSERT_TRUE(book.writeDateTime(s, row, 2, base.addSecs(row)));
            ASSERT_TRUE(book.writeText(s, row, 3, QStringLiteral("Kişi %1").arg(row % 100)));
        }
        // Streamed rows cannot be gone back to.
        EXPECT_FALSE(book.writeNumber(s, 10, 1, 1));
        ASSERT_TRUE(book.save()) << book.errorString().toStdString();
    }
    WorkbookReader r;
    ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
    EXPECT_EQ(r.lastRow(0), Rows);
    EXPECT_EQ(r.cell(0, Rows, 1).value, double(Rows));
    EXPECT_EQ(r.dateTime(0, Rows, 2), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(Rows));
    EXPECT_EQ(r.cell(0, Rows, 3).value, QStringLiteral("Kişi 0"));
    EXPECT_EQ(r.cell(0, 10, 1).value, 10.0); // not overwritten by the refused write
}

TEST(WorkbookReader, ReadsCellsAsOtherWritersStoreThem)
{
    const QByteArray shared =
        "<si><t>düz</t></si>"
        "<si><r><t>zen</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">gin </t></r><rPh><t>x</t></rPh></si>";
    const QByteArray rows =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"  // B2 without a reference
        "<c r=\"D2\" t=\"inlineStr\"><is><t>iç</t></is></c><c r=\"E2\" t=\"b\"><v>1</v></c>"
        "<c r=\"F2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"G2\" t=\"str\"><f>A1</f><v>formül</v></c>"
        "<c r=\"H2\"><v>-1.5E3</v></c><c r=\"I2\" s=\"0\"/></row>"
        "<row><c><v>7</v></c></row>"; // row 3, column A, both implied
    // Widths as a spreadsheet stores them: a range over the whole sheet,
    // then one column narrower.
    const QByteArray cols = "<cols><col min=\"1\" max=\"16384\" width=\"12.7109375\" customWidth=\"1\"/>"
                            "<col min=\"3\" max=\"3\" width=\"4.7109375\" customWidth=\"1\"/></cols>";
    WorkbookReader r;
    ASSERT_TRUE(r.load(handMade(rows, shared, cols))) << r.errorString().toStdString();
    EXPECT_EQ(r.columnWidth(0, 1), 12.0);
    EXPECT_EQ(r.columnWidth(0, 3), 4.0);
    EXPECT_EQ(r.columnWidth(0, 16384), 12.0);
    EXPECT_EQ(r.sheetNames(), QStringList{QStringLiteral("Liste")});
    struct Expect { const char *ref; CellType type; QVariant value; };
    const Expect cells[] = {
        {"A2", CellType::Text, QStringLiteral("düz")},
        {"B2", CellType::Text, QStringLiteral("zengin ")},
        {"C2", CellType::Empty, {}},
        {"D2", CellType::Text, QStringLiteral("iç")},
        {"E2", CellType::Boolean, true},
        {"F2", CellType::Error, QStringLiteral("#DIV/0!")},
        {"G2", CellType::Text, QStringLiteral("formül")},
        {"H2", CellType::Number, -1500.0},
        {"I2", CellType::Empty, {}},
        {"A3", CellType::Number, 7.0},
    };
    for (const Expect &e : cells) {
        const WorkbookCell c = r.cell(0, QString::fromLatin1(e.ref));
        EXPECT_EQ(c.type, e.type) << e.ref;
        EXPECT_EQ(c.value, e.value) << e.ref;
    }
    // Without a styles part every cell has the defaults.
    const CellFormat f = r.format(0, QStringLiteral("H2"));
    EXPECT_EQ(f.fontName, QStringLiteral("Calibri"));
    EXPECT_EQ(f.fontSize, 11);
    EXPECT_EQ(f.numberFormat, QStringLiteral("General"));
}

TEST(WorkbookReader, RefusesDamagedWorkbooksAndSaysWhy)
{
    ReportBook b;
    ASSERT_TRUE(b.write());
    const QByteArray good = readAll(b.path);
    struct Case { const char *what; QByteArray bytes; const char *reason; };
    const Case cases[] = {
        {"empty", QByteArray(), "Dosyada çalışma kitabı yok."},
        {"text", QByteArray("ID;Adı\n17;Ali\n"), "Dosya bir Excel çalışma kitabı değil."},
        {"cut zip", good.left(good.size() / 2), "Dosya bir Excel çalışma kitabı değil."},
        {"zip without workbook", zipParts({{QStringLiteral("a.txt"), "x"}}), "Dosyada çalışma kitabı yok."},
        {"missing shared string", handMade("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>",
                                           "<si><t>a</t></si>"),
         "Liste sayfasının A1 hücresi, çalışma kitabında olmayan bir ortak metni gösteriyor."},
        {"shared strings absent", handMade("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
         "Liste sayfasının A1 hücresi, çalışma kitabında olmayan bir ortak metni gösteriyor."},
        {"row outside", handMade("<row r=\"1048577\"><c><v>1</v></c></row>"),
         "Liste sayfasında sayfanın dışında kalan bir hücre var."},
        {"column outside", handMade("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
         "Liste sayfasında sayfanın dışında kalan bir hücre var."},
        {"no number", handMade("<row r=\"1\"><c r=\"A1\"><v>zwölf</v></c></row>"),
         "Liste sayfasının A1 hücresinde sayı olması gerekirken \"zwölf\" var."},
        {"bad XML", handMade("<row r=\"1\"><c r=\"A1\"><v>1</c></row>"), "Dosya bozuk."},
        // No tag of a workbook comes near a megabyte: its attributes would
        // all be held at once.
        {"tag too long", handMade("<row r=\"1\"><c r=\"A1\" x=\"" + QByteArray(2 << 20, 'a') + "\"><v>1</v></c></row>"),
         "Dosya, okunabilecek sınırları aşıyor."},
        {"document type", zipParts({{QStringLiteral("xl/workbook.xml"),
                                     "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><workbook/>"}}),
         "Dosya bozuk."},
    };
    for (const Case &c : cases) {
        WorkbookReader r;
        EXPECT_FALSE(r.load(c.bytes)) << c.what;
        EXPECT_EQ(r.errorString(), QString::fromUtf8(c.reason)) << c.what << ": " << r.errorString().toStdString();
        EXPECT_TRUE(r.sheetNames().isEmpty()) << c.what;
    }
    // A refused load leaves nothing of the workbook read before it.
    WorkbookReader r;
    ASSERT_TRUE(r.load(good));
    EXPECT_FALSE(r.load(good.left(100)));
    EXPECT_TRUE(r.sheetNames().isEmpty());
    EXPECT_EQ(r.cell(0, 1, 1).type, CellType::Empty);
}

TEST(WorkbookReader, CellReferences)
{
    struct Case { const char *ref; bool ok; int row; int column; };
    const Case cases[] = {
        {"A1", true, 1, 1}, {"c1", true, 1, 3}, {"$AA$10", true, 10, 27}, {"XFD1048576", true, 1048576, 16384},
        {"Z9", true, 9, 26}, {"AZ2", true, 2, 52}, {"BA2", true, 2, 53},
        {"XFE1", false, 0, 0}, {"A1048577", false, 0, 0}, {"A0", false, 0, 0}, {"1A", false, 0, 0},
        {"A", false, 0, 0}, {"", false, 0, 0}, {"A1 ", false, 0, 0}, {"AAAAAAAAAAAAAAA1", false, 0, 0},
        {"A99999999999999999999", false, 0, 0},
    };
    for (const Case &c : cases) {
        int row = 0, column = 0;
        EXPECT_EQ(workbook::parseCellReference(QString::fromLatin1(c.ref), row, column), c.ok) << c.ref;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.ref;
            EXPECT_EQ(column, c.column) << c.ref;
            EXPECT_EQ(workbook::cellReference(row, column), QString::fromLatin1(c.ref).toUpper().remove(u'$')) << c.ref;
        }
    }
    CellRange range;
    ASSERT_TRUE(workbook::parseRange(u"A1:F1", range));
    EXPECT_EQ(range, (CellRange{1, 1, 1, 6}));
    EXPECT_EQ(workbook::rangeReference(range), QStringLiteral("A1:F1"));
    EXPECT_FALSE(workbook::parseRange(u"F1:A1", range));
}

TEST(WorkbookReader, DateFormatsAndSerialDays)
{
    struct Format { const char *format; bool date; };
    const Format formats[] = {
        {"dd/mm/yyyy hh:mm:ss", true}, {"mm-dd-yy", true}, {"h:mm AM/PM", true}, {"[h]:mm:ss", true},
        {"[$-41F]d mmmm yyyy", true}, {"General", false}, {"0.00", false}, {"#,##0", false}, {"@", false},
        {"\"days\" 0", false}, {"[Red]0.00", false}, {"0.00;[Red]-0.00 \"d\"", false}, {"0_);(0)", false},
    };
    for (const Format &f : formats)
        EXPECT_EQ(WorkbookReader::isDateFormat(QString::fromLatin1(f.format)), f.date) << f.format;

    struct Serial { double serial; bool from1904; QDateTime when; };
    const Serial serials[] = {
        {1, false, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {59, false, QDateTime(QDate(1900, 2, 28), QTime(0, 0))},
        {61, false, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
        {46096.336909722, false, QDateTime(QDate(2026, 3, 15), QTime(8, 5, 9))},
        {0.5, false, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {0, true, QDateTime(QDate(1904, 1, 1), QTime(0, 0))},
        {0.99999999999, false, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {-1, false, QDateTime()},
        {1e300, false, QDateTime()},
    };
    for (const Serial &s : serials)
        EXPECT_EQ(WorkbookReader::fromSerial(s.serial, s.from1904), s.when) << s.serial;
}

// What an import reads of a workbook, the same from an .xlsx the writer made
// (shared strings, and inline strings in constant-memory mode) and from a
// small .xls (made by fixtures/make_workbook_xls.py): the first sheet of
// several, numbers, texts, a text holding nothing, a blank cell, a date and a
// far row.
TEST(WorkbookReader, FirstSheetReadsAlikeFromXlsxAndXls)
{
    QTemporaryDir dir;
    const auto writeXlsx = [&](const QString &name, bool constantMemory) {
        const QString path = dir.filePath(name);
        WorkbookWriter::Options options;
        options.constantMemory = constantMemory;
        WorkbookWriter w(path, options);
        const int first = w.addSheet(QStringLiteral("Kişiler"));
        const int second = w.addSheet(QStringLiteral("Diğer"));
        w.writeText(first, 1, 1, QStringLiteral("ID"));
        w.writeText(first, 1, 2, QStringLiteral("Adı"));
        w.writeNumber(first, 2, 1, 12);
        w.writeText(first, 2, 2, QStringLiteral("Ayşe"));
        w.writeNumber(first, 2, 3, 2.5);
        w.writeNumber(first, 3, 1, 13);
        w.writeText(first, 3, 2, QString());
        w.writeEmpty(first, 3, 3, CellStyle().withNumberFormat(QStringLiteral("0.00")));
        w.writeDateTime(first, 4, 1, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                        CellStyle().withNumberFormat(QStringLiteral("dd.mm.yyyy")));
        w.writeNumber(first, 40000, 1, 40000);
        w.writeText(second, 1, 1, QStringLiteral("ikinci"));
        EXPECT_TRUE(w.save()) << w.errorString().toStdString();
        return path;
    };
    const QString paths[] = {writeXlsx(QStringLiteral("shared.xlsx"), false),
                             writeXlsx(QStringLiteral("inline.xlsx"), true),
                             QStringLiteral(VT_WORKBOOK_FIXTURES "/workbook.xls")};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        WorkbookReader r;
        ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
        EXPECT_EQ(r.sheetNames(), (QStringList{QStringLiteral("Kişiler"), QStringLiteral("Diğer")}));
        EXPECT_EQ(r.lastRow(0), 40000);
        EXPECT_EQ(r.cell(0, 1, 1).value.toString(), QStringLiteral("ID"));
        EXPECT_EQ(r.cell(0, 1, 2).value.toString(), QStringLiteral("Adı"));
        EXPECT_EQ(r.cell(0, 2, 1).type, CellType::Number);
        EXPECT_EQ(r.cell(0, 2, 1).value.toDouble(), 12);
        EXPECT_EQ(r.cell(0, 2, 2).value.toString(), QStringLiteral("Ayşe"));
        EXPECT_EQ(r.cell(0, 2, 3).value.toDouble(), 2.5);
        // A text holding nothing reads as "" (or as nothing): never as a value.
        EXPECT_TRUE(r.cell(0, 3, 2).value.toString().isEmpty());
        EXPECT_EQ(r.cell(0, 3, 3).type, CellType::Empty);
        EXPECT_EQ(r.cell(0, 5, 1).type, CellType::Empty);
        EXPECT_EQ(r.dateTime(0, 4, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        EXPECT_EQ(r.cell(0, 40000, 1).value.toDouble(), 40000);
        EXPECT_EQ(r.cell(1, 1, 1).value.toString(), QStringLiteral("ikinci"));
    }
}

TEST(WorkbookReader, OpenRefusesWhatIsNoWorkbook)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID;Kart ID\n1;100\n");
    f.close();
    // An OLE2 header with nothing sound behind it.
    const QString fakeXls = dir.filePath(QStringLiteral("cut.xls"));
    QFile g(fakeXls);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    g.close();
    for (const QString &path : {text, fakeXls, dir.filePath(QStringLiteral("missing.xlsx"))}) {
        SCOPED_TRACE(path.toStdString());
        WorkbookReader r;
        EXPECT_FALSE(r.open(path));
        EXPECT_FALSE(r.errorString().isEmpty());
        EXPECT_TRUE(r.sheetNames().isEmpty());
    }
}

// A workbook as spreadsheets write it beyond what our writer makes (made by
// fixtures/make_formula_xls.py, and the same by hand as .xlsx): a chart
// sheet before the first worksheet, formula cells read as the results saved
// with them, an empty saved result read as an empty cell, and (in the .xls)
// a shared text split over two records in the middle.
TEST(WorkbookReader, FormulaResultsAndAChartSheetFirstReadAlikeFromXlsAndXlsx)
{
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Grafik\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Kişiler\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
        "Target=\"chartsheets/sheet1.xml\"/></Relationships>";
    const QByteArray styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/></numFmts>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ID</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><f>6*2</f><v>12</v></c><c r=\"B2\" t=\"str\"><f>\"Ayşe \"&amp;\"Yılmaz\"</f>"
        "<v>Ayşe Yılmaz</v></c><c r=\"C2\"><f>3+4</f><v>7</v></c><c r=\"D2\" t=\"b\"><f>1=1</f><v>1</v></c>"
        "<c r=\"E2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"F2\" t=\"str\"><f>\"\"</f><v></v></c>"
        "<c r=\"G2\" s=\"1\"><f>DATE(2024,3,1)</f><v>45352</v></c></row>"
        "<row r=\"5\"><c r=\"A5\"><f>16</f><v>16</v></c><c r=\"B5\"><f>X1</f><v></v></c></row>";
    const QByteArray xlsx = zipParts({{QStringLiteral("xl/workbook.xml"), workbook},
                                      {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                      {QStringLiteral("xl/styles.xml"), styles},
                                      {QStringLiteral("xl/chartsheets/sheet1.xml"), "<chartsheet/>"},
                                      {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}});
    const QByteArray xls = readAll(QStringLiteral(VT_WORKBOOK_FIXTURES "/formulas.xls"));
    ASSERT_FALSE(xls.isEmpty());
    for (const auto &[what, bytes] : {std::pair{"xlsx", xlsx}, std::pair{"xls", xls}}) {
        SCOPED_TRACE(what);
        WorkbookReader r;
        ASSERT_TRUE(r.load(bytes)) << r.errorString().toStdString();
        EXPECT_EQ(r.sheetNames(), (QStringList{QStringLiteral("Grafik"), QStringLiteral("Kişiler")}));
        EXPECT_FALSE(r.isWorksheet(0));
        EXPECT_EQ(r.firstWorksheet(), 1);
        EXPECT_EQ(r.lastRow(0), 0);
        struct Expect { const char *ref; CellType type; QVariant value; };
        const Expect cells[] = {
            {"A1", CellType::Text, QStringLiteral("ID")},
            {"A2", CellType::Number, 12.0},
            {"B2", CellType::Text, QStringLiteral("Ayşe Yılmaz")},
            {"C2", CellType::Number, 7.0},
            {"D2", CellType::Boolean, true},
            {"E2", CellType::Error, QStringLiteral("#DIV/0!")},
            {"F2", CellType::Empty, {}},
            {"A5", CellType::Number, 16.0},
            {"B5", CellType::Empty, {}},
        };
        for (const Expect &e : cells) {
            const WorkbookCell c = r.cell(1, QString::fromLatin1(e.ref));
            EXPECT_EQ(c.type, e.type) << e.ref;
            EXPECT_EQ(c.value, e.value) << e.ref;
        }
        EXPECT_EQ(r.dateTime(1, 2, 7), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    }
    // The .xls's plain cells: a whole number packed small, a text, a
    // fraction, a no, two numbers in one record, and the split shared text.
    WorkbookReader r;
    ASSERT_TRUE(r.load(xls));
    struct Expect { const char *ref; CellType type; QVariant value; };
    const Expect plain[] = {
        {"A3", CellType::Number, 13.0},
        {"B3", CellType::Text, QStringLiteral("Ali")},
        {"C3", CellType::Number, 2.5},
        {"D3", CellType::Boolean, false},
        {"A4", CellType::Number, 14.0},
        {"B4", CellType::Number, 15.5},
        {"C4", CellType::Text, QStringLiteral("Şirket ") + QString(90, u'x') + QStringLiteral(" sonu")},
    };
    for (const Expect &e : plain) {
        const WorkbookCell c = r.cell(1, QString::fromLatin1(e.ref));
        EXPECT_EQ(c.type, e.type) << e.ref;
        EXPECT_EQ(c.value, e.value) << e.ref;
    }
}

// A saved result that cannot be read refuses the workbook with the sheet and
// the cell named: it never reads as an empty cell. So do .xls files damaged
// where a reader could be led outside what it holds.
TEST(WorkbookReader, RefusesAnXlsWhoseSavedResultOrStructureIsDamaged)
{
    const QByteArray good = readAll(QStringLiteral(VT_WORKBOOK_FIXTURES "/formulas.xls"));
    ASSERT_FALSE(good.isEmpty());
    const auto patched = [&](int at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const auto le32 = [](quint32 v) {
        return QByteArray(reinterpret_cast<const char *>(&v), 4);
    };
    struct Case { const char *what; QByteArray bytes; const char *reason; };
    const Case cases[] = {
        {"text result missing", readAll(QStringLiteral(VT_WORKBOOK_FIXTURES "/lost-result.xls")),
         "Kişiler sayfasının B2 hücresindeki formülün kaydedilmiş sonucu okunamıyor."},
        {"cut in the stream", good.left(2000), "Dosya eksik, sonu kesilmiş."},
        {"header only", good.left(512), "Dosya eksik, sonu kesilmiş."},
        {"sector size", patched(0x1E, QByteArray("\x10\x00", 2)), "Dosya bozuk."},
        {"table larger than the file", patched(0x2C, le32(0x7FFFFFFF)), "Dosya eksik, sonu kesilmiş."},
        {"directory outside", patched(0x30, le32(5000)), "Dosya bozuk."},
        // The allocation table's entry for the directory's sector points
        // back to it: a chain without end.
        {"chain loop", patched(512 + 4, le32(1)), "Dosya bozuk."},
    };
    for (const Case &c : cases) {
        WorkbookReader r;
        EXPECT_FALSE(r.load(c.bytes)) << c.what;
        EXPECT_EQ(r.errorString(), QString::fromUtf8(c.reason)) << c.what << ": " << r.errorString().toStdString();
        EXPECT_TRUE(r.sheetNames().isEmpty()) << c.what;
    }
}

// A stop set while a workbook is read ends the reading as refused.
TEST(WorkbookReader, AStopEndsTheReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    {
        WorkbookWriter::Options options;
        options.constantMemory = true;
        WorkbookWriter w(path, options);
        const int sheet = w.addSheet(QStringLiteral("Sayfa1"));
        for (int row = 1; row <= 20000; ++row)
            w.writeNumber(sheet, row, 1, row);
        ASSERT_TRUE(w.save());
    }
    const std::atomic<bool> stop{true};
    WorkbookReader r;
    EXPECT_FALSE(r.open(path, &stop));
    EXPECT_EQ(r.errorString(), QStringLiteral("Okuma durduruldu."));
    EXPECT_TRUE(r.sheetNames().isEmpty());
    const QByteArray xls = readAll(QStringLiteral(VT_WORKBOOK_FIXTURES "/formulas.xls"));
    EXPECT_TRUE(r.load(xls, nullptr));
}

// The workbook stream is the root storage's own: one of the same name inside
// another storage (an embedded object's) is not the file's workbook, even
// when the directory lists it first.
TEST(WorkbookReader, XlsWorkbookIsTheRootStoragesOwnStream)
{
    const QByteArray embedded = biffStream(true, {{"Gomulu", numberCell(1, 1, 99)}});
    const QByteArray own = biffStream(true, {{"Kisiler", numberCell(1, 1, 17)}});
    CfEntry root{QStringLiteral("Root Entry"), 5};
    root.child = 1;
    // 1 ObjectPool (a storage) whose child 2 is a Workbook; 3 the root's.
    CfEntry pool{QStringLiteral("ObjectPool"), 1};
    pool.child = 2;
    pool.right = 3;
    const CfEntry inner{QStringLiteral("Workbook"), 2, NoEntry, NoEntry, NoEntry, embedded};
    const CfEntry outer{QStringLiteral("Workbook"), 2, NoEntry, NoEntry, NoEntry, own};
    CfEntry alone = pool;
    alone.right = NoEntry;
    CfEntry looped = pool;
    looped.right = 1; // a sibling link back to itself

    struct Case { const char *what; QByteArray file; const char *name; double value; const char *reason; };
    const Case cases[] = {
        {"both", compoundFile({root, pool, inner, outer}), "Kisiler", 17, nullptr},
        {"embedded only", compoundFile({root, alone, inner}), nullptr, 0, "Dosyada çalışma kitabı yok."},
        {"links in a loop", compoundFile({root, looped, inner}), nullptr, 0, "Dosyada çalışma kitabı yok."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WorkbookReader r;
        const bool loaded = r.load(c.file);
        if (c.reason) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(r.errorString(), QString::fromUtf8(c.reason));
            continue;
        }
        ASSERT_TRUE(loaded) << r.errorString().toStdString();
        EXPECT_EQ(r.sheetNames(), QStringList{QString::fromLatin1(c.name)});
        EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(c.value));
    }
}

// A dialog sheet is listed as a worksheet and told apart by a flag inside
// it: it is not a worksheet, whatever cells it holds.
TEST(WorkbookReader, XlsDialogSheetIsNoWorksheet)
{
    const QByteArray dialogFlag = record(0x0081, le16(0x0010));
    const QByteArray usualFlags = record(0x0081, le16(0x04C1)); // what a worksheet holds
    const BiffSheet dialog{"Pencere", dialogFlag + numberCell(1, 1, 5)};
    const BiffSheet worksheet{"Kisiler", usualFlags + numberCell(2, 1, 17)};
    for (const bool biff8 : {true, false}) {
        SCOPED_TRACE(biff8 ? "BIFF8" : "BIFF5");
        WorkbookReader r;
        const QString streamName = biff8 ? QStringLiteral("Workbook") : QStringLiteral("Book");
        ASSERT_TRUE(r.load(xlsFile(biffStream(biff8, {dialog, worksheet}), streamName)))
            << r.errorString().toStdString();
        EXPECT_FALSE(r.isWorksheet(0));
        EXPECT_EQ(r.lastRow(0), 0);
        EXPECT_EQ(r.firstWorksheet(), 1);
        EXPECT_EQ(r.cell(1, 2, 1).value, QVariant(17.0));

        WorkbookReader onlyDialog;
        ASSERT_TRUE(onlyDialog.load(xlsFile(biffStream(biff8, {dialog}), streamName)));
        EXPECT_EQ(onlyDialog.firstWorksheet(), -1);
    }
}

// A file may name the same records under many sheet names: they are read
// once (65,535 names of a sheet of 250,000 records would otherwise be read
// 65,535 times), each name holding the same cells. Sheets that run into
// each other's records cannot all be read without reading the stream over
// and over: the file is refused as damaged.
TEST(WorkbookReader, XlsSheetRecordsAreReadOnceWhateverNamesThem)
{
    // Records a reader walks past one by one.
    QByteArray filler;
    for (int i = 0; i < 250'000; ++i)
        filler += record(0x0099, {});
    QList<BiffSheet> sheets{{"S1", numberCell(1, 1, 17) + filler}};
    for (int i = 2; i <= 65535; ++i)
        sheets.append({"S" + QByteArray::number(i), {}, 0, 0});
    WorkbookReader r;
    ASSERT_TRUE(r.load(xlsFile(biffStream(true, sheets)))) << r.errorString().toStdString();
    EXPECT_EQ(r.sheetNames().size(), 65535);
    for (const int s : {0, 1, 65534}) {
        EXPECT_TRUE(r.isWorksheet(s)) << s;
        EXPECT_EQ(r.cell(s, 1, 1).value, QVariant(17.0)) << s;
        EXPECT_EQ(r.lastRow(s), 1) << s;
    }

    // Sheets that begin inside one another: 300 names, each at one of the
    // 300 nested beginnings of one sheet.
    const QByteArray sheetBof = bof(true, 0x0010);
    QByteArray nested = sheetBof.repeated(300) + record(0x000A, {}).repeated(300);
    QList<BiffSheet> named{{"N0", nested}};
    for (int i = 1; i < 300; ++i)
        named.append({"N" + QByteArray::number(i), {}, 0, 0});
    QByteArray stream = biffStream(true, named);
    int bound = 0;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (type == 0x000A)
            break; // the end of the globals
        if (type == 0x0085) {
            const quint32 first = qFromLittleEndian<quint32>(stream.constData() + at + 4);
            qToLittleEndian(quint32(first + bound * sheetBof.size()), stream.data() + at + 4);
            ++bound;
        }
        at += 4 + size;
    }
    ASSERT_EQ(bound, 300);
    WorkbookReader overlapping;
    EXPECT_FALSE(overlapping.load(xlsFile(stream)));
    EXPECT_EQ(overlapping.errorString(), QStringLiteral("Dosya bozuk."));
}

// Excel 5/95 stores text as bytes of the workbook's code page, which a
// record names; without one the file is Western European (1252).
TEST(WorkbookReader, Excel95TextReadsInTheWorkbooksCodePage)
{
    struct Case { int page; QByteArray bytes; QString text; };
    const Case cases[] = {
        {1251, "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2", QStringLiteral("Иван Петров")},
        {1252, "\x80 \x93\x91x\x92\x94", QStringLiteral("€ “‘x’”")},
        {0, "\x80 \xE9", QStringLiteral("€ é")}, // no code page record
        {1254, "\xDE\xFCkr\xFC \xC7" "a\xF0layan", QStringLiteral("Şükrü Çağlayan")},
        {1250, "\x8A\xED\xF8ka \xB9", QStringLiteral("Šířka ą")},
        {1253, "\xC1\xE8\xDE\xED\xE1", QStringLiteral("Αθήνα")},
        {1257, "\xD0\xE8", QStringLiteral("Šč")},
        {874, "\xA1\xD2", QStringLiteral("กา")},
        {10000, "\x8A\xDB", QStringLiteral("ä€")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QByteArray globals = c.page ? record(0x0042, le16(quint16(c.page))) : QByteArray();
        const QByteArray stream = biffStream(false, {{c.bytes, labelCell(false, 1, 1, c.bytes)}}, globals);
        WorkbookReader r;
        ASSERT_TRUE(r.load(xlsFile(stream, QStringLiteral("Book")))) << r.errorString().toStdString();
        EXPECT_EQ(r.sheetNames(), QStringList{c.text});
        EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(c.text));
    }
}

// A text longer than the reader keeps reads as its first characters and
// says it was cut, however the part writes it; the cells after it read as
// they are. Each long text here is far longer than the bytes the reader lets
// through to its XML reader.
TEST(WorkbookReader, ALongTextKeepsItsFirstCharactersAndSaysItWasCut)
{
    const auto times = [](const QByteArray &text, int n) { return text.repeated(n); };
    const QByteArray shared = "<si><t>" + times("a", 20000) + "</t></si>"
                              "<si><r><t>abc</t></r><r><t>" + times("\xC3\xA9", 20000) + "</t></r></si>"
                              "<si><t>0123456789</t></si>";
    const QByteArray rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>" + times("&amp;", 5000) + "</t></is></c>"
        "<c r=\"E1\" t=\"str\"><f>X</f><v><![CDATA[" + times("b", 20000) + "]]></v></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>" + times("cc<!-- x -->", 3000) + "</t></is></c>"
        "<c r=\"G1\" t=\"inlineStr\"><is><t>a" + times("\xF0\x9F\x98\x80", 5000) + "</t></is></c>"
        "<c r=\"H1\"><v>5</v><!--" + times("z", 20000) + "--></c>"
        "<c r=\"I1\" t=\"inlineStr\"><is><t>" + times("<![CDATA[d]]>", 3000) + "</t></is></c>"
        "<c r=\"J1\"><v>7</v></c></row>";
    const QByteArray book = handMade(rows, shared);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Expect { const char *ref; QVariant value; bool cut; };
    const Expect cells[] = {
        {"A1", QString(10, u'a'), true},
        {"B1", QStringLiteral("abc") + QString(7, u'é'), true},
        {"C1", QStringLiteral("0123456789"), false},
        {"D1", QString(10, u'&'), true},
        {"E1", QString(10, u'b'), true},
        {"F1", QString(10, u'c'), true},
        {"G1", QStringLiteral("a") + emoji.repeated(9), true}, // ten characters, no half of one
        {"H1", 5.0, false},
        {"I1", QString(10, u'd'), true},
        {"J1", 7.0, false},
    };
    // The same parts in UTF-16, as the format allows: little-endian with a
    // byte-order mark, big-endian without.
    const auto utf16 = [](QByteArray xml, bool bigEndian) {
        xml.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
        const QString text = QString::fromUtf8(xml);
        QByteArray bytes = bigEndian ? QByteArray() : QByteArray("\xFF\xFE", 2);
        for (const QChar ch : text) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
        }
        return bytes;
    };
    const QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>";
    struct Book { const char *what; QByteArray bytes; };
    const Book books[] = {
        {"UTF-8", book},
        {"UTF-16", zipParts({{QStringLiteral("xl/workbook.xml"), Workbook1},
                             {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
                             {QStringLiteral("xl/worksheets/sheet1.xml"), utf16(sheetXml(rows), false)},
                             {QStringLiteral("xl/sharedStrings.xml"), utf16(sst, true)}})},
    };
    for (const Book &b : books) {
        SCOPED_TRACE(b.what);
        WorkbookReader r;
        r.setTextLimit(10);
        ASSERT_TRUE(r.load(b.bytes)) << r.errorString().toStdString();
        for (const Expect &e : cells) {
            const WorkbookCell c = r.cell(0, QString::fromLatin1(e.ref));
            EXPECT_EQ(c.value, e.value) << e.ref;
            EXPECT_EQ(c.cut, e.cut) << e.ref;
        }
    }
    // With the limit of a cell, the same texts read whole.
    WorkbookReader whole;
    ASSERT_TRUE(whole.load(book)) << whole.errorString().toStdString();
    EXPECT_EQ(whole.cell(0, QStringLiteral("A1")).value, QVariant(QString(20000, u'a')));
    EXPECT_EQ(whole.cell(0, QStringLiteral("F1")).value, QVariant(QString(6000, u'c')));
    EXPECT_FALSE(whole.cell(0, QStringLiteral("A1")).cut);
}

// A workbook of a few hundred kilobytes can hold a part that inflates to
// 200 MB: reading it costs what is kept of it (the kernel's high-water mark
// over the resident memory before, reset through /proc/self/clear_refs),
// and a stop ends the reading inside a part.
TEST(WorkbookReader, AHugePartCostsWhatIsKeptAndAStopEndsItsReading)
{
    constexpr qint64 Huge = 200'000'000;
    const QByteArray sheetHead = sheetXml("").chopped(QByteArray("</sheetData></worksheet>").size());
    test::LongPart sharedText{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", 'x', Huge,
                        "</t></si></sst>"};
    test::LongPart inlineText{sheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>", 'x', Huge,
                        "</t></is></c><c r=\"B1\"><v>7</v></c></row></sheetData></worksheet>"};
    struct Case { const char *what; QByteArray file; };
    const Case cases[] = {
        {"shared string", bookWithLongPart({{QStringLiteral("xl/worksheets/sheet1.xml"),
                                            sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                     "<c r=\"B1\"><v>7</v></c></row>")}},
                                          QStringLiteral("xl/sharedStrings.xml"), sharedText)},
        {"sheet", bookWithLongPart({}, QStringLiteral("xl/worksheets/sheet1.xml"), inlineText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.isEmpty());
        ASSERT_LT(c.file.size(), 1'000'000);
        PeakMemory peak;
        const bool measured = peak.reset();
        WorkbookReader r;
        r.setTextLimit(50);
        ASSERT_TRUE(r.load(c.file)) << r.errorString().toStdString();
        EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(QString(50, u'x')));
        EXPECT_TRUE(r.cell(0, 1, 1).cut);
        EXPECT_EQ(r.cell(0, 1, 2).value, QVariant(7.0));
        if (measured) {
            EXPECT_LT(peak.growth(), 64 * 1024 * 1024);
        }
    }

    // A stop ends the reading inside the part under way, not only between
    // sheets: this workbook has no worksheet to read, only its parts.
    const QByteArray chartWorkbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Grafik\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray chartRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
        "Target=\"chartsheets/sheet1.xml\"/></Relationships>";
    test::LongPart chartShared = sharedText;
    chartShared.count = 20'000'000;
    const QByteArray chartOnly = test::zipWithLongPart({{QStringLiteral("xl/workbook.xml"), chartWorkbook},
                                                        {QStringLiteral("xl/_rels/workbook.xml.rels"), chartRels},
                                                        {QStringLiteral("xl/chartsheets/sheet1.xml"), "<chartsheet/>"}},
                                                       QStringLiteral("xl/sharedStrings.xml"), chartShared);
    const std::atomic<bool> stop{true};
    WorkbookReader stopped;
    EXPECT_FALSE(stopped.load(chartOnly, &stop));
    EXPECT_EQ(stopped.errorString(), QStringLiteral("Okuma durduruldu."));
    WorkbookReader unstopped;
    EXPECT_TRUE(unstopped.load(chartOnly)) << unstopped.errorString().toStdString();
    EXPECT_EQ(unstopped.firstWorksheet(), -1);
}

namespace {

// A workbook of less than a megabyte refused as damaged at the cost of a
// few blocks: what reading it took stays under 32 MB.
void expectDamagedAtLittleCost(const QByteArray &file)
{
    ASSERT_FALSE(file.isEmpty());
    ASSERT_LT(file.size(), 1'000'000);
    PeakMemory peak;
    const bool measured = peak.reset();
    WorkbookReader r;
    EXPECT_FALSE(r.load(file));
    EXPECT_EQ(r.errorString(), QStringLiteral("Dosya bozuk."));
    EXPECT_TRUE(r.sheetNames().isEmpty());
    if (measured) {
        EXPECT_LT(peak.growth(), 32 * 1024 * 1024);
    }
}

} // namespace

// A part that only opens elements, millions deep, in a workbook of some
// kilobytes: the XML reader would keep every open element. It is refused as
// damaged once it is nested deeper than any part needs, at the cost of a
// few blocks; nesting a sheet's extensions do use still reads.
TEST(WorkbookReader, APartNestedDeeperThanAnyWorkbookNeedsIsDamaged)
{
    const QByteArray sheetHead = sheetXml("").chopped(QByteArray("</sheetData></worksheet>").size());
    const QByteArray sstHead = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si>";
    const QByteArray okSheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
    constexpr qint64 Deep = 10'000'000;
    const auto deep = [](const QByteArray &head) { return test::LongPart{head, 0, Deep, {}, "<a>"}; };
    const auto nested = [](int levels) {
        return QByteArray("<extLst><ext uri=\"x\">") + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels)
               + "</ext></extLst>";
    };
    struct Case { const char *what; QString longName; test::LongPart part; std::map<QString, QByteArray> others; };
    Case cases[] = {
        {"sheet", QStringLiteral("xl/worksheets/sheet1.xml"), deep(sheetHead + "<row r=\"1\">"), {}},
        {"shared strings", QStringLiteral("xl/sharedStrings.xml"), deep(sstHead),
         {{QStringLiteral("xl/worksheets/sheet1.xml"), okSheet}}},
        {"styles", QStringLiteral("xl/styles.xml"), deep("<styleSheet>"),
         {{QStringLiteral("xl/worksheets/sheet1.xml"), okSheet}}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = bookWithLongPart(c.others, c.longName, c.part);
        expectDamagedAtLittleCost(file);
    }

    // Forty levels inside an extension list, past the seven a cell's text
    // lies at, are still a workbook.
    WorkbookReader r;
    ASSERT_TRUE(r.load(handMade("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>", {}, nested(40))))
        << r.errorString().toStdString();
    EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(7.0));
    EXPECT_FALSE(r.load(handMade("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>", {}, nested(70))));
    EXPECT_EQ(r.errorString(), QStringLiteral("Dosya bozuk."));
}

// A document type declaration has no place in a workbook, and the XML
// reader would keep each of its declarations whole (entity values of a
// megabyte, by the hundred, from a file of some hundred kilobytes) before
// it refused them. A declaration of any kind, in any part, is refused as
// damaged as soon as it opens, at the cost of a few blocks as a part nested
// too deep is; comments of the same size before the root still read.
TEST(WorkbookReader, ADeclarationInAnyPartIsDamagedAsItOpens)
{
    const auto withoutXmlDeclaration = [](const QByteArray &xml) {
        return xml.startsWith("<?xml") ? xml.mid(xml.indexOf("?>") + 2) : xml;
    };
    const std::map<QString, QByteArray> book{
        {QStringLiteral("xl/workbook.xml"), Workbook1},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")}};
    const QByteArray value(1'000'000, 'x');
    const struct
    {
        const char *what;
        QByteArray head;    // after the XML declaration
        QByteArray repeated; // a megabyte, 32 times
        QByteArray beforeRoot;
        bool reads;
    } kinds[] = {
        {"entity declarations", "<!DOCTYPE r [", "<!ENTITY e \"" + value + "\">", "]>", false},
        {"attribute defaults", "<!DOCTYPE r [", "<!ATTLIST r a CDATA \"" + value + "\">", "]>", false},
        {"parameter entities", "<!DOCTYPE r [", "<!ENTITY % p \"" + value + "\">", "]>", false},
        {"comments", "", "<!--" + value + "-->", "", true},
    };
    for (const auto &kind : kinds) {
        for (const auto &[partName, partBytes] : book) {
            SCOPED_TRACE(std::string(kind.what) + " in " + partName.toStdString());
            std::map<QString, QByteArray> others = book;
            others.erase(partName);
            test::LongPart part{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kind.head, 0, 32,
                                kind.beforeRoot + withoutXmlDeclaration(partBytes), kind.repeated};
            const QByteArray file = test::zipWithLongPart(others, partName, part);
            ASSERT_FALSE(file.isEmpty());
            ASSERT_LT(file.size(), 1'000'000);
            PeakMemory peak;
            const bool measured = peak.reset();
            WorkbookReader r;
            // What the reader keeps of a comment follows the text limit:
            // a small one keeps the comments' cost from hiding a
            // declaration's.
            r.setTextLimit(50);
            EXPECT_EQ(r.load(file), kind.reads) << r.errorString().toStdString();
            if (kind.reads) {
                EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(7.0));
            } else {
                EXPECT_EQ(r.errorString(), QStringLiteral("Dosya bozuk."));
                EXPECT_TRUE(r.sheetNames().isEmpty());
            }
            if (measured) {
                EXPECT_LT(peak.growth(), 32 * 1024 * 1024);
            }
        }
    }
}

namespace {

// ASCII markup in UTF-7: letters, digits and a few marks as they are, every
// other character (the markup's "<", ">", "=", quotes) in base64 between
// "+" and "-".
QByteArray utf7(const QByteArray &ascii)
{
    static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    for (const char c : ascii) {
        if (std::isalnum(quint8(c)) || std::strchr(" '(),-./:?", c)) {
            out += c;
            continue;
        }
        const quint32 bits = quint32(quint8(c)) << 2; // 16 bits, padded to 18
        out += '+';
        out += base64[(bits >> 12) & 63];
        out += base64[(bits >> 6) & 63];
        out += base64[bits & 63];
        out += '-';
    }
    return out;
}

// ASCII markup in EBCDIC (code page 037).
QByteArray ebcdic(const QByteArray &ascii)
{
    static const std::map<char, char> marks = {
        {' ', '\x40'}, {'.', '\x4B'}, {'<', '\x4C'}, {'-', '\x60'}, {'/', '\x61'}, {'_', '\x6D'}, {'>', '\x6E'},
        {'?', '\x6F'}, {':', '\x7A'}, {'=', '\x7E'}, {'"', '\x7F'}, {'\'', '\x7D'}};
    QByteArray out;
    for (const char c : ascii) {
        const auto within = [c](char first, char last, int to) { return c >= first && c <= last ? to + (c - first) : -1; };
        int b = -1;
        for (const int candidate : {within('a', 'i', 0x81), within('j', 'r', 0x91), within('s', 'z', 0xA2),
                                    within('A', 'I', 0xC1), within('J', 'R', 0xD1), within('S', 'Z', 0xE2),
                                    within('0', '9', 0xF0)})
            b = candidate >= 0 ? candidate : b;
        if (b < 0) {
            const auto it = marks.find(c);
            b = it == marks.end() ? 0x6F : quint8(it->second);
        }
        out += char(b);
    }
    return out;
}

// Text in UTF-16 or UTF-32, either byte order, with or without a
// byte-order mark.
QByteArray wide(const QByteArray &utf8, int width, bool bigEndian, bool mark)
{
    QList<uint> points = QString::fromUtf8(utf8).toUcs4();
    if (mark)
        points.prepend(0xFEFF);
    QByteArray out;
    for (const uint p : points) {
        QByteArray unit;
        if (width == 4 || p < 0x10000) {
            for (int i = 0; i < width; ++i)
                unit += char((p >> (8 * i)) & 0xFF);
        } else {
            const uint v = p - 0x10000;
            for (const uint half : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)})
                unit += char(half & 0xFF) + QByteArray(1, char(half >> 8));
        }
        if (bigEndian) {
            for (qsizetype i = 0; i < unit.size(); i += width)
                std::reverse(unit.begin() + i, unit.begin() + i + width);
        }
        out += unit;
    }
    return out;
}

QByteArray declared(const QByteArray &encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

} // namespace

// The XML reader decodes whatever encoding a part's declaration names, and
// markup in UTF-7 or EBCDIC has none of the bytes the depth bound and the
// refusal of declarations look for: a part of nothing but opening tags (a
// million here) would cost gigabytes from a file of kilobytes. A workbook part, a sheet
// or the shared strings declared in either is damaged before any element
// is read, at the cost of a few blocks as a part nested too deep in UTF-8.
TEST(WorkbookReader, APartDeclaredInAnotherEncodingIsDamagedBeforeItIsRead)
{
    ASSERT_TRUE(QStringDecoder("UTF-7").isValid()) << "the XML reader would not decode this part";
    ASSERT_TRUE(QStringDecoder("IBM037").isValid()) << "the XML reader would not decode this part";
    const QByteArray sheetHead = sheetXml("").chopped(QByteArray("</sheetData></worksheet>").size());
    const QByteArray workbookHead =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    const QByteArray okSheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
    const QByteArray withoutDeclaration = sheetHead.mid(sheetHead.indexOf("?>") + 2);
    struct Part { const char *what; QString name; QByteArray head; };
    const Part parts[] = {
        {"workbook part", QStringLiteral("xl/workbook.xml"), workbookHead + "<sheets>"},
        {"sheet", QStringLiteral("xl/worksheets/sheet1.xml"), withoutDeclaration + "<row r=\"1\">"},
        {"shared strings", QStringLiteral("xl/sharedStrings.xml"),
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si>"},
    };
    // In UTF-7 a "<" may stand as itself too: an empty element between the
    // hidden ones ends each text before the part's filter would cut it.
    struct Encoding { const char *name; QByteArray (*encode)(const QByteArray &); QByteArray between; };
    const Encoding encodings[] = {{"UTF-7", utf7, "<b/>"}, {"IBM037", ebcdic, {}}};
    for (const Encoding &e : encodings) {
        for (const Part &p : parts) {
            SCOPED_TRACE(std::string(p.what) + " in " + e.name);
            std::map<QString, QByteArray> others{{QStringLiteral("xl/workbook.xml"), Workbook1},
                                                 {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
                                                 {QStringLiteral("xl/worksheets/sheet1.xml"), okSheet}};
            others.erase(p.name);
            test::LongPart part{declared(e.name) + e.encode(p.head), 0, 10'000, {},
                                e.encode("<a>").repeated(100) + e.between};
            expectDamagedAtLittleCost(test::zipWithLongPart(others, p.name, part));
        }
    }
}

// A part is UTF-8 (also with no declaration, and with a byte-order mark)
// or UTF-16 (told by its first bytes), its declaration naming the same
// encoding in any letter case. A part that names another (a sheet written
// wholly in UTF-7 reads as a sheet to the XML reader), names none of the
// encodings its bytes are in, or is in UTF-32 is damaged; so is a second
// declaration, which the XML reader must not take as the part's.
TEST(WorkbookReader, APartReadsInUtf8OrUtf16AsItsDeclarationSays)
{
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Işık ğüşöç \xF0\x9F\x98\x80</t></is></c>"
                            "<c r=\"B1\"><v>7</v></c></row>";
    const QByteArray body = sheetXml(rows).mid(sheetXml(rows).indexOf("?>") + 2);
    const QByteArray workbookBody = Workbook1.mid(Workbook1.indexOf("?>") + 2);
    const QByteArray bom = "\xEF\xBB\xBF";
    const auto utf16 = [](const QByteArray &xml, bool bigEndian, bool mark) { return wide(xml, 2, bigEndian, mark); };
    struct Case
    {
        const char *what;
        std::function<QByteArray(const QByteArray &)> part; // from the part without its declaration
        bool reads;
    };
    const Case cases[] = {
        {"UTF-8", [](const QByteArray &b) { return declared("UTF-8") + b; }, true},
        {"utf-8 in small letters", [](const QByteArray &b) { return declared("utf-8") + b; }, true},
        {"Utf-8 in mixed letters, single quotes, standalone",
         [](const QByteArray &b) { return "<?xml version='1.0' encoding='Utf-8' standalone='yes'?>" + b; }, true},
        {"no declaration", [](const QByteArray &b) { return b; }, true},
        {"a declaration without an encoding", [](const QByteArray &b) { return "<?xml version=\"1.0\"?>\r\n" + b; },
         true},
        {"a UTF-8 byte-order mark", [&](const QByteArray &b) { return bom + declared("UTF-8") + b; }, true},
        {"UTF-16 little-endian with its mark",
         [&](const QByteArray &b) { return utf16(declared("utf-16") + b, false, true); }, true},
        {"UTF-16 big-endian without a mark",
         [&](const QByteArray &b) { return utf16(declared("UTF-16") + b, true, false); }, true},
        {"UTF-16 with no declaration", [&](const QByteArray &b) { return utf16(b, false, true); }, true},
        {"UTF-7", [](const QByteArray &b) { return declared("UTF-7") + utf7(b); }, false},
        {"utf-7 in small letters", [](const QByteArray &b) { return declared("utf-7") + utf7(b); }, false},
        {"EBCDIC", [](const QByteArray &b) { return declared("IBM037") + ebcdic(b); }, false},
        {"Latin-1 naming ASCII bytes", [](const QByteArray &b) { return declared("ISO-8859-1") + b; }, false},
        {"UTF-8 bytes naming UTF-16", [](const QByteArray &b) { return declared("UTF-16") + b; }, false},
        {"UTF-16 bytes naming UTF-8",
         [&](const QByteArray &b) { return utf16(declared("UTF-8") + b, false, true); }, false},
        {"UTF-32 with its mark",
         [](const QByteArray &b) { return wide(declared("UTF-32") + b, 4, false, true); }, false},
        {"UTF-32 big-endian without a mark",
         [](const QByteArray &b) { return wide(declared("UTF-32") + b, 4, true, false); }, false},
        {"UTF-32 with its mark, naming UTF-16",
         [](const QByteArray &b) { return wide(declared("UTF-16") + b, 4, false, true); }, false},
        {"the encoding named twice",
         [](const QByteArray &b) { return "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?>" + b; },
         false},
        {"a second declaration naming UTF-7",
         [](const QByteArray &b) { return declared("UTF-8") + declared("UTF-7") + utf7(b); }, false},
        {"a declaration after a blank naming UTF-7", [](const QByteArray &b) { return " " + declared("UTF-7") + utf7(b); },
         false},
        {"a declaration without its end", [](const QByteArray &b) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"" + b; },
         false},
    };
    for (const Case &c : cases) {
        for (const bool inWorkbookPart : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inWorkbookPart ? " in the workbook part" : " in the sheet"));
            const QByteArray file =
                zipParts({{QStringLiteral("xl/workbook.xml"), inWorkbookPart ? c.part(workbookBody) : Workbook1},
                          {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels1},
                          {QStringLiteral("xl/worksheets/sheet1.xml"), inWorkbookPart ? sheetXml(rows) : c.part(body)}});
            WorkbookReader r;
            EXPECT_EQ(r.load(file), c.reads) << r.errorString().toStdString();
            if (c.reads) {
                EXPECT_EQ(r.sheetNames(), QStringList{QStringLiteral("Liste")});
                EXPECT_EQ(r.cell(0, 1, 1).value, QVariant(QString::fromUtf8("Işık ğüşöç \xF0\x9F\x98\x80")));
                EXPECT_EQ(r.cell(0, 1, 2).value, QVariant(7.0));
            } else {
                EXPECT_EQ(r.errorString(), QStringLiteral("Dosya bozuk."));
                EXPECT_TRUE(r.sheetNames().isEmpty());
            }
        }
    }
}

// The text limit counts characters: a letter outside the Basic Multilingual
// Plane takes two UTF-16 halves but is one character, and a cut never keeps
// half of one. Alike in every place a text is read from.
TEST(WorkbookReader, TheTextLimitCountsCharactersNotUtf16Halves)
{
    const QString ideograph = QString::fromUtf8("\xF0\xA0\x80\x80"); // U+20000
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString fifty = ideograph.repeated(50);
    const QString mixed = QStringLiteral("a") + emoji.repeated(49) + QStringLiteral("b"); // 51
    struct Expect { QString text; QString kept; bool cut; };
    const Expect texts[] = {
        {fifty, fifty, false},
        {fifty + ideograph, fifty, true},
        {emoji.repeated(26), emoji.repeated(26), false},
        {mixed, mixed.chopped(1), true},
        {QString(49, u'x') + emoji, QString(49, u'x') + emoji, false},
        {QString(49, u'x') + emoji + emoji, QString(49, u'x') + emoji, true},
    };
    const auto xmlText = [](const QString &t) { return t.toUtf8(); };
    QByteArray rows = "<row r=\"1\">";
    QByteArray shared;
    QByteArray xlsCells;
    int n = 0;
    for (const Expect &e : texts) {
        // Row 1 inline, row 2 shared, row 3 a formula's text; the .xls its
        // cells as labels of two-byte characters.
        const QByteArray col(1, char('A' + n));
        rows += "<c r=\"" + col + "1\" t=\"inlineStr\"><is><t>" + xmlText(e.text) + "</t></is></c>";
        shared += "<si><t>" + xmlText(e.text) + "</t></si>";
        QByteArray wide;
        for (const QChar ch : e.text)
            wide += le16(ch.unicode());
        xlsCells += record(0x0204, le16(0) + le16(quint16(n)) + le16(0) + le16(quint16(e.text.size())) + QByteArray(1, '\1')
                                       + wide);
        ++n;
    }
    rows += "</row><row r=\"2\">";
    for (int i = 0; i < n; ++i)
        rows += "<c r=\"" + QByteArray(1, char('A' + i)) + "2\" t=\"s\"><v>" + QByteArray::number(i) + "</v></c>";
    rows += "</row><row r=\"3\">";
    for (int i = 0; i < n; ++i)
        rows += "<c r=\"" + QByteArray(1, char('A' + i)) + "3\" t=\"str\"><f>X</f><v>" + xmlText(texts[i].text)
                + "</v></c>";
    rows += "</row>";
    WorkbookReader xlsx;
    xlsx.setTextLimit(50);
    ASSERT_TRUE(xlsx.load(handMade(rows, shared))) << xlsx.errorString().toStdString();
    WorkbookReader xls;
    xls.setTextLimit(50);
    ASSERT_TRUE(xls.load(xlsFile(biffStream(true, {BiffSheet{"Liste", xlsCells}})))) << xls.errorString().toStdString();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        for (const WorkbookCell &c : {xlsx.cell(0, 1, i + 1), xlsx.cell(0, 2, i + 1), xlsx.cell(0, 3, i + 1),
                                      xls.cell(0, 1, i + 1)}) {
            EXPECT_EQ(c.value.toString(), texts[i].kept);
            EXPECT_EQ(c.cut, texts[i].cut);
        }
    }
    EXPECT_EQ(workbook::characterCount(fifty), 50);
    EXPECT_EQ(workbook::leftCharacters(mixed, 2), QStringLiteral("a") + emoji);
}

// Cells need not come in order, and a place may be given twice: the later
// cell in the file stands, whatever the order asked in. In an .xls a later
// formula with an empty text result leaves its place empty; in an .xlsx a
// cell without a value still holds its style.
TEST(WorkbookReader, CellsInAnyOrderAndGivenTwiceReadAsTheLaterOne)
{
    WorkbookReader xlsx;
    ASSERT_TRUE(xlsx.load(handMade("<row r=\"3\"><c r=\"B3\"><v>32</v></c><c r=\"A3\"><v>31</v></c></row>"
                                   "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"
                                   "<c r=\"C1\"><v>13</v></c></row>"
                                   "<row r=\"3\"><c r=\"B3\"><v>99</v></c></row>"
                                   "<row r=\"2\"><c r=\"A2\" s=\"0\"/></row>")))
        << xlsx.errorString().toStdString();
    // A formula at A1 after a number there, its saved text result empty.
    const QByteArray emptyFormula = record(0x0006, le16(0) + le16(0) + le16(0) + QByteArray(6, '\0') + le16(0xFFFF)
                                                       + QByteArray(8, '\0'))
                                    + record(0x0207, le16(0) + QByteArray(1, '\0'));
    WorkbookReader xls;
    ASSERT_TRUE(xls.load(xlsFile(biffStream(
        true, {BiffSheet{"Liste", numberCell(3, 2, 32) + numberCell(3, 1, 31) + numberCell(1, 1, 1) + emptyFormula
                                      + numberCell(1, 3, 13) + numberCell(3, 2, 99)}}))))
        << xls.errorString().toStdString();
    struct Expect { int row; int column; QVariant xlsx; QVariant xls; };
    const Expect cells[] = {
        {3, 2, 99.0, 99.0}, {1, 1, 2.0, QVariant()}, {1, 3, 13.0, 13.0}, {3, 1, 31.0, 31.0},
        {1, 2, QVariant(), QVariant()}, {2, 1, QVariant(), QVariant()}, {4, 1, QVariant(), QVariant()},
    };
    for (const bool reversed : {false, true}) {
        for (size_t i = 0; i < std::size(cells); ++i) {
            const Expect &e = cells[reversed ? std::size(cells) - 1 - i : i];
            SCOPED_TRACE(workbook::cellReference(e.row, e.column).toStdString());
            EXPECT_EQ(xlsx.cell(0, e.row, e.column).value, e.xlsx);
            EXPECT_EQ(xls.cell(0, e.row, e.column).value, e.xls);
        }
    }
    EXPECT_EQ(xlsx.lastRow(0), 3);
    EXPECT_EQ(xlsx.lastColumn(0), 3);
    EXPECT_EQ(xls.lastRow(0), 3);
}
