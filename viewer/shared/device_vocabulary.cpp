/*
 * Searches the vocabulary tables in order and reports a miss as an empty view, an empty span or
 * -1; RangeList also takes the type's facts from DeviceTypeOf to test each rule's conditions.
 */
#include "shared/device_vocabulary.h"

#include "shared/device_types.h"

std::string_view ModeText(int16_t code) {
    for (const CodeText &m : kModeTexts) {
        if (m.code == code) return m.text;
    }
    return {};
}

int TypeListPosition(int16_t typeIndex) {
    for (std::size_t i = 0; i < std::size(kTypeList); ++i) {
        if (kTypeList[i].typeIndex == typeIndex) return static_cast<int>(i);
    }
    return -1;
}

std::string_view TypeListText(int16_t typeIndex) {
    const int position = TypeListPosition(typeIndex);
    return position < 0 ? std::string_view() : kTypeList[position].text;
}

namespace {
bool typeHolds(TypeIs rule, const DeviceType &t) {
    switch (rule) {
    case TypeIs::Strain: return t.strain;
    case TypeIs::Universal: return t.universal;
    default: return true;
    }
}
bool channelHolds(ChannelIs rule, const DeviceType &t, int16_t chan) {
    switch (rule) {
    case ChannelIs::Low: return t.IsUniversalInput(chan);
    case ChannelIs::High: return t.IsUniversalOutput(chan);
    default: return true;
    }
}
}  // namespace

std::span<const CodeText> RangeList(int16_t mode, int16_t typeIndex, int16_t chan) {
    const DeviceType &t = DeviceTypeOf(typeIndex);
    for (const RangeRule &r : kRangeRules) {
        // Specific rules must precede the Any rule for the same mode. Mode 70 on a universal type
        // gives kRangesStatusUniversal at index 17 and kRangesStatusHardware at 18; index 20 is
        // neither input nor output and falls through to kRangesStatus.
        if (mode >= r.modeFrom && mode <= r.modeTo && typeHolds(r.type, t) && channelHolds(r.channel, t, chan))
            return r.entries;
    }
    return {};
}
