#pragma once

// Stored access records the benchmarks fill AccessDatas with: the same
// pseudo-random sequence in every run, and one prepared INSERT of a
// card holder's record (kind 0, no visit, zones 1).

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace vt::bench {

// A linear congruential sequence from the same seed every run.
class SampleSequence
{
public:
    quint32 next()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 8) & 0xFFFFFF;
    }

private:
    quint32 m_seed = 12345;
};

struct SampleRecord
{
    int panel;
    int door;
    int id;
    qlonglong card;
    QVariant when;    // Tarih as stored
    int direction;    // Gecis Tipi
    int kod;
};

inline QString insertSampleRecordSql()
{
    return QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                          "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No], "
                          "[Global Bolge No]) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 1, 1)");
}

// Runs q, prepared with insertSampleRecordSql(), for r.
inline bool insertSampleRecord(QSqlQuery &q, const SampleRecord &r)
{
    q.addBindValue(r.panel);
    q.addBindValue(r.door);
    q.addBindValue(r.id);
    q.addBindValue(r.card);
    q.addBindValue(r.when);
    q.addBindValue(r.direction);
    q.addBindValue(r.kod);
    return q.exec();
}

} // namespace vt::bench
