#pragma once

// A zip with one part far larger than the memory it is made in: the part
// (a head, one byte many times, a tail) is produced as libzip deflates it,
// so a workbook whose part inflates to hundreds of megabytes costs a few
// hundred kilobytes to make. Needs libzip linked.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <zip.h>

namespace vt::test {

// head, count times fill (or count times pattern, when there is one), then
// tail.
struct LongPart
{
    QByteArray head;
    char fill = 'x';
    qint64 count = 0;
    QByteArray tail;
    QByteArray pattern = {};
    qint64 at = 0;
    zip_error_t error{};

    qint64 body() const { return count * (pattern.isEmpty() ? 1 : pattern.size()); }
    qint64 size() const { return head.size() + body() + tail.size(); }

    static zip_int64_t source(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto *p = static_cast<LongPart *>(self);
        switch (cmd) {
        case ZIP_SOURCE_OPEN: p->at = 0; return 0;
        case ZIP_SOURCE_READ: {
            auto *out = static_cast<char *>(data);
            qint64 n = 0;
            for (; n < qint64(len) && p->at < p->size(); ++n, ++p->at) {
                const qint64 i = p->at;
                const qint64 b = i - p->head.size();
                out[n] = b < 0           ? p->head.at(i)
                         : b < p->body() ? (p->pattern.isEmpty() ? p->fill : p->pattern.at(b % p->pattern.size()))
                                         : p->tail.at(b - p->body());
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(p->size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&p->error, data, len);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
        }
    }
};

// The zip's bytes: the parts (name, bytes) and the long one under longName.
inline QByteArray zipWithLongPart(const std::map<QString, QByteArray> &parts, const QString &longName,
                                  LongPart &longPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.zip"));
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    // libzip reads the buffers at zip_close: they live until then.
    for (const auto &[name, bytes] : parts)
        zip_file_add(z, name.toUtf8().constData(), zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                     ZIP_FL_OVERWRITE);
    const zip_int64_t index =
        zip_file_add(z, longName.toUtf8().constData(), zip_source_function(z, &LongPart::source, &longPart), 0);
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    zip_close(z);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vt::test
