// The simulated digitizer's graphical host: its creators, closers and the gRPC sessions.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "simulated_internal.h"

namespace vexadevice {
namespace {

using namespace sim;

// An error of a graphical-host creator or closer: its description also goes into the host's
// error-text buffer (at most errorTextSize bytes; none for a NULL buffer or size 0).
ViStatus hostError(ViStatus status, ViInt32 errorTextSize, ViChar* errorText) {
  // Only an error copies its text. A warning or success passes through and leaves the caller's
  // buffer untouched.
  if (status < 0 && errorText != nullptr)
    (void)copyText(describe(status), errorTextSize, errorText);
  return status;
}

// A NULL name counts as the empty name, so both file a session under the same key.
std::string serverName(ViConstString name) { return name != nullptr ? name : ""; }

}  // namespace

ViStatus Digitizer::QVInitWithOptions(const Switch& sw, ViConstString resourceName,
                                      ViBoolean idQuery, ViBoolean resetDevice,
                                      ViConstString optionString, ViSession* newVi,
                                      ViInt32 errorTextSize, ViChar errorText[]) {
  // Differs from InitWithOptions only in copying the error text into the host's buffer.
  return hostError(InitWithOptions(sw, resourceName, idQuery, resetDevice, optionString, newVi),
                   errorTextSize, errorText);
}

ViStatus Digitizer::QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                               ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]) {
  // A failing switch is recorded on VI_NULL before the password is looked at.
  if (sw.status < 0) {
    return hostError(fail(VI_NULL, sw.status, switched(sw.function, sw.status)), errorTextSize,
                     errorText);
  }
  if (!calibrationPasswordAccepts(password)) {
    return hostError(fail(VI_NULL, VEXA_SIM_ERROR_WRONG_PASSWORD, "The password was refused."),
                     errorTextSize, errorText);
  }
  // A calibration session opens without ID query or reset and with an empty option string.
  return hostError(InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newVi), errorTextSize,
                   errorText);
}

ViStatus Digitizer::QVClose(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                            ViChar errorText[]) {
  return hostError(close(sw, vi), errorTextSize, errorText);
}

ViStatus Digitizer::QVGenericFetch(const Switch& sw, ViSession vi, ViConstString channel, ViReal64,
                                   ViInt32 numSamples, ViInt32 dataType, ViInt32* actualSamples,
                                   ViReal64* absoluteInitialX, ViReal64* relativeInitialX,
                                   ViReal64* xIncrement, ViReal64* offset, ViReal64* gain,
                                   ViReal64* reserved1, ViReal64* reserved2, ViAddr wfm) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // Only real samples are served. The data type is checked before the buffer pointer, and both
    // before anything is fetched.
    if (dataType != VEXA_SIM_QV_DATA_REAL64) {
      elaboration = "dataType " + std::to_string(dataType) + " is not 0 (ViReal64 samples).";
      return IVI_ERROR_INVALID_VALUE;
    }
    if (wfm == nullptr) return nullPointer("wfm", elaboration);
    vexa_wfmInfo info{};
    const ViStatus st =
        fetchOne(s, vi, channel, numSamples, static_cast<ViReal64*>(wfm), info, elaboration);
    // On an error no output is written. Each output pointer may be NULL, and is then skipped.
    if (st < 0) return st;
    if (actualSamples != nullptr) *actualSamples = info.actualSamples;
    if (absoluteInitialX != nullptr) *absoluteInitialX = info.absoluteInitialX;
    if (relativeInitialX != nullptr) *relativeInitialX = info.relativeInitialX;
    if (xIncrement != nullptr) *xIncrement = info.xIncrement;
    if (offset != nullptr) *offset = info.offset;
    if (gain != nullptr) *gain = info.gain;
    if (reserved1 != nullptr) *reserved1 = 0.0;
    if (reserved2 != nullptr) *reserved2 = 0.0;
    // A positive warning from the fetch is passed back after the outputs are written.
    return st;
  });
}

ViStatus Digitizer::QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                               ViBoolean reset, ViConstString optionString,
                                               ViConstString serverSessionName, ViConstString,
                                               ViUInt16, ViSession* newVi, ViInt32 errorTextSize,
                                               ViChar errorText[]) {
  if (sw.status < 0) {
    return hostError(fail(VI_NULL, sw.status, switched(sw.function, sw.status)), errorTextSize,
                     errorText);
  }
  if (resourceName == nullptr) {
    return hostError(fail(VI_NULL, IVI_ERROR_NULL_POINTER, "resourceName is NULL."), errorTextSize,
                     errorText);
  }
  // The name is checked under the registry lock before opening, so a taken name opens no session.
  const std::string name = serverName(serverSessionName);
  const std::string inUse = "A session is filed under \"" + name + "\" already.";
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (all.filed.count(name) != 0) {
      return hostError(fail(VI_NULL, VEXA_SIM_ERROR_NAME_IN_USE, inUse), errorTextSize, errorText);
    }
  }
  // The lock is not held while the session opens, so the name must be checked again before it is
  // filed.
  const ViStatus opened = InitWithOptions(sw, resourceName, VI_FALSE, reset, optionString, newVi);
  if (opened < 0) return hostError(opened, errorTextSize, errorText);
  bool filed = false;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(*newVi);
    // Filing also needs the new handle in byHandle; without it, the session is closed and the name
    // reported as in use.
    if (it != all.byHandle.end() && all.filed.count(name) == 0) {
      it->second->filed = true;
      it->second->filedName = name;
      all.filed[name] = it->second;
      filed = true;
    }
  }
  if (!filed) {  // another call filed the name meanwhile
    (void)close(Switch{}, *newVi);
    return hostError(fail(VI_NULL, VEXA_SIM_ERROR_NAME_IN_USE, inUse), errorTextSize, errorText);
  }
  return opened;
}

ViStatus Digitizer::QVAttachGrpcSession(const Switch& sw, ViConstString serverSessionName,
                                        ViConstString, ViUInt16, ViSession* newVi,
                                        ViInt32 errorTextSize, ViChar errorText[]) {
  if (sw.status < 0) {
    return hostError(fail(VI_NULL, sw.status, switched(sw.function, sw.status)), errorTextSize,
                     errorText);
  }
  if (newVi == nullptr) {
    return hostError(fail(VI_NULL, IVI_ERROR_NULL_POINTER, "newVi is NULL."), errorTextSize,
                     errorText);
  }
  const std::string name = serverName(serverSessionName);
  // The attached handle is an engine session of its own, so that it is never another's handle.
  ViSession token = 0;
  // The token is made before the registry lock is taken, and is disposed again if no session is
  // filed under the name.
  const ViStatus made = Ivi_SpecificDriverNew("vexa", "", &token);
  if (made < 0) return hostError(fail(VI_NULL, made, ""), errorTextSize, errorText);
  std::shared_ptr<SessionState> s;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.filed.find(name);
    if (it != all.filed.end()) {
      s = it->second;
      std::lock_guard<std::mutex> sessionLock(s->mutex);
      // The token joins the filed session's list and the handle map, so calls on it reach that
      // session's state.
      s->attachTokens.push_back(token);
      all.byHandle[token] = s;
    }
  }
  if (!s) {
    Ivi_Dispose(token);
    return hostError(fail(VI_NULL, VEXA_SIM_ERROR_UNKNOWN_SERVER_SESSION,
                          "No session is filed under \"" + name + "\"."),
                     errorTextSize, errorText);
  }
  *newVi = token;
  // newVi is written only on success, and a positive switch status is recorded as a warning on the
  // new token.
  return sw.status > 0 ? fail(token, sw.status, switched(sw.function, sw.status)) : sw.status;
}

ViStatus Digitizer::QVDetachGrpcSession(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                                        ViChar errorText[]) {
  if (sw.status < 0) {
    return hostError(fail(vi, sw.status, switched(sw.function, sw.status)), errorTextSize,
                     errorText);
  }
  std::shared_ptr<SessionState> s;
  bool filed = false;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    // Only a filed session's handle leaves the map here; an unfiled one stays there for close to
    // find.
    auto it = all.byHandle.find(vi);
    if (it != all.byHandle.end()) {
      s = it->second;
      filed = s->filed;
      if (filed) all.byHandle.erase(it);
    }
  }
  if (!s) {
    return hostError(fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession), errorTextSize,
                     errorText);
  }
  // Nothing else could reach a session that is not filed: detaching it closes it.
  if (!filed) return hostError(close(sw, vi), errorTextSize, errorText);
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    auto& tokens = s->attachTokens;
    auto it = std::find(tokens.begin(), tokens.end(), vi);
    // The handle from QVInitializeForGrpcSession also maps to the filed session but is not in
    // attachTokens, so detaching it only drops its mapping and disposes nothing.
    if (it != tokens.end()) {
      tokens.erase(it);
      Ivi_Dispose(vi);
    }
  }
  // The handle is gone: a warning lands on VI_NULL's record.
  return sw.status > 0 ? fail(VI_NULL, sw.status, switched(sw.function, sw.status)) : sw.status;
}

}  // namespace vexadevice
