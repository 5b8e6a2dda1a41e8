#pragma once

// The card-holder workbook the import benchmarks stage: a heading row, then
// rows card holders firstId + 1 .. firstId + rows, each with its card
// number (cardBase + ID), names, group, plate, company and department.

#include "platform/workbookwriter.h"

#include <QString>
#include <QStringList>

namespace vt::bench {

// False, with the writer's reason in error, when it could not be written.
inline bool writeImportWorkbook(const QString &path, int rows, int firstId, int cardBase, QString &error)
{
    WorkbookWriter::Options options;
    options.constantMemory = true;
    WorkbookWriter w(path, options);
    const int sheet = w.addSheet(QStringLiteral("Sayfa1"));
    const QStringList heading = {QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adı"),
                                 QStringLiteral("Soyadı"), QStringLiteral("Grup No"), QStringLiteral("Plaka"),
                                 QStringLiteral("Şirket No"), QStringLiteral("Departman No")};
    for (int c = 0; c < heading.size(); ++c)
        w.writeText(sheet, 1, c + 1, heading.at(c));
    for (int i = 1; i <= rows; ++i) {
        const int id = firstId + i;
        w.writeNumber(sheet, i + 1, 1, id);
        w.writeNumber(sheet, i + 1, 2, cardBase + id);
        w.writeText(sheet, i + 1, 3, QStringLiteral("Ad%1").arg(id));
        w.writeText(sheet, i + 1, 4, QStringLiteral("Soyad%1").arg(id));
        w.writeNumber(sheet, i + 1, 5, 1 + i % 5);
        w.writeText(sheet, i + 1, 6, QStringLiteral("34 AB %1").arg(i));
        w.writeNumber(sheet, i + 1, 7, 1 + i % 3);
        w.writeNumber(sheet, i + 1, 8, 1 + i % 7);
    }
    if (w.save())
        return true;
    error = w.errorString();
    return false;
}

} // namespace vt::bench
