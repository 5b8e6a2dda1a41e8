#include "panelsettings/globalzones.h"

#include "database/views.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vt::panelsettings {

db::Status GlobalZonesEditor::read()
{
    // A read that fails leaves the rows, the current row and its edit as
    // they were: a short list is not the table.
    QList<Row> rows;
    auto q = m_db.select(schema::views::globalZones());
    if (!q)
        return q.status();
    while (q->next()) {
        const QVariant no = q->value(0);
        rows.append({no, valueOf(no), q->value(1).toString()});
    }
    if (q->lastError().isValid())
        return db::Status::failure(q->lastError());
    m_rows = std::move(rows);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_numberEdited = m_nameEdited = false;
    return db::Status::success();
}

QString GlobalZonesEditor::valueOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    bool whole = false;
    const qlonglong n = v.toLongLong(&whole);
    return whole ? QString::number(n) : v.toString();
}

QString GlobalZonesEditor::number(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return row == m_current && m_numberEdited ? m_editNumber : m_rows[row].number;
}

QString GlobalZonesEditor::name(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return row == m_current && m_nameEdited ? m_editName : m_rows[row].name;
}

void GlobalZonesEditor::setNumber(const QString &text)
{
    if (m_current < 0)
        return;
    m_editNumber = text;
    m_numberEdited = true;
}

void GlobalZonesEditor::setName(const QString &text)
{
    if (m_current < 0)
        return;
    m_editName = text;
    m_nameEdited = true;
}

db::Status GlobalZonesEditor::writeCurrent()
{
    if (!hasPending() || m_current < 0)
        return db::Status::success();
    Row &row = m_rows[m_current];
    qlonglong no = 0;
    if (m_numberEdited) {
        const QString typed = m_editNumber.trimmed();
        // An empty number would make SQLite pick a key of its own, and text
        // would be kept as text beside the numbers: both refused here.
        bool whole = false;
        no = typed.toLongLong(&whole);
        if (typed.isEmpty() || !whole)
            return db::Status::failure(kNotWholeNumber);
    }
    // A box typed back to what was read is no change, and writing it would
    // undo another station's store of that column.
    bool wasWhole = false;
    const qlonglong was = row.storedNumber.toLongLong(&wasWhole);
    const bool renumber = m_numberEdited && !(wasWhole && was == no);
    const bool rename = m_nameEdited && m_editName != row.name;
    QStringList columns;
    db::Bindings bindings{{QStringLiteral(":was"), row.storedNumber}};
    if (renumber) {
        columns << QStringLiteral("[Global Bolge No] = :no");
        bindings.append({QStringLiteral(":no"), no});
    }
    if (rename) {
        columns << QStringLiteral("[Global Bolge Adi] = :name");
        bindings.append({QStringLiteral(":name"), m_editName});
    }
    if (!columns.isEmpty()) {
        const db::Status s = m_db.exec(QStringLiteral("UPDATE GlobalZones SET ") + columns.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE [Global Bolge No] = :was"),
                                       bindings);
        if (!s)
            return s;
    }
    if (renumber) {
        row.storedNumber = no;
        row.number = QString::number(no);
    }
    if (rename)
        row.name = m_editName;
    m_numberEdited = m_nameEdited = false;
    return db::Status::success();
}

db::Status GlobalZonesEditor::moveToRow(int row)
{
    if (row == m_current)
        return db::Status::success();
    if (const db::Status s = writeCurrent(); !s)
        return s;
    m_current = row >= 0 && row < rowCount() ? row : -1;
    return db::Status::success();
}

db::Status GlobalZonesEditor::store()
{
    m_readAgainFailed = false;
    if (const db::Status s = writeCurrent(); !s)
        return s;
    const int keep = m_current;
    const QVariant key = keep >= 0 ? m_rows[keep].storedNumber : QVariant();
    if (const db::Status s = read(); !s) {
        m_readAgainFailed = true;
        return s;
    }
    // Stay on the zone just stored, wherever the order puts it now.
    for (int i = 0; i < rowCount(); ++i)
        if (!key.isNull() && m_rows[i].storedNumber == key)
            m_current = i;
    return db::Status::success();
}

} // namespace vt::panelsettings
