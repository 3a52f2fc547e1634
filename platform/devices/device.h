// The device class of a build of the plug-in stand-in: the simulated digitizer or the recording
// device (device_standin.h).
#pragma once

#include "device_core.h"

#if VEXA_DEVICE_SIMULATES
#include "simulated_digitizer.h"
namespace vexadevice {
using Device = Digitizer;
}  // namespace vexadevice
#else
namespace vexadevice {
using Device = Recorder;
}  // namespace vexadevice
#endif
