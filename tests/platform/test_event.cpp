// The program's events: ordered lists of handlers that several parts join,
// each handler leaving with its owner.

#include "platform/event.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace vt;

namespace {

// The places are joined out of order below, so the order in which handlers run can only come from
// the places.
enum class Step { First = 10, Second = 20, Third = 30 };

// Handlers join as b3, a2, b2, a1 and run as a1, a2, b2, b3. Places go First, Second, Third, and
// within Second a2 runs before b2 because it joined first, whoever owns it.
TEST(EventTest, HandlersRunByPlaceThenInTheOrderTheyJoined)
{
    EventList<Step, int> event;
    QObject a, b;
    QStringList calls;
    // note("a2") gives a handler that appends "a2 <value>". It holds calls by reference, so calls
    // must outlive every raise.
    auto note = [&calls](const char *who) { return [&calls, who](int v) { calls << QStringLiteral("%1 %2").arg(QLatin1String(who)).arg(v); }; };
    event.join(&b, Step::Third, note("b3"));
    event.join(&a, Step::Second, note("a2"));
    event.join(&b, Step::Second, note("b2"));
    event.join(&a, Step::First, note("a1"));

    event.raise(7);
    EXPECT_EQ(calls, (QStringList{"a1 7", "a2 7", "b2 7", "b3 7"}));

    calls.clear();
    // raiseAt runs only the handlers at that place, in the order they joined. All four stay
    // joined, as size() 4 confirms.
    event.raiseAt(Step::Second, 8);
    EXPECT_EQ(calls, (QStringList{"a2 8", "b2 8"}));
    EXPECT_TRUE(event.isJoinedAt(Step::Third));
    EXPECT_EQ(event.size(), 4);

    // Event<> has no places, so its handlers run in the order they joined: b, then a.
    Event<> plain;
    QStringList order;
    plain.join(&b, [&order] { order << "b"; });
    plain.join(&a, [&order] { order << "a"; });
    plain.raise();
    EXPECT_EQ(order, (QStringList{"b", "a"}));
}

TEST(EventTest, HandlersLeaveWithTheirOwner)
{
    EventList<Step> event;
    QStringList calls;
    auto owner = std::make_unique<QObject>();
    QObject stays;
    event.join(owner.get(), Step::First, [&calls] { calls << "gone"; });
    event.join(&stays, Step::Second, [&calls] { calls << "stays"; });
    event.join(owner.get(), Step::Third, [&calls] { calls << "gone too"; });
    // Destroying the owner removes both of its handlers, at First and at Third, which leaves the
    // one owned by stays: size 1, and nothing at First.
    owner.reset();
    EXPECT_EQ(event.size(), 1);
    EXPECT_FALSE(event.isJoinedAt(Step::First));
    event.raise();
    EXPECT_EQ(calls, QStringList{"stays"});

    // leave removes an owner's handlers while that owner is still alive, which leaves the event
    // empty.
    event.leave(&stays);
    EXPECT_TRUE(event.isEmpty());

    // An event that goes before its handlers' owners leaves nothing behind.
    auto late = std::make_unique<QObject>();
    {
        // The event is destroyed before late. Resetting late afterwards must not reach the gone
        // event; the check is that nothing fails.
        Event<> shortLived;
        shortLived.join(late.get(), [] {});
    }
    late.reset();
}

TEST(EventTest, ARunSurvivesHandlersThatJoinOrDestroyOwners)
{
    EventList<Step> event;
    QStringList calls;
    QObject first;
    auto victim = std::make_unique<QObject>();
    QObject latecomer;
    event.join(&first, Step::First, [&] {
        calls << "first";
        // Only "first" appears after the raise. The victim's Second handler is skipped because its
        // owner went mid-run, and the latecomer joined during the run does not run in that same
        // run.
        victim.reset();   // its handler, later in this run, must not run
        event.join(&latecomer, Step::Third, [&calls] { calls << "latecomer"; });
    });
    event.join(victim.get(), Step::Second, [&calls] { calls << "victim"; });
    event.raise();
    EXPECT_EQ(calls, QStringList{"first"});
    calls.clear();
    // The handler that joined mid-run stays joined and runs on a later raise at its place.
    event.raiseAt(Step::Third);
    EXPECT_EQ(calls, QStringList{"latecomer"});
}

} // namespace
