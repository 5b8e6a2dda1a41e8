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

// The next record from `random`: a card holder 1..holders (card
// 3'000'000'000 + ID) on one of panels 1..8 and doors 1..4, at `when`.
// The holder is drawn first, then the other columns in their order, so
// every benchmark sees the same records for the same sequence.
inline SampleRecord drawSampleRecord(SampleSequence &random, int holders, const QVariant &when)
{
    const int id = 1 + int(random.next() % quint32(holders));
    const int panel = 1 + int(random.next() % 8);
    const int door = 1 + int(random.next() % 4);
    const int direction = int(random.next() % 2);
    const int kod = random.next() % 10 == 0 ? 0 : 1;
    return SampleRecord{panel, door, id, 3'000'000'000LL + id, when, direction, kod};
}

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
