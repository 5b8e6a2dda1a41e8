#pragma once

// The ID range of the card-holder tab (txtNumOfUser(0) "İlk ID:" and
// txtNumOfUser(1) "Son ID:"), shared by the range send and the range read.

#include "settings/messageservice.h"

#include <QString>
#include <optional>

namespace vt::cardholders {

inline constexpr int kMaxCardHolderId = 20000;

struct IdRange
{
    int first = 1;
    int last = 1;
    int count() const { return last - first + 1; }
};

// Both texts numeric and taken as 16-bit whole numbers (a fraction rounds
// to the nearest, a half to the even one; a text no 16-bit number holds is
// refused), 1 <= first <= last <= 20000.
std::optional<IdRange> parseIdRange(const QString &first, const QString &last);

// What the range send says of a refused range: its first sentence shown as
// written, the rest translated.
Msg rangeRefusedForSend();
// What the range read says: the two sentences, each translated.
Msg rangeRefusedForRead();

} // namespace vt::cardholders
