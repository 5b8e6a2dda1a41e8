#include "reports/reportindexes.h"

#include "database/upgrade.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace vt::reports {

namespace {

// Drops every blank, bracket, double quote and backtick and lower-cases the rest, so "[Olay Tipi]
// = 1" and "olaytipi=1" compare equal.
QString bare(QString text)
{
    static const QRegularExpression noise(QStringLiteral("[\\s\\[\\]\"`]"));
    return text.remove(noise).toLower();
}

// "CREATE INDEX n ON AccessDatas ([A], [B]) WHERE c": A, B and c.
IndexShape shapeOfStatement(const QString &sql)
{
    IndexShape shape;
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    const qsizetype close = sql.indexOf(QLatin1Char(')'), open);
    // Only the first parenthesis pair gives the key list; a statement without both parentheses
    // yields an empty shape.
    if (open < 0 || close < 0)
        return shape;
    for (const QString &column : sql.mid(open + 1, close - open - 1).split(QLatin1Char(','))) {
        QString name = column.trimmed();
        // A name loses its brackets only when it is wrapped whole in them; any other quoting stays
        // as written.
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        shape.columns << name;
    }
    shape.condition = indexCondition(sql);
    return shape;
}

} // namespace

QString indexCondition(const QString &sql)
{
    // Takes everything after a ')' that is followed by WHERE, up to the end of the text, so a
    // condition spanning lines or holding its own parentheses is kept whole.
    static const QRegularExpression where(QStringLiteral("\\)\\s*WHERE\\s+(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = where.match(sql);
    return m.hasMatch() ? bare(m.captured(1)) : QString();
}

const QList<IndexShape> &recordIndexShapes()
{
    // Initialised once on first call; later calls return the same list.
    static const QList<IndexShape> shapes = [] {
        QList<IndexShape> out;
        for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
            out << shapeOfStatement(index.statement);
        return out;
    }();
    return shapes;
}

db::Result<bool> hasRecordIndexes(const db::Database &db)
{
    // Every key column of every index on the table, in order; a column
    // compared in another collation (or an expression) serves no walk that
    // compares the plain values.
    auto q = db.select(QStringLiteral(
        "SELECT il.name, ix.name, ix.coll, il.partial, m.sql "
        "FROM pragma_index_list('AccessDatas') AS il "
        "JOIN pragma_index_xinfo(il.name) AS ix "
        "LEFT JOIN sqlite_master AS m ON m.type = 'index' AND m.name = il.name "
        "WHERE ix.key = 1 ORDER BY il.name, ix.seqno"));
    // A failed schema read is passed on rather than taken as "no indexes".
    if (!q)
        return db::Result<bool>::failure(q.status());
    // Each index with whether every key column of it is usable.
    QList<std::pair<IndexShape, bool>> found;
    // Rows come ordered by index name and then by key position, so a change of name starts a new
    // entry; index holds the name being filled.
    QString index;
    while (q->next()) {
        const QString name = q->value(0).toString();
        if (found.isEmpty() || name != index) {
            index = name;
            IndexShape shape;
            // Only a partial index has its condition taken from the stored CREATE text, in the
            // same compared form as the expected one.
            if (q->value(3).toInt() != 0)
                shape.condition = indexCondition(q->value(4).toString());
            found.append({shape, true});
        }
        auto &[shape, ok] = found.last();
        const QVariant column = q->value(1);
        // A null column name marks an expression key; that, or any collation other than BINARY,
        // marks the whole index unusable, while its columns are still collected.
        ok = ok && !column.isNull() && q->value(2).toString().compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0;
        shape.columns << column.toString();
    }
    // An error while stepping also fails the call instead of judging on the rows read so far.
    if (q->lastError().isValid())
        return db::Result<bool>::failure(q->lastError().text());
    q->finish();
    QList<IndexShape> present;
    for (const auto &[shape, ok] : std::as_const(found))
        if (ok)
            present << shape;
    const auto has = [&present](const IndexShape &wanted) {
        return std::any_of(present.begin(), present.end(), [&wanted](const IndexShape &s) {
            // Conditions must match exactly, and columns must match in count and order, ignoring
            // case: expected (A, B) matches (a, b) but not (B, A) or (A, B, C).
            if (s.condition != wanted.condition || s.columns.size() != wanted.columns.size())
                return false;
            for (qsizetype i = 0; i < s.columns.size(); ++i)
                if (s.columns[i].compare(wanted.columns[i], Qt::CaseInsensitive) != 0)
                    return false;
            return true;
        });
    };
    // True only when every expected shape is found among the usable indexes.
    return std::all_of(recordIndexShapes().begin(), recordIndexShapes().end(), has);
}

} // namespace vt::reports
