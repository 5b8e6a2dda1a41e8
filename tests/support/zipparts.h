#pragma once

// A zip of the given parts (name, bytes), written to a file and read back
// as bytes: how the workbook tests make .xlsx files part by part. Needs
// libzip linked.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <zip.h>

namespace vt::test {

inline QByteArray zipParts(const std::map<QString, QByteArray> &parts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.zip"));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    for (const auto &[name, bytes] : parts) {
        // libzip reads the buffers at zip_close: they live until then.
        zip_source_t *source = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(z, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vt::test
