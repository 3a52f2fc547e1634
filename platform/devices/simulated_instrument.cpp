// The simulated digitizer's session states, acquisition, trigger configuration and the
// instrument-wide operations that a multi-instrument session passes on to each instrument.
#include <algorithm>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {

// A coercible channel name wins first, so source gets the table's spelling. Otherwise, for
// example, "Dev1/0" passes because of its '/', and a text with neither a '/' nor the prefix fails.
bool triggerSourceOf(ViSession vi, ViConstString text, std::string& source) {
  ViConstString coerced = nullptr;
  if (Ivi_CoerceChannelName(vi, text, &coerced) >= 0) {
    source = coerced;
    return true;
  }
  const std::string given = text;
  // rfind with position 0 only tests whether the text begins with "VAL_". It does not search the
  // rest of the text.
  if (given.find('/') != std::string::npos || given.rfind("VAL_", 0) == 0) {
    source = given;
    return true;
  }
  return false;
}

ViStatus triggerSourceArgument(ViSession vi, ViConstString text, std::string& source,
                               std::string& elaboration) {
  // The null check must come before triggerSourceOf, because that function builds a std::string
  // from text. The status returned is always 0 or negative, never a warning.
  if (text == nullptr) return nullPointer("triggerSource", elaboration);
  if (triggerSourceOf(vi, text, source)) return 0;
  // The refusal quotes the rejected text and names no channel, since the trigger source is
  // session-wide.
  elaboration = refused(IVI_ERROR_UNKNOWN_CHANNEL_NAME, VEXA_ATTR_TRIGGER_SOURCE, nullptr,
                        std::string("\"") + text + "\" is not a channel name");
  return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
}

}  // namespace sim

namespace {

using namespace sim;

// These are the session-state values the transitions below recognise. They are compared with ==,
// not as bit masks, so any other preset value of SessionState::state is left alone by Commit,
// Uncommit and Abort.
constexpr ViInt32 kNeedsCommit = 1;
constexpr ViInt32 kNeedsCommitAgain = 2;
constexpr ViInt32 kCommitted = 4;
constexpr ViInt32 kRunning = 8;

// Both "needs commit" values are treated alike: Commit turns either one into kCommitted.
bool needsCommit(ViInt32 state) { return state == kNeedsCommit || state == kNeedsCommitAgain; }

// Only a negative engine status gets an elaboration. A positive warning is returned bare, and
// because callers continue only on exactly 0, it also stops the rest of a chain.
ViStatus setReal(ViSession vi, const char* channel, ViAttr id, ViReal64 value,
                 std::string& elaboration) {
  const ViStatus st = Ivi_SetAttributeViReal64(vi, channel, id, 0, value);
  if (st < 0) elaboration = refused(st, id, channel, number(value));
  return st;
}

// Integer settings here are always session-wide, written on the channel "".
ViStatus setInt(ViSession vi, ViAttr id, ViInt32 value, std::string& elaboration) {
  const ViStatus st = Ivi_SetAttributeViInt32(vi, "", id, 0, value);
  if (st < 0) elaboration = refused(st, id, nullptr, std::to_string(value));
  return st;
}

// The common part of the trigger configurations: the source is checked, then set (values set
// by a function before a refusal stay set).
template <class Settings>
ViStatus configureTrigger(const Switch& sw, ViSession& vi, ViConstString triggerSource,
                          Settings settings) {
  // The trigger source is written last. So a setting refused by the lambda leaves the previous
  // trigger source in place, and an invalid source changes nothing at all.
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    std::string source;
    if (const ViStatus st = triggerSourceArgument(vi, triggerSource, source, elaboration))
      return st;
    // settings returns the first non-zero status of its chain of writes. Any write after that one
    // is never attempted.
    if (const ViStatus st = settings(elaboration)) return st;
    const ViStatus st =
        Ivi_SetAttributeViString(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 0, source.c_str());
    // A positive warning from this write is returned as is. onSession then answers it without
    // adding the test's warning.
    if (st < 0) elaboration = refused(st, VEXA_ATTR_TRIGGER_SOURCE, nullptr, source);
    return st;
  });
}

// Resets every attribute of the table that can be written to its default.
ViStatus resetAll(const SessionState& s, ViSession vi) {
  std::vector<Channel> channels;
  std::string ignored;
  // The empty list gives every channel of the session. A channel error has nowhere to go, because
  // resetAll has no elaboration parameter.
  if (const ViStatus st = channelsOrAll(s, vi, "", channels, ignored)) return st;
  for (ViAttr id : attributeIds()) {
    const AttributeRow* row = rowOf(id);
    // This skips read-only followers (rows whose source is another attribute) and rows flagged not
    // writable. Only attributes that own their value are reset.
    if (row->source != row->id || (row->flags & IVI_VAL_NOT_WRITABLE) != 0) continue;
    // A session-wide row is reset once on "", and a per-channel row is reset once per channel. Any
    // non-zero status, warnings included, stops the loop, and attributes already reset stay reset.
    if (!row->perChannel) {
      if (const ViStatus st = Ivi_ResetAttribute(vi, "", id)) return st;
      continue;
    }
    for (const Channel& c : channels) {
      if (const ViStatus st = Ivi_ResetAttribute(vi, c.name.c_str(), id)) return st;
    }
  }
  return 0;
}

// The empty body still goes through onSession. The handle check, the test's switches, the sleep
// and the session lock all apply, so the answer can only be a switched status, an invalid-handle
// error or a warning.
ViStatus nothingToDo(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [](SessionState&, std::string&) { return 0; });
}

}  // namespace

// -- session states and the acquisition ----------------------------------------------------------

ViStatus Digitizer::Commit(const Switch& sw, ViSession vi) {
  // Committed and running sessions are left as they are, so calling Commit twice is harmless.
  return onSession(sw, vi, [](SessionState& s, std::string&) {
    if (needsCommit(s.state)) s.state = kCommitted;
    return 0;
  });
}

// Any of the four known states falls back to kNeedsCommit, never to kNeedsCommitAgain. Unknown
// preset values are untouched.
ViStatus Digitizer::Uncommit(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [](SessionState& s, std::string&) {
    if (needsCommit(s.state) || s.state == kCommitted || s.state == kRunning) {
      s.state = kNeedsCommit;
    }
    return 0;
  });
}

// acquired is set even when the state is none of the four known values. The later fetch code reads
// it to decide whether an acquisition ran.
ViStatus Digitizer::InitiateAcquisition(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState& s, std::string&) {
    if (needsCommit(s.state) || s.state == kCommitted || s.state == kRunning) s.state = kRunning;
    s.acquired = true;
    // A resource that left the attribute out still acquires.
    ViInt32 points = 0;
    // The integer point count is stored as a real. For example, a minimum of 1000 points gives
    // POINTS_DONE 1000.0 when acquisitions complete, and 0.0 when they never do. The result of the
    // write is discarded.
    if (Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, &points) == 0) {
      (void)Ivi_SetAttributeViReal64(vi, "", VEXA_ATTR_POINTS_DONE,
                                     IVI_VAL_DONT_MARK_AS_SET_BY_USER,
                                     s.acquisitionsComplete ? points : 0.0);
    }
    return 0;
  });
}

// Only a running session changes, back to committed. Aborting in any other state is a successful
// no-op.
ViStatus Digitizer::Abort(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [](SessionState& s, std::string&) {
    if (s.state == kRunning) s.state = kCommitted;
    return 0;
  });
}

ViStatus Digitizer::AcquisitionStatus(const Switch& sw, ViSession vi, ViInt32* acquisitionStatus) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // The answer is 0 only for a running session whose acquisition never completes. An idle or
    // committed session, or a completed acquisition, answers 1.
    if (acquisitionStatus == nullptr) return nullPointer("acquisitionStatus", elaboration);
    *acquisitionStatus = s.state == kRunning && !s.acquisitionsComplete ? 0 : 1;
    return 0;
  });
}

// -- triggers ------------------------------------------------------------------------------------

ViStatus Digitizer::ConfigureTriggerGlitch(const Switch& sw, ViSession vi,
                                           ViConstString triggerSource, ViReal64 level,
                                           ViReal64 width, ViInt32 polarity,
                                           ViInt32 glitchCondition, ViInt32, ViReal64, ViReal64) {
  // The three unnamed trailing arguments are accepted and never stored. The writes go level,
  // width, polarity, condition, and each runs only if every earlier one returned exactly 0.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_TRIGGER_LEVEL, level, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_GLITCH_WIDTH, width, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_GLITCH_POLARITY, polarity, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_GLITCH_CONDITION, glitchCondition, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerHysteresis(const Switch& sw, ViSession vi,
                                               ViConstString triggerSource, ViReal64 level,
                                               ViReal64 hysteresis, ViInt32 slope, ViInt32,
                                               ViReal64, ViReal64) {
  // The level and slope are the same attributes the glitch, width and digital configurations
  // write, so the last configuration called decides their values.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_TRIGGER_LEVEL, level, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_TRIGGER_HYSTERESIS, hysteresis, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_TRIGGER_SLOPE, slope, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerWindow(const Switch& sw, ViSession vi,
                                           ViConstString triggerSource, ViReal64 lowLevel,
                                           ViReal64 highLevel, ViInt32 windowMode, ViInt32,
                                           ViReal64, ViReal64) {
  // The low level is written before the high one. A refused high level therefore leaves the new
  // low level set.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_TRIGGER_WINDOW_LOW_LEVEL, lowLevel, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_TRIGGER_WINDOW_HIGH_LEVEL, highLevel, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_TRIGGER_WINDOW_MODE, windowMode, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerRunt(const Switch& sw, ViSession vi,
                                         ViConstString triggerSource, ViReal64 lowThreshold,
                                         ViReal64 highThreshold, ViInt32 polarity, ViInt32,
                                         ViReal64, ViReal64) {
  // This follows the window pattern: a refused high threshold leaves the new low threshold set,
  // and the polarity is written only after both succeed.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_RUNT_LOW_THRESHOLD, lowThreshold, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_RUNT_HIGH_THRESHOLD, highThreshold, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_RUNT_POLARITY, polarity, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerDigital(const Switch& sw, ViSession vi,
                                            ViConstString triggerSource, ViInt32 slope, ViReal64,
                                            ViReal64) {
  // Only the slope is kept. The two unnamed reals are ignored, but the trigger source is still
  // validated and written.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    return setInt(vi, VEXA_ATTR_TRIGGER_SLOPE, slope, elaboration);
  });
}

ViStatus Digitizer::ConfigureTriggerVideo(const Switch& sw, ViSession vi,
                                          ViConstString triggerSource, ViBoolean,
                                          ViInt32 signalFormat, ViInt32 event, ViInt32 lineNumber,
                                          ViInt32 polarity, ViInt32, ViReal64, ViReal64) {
  // The unnamed ViBoolean and trailing arguments are ignored. Only the four integer settings are
  // written, in order.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setInt(vi, VEXA_ATTR_TV_TRIGGER_SIGNAL_FORMAT, signalFormat, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_TV_TRIGGER_EVENT, event, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_TV_TRIGGER_LINE_NUMBER, lineNumber, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_TV_TRIGGER_POLARITY, polarity, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerWidth(const Switch& sw, ViSession vi,
                                          ViConstString triggerSource, ViReal64 level,
                                          ViReal64 lowThreshold, ViReal64 highThreshold,
                                          ViInt32 polarity, ViInt32 condition, ViInt32, ViReal64,
                                          ViReal64) {
  // The level, both thresholds, polarity and condition are written in that order, and the first
  // non-zero status stops the rest.
  return configureTrigger(sw, vi, triggerSource, [&](std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_TRIGGER_LEVEL, level, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_WIDTH_LOW_THRESHOLD, lowThreshold, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_WIDTH_HIGH_THRESHOLD, highThreshold, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_WIDTH_POLARITY, polarity, elaboration);
    if (st == 0) st = setInt(vi, VEXA_ATTR_WIDTH_CONDITION, condition, elaboration);
    return st;
  });
}

ViStatus Digitizer::ConfigureTriggerSoftware(const Switch& sw, ViSession vi, ViReal64 holdoff,
                                             ViReal64 delay) {
  // There is no trigger source here, so this bypasses configureTrigger and its source validation.
  // The holdoff is written before the delay.
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    ViStatus st = setReal(vi, "", VEXA_ATTR_TRIGGER_HOLDOFF, holdoff, elaboration);
    if (st == 0) st = setReal(vi, "", VEXA_ATTR_TRIGGER_DELAY_TIME, delay, elaboration);
    return st;
  });
}

ViStatus Digitizer::SendSoftwareTriggerEdge(const Switch& sw, ViSession vi, ViInt32 whichTrigger) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    // Only the range is checked: 0, 1 and 2 succeed without sending anything or changing the
    // session. For example, 3 or -1 gives IVI_ERROR_INVALID_VALUE with an elaboration.
    if (whichTrigger < 0 || whichTrigger > 2) {
      elaboration = "whichTrigger " + std::to_string(whichTrigger) + " is not 0, 1 or 2.";
      return IVI_ERROR_INVALID_VALUE;
    }
    return 0;
  });
}

// -- instrument-wide operations ------------------------------------------------------------------

ViStatus Digitizer::ResetAllAttributes(const Switch& sw, ViSession vi) {
  // All three reset entry points run the same resetAll. resetAll receives the state as const, so
  // the session state, the equalization coefficients and the self-test preset survive a reset.
  return onSession(sw, vi, [&](SessionState& s, std::string&) { return resetAll(s, vi); });
}

ViStatus Digitizer::reset(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState& s, std::string&) { return resetAll(s, vi); });
}

ViStatus Digitizer::ResetDevice(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState& s, std::string&) { return resetAll(s, vi); });
}

// This operation and the ones that follow have nothing to simulate. Their answers come only from
// onSession's checks and switches.
ViStatus Digitizer::Disable(const Switch& sw, ViSession vi) { return nothingToDo(sw, vi); }

ViStatus Digitizer::ProbeCompensationSignalStart(const Switch& sw, ViSession vi) {
  return nothingToDo(sw, vi);
}

ViStatus Digitizer::ProbeCompensationSignalStop(const Switch& sw, ViSession vi) {
  return nothingToDo(sw, vi);
}

ViStatus Digitizer::RequestPrivilege(const Switch& sw, ViSession vi, ViInt32) {
  return nothingToDo(sw, vi);
}

ViStatus Digitizer::ConfigureAcquisition(const Switch& sw, ViSession vi, ViInt32) {
  return nothingToDo(sw, vi);
}

// Only the channel list is validated, where an empty list means every channel. The unnamed option
// is ignored and nothing changes.
ViStatus Digitizer::CalSelfCalibrate(const Switch& sw, ViSession vi, ViConstString channelList,
                                     ViInt32) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    std::vector<Channel> channels;
    return channelsOrAll(s, vi, channelList, channels, elaboration);
  });
}

ViStatus Digitizer::self_test(const Switch& sw, ViSession vi, ViInt16* selfTestResult,
                              ViChar selfTestMessage[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (selfTestResult == nullptr) return nullPointer("selfTestResult", elaboration);
    if (selfTestMessage == nullptr) return nullPointer("selfTestMessage", elaboration);
    *selfTestResult = s.selfTestResult;
    // The message is cut to 255 characters so that, with its terminator, it fits in 256 bytes. For
    // example, a 300-character message writes 255 characters and '\0' at index 255.
    const std::string text = s.selfTestMessage.substr(0, 255);
    std::copy(text.begin(), text.end(), selfTestMessage);
    selfTestMessage[text.size()] = '\0';
    return 0;
  });
}

ViStatus Digitizer::revision_query(const Switch& sw, ViSession vi, ViChar driverRevision[],
                                   ViChar firmwareRevision[]) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (driverRevision == nullptr) return nullPointer("driverRevision", elaboration);
    if (firmwareRevision == nullptr) return nullPointer("firmwareRevision", elaboration);
    // The identity attributes hold them; each buffer takes 256 bytes.
    ViChar driver[256] = "";
    ViChar firmware[256] = "";
    // The firmware read runs only when the driver read did not fail. A positive warning from the
    // first read still lets the second one run.
    ViStatus st = Ivi_GetAttributeViString(vi, "", VEXA_ATTR_REVISION, 0, sizeof driver, driver);
    if (st >= 0) {
      st = Ivi_GetAttributeViString(vi, "", VEXA_ATTR_FIRMWARE_REVISION, 0, sizeof firmware,
                                    firmware);
    }
    if (st < 0) return st;
    // All 256 bytes of each zero-initialised local are copied, not just the text. So each caller
    // buffer must hold at least 256 bytes.
    std::copy(driver, driver + sizeof driver, driverRevision);
    std::copy(firmware, firmware + sizeof firmware, firmwareRevision);
    return 0;
  });
}

ViStatus Digitizer::GetAttributeFlags(const Switch& sw, ViSession vi, ViAttr attributeId,
                                      ViInt32* flags, ViBoolean* booleanValue) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    ViInt32 value = 0;
    // Any non-zero status from the engine, warnings included, is returned with an elaboration that
    // has an empty value. Neither output is then written.
    if (const ViStatus st = Ivi_GetAttributeFlags(vi, attributeId, &value)) {
      elaboration = refused(st, attributeId, nullptr, "");
      return st;
    }
    // Both outputs are optional: a null pointer simply skips that answer.
    if (flags != nullptr) *flags = value;
    if (booleanValue != nullptr) *booleanValue = Ivi_AttributeIsAvailable(vi, attributeId);
    return 0;
  });
}

ViStatus Digitizer::ConfigureChanCharacteristics(const Switch& sw, ViSession vi,
                                                 ViConstString channelList, ViReal64 inputImpedance,
                                                 ViReal64 maxInputFrequency) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    // Each channel gets impedance, then maximum frequency. The first non-zero status stops the
    // loop, and channels earlier in the list keep their new values.
    for (const Channel& c : channels) {
      const char* name = c.name.c_str();
      ViStatus st = setReal(vi, name, VEXA_ATTR_INPUT_IMPEDANCE, inputImpedance, elaboration);
      if (st == 0) {
        st = setReal(vi, name, VEXA_ATTR_MAX_INPUT_FREQUENCY, maxInputFrequency, elaboration);
      }
      if (st != 0) return st;
    }
    return 0;
  });
}

ViStatus Digitizer::ConfigureEqualizationFilterCoefficients(const Switch& sw, ViSession vi,
                                                            ViConstString channelList,
                                                            ViInt32 numberOfCoefficients,
                                                            ViReal64 coefficients[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // The count is checked before anything else is read or changed. A negative count refuses
    // without touching the session.
    if (numberOfCoefficients < 0) {
      elaboration = "numberOfCoefficients is " + std::to_string(numberOfCoefficients) +
                    "; it must not be negative.";
      return IVI_ERROR_INVALID_VALUE;
    }
    // A zero count with a null array is accepted. It stores an empty vector, which the getter then
    // answers as the identity filter.
    if (numberOfCoefficients > 0 && coefficients == nullptr) {
      return nullPointer("coefficients", elaboration);
    }
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    for (const Channel& c : channels) {
      // Every listed channel (all of them for an empty list) gets its own copy of the same
      // coefficients, replacing what it held before.
      s.equalization[c.name].assign(coefficients, coefficients + numberOfCoefficients);
    }
    return 0;
  });
}

ViStatus Digitizer::GetEqualizationFilterCoefficients(const Switch& sw, ViSession vi,
                                                      ViConstString channel,
                                                      ViInt32 numberOfCoefficients,
                                                      ViReal64 coefficients[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (numberOfCoefficients < 0) {
      elaboration = "numberOfCoefficients is " + std::to_string(numberOfCoefficients) +
                    "; it must not be negative.";
      return IVI_ERROR_INVALID_VALUE;
    }
    if (numberOfCoefficients > 0 && coefficients == nullptr) {
      return nullPointer("coefficients", elaboration);
    }
    std::vector<Channel> channels;
    // Unlike the setter, this uses channelsOf, so an empty name is not widened to every channel.
    // Exactly one channel must result.
    if (const ViStatus st = channelsOf(vi, channel, channels, elaboration)) return st;
    if (channels.size() != 1) {
      elaboration = "channel \"" + std::string(channel) + "\" names more than one channel.";
      return IVI_ERROR_INVALID_PARAMETER;
    }
    // Unset coefficients: the identity filter, 1 followed by zeros.
    const std::vector<ViReal64>& set = s.equalization[channels[0].name];
    for (ViInt32 i = 0; i < numberOfCoefficients; ++i) {
      const size_t at = static_cast<size_t>(i);
      // For example, stored {0.5, 0.25} with a count of 4 gives 0.5, 0.25, 0, 0. Nothing stored
      // with a count of 3 gives 1, 0, 0.
      coefficients[i] = at < set.size() ? set[at] : (set.empty() && i == 0 ? 1.0 : 0.0);
    }
    return 0;
  });
}

ViStatus Digitizer::GetFrequencyResponse(const Switch& sw, ViSession vi, ViConstString channel,
                                         ViInt32 bufferSize, ViReal64 frequencies[],
                                         ViReal64 amplitudes[], ViReal64 phases[],
                                         ViInt32* numberOfFrequencies) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOf(vi, channel, channels, elaboration)) return st;
    if (channels.size() != 1) {
      elaboration = "channel \"" + std::string(channel) + "\" names more than one channel.";
      return IVI_ERROR_INVALID_PARAMETER;
    }
    // The constant is only the initial value, because the channel's attribute read replaces it. A
    // failed read returns that status without writing any outputs.
    ViReal64 top = VEXA_SIM_MAX_INPUT_FREQUENCY;
    if (const ViStatus st = Ivi_GetAttributeViReal64(vi, channels[0].name.c_str(),
                                                     VEXA_ATTR_MAX_INPUT_FREQUENCY, 0, &top)) {
      return st;
    }
    // bufferSize is clamped to the range 0..VEXA_SIM_FREQUENCY_POINTS. A negative size writes
    // nothing, and a larger one writes only the simulated points.
    const ViInt32 n =
        std::min<ViInt32>(std::max<ViInt32>(bufferSize, 0), VEXA_SIM_FREQUENCY_POINTS);
    for (ViInt32 i = 0; i < n; ++i) {
      // With N points and a top frequency F, point i is at F*(i+1)/N, so the last point is exactly
      // F. Each array is optional, and the response is flat: amplitude 1, phase 0.
      if (frequencies != nullptr) frequencies[i] = top * (i + 1) / VEXA_SIM_FREQUENCY_POINTS;
      if (amplitudes != nullptr) amplitudes[i] = 1.0;
      if (phases != nullptr) phases[i] = 0.0;
    }
    // The full point count is reported whatever bufferSize was, so a caller can size its buffer
    // and call again.
    if (numberOfFrequencies != nullptr) *numberOfFrequencies = VEXA_SIM_FREQUENCY_POINTS;
    return 0;
  });
}

ViStatus Digitizer::ParseNumberOfChannels(const Switch& sw, ViSession vi, ViConstString channelList,
                                          ViUInt32* numberOfChannels) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    if (numberOfChannels == nullptr) return nullPointer("numberOfChannels", elaboration);
    std::vector<Channel> channels;
    // An empty list counts every channel of the session, via channelsOrAll.
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
    *numberOfChannels = static_cast<ViUInt32>(channels.size());
    return 0;
  });
}

ViStatus Digitizer::GetNormalizationCoefficients(const Switch& sw, ViSession vi,
                                                 ViConstString channelList, ViInt32 bufferSize,
                                                 vexa_coefficientInfo coefficientInfo[],
                                                 ViInt32* numberOfCoefficientSets) {
  // Normalization answers exactly what scaling answers, with the same arguments and statuses.
  return GetScalingCoefficients(sw, vi, channelList, bufferSize, coefficientInfo,
                                numberOfCoefficientSets);
}

ViStatus Digitizer::SampleMode(const Switch& sw, ViSession vi, ViInt32* sampleMode) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (sampleMode == nullptr) return nullPointer("sampleMode", elaboration);
    // The engine status is returned as is. A negative one is recorded by onSession with an empty
    // elaboration.
    return Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_SAMPLE_MODE, 0, sampleMode);
  });
}

ViStatus Digitizer::ActualMeasWfmSize(const Switch& sw, ViSession vi, ViInt32,
                                      ViInt32* measWaveformSize) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (measWaveformSize == nullptr) return nullPointer("measWaveformSize", elaboration);
    // The unnamed argument is ignored, and the size is the minimum point count. That is the same
    // value InitiateAcquisition writes to POINTS_DONE when acquisitions complete.
    return Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, measWaveformSize);
  });
}

}  // namespace vexadevice
