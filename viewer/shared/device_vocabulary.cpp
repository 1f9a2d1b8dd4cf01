#include "shared/device_vocabulary.h"

#include "shared/device_types.h"

std::string_view ModeText(int16_t code) {
    for (const CodeText &m : kModeTexts) {
        if (m.code == code) return m.text;
    }
    return {};
}

std::span<const int16_t> TypeModeList(int16_t typeIndex) {
    switch (typeIndex) {
    case qep_type::K1:
    case qep_type::K3:
    case qep_type::K4: return kModesRelay;
    case qep_type::K2: return kModesK2;
    case qep_type::D1: return kModesD1;
    case qep_type::D2: return kModesD2Low;
    case qep_type::U1:
    case qep_type::U2: return kModesUniversalLow;
    default: return kModesNone;
    }
}

namespace {
bool typeHolds(TypeIs rule, const DeviceType &t) {
    switch (rule) {
    case TypeIs::K2: return t.index == qep_type::K2;
    case TypeIs::NotK2: return t.index != qep_type::K2;
    case TypeIs::Universal: return t.universal;
    case TypeIs::NotUniversal: return !t.universal;
    default: return true;
    }
}
bool channelHolds(ChannelIs rule, int16_t chan) {
    switch (rule) {
    case ChannelIs::Low: return chan <= 17;
    case ChannelIs::High: return chan >= 18;
    default: return true;
    }
}
}  // namespace

std::span<const CodeText> RangeList(int16_t mode, int16_t typeIndex, int16_t chan) {
    const DeviceType &t = DeviceTypeOf(typeIndex);
    for (const RangeRule &r : kRangeRules) {
        if (mode >= r.modeFrom && mode <= r.modeTo && typeHolds(r.type, t) && channelHolds(r.channel, chan))
            return r.entries;
    }
    return {};
}
