#include "masterdata/importer.h"
#include "database/readpace.h"

#include "masterdata/recordrefusal.h"
#include "platform/legacynumbers.h"
#include "platform/workbookreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

namespace vt::masterdata {

namespace {

using workbook::T;

constexpr int MaxText = 50;
// What the reader keeps of any text. A number column reads a number written
// as a text however it is padded (spaces around it, zeros before it), far
// past the 50 characters a text column takes; a text column checks its own
// 50. A number text longer than this refuses its row as unreadable.
constexpr int KeptText = 255;

const char *stagingTable(ImportKind kind)
{
    return kind == ImportKind::Users ? "RawUsers" : "RawGroups";
}

// A staging run that began and has not ended is marked by a row of its own
// in its staging table, so that another station's older file needs nothing
// the table lacks. Its key, and for card holders its card number too, is
// one no 32-bit cell gives, so every key a row may stage stays free, 0 as
// well (a key such as 0.4 rounds to it and is staged as it always was).
// The mark is made before the table is emptied and goes once the last row
// is staged: a kill or a failed write in between leaves it, and "Kaydet"
// tells that the staged rows are not a whole run.
constexpr qint64 RunMark = qint64(1) << 32;

// The mark of a run of this version.
QString ownMark(ImportKind kind)
{
    return QStringLiteral("%1 = %2")
        .arg(QLatin1String(kind == ImportKind::Users ? "[Kart ID]" : "[Grup No]"))
        .arg(RunMark);
}

// Any mark's condition. A card holders' mark is told by its card number,
// which the mark of earlier versions (at key 0) carries as well. Earlier
// versions marked a groups' run by a group 0 without a name, which took
// its record number from the table as every row does; a group 0 without a
// name that a run of this version stages takes record number 0, which the
// table never gives (stagedRecordNumber), so it is told from that mark.
QString markedRow(ImportKind kind)
{
    if (kind == ImportKind::Users)
        return ownMark(kind);
    return QStringLiteral("(%1 OR ([Grup No] = 0 AND [Grup Adi] IS NULL AND [Kayit No] <> 0))").arg(ownMark(kind));
}

// The record number a staged row is given: none (the table's next), but 0
// for a group 0 without a name (markedRow).
QVariant stagedRecordNumber(ImportKind kind, const QVariantList &values)
{
    const bool namelessGroupZero = kind == ImportKind::Groups && values.size() >= 2 && !values.at(0).isNull()
                                   && values.at(0).toLongLong() == 0 && values.at(1).isNull();
    return namelessGroupZero ? QVariant(0) : QVariant(QMetaType(QMetaType::LongLong));
}

// Marks the run as begun. Only a mark can stand on the mark's key or card,
// so a card holders' mark an earlier version left is what the replace
// removes; an earlier groups' mark goes as the table is emptied.
QString markRun(ImportKind kind)
{
    return kind == ImportKind::Users
               ? QStringLiteral("INSERT OR REPLACE INTO RawUsers (ID, [Kart ID]) VALUES (%1, %1)").arg(RunMark)
               : QStringLiteral("INSERT OR REPLACE INTO RawGroups ([Grup No]) VALUES (%1)").arg(RunMark);
}

QString insertStaged(ImportKind kind)
{
    QStringList names{QStringLiteral("[Kayit No]")}, marks{QStringLiteral(":record")};
    int i = 0;
    for (const StagedColumn &c : stagedColumns(kind)) {
        names << QStringLiteral("[%1]").arg(QLatin1String(c.name));
        marks << QStringLiteral(":v%1").arg(i++);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(stagingTable(kind)), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// A cell as a text, as the row loop compares it: an empty cell gives "".
QString cellText(const WorkbookCell &cell)
{
    switch (cell.type) {
    case CellType::Empty: return QString();
    case CellType::Number: return QString::number(cell.value.toDouble(), 'g', 15);
    case CellType::Boolean: return cell.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return cell.value.toString();
    }
}

// A text cell (or a number's text) longer than a text column takes. The
// reader keeps only the first characters of a longer one and says so.
bool tooLongForText(const WorkbookCell &cell)
{
    if (cell.cut)
        return true;
    const QVariant &value = cell.value;
    if (value.isNull() || !value.isValid() || value.typeId() != QMetaType::QString)
        return false;
    return workbook::characterCount(value.toString()) > MaxText;
}

// A cell a number column has nothing to read from: empty, or a blank text.
bool blank(const WorkbookCell &cell)
{
    return cell.type == CellType::Empty
           || (cell.type == CellType::Text && !cell.cut && cell.value.toString().trimmed().isEmpty());
}

// A write the table refuses for the row itself (a key missing or taken):
// the row is not staged, the run goes on. Anything else (a full disk, a
// read-only file, a lock) is no fault of the row.
bool refusedForTheRow(const QSqlError &error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return db::errorKindOf(error) == db::ErrorKind::DuplicateKey || (numeric && (code & 0xff) == 19);
}

// How many of the rows with too long a text (or a number that cannot be
// read) the closing message names.
constexpr int NamedTooLong = 20;

// A column box's number: 0 (no column) unless it names one of the sheet.
int columnOf(const QString &box)
{
    const double v = legacy::Val(box.trimmed());
    if (!(v >= 1) || v > workbook::MaxColumns)
        return 0;
    return int(v);
}

} // namespace

const QList<StagedColumn> &stagedColumns(ImportKind kind)
{
    static const QList<StagedColumn> users = {
        {"ID", true, true},  {"Kart ID", true, true}, {"Adi", false},      {"Soyadi", false},
        {"Grup No", true},   {"Plaka", false},        {"Sirket No", true}, {"Departman No", true},
    };
    static const QList<StagedColumn> groups = {{"Grup No", true, true}, {"Grup Adi", false}};
    return kind == ImportKind::Users ? users : groups;
}

QVariant stagedValue(const QVariant &cell, bool numberColumn)
{
    if (cell.isNull() || !cell.isValid())
        return QVariant();
    const bool isNumber = cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int
                          || cell.typeId() == QMetaType::LongLong;
    if (numberColumn) {
        double v = 0;
        if (isNumber)
            v = cell.toDouble();
        else if (cell.typeId() == QMetaType::QString && legacy::IsNumeric(cell.toString()))
            v = legacy::Val(cell.toString());
        else
            return QVariant();
        const auto whole = legacy::CLng(v);
        return whole ? QVariant(qint64(*whole)) : QVariant();
    }
    const QString text = isNumber ? QString::number(cell.toDouble(), 'g', 15) : cell.toString();
    if (text.isEmpty() || workbook::characterCount(text) > MaxText)
        return QVariant();
    return text;
}

QString bareFileName(const QString &typed)
{
    QString name = typed.trimmed();
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    // A drive ("C:x.xlsx") is a folder too.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    name = name.trimmed();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString stagedRowsFilter(ImportKind kind)
{
    return QStringLiteral("NOT (%1)").arg(markedRow(kind));
}

Importer::Importer(Services services) : m_s(std::move(services)) {}

int Importer::stagedCount(ImportKind kind) const
{
    auto n = m_s.db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                               .arg(QLatin1String(stagingTable(kind)), stagedRowsFilter(kind)));
    return n ? n->toInt() : 0;
}

db::Result<bool> Importer::runLeftUnended(ImportKind kind) const
{
    auto n = m_s.db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                               .arg(QLatin1String(stagingTable(kind)), markedRow(kind)));
    if (!n)
        return db::Result<bool>::failure(n.status());
    return n->toInt() > 0;
}

StageOutcome Importer::stage(ImportKind kind, const QString &fileBox, bool skipFirstRow)
{
    const bool users = kind == ImportKind::Users;
    m_stopRequested = false;
    if (fileBox.trimmed().isEmpty()) {
        m_s.messages.inform(users ? Msg("Kullanıcı tablosuna veri alınacak Excel dosyası belirtilmemiş")
                                  : Msg("Grup tablosuna veri alınacak Excel dosyası belirtilmemiş"));
        return {};
    }
    const QString name = bareFileName(fileBox);
    if (name.isEmpty()) {
        m_s.messages.inform(Msg("Geçersiz dosya adı!"));
        return {};
    }
    // The name may lead to the program's database (a link in the backup
    // folder): reading it would drop every lock the process holds on the
    // file. Refused before anything is read or emptied.
    const QString path = QDir(m_s.backupFolder).filePath(name);
    if (db::isFileOfOpenDatabase(path)) {
        m_s.messages.inform(Msg("Seçilen dosya programın veritabanına ait, Excel dosyası olarak açılamaz!"));
        return {};
    }
    if (!m_s.messages.ask(users ? Msg("Bu dosyadan kullanıcı verilerini almak istiyor musunuz?")
                                : Msg("Bu dosyadan grup verilerini almak istiyor musunuz?"),
                          MsgIcon::None))
        return {};

    m_running = true;
    m_sinceWrite.invalidate();
    qint64 deleted = 0;
    // Marked as begun before anything of the earlier run goes.
    m_writeFailure = m_s.db.exec(markRun(kind));
    m_sinceWrite.start();
    const bool emptied = m_writeFailure.ok() && emptyStaging(kind, deleted);
    if (stagedRowsChanged)
        stagedRowsChanged(kind);
    m_sinceShown.start();
    StageOutcome outcome;
    if (emptied)
        outcome = readRows(kind, path, skipFirstRow);
    else
        outcome.opened = outcome.failed = true;
    // A run that ended, whole or stopped, is one the operator was told of.
    if (!outcome.failed) {
        pauseAfterWrite();
        m_writeFailure = m_s.db.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                                         .arg(QLatin1String(stagingTable(kind)), ownMark(kind)));
        m_sinceWrite.start();
        outcome.failed = !m_writeFailure.ok();
    }
    m_running = false;
    if (stagedRowsChanged)
        stagedRowsChanged(kind);
    if (outcome.failed) {
        Msg text = Msg("Hata, İşlem tamamlanamadı!") + "\n" + storeRefusal(m_writeFailure) + "\n";
        // A table emptied part way holds rows of the earlier run still.
        if (!emptied)
            text += Msg("Geçici tablodan silinen kayıt sayısı:") + " " + QString::number(deleted) + "\n";
        m_s.messages.inform(text + Msg("Alınan kayıt sayısı:") + " " + QString::number(outcome.staged));
        return outcome;
    }
    if (!outcome.opened) {
        Msg text = Msg("Excel dosyası açılamadı:") + " " + name;
        if (!outcome.readError.isEmpty())
            text += QStringLiteral("\n") + Msg(outcome.readError.text, outcome.readError.args);
        m_s.messages.inform(text);
        return outcome;
    }
    // A stopped run says where it stopped: its rows are not the workbook's.
    Msg text = !outcome.stopped ? Msg("Geçici kayıtlar alındı")
               : outcome.stoppedAfterRow > 0
                   ? Msg("Geçici kayıt alma, Excel dosyasının %1. satırından sonra durduruldu.",
                         {QString::number(outcome.stoppedAfterRow)})
                   : Msg("Geçici kayıt alma, Excel dosyasının hiçbir satırı okunmadan durduruldu.");
    text += "\n" + Msg("Alınan kayıt sayısı:") + " "
               + QString::number(outcome.staged) + "\n" + Msg("Alınmayan kayıt sayısı:") + " "
               + QString::number(outcome.refused);
    const auto listRows = [&text](const QStringList &rows, const Msg &heading) {
        if (rows.isEmpty())
            return;
        QStringList named = rows.mid(0, NamedTooLong);
        if (rows.size() > NamedTooLong)
            named << QStringLiteral("...");
        text += QStringLiteral("\n");
        text += heading + " " + named.join(QStringLiteral(", "));
    };
    listRows(outcome.tooLong, Msg("Sütununa sığmayan uzun metin bulunan satırlar:"));
    listRows(outcome.notNumbers, Msg("Sayı sütununda sayı olarak okunamayan değer bulunan satırlar:"));
    // Staged, unlike the rows above: told apart so the operator sees what
    // the staged rows lack.
    listRows(outcome.numbersLeftEmpty,
             Msg("Sayı olarak okunamayan değeri boş bırakılarak alınan satırlar:"));
    m_s.messages.inform(text);
    return outcome;
}

bool Importer::readWorkbook(WorkbookReader &reader, const QString &path, StageOutcome &outcome)
{
    // The workbook is read in a worker thread; this thread turns the event
    // loop meanwhile, so the window repaints and "Durdur" ends the reading.
    m_reading = true;
    std::atomic<bool> stop{false};
    reader.setTextLimit(KeptText);
    auto read = std::async(std::launch::async, [&reader, &path, &stop] { return reader.open(path, &stop); });
    for (;;) {
        if (processEvents)
            processEvents();
        if (m_stopRequested)
            stop = true;
        if (read.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready)
            break;
    }
    const bool ok = read.get();
    m_reading = false;
    if (m_stopRequested) {
        m_stopRequested = false;
        outcome.opened = outcome.stopped = true;
        return false;
    }
    if (!ok) {
        outcome.readError = reader.refusal();
        return false;
    }
    if (reader.firstWorksheet() < 0) {
        outcome.readError = {T("Çalışma kitabında çalışma sayfası yok."), {}};
        return false;
    }
    outcome.opened = true;
    return true;
}

StageOutcome Importer::readRows(ImportKind kind, const QString &path, bool skipFirstRow)
{
    StageOutcome outcome;
    WorkbookReader reader;
    if (!readWorkbook(reader, path, outcome))
        return outcome;

    // The first worksheet: a chart sheet before it holds no rows.
    const int sheet = reader.firstWorksheet();
    const QList<StagedColumn> &columns = stagedColumns(kind);
    QList<PendingRow> pending;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    // The row number is as wide as a sheet: the loop ends at the sheet's
    // last row at the latest (column 1 is empty below it).
    const int last = reader.lastRow(sheet);
    const int first = skipFirstRow ? 2 : 1;
    for (int row = first; row <= last; ++row) {
        if (cellText(reader.cell(sheet, row, 1)).isEmpty())
            break;
        // No transaction is open here: rows are written only by flush().
        if (processEvents)
            processEvents();
        if (m_stopRequested) {
            m_stopRequested = false;
            outcome.stopped = true;
            outcome.stoppedAfterRow = row > first ? row - 1 : 0;
            break;
        }
        const QStringList boxes = columnBoxes ? columnBoxes(kind) : QStringList();
        const auto columnAt = [&](int i) { return i < boxes.size() ? columnOf(boxes.at(i)) : i + 1; };
        const int keyColumn = columnAt(0);
        if (keyColumn == 0)
            continue;
        // A key cut short may be a number all the same: its row goes on, to
        // be refused and named as a number that cannot be read, unless its
        // start already reads as none.
        const WorkbookCell key = reader.cell(sheet, row, keyColumn);
        const QString keyText = cellText(key).trimmed();
        const bool readsZero =
            key.cut ? legacy::ValIsZeroWhateverFollows(keyText) : keyText.isEmpty() || legacy::Val(keyText) == 0;
        // A key that is no number (a heading, a note) or the number 0
        // passes the row over. One whose number stops short of its end
        // ("0,4": the comma ends it at 0) was a key all the same: the row
        // goes on, to be refused and named as a number that cannot be read.
        if (readsZero && (keyText.isEmpty() || !legacy::ValReadsDigits(keyText) || (!key.cut && legacy::IsNumeric(keyText))))
            continue;
        QVariantList values;
        QStringList longTexts;
        QStringList notNumbers;
        QStringList leftEmpty;
        const auto named = [row](const QStringList &names) {
            return QStringLiteral("%1 (%2)").arg(row).arg(names.join(QStringLiteral(", ")));
        };
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columnAt(i);
            const WorkbookCell cell = column == 0 ? WorkbookCell() : reader.cell(sheet, row, column);
            const StagedColumn &staged = columns.at(i);
            if (!staged.number && tooLongForText(cell))
                longTexts << QLatin1String(staged.name);
            // A text cut short is no number: only its start was kept.
            const QVariant value = stagedValue(cell.cut ? QVariant() : cell.value, staged.number);
            if (staged.number && value.isNull() && !blank(cell))
                (staged.key ? notNumbers : leftEmpty) << QLatin1String(staged.name);
            values << value;
        }
        // Emptying a text, or a key, would stage a row the workbook does
        // not hold: the row is refused and named.
        if (!longTexts.isEmpty())
            outcome.tooLong << named(longTexts);
        if (!notNumbers.isEmpty())
            outcome.notNumbers << named(notNumbers);
        if (!longTexts.isEmpty() || !notNumbers.isEmpty()) {
            ++outcome.refused;
            continue;
        }
        pending.append({values, leftEmpty.isEmpty() ? QString() : named(leftEmpty)});
        if (pending.size() >= batchRows || sinceFlush.elapsed() >= qMax(batchMilliseconds, pauseMilliseconds)) {
            if (!flush(kind, pending, outcome))
                return outcome;
            sinceFlush.restart();
        }
    }
    flush(kind, pending, outcome);
    return outcome;
}

bool Importer::emptyStaging(ImportKind kind, qint64 &deleted)
{
    // Each piece is sized after the time the last one took, never past
    // four times the first in rows: a station short of time holds the file
    // no longer in rows than one that has it.
    const int first = qMax(1, deleteRows);
    int piece = first;
    for (;;) {
        pauseAfterWrite();
        QElapsedTimer took;
        took.start();
        int changed = 0;
        // Every row but this run's mark: an earlier version's mark goes
        // with the earlier run's rows.
        m_writeFailure = m_s.db.exec(QStringLiteral("DELETE FROM %1 WHERE [Kayit No] IN (SELECT [Kayit No] FROM %1 "
                                                    "WHERE NOT (%2) ORDER BY [Kayit No] LIMIT %3)")
                                         .arg(QLatin1String(stagingTable(kind)), ownMark(kind))
                                         .arg(piece),
                                     {}, &changed);
        m_sinceWrite.start();
        if (!m_writeFailure.ok())
            return false;
        deleted += changed;
        if (changed < piece)
            return true;
        piece = db::pacedPieceRows(piece, took.elapsed(), qMax(1, pieceMilliseconds), qMin(first, 100), 4LL * first);
    }
}

void Importer::pauseAfterWrite()
{
    if (!m_sinceWrite.isValid())
        return;
    const qint64 left = pauseMilliseconds - m_sinceWrite.elapsed();
    if (left <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(ulong(left));
        return;
    }
    // The window repaints meanwhile and "Durdur" is heard.
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Importer::flush(ImportKind kind, QList<PendingRow> &pending, StageOutcome &outcome)
{
    if (pending.isEmpty())
        return true;
    pauseAfterWrite();
    int staged = 0;
    int refused = 0;
    QStringList leftEmpty; // of the rows the table took
    {
        db::Transaction tx(m_s.db);
        auto insert = m_s.db.prepare({insertStaged(kind), {}});
        db::Status status = tx.begun();
        if (status.ok())
            status = insert.status();
        if (status.ok()) {
            for (const PendingRow &row : std::as_const(pending)) {
                insert->bindValue(QStringLiteral(":record"), stagedRecordNumber(kind, row.values));
                for (int i = 0; i < row.values.size(); ++i)
                    insert->bindValue(QStringLiteral(":v%1").arg(i), row.values.at(i));
                if (insert->exec()) {
                    ++staged;
                    if (!row.numbersLeftEmpty.isEmpty())
                        leftEmpty << row.numbersLeftEmpty;
                } else if (refusedForTheRow(insert->lastError())) {
                    ++refused;
                } else {
                    status = db::Status::failure(insert->lastError());
                    break;
                }
            }
            insert->finish();
            if (status.ok() && m_s.db.transactionLost())
                status = db::Status::failure(QStringLiteral("the transaction was rolled back"));
            if (status.ok())
                status = tx.commit();
        }
        // Counted only once the batch is committed: a batch rolled back
        // stored nothing.
        if (status.ok()) {
            outcome.staged += staged;
            outcome.refused += refused;
            outcome.numbersLeftEmpty += leftEmpty;
        } else {
            outcome.failed = true;
            m_writeFailure = status;
        }
    }
    m_sinceWrite.start(); // the transaction is over, rolled back or not
    pending.clear();
    if (stagedRowsChanged && m_sinceShown.elapsed() >= gridRefreshMilliseconds) {
        stagedRowsChanged(kind);
        m_sinceShown.restart();
    }
    return !outcome.failed;
}

TransferOutcome Importer::transfer(ImportKind kind, bool clearFirst)
{
    const bool users = kind == ImportKind::Users;
    TransferOutcome outcome;
    if (stagedCount(kind) == 0) {
        m_s.messages.inform(users ? Msg("Geçici kullanıcı kaydı bulunamadı") : Msg("Geçici grup kaydı bulunamadı"));
        return outcome;
    }
    // A run that did not end (killed, or a write failed) left part of its
    // rows, or of the earlier run's: said before anything is asked.
    const db::Result<bool> unended = runLeftUnended(kind);
    if (!unended) {
        m_s.messages.inform(Msg("Hata, İşlem tamamlanamadı!") + "\n" + Msg::raw(unended.error()), MsgIcon::None);
        return outcome;
    }
    Msg question;
    if (unended.value())
        question = Msg("Geçici kayıtları alan son işlem yarıda kaldı: geçici tablodaki kayıtlar bir Excel "
                       "dosyasının tamamı değil.")
                   + "\r\n";
    question += users ? Msg("Geçici kullanıcı kayıtlarını ana Kullanıcılar tablosuna aktarmak almak istiyor musunuz?")
                      : Msg("Geçici grup kayıtlarını Gruplar tablosuna aktarmak almak istiyor musunuz?");
    question += QStringLiteral(" \r\n");
    if (users)
        question += clearFirst ? Msg("Not: Mevcut Kullanıcılar tablosu tamamen silinecek")
                               : Msg("Not: Ana Kullanıcılar tablosundaki mevcut kayıtlar korunacak");
    else
        question += clearFirst ? Msg("Not: Mevcut Gruplar tablosu tamamen silinecek")
                               : Msg("Not: Gruplar tablosundaki mevcut kayıtlar korunacak");
    // The question is asked before the transaction opens.
    if (!m_s.messages.ask(question, MsgIcon::None))
        return outcome;

    if (setBusy)
        setBusy(true);
    db::Status failure = db::Status::success();
    {
        db::Transaction tx(m_s.db);
        const auto step = [&](const db::Status &s) {
            if (!s.ok() && failure.ok())
                failure = s;
            return s.ok();
        };
        bool ok = step(tx.begun());
        if (ok && clearFirst) {
            if (users)
                ok = step(m_s.db.exec(QStringLiteral("DELETE FROM Users")));
            else
                ok = step(m_s.db.exec(QStringLiteral("DELETE FROM GroupsMaster")))
                     && step(m_s.db.exec(QStringLiteral("DELETE FROM GroupsDetail")));
        }
        const QString readStaged =
            (users ? QStringLiteral("SELECT ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], [Departman No] "
                                    "FROM RawUsers WHERE %1 ORDER BY ID")
                   : QStringLiteral("SELECT [Grup No], [Grup Adi] FROM RawGroups WHERE %1 ORDER BY [Grup No]"))
                .arg(stagedRowsFilter(kind));
        const QString exists = users ? QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = :k")
                                     : QStringLiteral("SELECT COUNT(*) FROM GroupsMaster WHERE [Grup No] = :k");
        const QString insertSql =
            users ? QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                                   "[Departman No], [Kullanici Tipi], [Grup Takvimi Aktif]) "
                                   "VALUES (:v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7, 0, 0)")
                  : QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Gecis Sayisi], "
                                   "[Grup Gecis Sayisi Global Bolge No], [Grup Icerdeki Kisi Sayisi], "
                                   "[Grup Icerdeki Kisi Sayisi Global Bolge No], [Mukerrer Engelleme Gecersiz], "
                                   "[Lokal Kapasite Gecersiz], [Antipassback Gecersiz], "
                                   "[Gece Icerdeki Kisi Sayisini Sil], [Gunluk Aylik]) "
                                   "VALUES (:v0, :v1, 0, 1, 0, 1, 0, 0, 0, 0, 0)");
        if (ok) {
            auto staged = m_s.db.select(readStaged);
            auto probe = m_s.db.prepare({exists, {}});
            auto insert = m_s.db.prepare({insertSql, {}});
            ok = step(staged.status()) && step(probe.status()) && step(insert.status());
            const int width = users ? 8 : 2;
            while (ok && staged->next()) {
                const QVariant key = staged->value(0);
                probe->bindValue(QStringLiteral(":k"), key);
                if (!probe->exec() || !probe->next()) {
                    ok = step(db::Status::failure(probe->lastError()));
                    break;
                }
                const bool present = probe->value(0).toInt() > 0;
                probe->finish();
                if (present) {
                    ++outcome.kept;
                    continue;
                }
                for (int i = 0; i < width; ++i)
                    insert->bindValue(QStringLiteral(":v%1").arg(i), staged->value(i));
                if (insert->exec()) {
                    ++outcome.added;
                } else if (refusedForTheRow(insert->lastError())) {
                    ++outcome.refused;
                } else {
                    // A lock, a read-only file, a full disk: no fault of the
                    // row, and no row after it would fare better.
                    ok = step(db::Status::failure(insert->lastError()));
                }
            }
            if (ok && m_s.db.transactionLost())
                ok = step(db::Status::failure(QStringLiteral("the transaction was rolled back")));
            if (staged)
                staged->finish();
            if (probe)
                probe->finish();
            if (insert)
                insert->finish();
        }
        if (ok)
            ok = step(tx.commit());
        outcome.done = ok;
    }
    if (setBusy)
        setBusy(false);

    if (!outcome.done) {
        outcome.added = outcome.kept = outcome.refused = 0;
        m_s.messages.inform(Msg("Hata, İşlem tamamlanamadı!") + "\n" + storeRefusal(failure), MsgIcon::None);
        return outcome;
    }
    m_s.messages.inform((users ? Msg("Geçici kullanıcılar ana Kullanıcılar tablosuna aktarıldı")
                               : Msg("Geçici gruplar ana Gruplar tablosuna aktarıldı"))
                        + "\n" + Msg("Eklenen kayıt sayısı:") + " " + QString::number(outcome.added) + "\n"
                        + Msg("Eklenmeyen kayıt sayısı:") + " " + QString::number(outcome.notAdded()));
    if (liveTableChanged)
        liveTableChanged(kind);
    return outcome;
}

} // namespace vt::masterdata
