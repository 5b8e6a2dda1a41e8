#include "panelsettings/globalzones.h"

#include "database/views.h"

#include <QSqlQuery>

namespace vt::panelsettings {

db::Status GlobalZonesEditor::read()
{
    m_rows.clear();
    m_current = -1;
    m_pending = false;
    auto q = m_db.select(schema::views::globalZones());
    if (!q)
        return q.status();
    while (q->next()) {
        const QVariant no = q->value(0);
        m_rows.append({no, valueOf(no), q->value(1).toString()});
    }
    if (!m_rows.isEmpty())
        m_current = 0;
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
    return row == m_current && m_pending ? m_editNumber : m_rows[row].number;
}

QString GlobalZonesEditor::name(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return row == m_current && m_pending ? m_editName : m_rows[row].name;
}

void GlobalZonesEditor::setNumber(const QString &text)
{
    if (m_current < 0)
        return;
    if (!m_pending) {
        m_editName = m_rows[m_current].name;
        m_pending = true;
    }
    m_editNumber = text;
}

void GlobalZonesEditor::setName(const QString &text)
{
    if (m_current < 0)
        return;
    if (!m_pending) {
        m_editNumber = m_rows[m_current].number;
        m_pending = true;
    }
    m_editName = text;
}

db::Status GlobalZonesEditor::writeCurrent()
{
    if (!m_pending || m_current < 0)
        return db::Status::success();
    const QString typed = m_editNumber.trimmed();
    // An empty number would make SQLite pick a key of its own, and text
    // would be kept as text beside the numbers: both refused here.
    bool whole = false;
    const qlonglong no = typed.toLongLong(&whole);
    if (typed.isEmpty() || !whole)
        return db::Status::failure(kNotWholeNumber);
    Row &row = m_rows[m_current];
    const db::Status s = m_db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge No] = :no, "
                                                  "[Global Bolge Adi] = :name WHERE [Global Bolge No] = :was"),
                                   {{QStringLiteral(":no"), no},
                                    {QStringLiteral(":name"), m_editName},
                                    {QStringLiteral(":was"), row.storedNumber}});
    if (!s)
        return s;
    row.storedNumber = no;
    row.number = QString::number(no);
    row.name = m_editName;
    m_pending = false;
    return s;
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
    if (const db::Status s = writeCurrent(); !s)
        return s;
    const int keep = m_current;
    const QVariant key = keep >= 0 ? m_rows[keep].storedNumber : QVariant();
    const db::Status s = read();
    // Stay on the zone just stored, wherever the order puts it now.
    for (int i = 0; i < rowCount(); ++i)
        if (!key.isNull() && m_rows[i].storedNumber == key)
            m_current = i;
    return s;
}

} // namespace vt::panelsettings
