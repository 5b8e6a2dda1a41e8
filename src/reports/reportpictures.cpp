/*
 * Looks up the Resim and Canli Resim fields of one row and turns each into a file with the
 * monitoring page's photoFile and snapshotFile rules.
 */
#include "reports/reportpictures.h"

namespace vt::reports {

namespace {

std::optional<QVariant> field(const db::RowSet &rows, int row, const QString &name)
{
    const int column = rows.column(name);
    // An absent column gives no value, which leaves its box empty; a present but null value still
    // goes to the monitoring rule.
    if (column < 0)
        return std::nullopt;
    return rows.value(row, column);
}

} // namespace

ReportPictures reportPictures(const db::RowSet &rows, int row, const monitoring::PictureFolders &folders)
{
    if (row < 0 || row >= rows.rowCount())
        return {};
    // A report without the picture columns leaves its boxes empty.
    const auto resim = field(rows, row, QStringLiteral("Resim"));
    const auto canli = field(rows, row, QStringLiteral("Canli Resim"));
    return {resim ? monitoring::photoFile(resim, folders) : QString(),
            canli ? monitoring::snapshotFile(canli, folders) : QString()};
}

} // namespace vt::reports
