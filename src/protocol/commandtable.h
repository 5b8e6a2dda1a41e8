#pragma once

// Every command the program sends to a panel, with its exchange parameters,
// in one table. Command procedures look their row up by code instead of
// repeating N, S and M.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace vt::protocol {

enum class AcceptTest {
    Code,         // the two characters after the first "$" are the code
    O,            // "O" at the data offset of the first "$" + code
    CodeAnywhere, // the code occurs anywhere in the reply
    Special,      // the command's own procedure judges the reply
};

enum class ResultKind {
    Confirm32Code, // 1 accepted / 0 other reply / -1 no reply
    Confirm32O,    // 1 accepted / -1 other reply / -1 no reply
    Confirm16,     // 1 accepted / -1 other reply / 0 no reply
    ReadValue,     // the value / -1 / -1
    ReadText,      // the data / "ERROR" (or "INVALID") / "ERROR" or "TIMEOUT"
    Count,         // a number, or -1
};

// Settle before the send: a number of event passes, or the 5 ms tick settle.
inline constexpr int kTickSettle = -1;

struct CommandSpec
{
    const char *code;   // two capital letters
    const char *purpose;
    int bodyLength;     // B: the frame is 13 + B bytes with a three-digit panel number
    int settlePasses;   // N, or kTickSettle
    int deadlineSecs;   // S
    int minBytes;       // M as the panels were first spoken to
    int wholeReply;     // bytes of the reply the command's layout gives, from
                        // "$" through "**"
    AcceptTest test;
    ResultKind kind;
    int sends;          // how often a silent exchange is repeated (1 but "%NC")

    QByteArrayView codeView() const { return QByteArrayView(code, 2); }
    // What must have arrived by the deadline for a text without a whole
    // reply in it to be judged at all. Never more than the layout has: a
    // reply is whole at its "**", and an M longer than the reply the panel
    // sends would only make every exchange wait out its deadline.
    int takeAtLeast() const { return wholeReply; }
};

const std::vector<CommandSpec> &allCommands();

// The row of a code ("NC" or "%NC"); aborts on an unknown code, which is a
// programming error, not a run-time condition.
const CommandSpec &command(QByteArrayView code);
const CommandSpec *findCommand(QByteArrayView code);

} // namespace vt::protocol
