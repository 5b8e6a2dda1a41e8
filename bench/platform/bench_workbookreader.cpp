// Workbooks of under a megabyte whose one long text inflates to 200 MB, read
// as the import reads them (texts kept to its 255 characters, room for a number
// padded past the 50 a text column takes):
//
// BM_WorkbookReader_HugeSharedString: the text in the shared-string part.
// BM_WorkbookReader_HugeSheetPart: the text inline in the sheet part.
// BM_WorkbookReader_HugeSheetPartWhole: the sheet part again, every text
// kept to the most a cell holds (32,767 characters).
//
// "peak_MiB" is the highest resident memory during a read less the resident
// memory just before it (the kernel's high-water mark, reset before each
// read through /proc/self/clear_refs): what the read costs whatever the
// part inflates to.
//
// Each reader against the least work that reads the same cells, the two
// taking turns with which goes first alternating (bench::compareAlternating),
// every cell of the used range asked for after the load as the import asks:
//
// BM_WorkbookReader_XlsAgainstRecordWalk: a 65,535-row .xls (numbers as RK
// and NUMBER records, texts as indexes into the shared-string table) against
// a bare walk that follows the stream's sector chain, reads each cell record
// and keeps its value.
// BM_WorkbookReader_XlsxAgainstXmlWalk: a .xlsx of 1.24 million cells
// (155,000 rows of 8, half numbers, half shared strings) against a bare
// libzip + QXmlStreamReader walk of the shared strings and the sheet that
// keeps each cell's value.
//
// ratio_x is the reader's time over the walk's (wall time, both sides).

#include "longzippart.h"
#include "xlsrecords.h"
#include "peakmeter.h"

#include "alternate.h"
#include "zipparts.h"

#include "platform/workbookreader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace vt;

namespace {

constexpr qint64 Huge = 200'000'000;

const QByteArray Workbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray SheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray SheetTail = "</sheetData></worksheet>";

const QByteArray &sharedStringBook()
{
    static const QByteArray bytes = [] {
        test::LongPart text{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", 'x',
                            Huge, "</t></si></sst>"};
        return test::zipWithLongPart(
            {{QStringLiteral("xl/workbook.xml"), Workbook},
             {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels},
             {QStringLiteral("xl/worksheets/sheet1.xml"),
              SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + SheetTail}},
            QStringLiteral("xl/sharedStrings.xml"), text);
    }();
    return bytes;
}

const QByteArray &sheetPartBook()
{
    static const QByteArray bytes = [] {
        test::LongPart text{SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>", 'x', Huge,
                            "</t></is></c></row>" + SheetTail};
        return test::zipWithLongPart({{QStringLiteral("xl/workbook.xml"), Workbook},
                                      {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels}},
                                     QStringLiteral("xl/worksheets/sheet1.xml"), text);
    }();
    return bytes;
}


void read(benchmark::State &state, const QByteArray &book, qsizetype textLimit)
{
    if (book.isEmpty()) {
        state.SkipWithError("the workbook could not be made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const vt::bench::PeakMeter meter;
        state.ResumeTiming();
        WorkbookReader reader;
        reader.setTextLimit(textLimit);
        if (!reader.load(book)) {
            state.SkipWithError(reader.errorString().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(reader.cell(0, 1, 1));
        peak = qMax(peak, meter.mib());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_KiB"] = double(book.size()) / 1024.0;
}

void BM_WorkbookReader_HugeSharedString(benchmark::State &state)
{
    read(state, sharedStringBook(), 255);
}

void BM_WorkbookReader_HugeSheetPart(benchmark::State &state)
{
    read(state, sheetPartBook(), 255);
}

void BM_WorkbookReader_HugeSheetPartWhole(benchmark::State &state)
{
    read(state, sheetPartBook(), WorkbookReader::DefaultTextLimit);
}

// ---------------------------------------------------------------- the floors

// A kept cell of the bare walks.
struct Kept
{
    int row;
    int column;
    QVariant value;
};

using vt::test::le16;
using vt::test::le32;

QByteArray biff(quint16 type, const QByteArray &body)
{
    return vt::test::biffRecord(type, body);
}

constexpr int XlsRows = 65535;
constexpr int XlsColumns = 5;
constexpr int Names = 100;

QString nameOf(int i)
{
    return QStringLiteral("Ad%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A BIFF8 workbook stream: globals with a shared-string table of 2 x Names
// texts, one sheet of XlsRows rows: ID (RK), card (NUMBER), first and last
// name (LABELSST), group (RK).
QByteArray xlsStream()
{
    const QByteArray bofBook = biff(0x0809, le16(0x0600) + le16(0x0005) + QByteArray(12, '\0'));
    const QByteArray bofSheet = biff(0x0809, le16(0x0600) + le16(0x0010) + QByteArray(12, '\0'));
    const QByteArray eof = biff(0x000A, {});
    QByteArray sst = le32(quint32(XlsRows) * 2) + le32(2 * Names);
    for (int i = 0; i < 2 * Names; ++i) {
        const QByteArray text = nameOf(i).toLatin1();
        sst += le16(quint16(text.size())) + QByteArray(1, '\0') + text;
    }
    const QByteArray name = "Liste";
    const auto bound = [&](quint32 at) {
        return biff(0x0085, le32(at) + QByteArray(2, '\0') + QByteArray(1, char(name.size())) + QByteArray(1, '\0') + name);
    };
    const QByteArray globals = bofBook + biff(0x00FC, sst);
    const quint32 sheetAt = quint32(globals.size() + bound(0).size() + eof.size());
    QByteArray stream = globals + bound(sheetAt) + eof + bofSheet;
    const auto place = [](int row, int column) { return le16(quint16(row)) + le16(quint16(column)) + le16(15); };
    const auto rk = [](qint32 v) { return le32(quint32(v) << 2 | 2); };
    for (int r = 0; r < XlsRows; ++r) {
        QByteArray card(8, '\0');
        qToLittleEndian(1e9 + r, card.data());
        stream += biff(0x027E, place(r, 0) + rk(r + 1)) + biff(0x0203, place(r, 1) + card)
                  + biff(0x00FD, place(r, 2) + le32(quint32(r % Names)))
                  + biff(0x00FD, place(r, 3) + le32(quint32(Names + r % Names)))
                  + biff(0x027E, place(r, 4) + rk(r % 50));
    }
    return stream + eof;
}

// The stream in a compound file of 512-byte sectors: the allocation table
// (its sectors named in the header), the directory (root and the stream),
// the stream.
QByteArray xlsBook()
{
    static const QByteArray bytes = [] {
        const QByteArray stream = xlsStream();
        constexpr quint32 End = 0xFFFFFFFE, FatMark = 0xFFFFFFFD, Free = 0xFFFFFFFF;
        const quint32 streamSectors = quint32((stream.size() + 511) / 512);
        quint32 fatSectors = 1;
        while (fatSectors * 128 < fatSectors + 1 + streamSectors)
            ++fatSectors;
        if (fatSectors > 109)
            return QByteArray();
        std::vector<quint32> fat(fatSectors * 128, Free);
        for (quint32 i = 0; i < fatSectors; ++i)
            fat[i] = FatMark;
        const quint32 dir = fatSectors;
        fat[dir] = End;
        const quint32 first = dir + 1;
        for (quint32 i = 0; i < streamSectors; ++i)
            fat[first + i] = i + 1 < streamSectors ? first + i + 1 : End;
        const auto entry = [](const QString &n, quint8 type, quint32 child, quint32 start, quint32 size) {
            QByteArray d(128, '\0');
            for (int i = 0; i < n.size(); ++i)
                qToLittleEndian(quint16(n.at(i).unicode()), d.data() + 2 * i);
            qToLittleEndian(quint16(2 * n.size() + 2), d.data() + 0x40);
            d[0x42] = char(type);
            qToLittleEndian(quint32(0xFFFFFFFF), d.data() + 0x44);
            qToLittleEndian(quint32(0xFFFFFFFF), d.data() + 0x48);
            qToLittleEndian(child, d.data() + 0x4C);
            qToLittleEndian(start, d.data() + 0x74);
            qToLittleEndian(size, d.data() + 0x78);
            return d;
        };
        QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, End, 0)
                               + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, first, quint32(stream.size()));
        directory.append(QByteArray(512 - directory.size(), '\0'));
        const QByteArray header = vt::test::compoundFileHeader(fatSectors, dir);
        QByteArray fatBytes(int(fat.size()) * 4, '\0');
        for (size_t i = 0; i < fat.size(); ++i)
            qToLittleEndian(fat[i], fatBytes.data() + 4 * i);
        QByteArray padded = stream;
        padded.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
        return header + fatBytes + directory + padded;
    }();
    return bytes;
}

// The least an .xls reader does: the stream gathered along its sector
// chain, its records walked, each cell's value kept. Trusts the file (it
// is the bench's own).
std::vector<Kept> walkXls(const QByteArray &file)
{
    const char *h = file.constData();
    const auto u16 = [](const char *p) { return qFromLittleEndian<quint16>(p); };
    const auto u32 = [](const char *p) { return qFromLittleEndian<quint32>(p); };
    const auto sector = [&](quint32 id) { return h + (qint64(id) + 1) * 512; };
    std::vector<quint32> fat;
    for (quint32 i = 0; i < u32(h + 0x2C); ++i)
        for (int k = 0; k < 128; ++k)
            fat.push_back(u32(sector(u32(h + 0x4C + 4 * i)) + 4 * k));
    const char *root = sector(u32(h + 0x30));
    const char *entry = root + 128 * u32(root + 0x4C);
    const quint32 size = u32(entry + 0x78);
    QByteArray stream;
    stream.reserve(size);
    for (quint32 s = u32(entry + 0x74); s != 0xFFFFFFFE && stream.size() < size; s = fat[s])
        stream.append(sector(s), qMin<qsizetype>(512, size - stream.size()));
    std::vector<QString> shared;
    std::vector<Kept> cells;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const char *p = stream.constData() + at;
        const quint16 type = u16(p), length = u16(p + 2);
        const char *d = p + 4;
        at += 4 + length;
        const auto keep = [&](QVariant v) { cells.push_back({u16(d) + 1, u16(d + 2) + 1, std::move(v)}); };
        switch (type) {
        case 0x00FC: {
            const char *q = d + 8;
            for (quint32 i = 0; i < u32(d + 4); ++i) {
                const int n = u16(q);
                const bool wide = q[2] & 1;
                QString t(n, Qt::Uninitialized);
                for (int c = 0; c < n; ++c)
                    t[c] = wide ? QChar(u16(q + 3 + 2 * c)) : QChar(quint8(q[3 + c]));
                shared.push_back(t);
                q += 3 + n * (wide ? 2 : 1);
            }
            break;
        }
        case 0x027E: {
            const quint32 v = u32(d + 6);
            double x;
            if (v & 2) {
                x = double(qint32(v) >> 2);
            } else {
                const quint64 bits = quint64(v & 0xFFFFFFFCu) << 32;
                std::memcpy(&x, &bits, sizeof x);
            }
            keep((v & 1) ? x / 100 : x);
            break;
        }
        case 0x0203:
            keep(qFromLittleEndian<double>(d + 6));
            break;
        case 0x00FD:
            keep(shared[u32(d + 6)]);
            break;
        default:
            break;
        }
    }
    return cells;
}

constexpr int XlsxRows = 155'000;
constexpr int XlsxColumns = 8;

QByteArray xlsxBook()
{
    static const QByteArray bytes = [] {
        QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        for (int i = 0; i < 4 * Names; ++i)
            sst += "<si><t>" + nameOf(i).toUtf8() + "</t></si>";
        sst += "</sst>";
        QByteArray sheet = SheetHead;
        sheet.reserve(qsizetype(XlsxRows) * XlsxColumns * 32);
        for (int r = 1; r <= XlsxRows; ++r) {
            const QByteArray row = QByteArray::number(r);
            sheet += "<row r=\"" + row + "\">";
            for (int c = 0; c < XlsxColumns; ++c) {
                const QByteArray ref = char('A' + c) + row;
                if (c % 2 == 0)
                    sheet += "<c r=\"" + ref + "\"><v>" + QByteArray::number(r * 10 + c) + "</v></c>";
                else
                    sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number((r + c) % (4 * Names))
                             + "</v></c>";
            }
            sheet += "</row>";
        }
        sheet += SheetTail;
        return test::zipParts({{QStringLiteral("xl/workbook.xml"), Workbook},
                               {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels},
                               {QStringLiteral("xl/sharedStrings.xml"), sst},
                               {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    }();
    return bytes;
}

// A part inflated a block at a time into the XML reader, each token handed
// to visit.
template<typename Visit>
bool walkPart(zip_t *zip, const char *name, Visit visit)
{
    zip_file_t *f = zip_fopen(zip, name, 0);
    if (!f)
        return false;
    QXmlStreamReader xml;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got = zip_fread(f, block.data(), zip_uint64_t(block.size()));
        if (got <= 0)
            break;
        xml.addData(QByteArray(block.constData(), qsizetype(got)));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                break;
            visit(xml);
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
    }
    zip_fclose(f);
    return !xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

// The least an .xlsx reader does: the shared strings and the sheet
// inflated and tokenised, each cell's value kept (a number parsed, a shared
// string looked up). Trusts the file.
std::vector<Kept> walkXlsx(const QByteArray &file)
{
    std::vector<Kept> cells;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        return cells;
    }
    std::vector<QString> shared;
    bool inText = false;
    walkPart(zip, "xl/sharedStrings.xml", [&](QXmlStreamReader &xml) {
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            shared.emplace_back();
        else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            inText = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("t"))
            inText = false;
        else if (inText && xml.isCharacters() && !shared.empty())
            shared.back() += xml.text();
    });
    int row = 0, column = 0;
    bool sharedCell = false, inValue = false;
    QString value;
    walkPart(zip, "xl/worksheets/sheet1.xml", [&](QXmlStreamReader &xml) {
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                ++row;
                column = 0;
            } else if (xml.name() == QLatin1String("c")) {
                ++column;
                sharedCell = xml.attributes().value(QLatin1String("t")) == QLatin1String("s");
            } else if (xml.name() == QLatin1String("v")) {
                inValue = true;
                value.resize(0);
            }
        } else if (inValue && xml.isCharacters()) {
            value += xml.text();
        } else if (inValue && xml.isEndElement()) {
            inValue = false;
            if (sharedCell)
                cells.push_back({row, column, shared[size_t(value.toInt())]});
            else
                cells.push_back({row, column, value.toDouble()});
        }
    });
    zip_discard(zip);
    return cells;
}

// The reader's side: the load, then every cell of the used range.
double readAll(const QByteArray &book, int &failures)
{
    WorkbookReader reader;
    if (!reader.load(book)) {
        ++failures;
        return 0;
    }
    double sum = 0;
    for (int r = 1; r <= reader.lastRow(0); ++r) {
        for (int c = 1; c <= reader.lastColumn(0); ++c) {
            const WorkbookCell cell = reader.cell(0, r, c);
            sum += cell.type == CellType::Number ? cell.value.toDouble() : double(cell.value.toString().size());
        }
    }
    return sum;
}

double sumOf(const std::vector<Kept> &cells)
{
    double sum = 0;
    for (const Kept &k : cells)
        sum += k.value.typeId() == QMetaType::Double ? k.value.toDouble() : double(k.value.toString().size());
    return sum;
}

void againstFloor(benchmark::State &state, const QByteArray &book, std::vector<Kept> (*walk)(const QByteArray &),
                  double cellsPerTurn)
{
    if (book.isEmpty()) {
        state.SkipWithError("the workbook could not be made");
        return;
    }
    int failures = 0;
    double bareSum = 0, readerSum = 0;
    double bareSecs = 0, readerSecs = 0;
    const auto timed = [](double &secs, const std::function<void()> &f) {
        QElapsedTimer t;
        t.start();
        f();
        secs += t.nsecsElapsed() / 1e9;
    };
    bench::compareAlternating(
        state, [&] { timed(bareSecs, [&] { bareSum = sumOf(walk(book)); }); },
        [&] { timed(readerSecs, [&] { readerSum = readAll(book, failures); }); }, cellsPerTurn, "reader", failures);
    if (bareSum != readerSum)
        state.SkipWithError("the reader and the walk read different cells");
    state.counters["ratio_x"] = readerSecs / bareSecs;
    state.counters["file_KiB"] = double(book.size()) / 1024.0;
}

void BM_WorkbookReader_XlsAgainstRecordWalk(benchmark::State &state)
{
    againstFloor(state, xlsBook(), &walkXls, double(XlsRows) * XlsColumns);
}

void BM_WorkbookReader_XlsxAgainstXmlWalk(benchmark::State &state)
{
    againstFloor(state, xlsxBook(), &walkXlsx, double(XlsxRows) * XlsxColumns);
}

} // namespace

BENCHMARK(BM_WorkbookReader_XlsAgainstRecordWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_WorkbookReader_XlsxAgainstXmlWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_WorkbookReader_HugeSharedString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReader_HugeSheetPart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReader_HugeSheetPartWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
