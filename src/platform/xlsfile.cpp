#include "platform/xlsfile.h"

#include "platform/codepages.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace vt::xls {

namespace {

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

double f64(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

using workbook::T;

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;

// ------------------------------------------------------------ the OLE2 container

class Compound
{
public:
    explicit Compound(const QByteArray &data) : m_data(data) {}

    bool open(WorkbookRefusal &error)
    {
        if (m_data.size() < 512)
            return failed(error, T("Dosya eksik, sonu kesilmiş."));
        const char *h = m_data.constData();
        const quint16 shift = u16(h + 0x1E);
        const quint16 miniShift = u16(h + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return failed(error, T("Dosya bozuk."));
        m_sectorSize = 1 << shift;
        m_miniCutoff = u32(h + 0x38);
        const qint64 size = m_data.size();
        m_sectors = quint32((size + m_sectorSize - 1) / m_sectorSize - 1);

        // The sectors of the allocation table: 109 named in the header, the
        // rest in a chain of their own.
        const quint32 fatSectors = u32(h + 0x2C);
        if (fatSectors > m_sectors)
            return failed(error, T("Dosya eksik, sonu kesilmiş."));
        QList<quint32> fatIds;
        for (int i = 0; i < 109 && quint32(fatIds.size()) < fatSectors; ++i)
            fatIds.append(u32(h + 0x4C + 4 * i));
        quint32 difat = u32(h + 0x44);
        for (quint32 steps = 0; quint32(fatIds.size()) < fatSectors && difat != EndOfChain && difat != FreeSector;
             ++steps) {
            if (difat >= m_sectors || steps > m_sectors)
                return failed(error, T("Dosya bozuk."));
            const QByteArray sector = sectorBytes(difat);
            const int entries = m_sectorSize / 4 - 1;
            for (int i = 0; i < entries && quint32(fatIds.size()) < fatSectors; ++i)
                fatIds.append(u32(sector.constData() + 4 * i));
            difat = u32(sector.constData() + 4 * entries);
        }
        if (quint32(fatIds.size()) < fatSectors)
            return failed(error, T("Dosya bozuk."));
        m_fat.reserve(qsizetype(fatSectors) * (m_sectorSize / 4));
        for (const quint32 id : std::as_const(fatIds)) {
            if (id >= m_sectors)
                return failed(error, T("Dosya bozuk."));
            const QByteArray sector = sectorBytes(id);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.append(u32(sector.constData() + 4 * i));
        }

        // The directory; its first entry is the root, which holds the
        // short-stream container.
        const auto directory = chain(u32(h + 0x30), -1, error);
        if (!directory)
            return false;
        m_directory = *directory;
        if (m_directory.size() < 128 || quint8(m_directory.at(0x42)) != 5)
            return failed(error, T("Dosya bozuk."));
        return true;
    }

    // The stream of that name (compared without regard to case) among the
    // root storage's own children, or nullopt (error empty) when the root
    // has none: a stream of that name inside another storage (an embedded
    // object's) is not the file's workbook.
    std::optional<QByteArray> stream(const QString &name, WorkbookRefusal &error)
    {
        const qsizetype entries = m_directory.size() / 128;
        const auto entry = [&](quint32 id) { return m_directory.constData() + qsizetype(id) * 128; };
        // A storage's children are a tree through the left and right
        // sibling links, from the storage's child link. Each entry is taken
        // once, so links that loop end the walk.
        std::vector<bool> seen(size_t(entries), false);
        std::vector<quint32> pending{u32(entry(0) + 0x4C)};
        while (!pending.empty()) {
            const quint32 id = pending.back();
            pending.pop_back();
            if (id >= quint32(entries) || seen[id])
                continue;
            seen[id] = true;
            const char *e = entry(id);
            pending.push_back(u32(e + 0x44));
            pending.push_back(u32(e + 0x48));
            if (quint8(e[0x42]) != 2)
                continue;
            const int bytes = u16(e + 0x40);
            if (bytes < 2 || bytes > 64)
                continue;
            QString entryName;
            for (int i = 0; i + 2 <= bytes - 2; i += 2)
                entryName.append(QChar(u16(e + i)));
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(e + 0x74);
            const quint32 size = u32(e + 0x78);
            if (m_sectorSize == 4096 && u32(e + 0x7C) != 0)
                return failedNone(error, T("Dosya eksik, sonu kesilmiş."));
            if (qint64(size) > m_data.size())
                return failedNone(error, T("Dosya eksik, sonu kesilmiş."));
            if (size < m_miniCutoff)
                return miniChain(start, size, error);
            return chain(start, size, error);
        }
        return std::nullopt;
    }

private:
    bool failed(WorkbookRefusal &error, const QString &why)
    {
        error = {why, {}};
        return false;
    }
    std::optional<QByteArray> failedNone(WorkbookRefusal &error, const QString &why)
    {
        failed(error, why);
        return std::nullopt;
    }

    // A sector's bytes; a last sector the file cuts short is filled with
    // zeros, as some writers leave it.
    QByteArray sectorBytes(quint32 id) const
    {
        const qint64 from = (qint64(id) + 1) * m_sectorSize;
        QByteArray bytes = m_data.mid(from, m_sectorSize);
        bytes.resize(m_sectorSize, '\0');
        return bytes;
    }

    // sectorBytes(id) added to out, without a copy of its own.
    void appendSector(QByteArray &out, quint32 id) const
    {
        const qint64 from = (qint64(id) + 1) * m_sectorSize;
        const qint64 held = qBound(qint64(0), qint64(m_data.size()) - from, qint64(m_sectorSize));
        if (held > 0)
            out.append(m_data.constData() + from, held);
        if (held < m_sectorSize)
            out.append(QByteArray(m_sectorSize - held, '\0'));
    }

    // The sectors of a chain, cut to size (-1: the whole chain).
    std::optional<QByteArray> chain(quint32 start, qint64 size, WorkbookRefusal &error)
    {
        QByteArray out;
        if (size > 0)
            out.reserve(qMin<qint64>(size, m_data.size()));
        quint32 s = start;
        for (quint32 steps = 0; s != EndOfChain; ++steps) {
            if (size >= 0 && out.size() >= size)
                break;
            if (s >= m_sectors || s >= quint32(m_fat.size()) || steps > m_sectors)
                return failedNone(error, T("Dosya bozuk."));
            appendSector(out, s);
            s = m_fat.at(s);
        }
        if (size >= 0) {
            if (out.size() < size)
                return failedNone(error, T("Dosya eksik, sonu kesilmiş."));
            out.truncate(size);
        }
        return out;
    }

    std::optional<QByteArray> miniChain(quint32 start, qint64 size, WorkbookRefusal &error)
    {
        if (!m_miniRead) {
            m_miniRead = true;
            const char *h = m_data.constData();
            const char *root = m_directory.constData();
            const auto container = chain(u32(root + 0x74), u32(root + 0x78), error);
            if (!container)
                return std::nullopt;
            m_mini = *container;
            const auto table = chain(u32(h + 0x3C), -1, error);
            if (!table)
                return std::nullopt;
            for (qsizetype i = 0; i + 4 <= table->size(); i += 4)
                m_miniFat.append(u32(table->constData() + i));
        }
        QByteArray out;
        out.reserve(size);
        const quint32 miniSectors = quint32(m_mini.size() / 64);
        quint32 s = start;
        for (quint32 steps = 0; out.size() < size; ++steps) {
            if (s == EndOfChain || s >= miniSectors || s >= quint32(m_miniFat.size()) || steps > miniSectors)
                return failedNone(error, T("Dosya bozuk."));
            out.append(m_mini.constData() + qsizetype(s) * 64, 64);
            s = m_miniFat.at(s);
        }
        out.truncate(size);
        return out;
    }

    const QByteArray &m_data;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    quint32 m_sectors = 0;
    QList<quint32> m_fat;
    QByteArray m_directory;
    bool m_miniRead = false;
    QByteArray m_mini;
    QList<quint32> m_miniFat;
};

// ------------------------------------------------------------ BIFF records

struct Record
{
    quint16 type = 0;
    const char *data = nullptr;
    int size = 0;
};

constexpr quint16 RecFormula = 0x0006;
constexpr quint16 RecEof = 0x000A;
constexpr quint16 RecDateMode = 0x0022;
constexpr quint16 RecFilePass = 0x002F;
constexpr quint16 RecContinue = 0x003C;
constexpr quint16 RecCodePage = 0x0042;
constexpr quint16 RecWsBool = 0x0081;
constexpr quint16 RecBoundSheet = 0x0085;
constexpr quint16 RecMulRk = 0x00BD;
constexpr quint16 RecRString = 0x00D6;
constexpr quint16 RecXf = 0x00E0;
constexpr quint16 RecSst = 0x00FC;
constexpr quint16 RecLabelSst = 0x00FD;
constexpr quint16 RecNumber = 0x0203;
constexpr quint16 RecLabel = 0x0204;
constexpr quint16 RecBoolErr = 0x0205;
constexpr quint16 RecString = 0x0207;
constexpr quint16 RecArray = 0x0221;
constexpr quint16 RecTable = 0x0236;
constexpr quint16 RecRk = 0x027E;
constexpr quint16 RecShrFmla = 0x04BC;
constexpr quint16 RecFormat = 0x041E;
constexpr quint16 RecBof = 0x0809;

class Records
{
public:
    Records(const QByteArray &stream, qsizetype from) : m_stream(stream), m_at(from) {}

    // The next record; false at the stream's end or with a record that runs
    // past it (damaged set).
    bool next(Record &r)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        const char *p = m_stream.constData() + m_at;
        r.type = u16(p);
        r.size = u16(p + 2);
        if (m_at + 4 + r.size > m_stream.size()) {
            damaged = true;
            return false;
        }
        r.data = p + 4;
        m_at += 4 + r.size;
        return true;
    }
    // The type of the record after the current one; 0 when there is none.
    quint16 peek() const { return m_at + 4 <= m_stream.size() ? u16(m_stream.constData() + m_at) : 0; }
    // Where the next record starts.
    qsizetype at() const { return m_at; }

    bool damaged = false;

private:
    const QByteArray &m_stream;
    qsizetype m_at;
};

// A record's body with the CONTINUE records after it, read as one, except
// that a text's characters that cross into a CONTINUE start it with a new
// flags byte (the characters after it may be one or two bytes wide).
class Pieces
{
public:
    void add(const char *data, int size) { m_parts.push_back({data, size}); }

    bool bytes(char *into, int n)
    {
        while (n > 0) {
            if (!nextPartIfDone())
                return false;
            const Part &p = m_parts[m_part];
            const int take = qMin(n, p.size - m_at);
            std::memcpy(into, p.data + m_at, size_t(take));
            m_at += take;
            into += take;
            n -= take;
        }
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (!nextPartIfDone())
                return false;
            const int take = int(qMin<qint64>(n, m_parts[m_part].size - m_at));
            m_at += take;
            n -= take;
        }
        return true;
    }
    bool byte(quint8 &v)
    {
        char c;
        if (!bytes(&c, 1))
            return false;
        v = quint8(c);
        return true;
    }
    bool word(quint16 &v)
    {
        char b[2];
        if (!bytes(b, 2))
            return false;
        v = u16(b);
        return true;
    }
    bool dword(quint32 &v)
    {
        char b[4];
        if (!bytes(b, 4))
            return false;
        v = u32(b);
        return true;
    }

    // count characters, one byte (the low byte of UTF-16) or two each.
    bool chars(int count, bool wide, QString &out)
    {
        out.clear();
        out.reserve(count);
        while (count > 0) {
            if (m_part >= m_parts.size())
                return false;
            if (m_at >= m_parts[m_part].size) {
                if (m_part + 1 >= m_parts.size() || m_parts[m_part + 1].size < 1)
                    return false;
                ++m_part;
                wide = m_parts[m_part].data[0] & 1;
                m_at = 1;
                continue;
            }
            const Part &p = m_parts[m_part];
            const int width = wide ? 2 : 1;
            const int take = qMin(count, (p.size - m_at) / width);
            if (take == 0)
                return false; // half a character before the record's end
            for (int i = 0; i < take; ++i) {
                const char *c = p.data + m_at + i * width;
                out.append(wide ? QChar(u16(c)) : QChar(quint8(*c)));
            }
            m_at += take * width;
            count -= take;
        }
        return true;
    }

private:
    bool nextPartIfDone()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size) {
            ++m_part;
            m_at = 0;
        }
        return m_part < m_parts.size();
    }

    struct Part
    {
        const char *data;
        int size;
    };
    std::vector<Part> m_parts;
    size_t m_part = 0;
    int m_at = 0;
};

class BookReader
{
public:
    BookReader(const QByteArray &stream, Book &book, WorkbookRefusal &error, qint64 maxCells,
               const std::atomic<bool> *stop)
        : m_stream(stream), m_book(book), m_error(error), m_maxCells(maxCells), m_stop(stop)
    {
    }

    bool read()
    {
        struct Bound
        {
            quint32 position;
            quint8 type;
            QString name;
        };
        QList<Bound> bounds;
        Records records(m_stream, 0);
        Record r;
        if (!records.next(r) || r.type != RecBof || r.size < 4)
            return fail(T("Dosya bozuk."));
        const quint16 version = u16(r.data);
        if (version == 0x0600)
            m_biff8 = true;
        else if (version != 0x0500)
            return fail(T("Dosya, Excel 5'ten eski bir biçimde yazılmış."));
        bool ended = false;
        while (!ended && records.next(r)) {
            switch (r.type) {
            case RecEof:
                ended = true;
                break;
            case RecFilePass:
                return fail(T("Dosya parolayla korunuyor."));
            case RecCodePage:
                if (r.size >= 2)
                    m_codePage = u16(r.data);
                break;
            case RecDateMode:
                if (r.size >= 2)
                    m_book.date1904 = u16(r.data) == 1;
                break;
            case RecXf:
                if (r.size >= 7) {
                    if (m_book.xfFormats.size() >= 65536)
                        return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                    m_book.xfFormats.append(u16(r.data + 2));
                    switch (quint8(r.data[6]) & 7) {
                    case 1: m_book.xfAligns.append(HorizontalAlign::Left); break;
                    case 2: m_book.xfAligns.append(HorizontalAlign::Centre); break;
                    case 3: m_book.xfAligns.append(HorizontalAlign::Right); break;
                    default: m_book.xfAligns.append(HorizontalAlign::General); break;
                    }
                }
                break;
            case RecFormat: {
                if (r.size < 3)
                    break;
                Pieces p;
                p.add(r.data + 2, r.size - 2);
                QString code;
                if (!text(p, !m_biff8, code))
                    return fail(T("Dosya bozuk."));
                if (m_book.formats.size() >= 65536)
                    return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                m_book.formats.insert(u16(r.data), code);
                break;
            }
            case RecBoundSheet: {
                if (r.size < 7)
                    return fail(T("Dosya bozuk."));
                Pieces p;
                p.add(r.data + 6, r.size - 6);
                Bound b{u32(r.data), quint8(r.data[5]), QString()};
                if (!text(p, true, b.name))
                    return fail(T("Dosya bozuk."));
                if (bounds.size() >= 65535)
                    return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                bounds.append(b);
                break;
            }
            case RecSst:
                if (!readSst(r, records))
                    return false;
                break;
            default:
                break;
            }
        }
        if (records.damaged || !ended)
            return fail(T("Dosya eksik, sonu kesilmiş."));
        // A file may name the same records under many sheet names: they are
        // read once, and each further name holds what the first one read.
        QHash<quint32, int> readAt;
        for (const Bound &b : std::as_const(bounds)) {
            Sheet sheet;
            sheet.name = b.name;
            sheet.kind = b.type == 0 ? SheetKind::Worksheet : b.type == 2 ? SheetKind::Chart : SheetKind::Other;
            if (sheet.kind == SheetKind::Worksheet) {
                if (const auto first = readAt.constFind(b.position); first != readAt.cend()) {
                    sheet.kind = m_book.sheets[size_t(*first)].kind;
                    sheet.sameAs = *first;
                } else {
                    readAt.insert(b.position, int(m_book.sheets.size()));
                    if (!readSheet(b.position, sheet))
                        return false;
                }
            }
            m_book.sheets.push_back(std::move(sheet));
        }
        return true;
    }

private:
    bool fail(const QString &why, const QStringList &args = {})
    {
        m_error = {why, args};
        return false;
    }
    // A reason naming the sheet and the cell.
    bool failAt(const QString &why, const Sheet &sheet, int row, int column)
    {
        return fail(why, {sheet.name, workbook::cellReference(row, column)});
    }

    bool stopped()
    {
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
            m_error = {T("Okuma durduruldu."), {}};
            return true;
        }
        return false;
    }

    // A text as the workbook stores it: in BIFF8 a count (one byte when
    // shortCount, else two), a flags byte and the characters (rich-text runs
    // and phonetic data after them are skipped); in BIFF5 a count and bytes
    // of the workbook's code page.
    bool text(Pieces &p, bool shortCount, QString &out)
    {
        int count = 0;
        if (shortCount) {
            quint8 n = 0;
            if (!p.byte(n))
                return false;
            count = n;
        } else {
            quint16 n = 0;
            if (!p.word(n))
                return false;
            count = n;
        }
        if (!m_biff8) {
            QByteArray bytes(count, '\0');
            if (!p.bytes(bytes.data(), count))
                return false;
            out = codepage::decode(m_codePage, bytes);
            return true;
        }
        quint8 flags = 0;
        if (!p.byte(flags))
            return false;
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((flags & 0x08) && !p.word(runs))
            return false;
        if ((flags & 0x04) && !p.dword(phonetic))
            return false;
        if (!p.chars(count, flags & 1, out))
            return false;
        return p.skip(qint64(runs) * 4) && p.skip(phonetic);
    }

    bool readSst(const Record &sst, Records &records)
    {
        if (sst.size < 8)
            return fail(T("Dosya bozuk."));
        Pieces p;
        p.add(sst.data + 8, sst.size - 8);
        Record c;
        while (records.peek() == RecContinue && records.next(c))
            p.add(c.data, c.size);
        const quint32 unique = u32(sst.data + 4);
        for (quint32 i = 0; i < unique; ++i) {
            QString s;
            // A count larger than the texts stored: the ones there are kept,
            // a cell naming a missing one refuses the workbook.
            if (!text(p, false, s))
                break;
            if (m_shared.size() >= m_maxCells)
                return fail(T("Dosya, okunabilecek sınırları aşıyor."));
            m_shared.append(s);
            if ((i & 0xFFF) == 0 && stopped())
                return false;
        }
        return true;
    }

    bool put(Sheet &sheet, const char *at, WorkbookCell cell)
    {
        const int row = u16(at) + 1;
        const int column = u16(at + 2) + 1;
        return putAt(sheet, row, column, u16(at + 4), std::move(cell));
    }
    bool putAt(Sheet &sheet, int row, int column, int xf, WorkbookCell cell)
    {
        if (column > workbook::MaxColumns || row > workbook::MaxRows)
            return fail(T("%1 sayfasında sayfanın dışında kalan bir hücre var."), {sheet.name});
        if (++m_cells > m_maxCells)
            return fail(T("Dosyada %1 hücreden fazlası var."), {QString::number(m_maxCells)});
        sheet.cells.push_back(Cell{row, column, xf, std::move(cell)});
        return true;
    }

    static double rk(quint32 v)
    {
        double d;
        if (v & 2) {
            d = double(qint32(v) >> 2);
        } else {
            const quint64 bits = quint64(v & 0xFFFFFFFCu) << 32;
            std::memcpy(&d, &bits, sizeof d);
        }
        return (v & 1) ? d / 100 : d;
    }

    static QString errorText(quint8 code)
    {
        switch (code) {
        case 0x00: return QStringLiteral("#NULL!");
        case 0x07: return QStringLiteral("#DIV/0!");
        case 0x0F: return QStringLiteral("#VALUE!");
        case 0x17: return QStringLiteral("#REF!");
        case 0x1D: return QStringLiteral("#NAME?");
        case 0x24: return QStringLiteral("#NUM!");
        case 0x2A: return QStringLiteral("#N/A");
        default: return QStringLiteral("#N/A");
        }
    }

    bool number(Sheet &sheet, const char *at, double v)
    {
        if (!std::isfinite(v))
            return failAt(T("%1 sayfasının %2 hücresinde sayı yok."), sheet, u16(at) + 1, u16(at + 2) + 1);
        return put(sheet, at, {CellType::Number, v});
    }

    // The cells the sheet's records hold, read ahead from after its BOF, so
    // its cells are placed once rather than moved as their list grows. No
    // more than the cells still allowed, and no further than the sheets'
    // records may reach (see readSheet).
    size_t cellRecords(Records records) const
    {
        const qsizetype start = records.at();
        const qint64 allowed = m_maxCells - m_cells;
        qint64 cells = 0;
        int depth = 0;
        Record r;
        while (cells < allowed && records.next(r)
               && m_sheetBytes + (records.at() - start) <= m_stream.size()) {
            switch (r.type) {
            case RecBof: ++depth; break;
            case RecEof:
                if (depth-- == 0)
                    return size_t(qMin(cells, allowed));
                break;
            case RecNumber: case RecRk: case RecLabelSst: case RecLabel: case RecRString: case RecBoolErr:
            case RecFormula:
                cells += depth == 0;
                break;
            case RecMulRk:
                cells += depth == 0 && r.size >= 6 ? (r.size - 6) / 6 : 0;
                break;
            default:
                break;
            }
        }
        return size_t(qMax<qint64>(0, qMin(cells, allowed)));
    }

    bool readSheet(quint32 position, Sheet &sheet)
    {
        if (qint64(position) >= m_stream.size())
            return fail(T("%1 sayfası bozuk."), {sheet.name});
        Records records(m_stream, position);
        Record r;
        if (!records.next(r) || r.type != RecBof)
            return fail(T("%1 sayfası bozuk."), {sheet.name});
        sheet.cells.reserve(cellRecords(records));
        int depth = 0;            // charts and other parts embedded in the sheet
        const char *formula = nullptr; // a formula whose text result comes next
        const auto unreadResult = [&](const char *at) {
            return failAt(T("%1 sayfasının %2 hücresindeki formülün kaydedilmiş sonucu okunamıyor."), sheet,
                          u16(at) + 1, u16(at + 2) + 1);
        };
        for (quint32 n = 1;; ++n) {
            if (!records.next(r))
                return fail(T("Dosya eksik, sonu kesilmiş."));
            if ((n & 0xFFF) == 0 && stopped())
                return false;
            // The sheets' records follow one another and none is any other
            // sheet's: together they are never more than the stream. Sheets
            // that run into each other's records would read it many times.
            if (m_sheetBytes + (records.at() - qsizetype(position)) > m_stream.size())
                return fail(T("Dosya bozuk."));
            if (r.type == RecBof) {
                ++depth;
                continue;
            }
            if (r.type == RecEof) {
                if (depth == 0)
                    break;
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            if (r.type == RecWsBool && r.size >= 2 && (u16(r.data) & 0x0010)) {
                // A dialog sheet: no worksheet, whatever cells it holds.
                m_cells -= qint64(sheet.cells.size());
                sheet.cells = {};
                sheet.kind = SheetKind::Other;
                break;
            }
            if (formula) {
                if (r.type == RecShrFmla || r.type == RecArray || r.type == RecTable || r.type == RecContinue)
                    continue;
                if (r.type != RecString)
                    return unreadResult(formula);
                Pieces p;
                p.add(r.data, r.size);
                while (records.peek() == RecContinue && records.next(r))
                    p.add(r.data, r.size);
                QString s;
                if (!text(p, false, s))
                    return unreadResult(formula);
                if (!put(sheet, formula, s.isEmpty() ? WorkbookCell() : WorkbookCell{CellType::Text, s}))
                    return false;
                formula = nullptr;
                continue;
            }
            switch (r.type) {
            case RecNumber:
                if (r.size < 14)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                if (!number(sheet, r.data, f64(r.data + 6)))
                    return false;
                break;
            case RecRk:
                if (r.size < 10)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                if (!number(sheet, r.data, rk(u32(r.data + 6))))
                    return false;
                break;
            case RecMulRk: {
                if (r.size < 6)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                const int row = u16(r.data) + 1;
                const int first = u16(r.data + 2) + 1;
                const int count = (r.size - 6) / 6;
                for (int i = 0; i < count; ++i) {
                    const char *e = r.data + 4 + 6 * i;
                    const double v = rk(u32(e + 2));
                    if (!std::isfinite(v))
                        return failAt(T("%1 sayfasının %2 hücresinde sayı yok."), sheet, row, first + i);
                    if (!putAt(sheet, row, first + i, u16(e), {CellType::Number, v}))
                        return false;
                }
                break;
            }
            case RecLabelSst: {
                if (r.size < 10)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                const quint32 index = u32(r.data + 6);
                if (index >= quint32(m_shared.size()))
                    return failAt(T("%1 sayfasının %2 hücresi, çalışma kitabında olmayan bir ortak metni gösteriyor."),
                                  sheet, u16(r.data) + 1, u16(r.data + 2) + 1);
                if (!put(sheet, r.data, {CellType::Text, m_shared.at(qsizetype(index))}))
                    return false;
                break;
            }
            case RecLabel:
            case RecRString: {
                if (r.size < 8)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                Pieces p;
                p.add(r.data + 6, r.size - 6);
                QString s;
                if (!text(p, false, s))
                    return failAt(T("%1 sayfasının %2 hücresindeki metin bozuk."), sheet, u16(r.data) + 1,
                                  u16(r.data + 2) + 1);
                if (!put(sheet, r.data, {CellType::Text, s}))
                    return false;
                break;
            }
            case RecBoolErr:
                if (r.size < 8)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                if (!put(sheet, r.data,
                         r.data[7] ? WorkbookCell{CellType::Error, errorText(quint8(r.data[6]))}
                                   : WorkbookCell{CellType::Boolean, r.data[6] != 0}))
                    return false;
                break;
            case RecFormula: {
                if (r.size < 14)
                    return fail(T("%1 sayfası bozuk."), {sheet.name});
                const char *result = r.data + 6;
                if (u16(result + 6) != 0xFFFF) {
                    if (!number(sheet, r.data, f64(result)))
                        return unreadResult(r.data);
                    break;
                }
                switch (quint8(result[0])) {
                case 0: // a text, in the STRING record that follows
                    formula = r.data;
                    break;
                case 1:
                    if (!put(sheet, r.data, {CellType::Boolean, result[2] != 0}))
                        return false;
                    break;
                case 2:
                    if (!put(sheet, r.data, {CellType::Error, errorText(quint8(result[2]))}))
                        return false;
                    break;
                case 3: // an empty text
                    break;
                default:
                    return unreadResult(r.data);
                }
                break;
            }
            default:
                break;
            }
        }
        m_sheetBytes += records.at() - qsizetype(position);
        if (formula && sheet.kind == SheetKind::Worksheet)
            return unreadResult(formula);
        return true;
    }

    const QByteArray &m_stream;
    Book &m_book;
    WorkbookRefusal &m_error;
    qint64 m_maxCells;
    const std::atomic<bool> *m_stop;
    bool m_biff8 = false;
    quint16 m_codePage = 1252;
    QStringList m_shared;
    qint64 m_cells = 0;
    qint64 m_sheetBytes = 0; // the sheets' records read so far
};

} // namespace

bool isCompoundFile(const QByteArray &data)
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return data.startsWith(QByteArray::fromRawData(signature, 8));
}

bool read(const QByteArray &data, Book &book, WorkbookRefusal &error, qint64 maxCells, const std::atomic<bool> *stop)
{
    book = Book();
    error = {};
    Compound file(data);
    if (!file.open(error))
        return false;
    std::optional<QByteArray> stream = file.stream(QStringLiteral("Workbook"), error);
    if (!stream && error.isEmpty())
        stream = file.stream(QStringLiteral("Book"), error);
    if (!stream) {
        if (error.isEmpty())
            error = {T("Dosyada çalışma kitabı yok."), {}};
        return false;
    }
    BookReader reader(*stream, book, error, maxCells, stop);
    if (!reader.read()) {
        book = Book();
        return false;
    }
    return true;
}

} // namespace vt::xls
