#pragma once

// The weekly programmed-relay schedule of one panel as the door page edits
// it: one weekday of one panel number shown at a time (16 slots), the shown
// row's edits written when the operator leaves the row and by "Kaydet",
// and the week-wide writes (copy from Monday, clear all). The panel's rows
// of ProgRelay2 are those whose Panel No is the panel's Panel ID; they come
// with the database and are only ever changed here, never added or removed.
//
//     RelaySchedule schedule(db, messages);
//     schedule.LoadProgRelayDay(panels.slot(slot).panelId, 3);   // Wednesday
//     schedule.rows().setValue(QStringLiteral("Aktif"), -1);
//     schedule.cmdUpdateZilTakvimi_Click();
//
// Every write that touches several rows goes in one transaction: a refusal
// keeps nothing of it and is told to the operator (another station holding
// the file in the operator's words). Nothing is read again then: the file
// did not change, and the operator's edits wait for the next press. A read
// that fails is told and leaves the rows shown as they were.
//
// No widgets here.

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"

#include <QObject>
#include <QStringList>

namespace vt {
class MessageService;
}

namespace vt::doors {

// The columns of ProgRelay2 an edit may write: the active flag, both times
// and all sixteen relay flags (never the key, the panel, the day or the slot).
QStringList relayScheduleValueColumns();

// grdProgRelay's layout: 14 visible columns by name, widths from twips, the
// captions translated anew at every call (so a call after a change of
// language shows the new language).
grid::GridLayout InitProgRelayGrid(const QStringList &columns, const grid::TranslateFn &translate);

class RelaySchedule : public QObject
{
    Q_OBJECT
public:
    RelaySchedule(db::Database &db, MessageService &messages, QObject *parent = nullptr);

    // The shown rows, with the bound controls' pending edits.
    EditingModel &rows() { return m_rows; }
    const EditingModel &rows() const { return m_rows; }
    int panelNo() const { return m_panelNo; }
    int day() const { return m_day; }
    // Why no rows are shown when the first read of the week (the start-up's)
    // failed, untranslated; the grid says it until a read succeeds. Empty
    // while the rows shown are what a read gave.
    const QString &unreadReason() const { return m_unreadReason; }

    // The rows of panel number panelNo on weekday day (1 Monday .. 7 Sunday).
    // The shown day's edits are written first. False, and the shown panel,
    // day and rows kept (with their edits), when that write was refused or
    // the new day could not be read; the operator has been told.
    bool LoadProgRelayDay(int panelNo, int day);
    // "Kaydet": the shown day's pending edits. False when refused: told,
    // the edits kept for the next press.
    bool cmdUpdateZilTakvimi_Click();
    // "Güncelle": the shown panel and day read again; pending edits go.
    // False when the read failed: told, the rows and edits as they were.
    bool cmdRefreshZilTakvimi_Click();
    // A change of language: read again as by "Güncelle", so the grid's
    // captions follow. A read that fails keeps the rows shown without a
    // word: the operator asked nothing of the file, and every page that
    // reads on a language change would tell the same held file again.
    void retranslate();
    // "Pazartesi'den Aktar": Monday's values of panel number panelNo onto
    // the shown day, slot by slot, stored at once. Nothing happens when
    // Monday has no row or not as many rows as the shown day.
    bool cmdCopyFromMonday_Click(int panelNo);
    // "Bu Panelin İşlemlerini İptal Et": every flag of the week of panel
    // number panelNo cleared, the times kept. Nothing happens without rows.
    bool cmdClearAll_Click(int panelNo);

signals:
    // The shown rows were read (again): the grid lays itself out.
    void reread();

private:
    // Tells why the file refused a write.
    void refused(const db::Status &why);
    bool refresh(bool tellFailure);
    // Tells why the shown rows could not be read.
    void notRead(const db::Status &why);
    // The shown day read again (pending edits of rows still listed stay);
    // false, told and the rows kept, when the read failed.
    bool readAgain();

    db::Database &m_db;
    MessageService &m_messages;
    EditingModel m_rows;
    int m_panelNo = 0;
    int m_day = 1;
    QString m_unreadReason;
};

} // namespace vt::doors
