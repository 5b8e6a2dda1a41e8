#include "doors/relayschedule.h"

#include "database/views.h"
#include "platform/legacynumbers.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"

namespace vt::doors {

namespace {

const QString kTable = QStringLiteral("ProgRelay2");
const QString kKey = QStringLiteral("Kayit No");

QStringList flagColumns()
{
    QStringList c{QStringLiteral("Aktif")};
    for (int n = 1; n <= 8; ++n)
        c << QStringLiteral("Cihaz %1").arg(n);
    for (int n = 1; n <= 8; ++n)
        c << QStringLiteral("Role %1").arg(n);
    return c;
}

} // namespace

QStringList relayScheduleValueColumns()
{
    QStringList c = flagColumns();
    c.insert(1, QStringLiteral("Saat 1"));
    c.insert(2, QStringLiteral("Saat 2"));
    return c;
}

grid::GridLayout InitProgRelayGrid(const QStringList &columns, const grid::TranslateFn &translate)
{
    const auto tr = [&translate](const QString &key) { return translate ? translate(key) : key; };
    grid::GridLayout g(columns);
    g.setHidden(kKey, true);
    g.setWidthTwips(QStringLiteral("Panel No"), 900);
    g.setCaption(QStringLiteral("Haftanin Gunu"), tr(QStringLiteral("Haftanin Gunu")));
    g.setWidthTwips(QStringLiteral("Haftanin Gunu"), 1350);
    g.setCaption(QStringLiteral("Zaman Dilimi"), tr(QStringLiteral("Zaman Dilimi")));
    g.setWidthTwips(QStringLiteral("Zaman Dilimi"), 1250);
    g.setCaption(QStringLiteral("Aktif"), tr(QStringLiteral("Aktif")));
    g.setWidthTwips(QStringLiteral("Aktif"), 900);
    g.setYesNo(QStringLiteral("Aktif"), {tr(QStringLiteral("Hayır")), tr(QStringLiteral("Evet"))});
    for (int n = 1; n <= 2; ++n) {
        const QString name = QStringLiteral("Saat %1").arg(n);
        g.setCaption(name, tr(QStringLiteral("Saat")) + QStringLiteral(" %1").arg(n));
        g.setWidthTwips(name, 900);
    }
    const grid::YesNoFormat openRelease{tr(QStringLiteral("Bırak")), tr(QStringLiteral("Aç"))};
    for (int n = 1; n <= 8; ++n) {
        for (const QString &kind : {QStringLiteral("Cihaz"), QStringLiteral("Role")}) {
            const QString name = kind + QStringLiteral(" %1").arg(n);
            g.setCaption(name, QStringLiteral("%1. ").arg(n) + tr(kind));
            g.setWidthTwips(name, 900);
            g.setYesNo(name, openRelease);
            // Relays 5..8 stay in the table but no panel has them.
            g.setHidden(name, n > 4);
        }
    }
    return g;
}

RelaySchedule::RelaySchedule(db::Database &db, MessageService &messages, QObject *parent)
    : QObject(parent), m_db(db), m_messages(messages),
      m_rows(db, {kTable, kKey, relayScheduleValueColumns()}, EditingModel::OnRowChange::Write)
{
    connect(&m_rows, &EditingModel::rowChangeRefused, this, &RelaySchedule::refused);
}

bool RelaySchedule::LoadProgRelayDay(int panelNo, int day)
{
    // Leaving the day leaves its shown row: its edit is written first. A
    // refused write keeps the day shown with the operator's edits.
    if (m_rows.hasPending()) {
        if (const db::Status s = m_rows.save(); !s) {
            refused(s);
            return false;
        }
    }
    const db::Statement view = schema::views::relaySchedule(panelNo, day);
    db::RowSet fresh;
    if (const db::Status read = fresh.query(m_db, view); !read) {
        if (m_panelNo != 0) {
            notRead(read);
            return false;
        }
        // Nothing shown yet (the start-up's read): the grid says why, with
        // no message box in the middle of the start, and the day asked for
        // is the one "Güncelle" reads.
        m_panelNo = panelNo;
        m_day = day;
        m_unreadReason = db::heldByAnotherStation(read)
                             ? QStringLiteral("Liste okunamadı, veritabanı başka bir istasyonda kullanılıyor.")
                             : QStringLiteral("Liste okunamadı, veritabanı hatası oluştu!");
        emit reread();
        return false;
    }
    m_panelNo = panelNo;
    m_day = day;
    m_unreadReason.clear();
    // The model keeps the new day's statement for its later reads; should
    // that second read fail, it shows the rows just read.
    if (!m_rows.open(view))
        m_rows.rowSet().swapRows(fresh);
    emit reread();
    return true;
}

bool RelaySchedule::readAgain()
{
    db::RowSet fresh;
    if (const db::Status read = fresh.query(m_db, schema::views::relaySchedule(m_panelNo, m_day)); !read) {
        notRead(read);
        return false;
    }
    m_rows.rowSet().swapRows(fresh);
    m_unreadReason.clear();
    return true;
}

bool RelaySchedule::cmdRefreshZilTakvimi_Click()
{
    return refresh(true);
}

void RelaySchedule::retranslate()
{
    if (!refresh(false))
        emit reread();   // the captions follow the language all the same
}

bool RelaySchedule::refresh(bool tellFailure)
{
    db::RowSet fresh;
    if (const db::Status read = fresh.query(m_db, schema::views::relaySchedule(m_panelNo, m_day)); !read) {
        if (tellFailure)
            notRead(read);
        return false;
    }
    m_rows.cancel();
    // A start-up whose read failed left the model without the day's
    // statement; it takes it now.
    const bool opened = m_rows.rows().statement().sql.isEmpty() && m_rows.open(fresh.statement());
    if (!opened)
        m_rows.rowSet().swapRows(fresh);
    m_rows.moveFirst();
    m_unreadReason.clear();
    emit reread();
    return true;
}

void RelaySchedule::refused(const db::Status &why)
{
    // Nothing of the file changed, so the rows shown still are what it
    // holds; the edits wait for the next press.
    m_messages.inform(Msg("Haftalık program kaydedilemedi:") + "\n" + databaseFailureReason(why));
}

void RelaySchedule::notRead(const db::Status &why)
{
    m_messages.inform(Msg("Haftalık program okunamadı:") + "\n" + databaseFailureReason(why));
}

bool RelaySchedule::cmdUpdateZilTakvimi_Click()
{
    const QVariant key = m_rows.currentKey();
    if (const db::Status s = m_rows.save(); !s) {
        refused(s);
        return false;
    }
    readAgain();
    m_rows.moveToKey(key);
    emit reread();
    return true;
}

bool RelaySchedule::cmdCopyFromMonday_Click(int panelNo)
{
    db::RowSet monday;
    if (!monday.query(m_db, schema::views::relaySchedule(panelNo, 1)))
        return false;
    const db::RowSet &shown = m_rows.rows();
    if (monday.rowCount() == 0 || monday.rowCount() != shown.rowCount())
        return false;

    // Both days are ordered by slot: Monday's n-th row goes onto the shown
    // day's n-th row, whose key, panel, day and slot stay.
    const QStringList columns = relayScheduleValueColumns();
    QString sets;
    for (int c = 0; c < columns.size(); ++c)
        sets += (c ? QStringLiteral(", [") : QStringLiteral("[")) + columns[c] + QStringLiteral("] = :v%1").arg(c);
    const QString sql = QStringLiteral("UPDATE ProgRelay2 SET %1 WHERE [Kayit No] = :key").arg(sets);

    db::Status s = db::Status::success();
    {
        db::Transaction t(m_db);
        s = t.begun();
        for (int r = 0; s && r < shown.rowCount(); ++r) {
            db::Bindings b;
            for (int c = 0; c < columns.size(); ++c)
                b.append({QStringLiteral(":v%1").arg(c), monday.value(r, columns[c])});
            b.append({QStringLiteral(":key"), shown.value(r, kKey)});
            s = m_db.exec(sql, b);
        }
        if (s)
            s = t.commit();
    }
    if (!s) {
        refused(s);
        return false;
    }
    cmdRefreshZilTakvimi_Click();
    return true;
}

bool RelaySchedule::cmdClearAll_Click(int panelNo)
{
    db::RowSet week;
    if (!week.query(m_db, {QStringLiteral("SELECT [Kayit No] FROM ProgRelay2 WHERE [Panel No] = :panelNo"),
                           {{QStringLiteral(":panelNo"), panelNo}}}))
        return false;
    if (week.rowCount() == 0)
        return false;

    QString sets;
    const QStringList flags = flagColumns();
    for (int c = 0; c < flags.size(); ++c)
        sets += (c ? QStringLiteral(", [") : QStringLiteral("[")) + flags[c] + QStringLiteral("] = 0");
    db::Status s = db::Status::success();
    {
        db::Transaction t(m_db);
        s = t.begun();
        if (s)
            s = m_db.exec(QStringLiteral("UPDATE ProgRelay2 SET %1 WHERE [Panel No] = :panelNo").arg(sets),
                          {{QStringLiteral(":panelNo"), panelNo}});
        if (s)
            s = t.commit();
    }
    if (!s) {
        refused(s);
        return false;
    }
    cmdRefreshZilTakvimi_Click();
    return true;
}

} // namespace vt::doors
