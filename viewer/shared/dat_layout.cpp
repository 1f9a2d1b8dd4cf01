/*
 * Both counts are read from the device type that DeviceTypeOfCode finds for the code.
 */
#include "shared/dat_layout.h"

#include "shared/device_types.h"

namespace dat {

int16_t ScanChannelCount(std::string_view typeCode) { return DeviceTypeOfCode(typeCode).liveChannels; }

int16_t EventChannelCount(std::string_view typeCode) { return DeviceTypeOfCode(typeCode).eventLogChannels; }

}  // namespace dat
