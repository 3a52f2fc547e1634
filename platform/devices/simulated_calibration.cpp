// The simulated digitizer's calibration sessions and the functions of older applications.
#include <string>

#include "simulated_internal.h"

namespace vexadevice {
using namespace sim;

ViStatus Digitizer::CalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                             ViSession* newSessionHandle) {
  // A negative test status is recorded on the VI_NULL record, with the text switched() gives,
  // before the password is looked at.
  if (sw.status < 0) return fail(VI_NULL, sw.status, switched(sw.function, sw.status));
  // The password is checked before any session exists, so a refused one leaves nothing to close.
  // An accepted one opens an ordinary session with an empty option string, no ID query and no
  // reset.
  if (!calibrationPasswordAccepts(password)) {
    return fail(VI_NULL, VEXA_SIM_ERROR_WRONG_PASSWORD, "The password was refused.");
  }
  return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newSessionHandle);
}

// The ViInt32 argument is ignored; ending calibration closes the handle exactly as close does.
ViStatus Digitizer::CalEnd(const Switch& sw, ViSession vi, ViInt32) { return close(sw, vi); }

ViStatus Digitizer::CalChangePassword(const Switch& sw, ViSession vi, ViConstString oldPassword,
                                      ViConstString newPassword) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    // The NULL check on the new password comes first, so it is reported even when the old password
    // is also wrong.
    if (newPassword == nullptr) return nullPointer("newPassword", elaboration);
    if (!calibrationPasswordAccepts(oldPassword)) {
      elaboration = "The old password was refused.";
      return VEXA_SIM_ERROR_WRONG_PASSWORD;
    }
    setCalibrationPassword(newPassword);
    return 0;
  });
}

ViStatus Digitizer::ConfigureChannel(const Switch& sw, ViSession vi, ViConstString channel,
                                     ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                     ViReal64 probeAttenuation, ViBoolean enabled) {
  return ConfigureVertical(sw, vi, channel, range, offset, coupling, probeAttenuation, enabled);
}

ViStatus Digitizer::FetchWaveform(const Switch& sw, ViSession vi, ViConstString channel,
                                  ViInt32 waveformSize, ViReal64 waveform[], ViInt32* actualPoints,
                                  ViReal64* initialX, ViReal64* xIncrement) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // All three outputs are checked before any sample is fetched, so a NULL one leaves waveform
    // untouched.
    if (actualPoints == nullptr) return nullPointer("actualPoints", elaboration);
    if (initialX == nullptr) return nullPointer("initialX", elaboration);
    if (xIncrement == nullptr) return nullPointer("xIncrement", elaboration);
    vexa_wfmInfo info{};
    const ViStatus st = fetchOne(s, vi, channel, waveformSize, waveform, info, elaboration);
    if (st < 0) return st;
    *actualPoints = info.actualSamples;
    *initialX = info.relativeInitialX;
    *xIncrement = info.xIncrement;
    return st;
  });
}

}  // namespace vexadevice
