#pragma once

// The duplicate test of the record downloads (the panels' and the other
// makers' terminals'): a downloaded record is already stored when
// AccessDatas holds a row of the same card holder (ID), panel (Panel ID),
// door (Kapi ID), code (Kod) and moment (Tarih, its stored text, to the
// second). A record without a card holder number matches a row without one.
//
// Run inside the download's write transaction, so the rows it added before
// count too. The rows of the download's span of time are read once when
// they are few (a look-up in memory per record, the span read through the
// Tarih index); otherwise each record is one indexed test.

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace vt::records {

struct AccessRowKey
{
    std::optional<qint64> userId;
    qint64 panel = 0;
    int door = 0;
    int code = 0;
    QString when;   // yyyy-MM-dd HH:mm:ss

    bool operator==(const AccessRowKey &) const = default;
};

size_t qHash(const AccessRowKey &key, size_t seed = 0);

class DuplicateTest
{
public:
    explicit DuplicateTest(const QSqlDatabase &db);

    // False when the test could not be prepared (error() says why).
    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

    // Reads the rows stored in [from, to] in one pass when they are at
    // most `limit`; else (or when they cannot be read) each record is
    // tested on its own.
    void readSpan(const QString &from, const QString &to, qsizetype limit);

    // Whether the row is there; nothing when the test itself failed.
    std::optional<bool> isPresent(const AccessRowKey &key);
    // A row the download has just added: a second copy later in the same
    // download is present.
    void added(const AccessRowKey &key);

    void finish();

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    std::optional<QSet<AccessRowKey>> m_span;
    bool m_ok = false;
    QString m_error;
};

} // namespace vt::records
