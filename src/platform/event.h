#pragma once

// An operation that crosses subsystems, as one ordered list of handlers that
// several parts of the program join.
//
// Each handler joins at a place (a value of the event's Place enum, its
// named steps) and is scoped to an owner: when the owner is destroyed its
// handlers leave the list. raise() runs every handler by place, and within
// a place in the order they joined; raiseAt() runs the handlers of one
// place only, for callers that run the places at different moments (the
// start-up runs its steps between work of its own).
//
//     enum class LanguageStep { InitAllFlexPanelLists = 40, RefreshGrid = 70 };
//     EventList<LanguageStep> languageChanged;
//     languageChanged.join(this, LanguageStep::RefreshGrid, [this] { requery(); });
//     languageChanged.raise();
//
// An event without named places is an Event<Args...>: its handlers run in
// the order they joined.
//
// A handler may join or leave handlers (its own or others') while the event
// runs: the run goes over the list as it was when it began, and skips a
// handler whose owner has been destroyed meanwhile.

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

namespace vt {

template <typename Place, typename... Args>
class EventList
{
    static_assert(std::is_enum_v<Place>, "the places of an event are an enum");

public:
    using Handler = std::function<void(Args...)>;

    EventList() = default;
    EventList(const EventList &) = delete;
    EventList &operator=(const EventList &) = delete;
    ~EventList()
    {
        for (const Entry &e : m_entries)
            QObject::disconnect(e.leave);
    }

    // Joins fn at place; it leaves with owner (which must not be null).
    void join(QObject *owner, Place place, Handler fn)
    {
        Q_ASSERT(owner);
        if (!owner || !fn)
            return;
        Entry e;
        e.place = int(place);
        e.serial = ++m_serial;
        e.owner = owner;
        e.fn = std::move(fn);
        const quint64 serial = e.serial;
        // No context object: the connection ends with the owner, and the
        // destructor above ends it when the event goes first.
        e.leave = QObject::connect(owner, &QObject::destroyed, [this, serial] { drop(serial); });
        const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), e.place,
                                         [](int p, const Entry &x) { return p < x.place; });
        m_entries.insert(at, std::move(e));
    }

    // Every handler owner joined to this event leaves it.
    void leave(QObject *owner)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->owner == owner) {
                QObject::disconnect(it->leave);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Runs every handler: by place, then in the order they joined.
    void raise(Args... args) const { run(nullptr, args...); }
    // Runs the handlers that joined at place.
    void raiseAt(Place place, Args... args) const
    {
        const int p = int(place);
        run(&p, args...);
    }

    bool isEmpty() const { return liveCount(nullptr) == 0; }
    bool isJoinedAt(Place place) const
    {
        const int p = int(place);
        return liveCount(&p) > 0;
    }
    int size() const { return liveCount(nullptr); }

private:
    struct Entry
    {
        int place = 0;
        quint64 serial = 0;
        QPointer<QObject> owner;
        Handler fn;
        QMetaObject::Connection leave;
    };

    void run(const int *place, Args... args) const
    {
        // A copy: handlers may join or leave while the event runs.
        const std::vector<Entry> entries = m_entries;
        for (const Entry &e : entries) {
            if (place && e.place != *place)
                continue;
            if (e.owner.isNull() || !stillJoined(e.serial))
                continue;
            e.fn(args...);
        }
    }

    bool stillJoined(quint64 serial) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [serial](const Entry &e) { return e.serial == serial; });
    }

    int liveCount(const int *place) const
    {
        return int(std::count_if(m_entries.begin(), m_entries.end(), [place](const Entry &e) {
            return !e.owner.isNull() && (!place || e.place == *place);
        }));
    }

    void drop(quint64 serial)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [serial](const Entry &e) { return e.serial == serial; }),
                        m_entries.end());
    }

    std::vector<Entry> m_entries;
    quint64 m_serial = 0;
};

// The single place of an event whose handlers simply run in join order.
enum class InJoinOrder { Joined };

template <typename... Args>
class Event : public EventList<InJoinOrder, Args...>
{
public:
    using Handler = typename EventList<InJoinOrder, Args...>::Handler;
    using EventList<InJoinOrder, Args...>::join;
    void join(QObject *owner, Handler fn) { join(owner, InJoinOrder::Joined, std::move(fn)); }
};

} // namespace vt
