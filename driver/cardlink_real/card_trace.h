// card_trace.h - the card library's own debugger-output lines.
#ifndef CARDLINK_REAL_CARD_TRACE_H
#define CARDLINK_REAL_CARD_TRACE_H

#include <string_view>

namespace cardlink_real {

// Writes one trace line (text as given, line end included) to the trace sink chosen by CARDLINK_TRACE.
void TraceLine(std::string_view line);

} // namespace cardlink_real

#endif
