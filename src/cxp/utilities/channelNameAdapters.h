// The session's GetChannelName and GetChannelNameFromString at buffer level: the name in the
// locale's multibyte encoding, copied under the IVI buffer rule (size 0 asks for the size needed;
// a buffer too small gets what fits and the size needed is returned; otherwise 0). Failures are
// thrown as zuerr::Exception.
#pragma once

#include <cstdint>

#include "cxp/utilities/ChannelNameGetterInterface.h"

namespace cxp {

int32_t getChannelName(const ChannelNameGetterInterface& getter, int32_t index, int32_t bufferSize,
                       char* buffer);
// An absent index text throws ivierrors::ERR_NULL_POINTER (ParameterName "index").
int32_t getChannelNameFromString(const ChannelNameGetterInterface& getter, const char* indices,
                                 int32_t bufferSize, char* buffer);

// Throws ivierrors::ERR_NULL_POINTER with the usage item kUsageTypeParameterName = name when
// pointer is null.
void checkNotNull(const void* pointer, const char* name);

}  // namespace cxp
