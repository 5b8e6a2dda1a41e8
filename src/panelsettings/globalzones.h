#pragma once

// The rows of GlobalZones as the zones editor shows and edits them: read in
// zone order, one current row, the operator's edit of that row held until
// the row is left or the store is asked for, then written by the number the
// row was read with. Only the boxes the operator changed are written: the
// other one may have been stored by another station since the read, and
// that store stands. A write whose zone another station renumbered meanwhile
// changes nothing, and the store's re-read shows the table as it is. The
// zone number is the table's key, so an edit may change it; a number the
// table refuses (empty, repeated, not a whole number) leaves the edit
// pending and the row current, so the operator can correct it. Rows are
// neither added nor deleted here.

#include "database/database.h"

#include <QString>
#include <QVariant>
#include <QList>

namespace vt::panelsettings {

class GlobalZonesEditor
{
public:
    explicit GlobalZonesEditor(db::Database &db) : m_db(db) {}

    // The reason a number that is empty or not a whole number is refused.
    static inline const QString kNotWholeNumber = QStringLiteral("zone number must be a whole number");

    // Reads the table again in zone order; drops any pending edit and
    // stands on the first row (or none). A read that fails keeps the rows,
    // the current row and its edit as they were.
    db::Status read();

    int rowCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; }
    // What the row shows: the pending edit over the stored value.
    QString number(int row) const;
    QString name(int row) const;

    // The current row's edit (the two text boxes, or the grid's cells of
    // the current row).
    void setNumber(const QString &text);
    void setName(const QString &text);
    bool hasPending() const { return m_numberEdited || m_nameEdited; }

    // Leaving the row writes its edit first; a refused write keeps the row
    // current and returns the refusal.
    db::Status moveToRow(int row);
    // "&Kaydet": writes the pending edit, then reads the table again. A
    // refusal keeps the edit and skips the re-read.
    db::Status store();
    // The last store wrote its edit, but the read after it failed (the rows
    // shown are those before it, with the edit).
    bool readAgainFailed() const { return m_readAgainFailed; }

private:
    struct Row
    {
        QVariant storedNumber;
        QString number;
        QString name;
    };
    db::Status writeCurrent();
    static QString valueOf(const QVariant &v);

    db::Database &m_db;
    QList<Row> m_rows;
    int m_current = -1;
    bool m_numberEdited = false;
    bool m_nameEdited = false;
    bool m_readAgainFailed = false;
    QString m_editNumber;
    QString m_editName;
};

} // namespace vt::panelsettings
