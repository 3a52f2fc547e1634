// The status codes tests compare against, named from the engine's generated constants so that
// no test writes a code by hand.
#pragma once

#include "ivi_engine.h"

constexpr ViStatus kInternal = IVI_ERROR_INTERNAL;
constexpr ViStatus kNotWritable = IVI_ERROR_ATTR_NOT_WRITABLE;
constexpr ViStatus kInvalidValue = IVI_ERROR_INVALID_VALUE;
constexpr ViStatus kNotSupported = IVI_ERROR_FUNCTION_NOT_SUPPORTED;
constexpr ViStatus kUnknownChannel = IVI_ERROR_UNKNOWN_CHANNEL_NAME;
constexpr ViStatus kNullPointer = IVI_ERROR_NULL_POINTER;
constexpr ViStatus kInvalidSession = IVI_ERROR_INVALID_SESSION_HANDLE;
