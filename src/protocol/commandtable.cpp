/*
 * Holds the fixed table of panel commands, one CommandSpec per two-letter code, read through
 * allCommands, findCommand and command. Each row gives the B, N, S and M columns, the whole-reply
 * length, the accept test, the result kind and the send count. The channel takes the settle
 * passes, the deadline in seconds and the send count from a row, and confirmation takes the accept
 * test and result kind. NG and TN settle by the tick wait instead of a pass count, CZ, ZW and ZR
 * by 1001 passes, and all others by 2001.
 */
#include "protocol/commandtable.h"

#include <QtGlobal>

namespace vt::protocol {

namespace {
using A = AcceptTest;
using K = ResultKind;

// wholeReply: the length of the complete answer the panel sends. For the
// confirmations that is "$" + code + serial + panel number + "O" + "**" = 13;
// a read adds its data: "%UR" twelve clock digits (24), "%PR" and "%LR" the
// "O" and two digits (15), "%RC" five (17), "%MR" and "%GR" four (16), "%RP"
// nine (21), "%ZR" the "O" and the 28-digit slot (41), "%UC" the 42-digit
// card holder (54). Where M is larger ("%UR" 27, "%LR" 16) a panel's reply
// never reaches it; the reply is taken at its "**".
const std::vector<CommandSpec> kCommands = {
    // code  purpose                                         B    N     S   M   whole test  kind             sends
    {"DR", "set the panel clock",                           14, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"UR", "read the panel clock",                           0, 2001,  2, 27, 24, A::Code, K::Confirm32Code, 1},
    {"PS", "set a UHF reader's output power",                3, 2001,  2, 13, 13, A::O, K::Confirm32O, 1},
    {"PR", "read a UHF reader's output power",               1, 2001,  2, 13, 15, A::O, K::ReadValue, 1},
    {"LW", "set a reader's buzzer and LED",                  3, 2001,  2, 13, 13, A::O, K::Confirm32O, 1},
    {"LR", "read a reader's buzzer and LED",                 1, 2001,  2, 16, 15, A::O, K::ReadValue, 1},
    {"MU", "card-holder count",                              5, 2001,  2, 13, 13, A::O, K::Confirm32O, 1},
    {"RC", "number of stored access records",                0, 2001,  2, 13, 17, A::Code, K::Count, 1},
    {"EM", "erase the stored access records",                0, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"MA", "erase the inside counts of all access groups",   0, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"MS", "erase the inside count of one access group",     4, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"MR", "read the inside count of one access group",      4, 2001,  2, 15, 16, A::Code, K::ReadText, 1},
    {"GR", "read a local-zone capacity counter",             2, 2001,  2, 16, 16, A::Code, K::ReadText, 1},
    {"GW", "write a local-zone capacity counter",            6, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"AS", "cancel the fire-alarm state",                    0, 2001,  1, 13, 13, A::Code, K::Confirm32Code, 1},
    {"SA", "reset one user's anti-passback state",           5, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"PA", "reset the anti-passback state of all users",     0, 2001,  5, 13, 13, A::Code, K::Confirm32Code, 1},
    {"ES", "erase all access counters",                      0, 2001, 15, 13, 13, A::Code, K::Confirm32Code, 1},
    {"EP", "erase one user's access counter",                5, 2001,  2, 13, 13, A::Code, K::Confirm32Code, 1},
    {"RP", "read one user's access counter",                 5, 2001,  2, 13, 21, A::Code, K::ReadText, 1},
    {"EC", "erase all card holders",                         0, 2001, 50, 13, 13, A::CodeAnywhere, K::Confirm16, 1},
    {"DT", "pulse the relays of a relay mask",              16, 2001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"FO", "switch the relays of a relay mask on and hold", 16, 2001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"FC", "release the relays of a relay mask",            16, 2001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"NC", "write one card holder",                         42, 2001,  2, 13, 13, A::O, K::Confirm16, 3},
    {"UC", "read one card holder",                           5, 2001,  2, 54, 54, A::Special, K::ReadText, 1},
    {"DC", "delete one card holder",                         5, 2001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"NG", "write one time group",                          67, kTickSettle, 2, 13, 13, A::O, K::Confirm16, 1},
    {"EG", "erase all time groups",                          0, 2001,  5, 13, 13, A::CodeAnywhere, K::Confirm16, 1},
    {"TN", "write one access group",                        52, kTickSettle, 2, 13, 13, A::O, K::Confirm16, 1},
    {"TE", "erase all access groups",                        0, 2001, 12, 13, 13, A::CodeAnywhere, K::Confirm16, 1},
    {"CS", "daily access approval of one card holder",       6, 2001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"CZ", "write one group-calendar entry",                34, 1001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"ZW", "write one programmed-relay slot",               28, 1001,  2, 13, 13, A::O, K::Confirm16, 1},
    {"ZR", "read one programmed-relay slot",                 3, 1001,  2, 26, 41, A::O, K::ReadText, 1},
    {"DS", "write the panel settings",                     224, 2001,  2,  1, 13, A::Code, K::Confirm16, 1},
    {"DD", "download the stored access records",             0, 2001,  2,  1,  1, A::Special, K::Count, 1},
};
} // namespace

// The table is a namespace-scope object that lives for the whole program, so this reference and
// every pointer into it stay valid. Deadlines are scaled per channel: EC's S of 50 with
// ChannelTiming::fast's 0.05 gives lround(50 * 1000 * 0.05) = 2500 ms. NC's send count of 3 lets a
// silent write go out up to three times, with the receive buffer emptied before each send.
const std::vector<CommandSpec> &allCommands() { return kCommands; }

const CommandSpec *findCommand(QByteArrayView code)
{
    // Only one leading '%' is stripped, so "%NC" and "NC" find the same row while "%%NC" finds
    // none.
    if (code.startsWith('%'))
        code = code.sliced(1);
    // A linear scan in table order over 37 rows; each code appears once, so the first match is the
    // only one.
    for (const auto &c : kCommands)
        if (c.codeView() == code)
            return &c;
    // An unknown or empty code comes back as nullptr, for callers that test for it.
    return nullptr;
}

const CommandSpec &command(QByteArrayView code)
{
    const CommandSpec *c = findCommand(code);
    // qFatal ends the program, so command never returns for an unknown code and its callers need
    // no null check.
    if (!c)
        qFatal("unknown panel command %s", code.toByteArray().constData());
    return *c;
}

} // namespace vt::protocol
