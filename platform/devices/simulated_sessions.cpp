// The simulated digitizer's sessions: opening, closing, the settings and the acquisition.
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {

Sessions& sessions() {
  static auto* s = new Sessions;  // never destroyed: a call may still come in during exit
  return *s;
}

std::shared_ptr<SessionState> findSession(ViSession vi) {
  Sessions& all = sessions();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.byHandle.find(vi);
  return it == all.byHandle.end() ? nullptr : it->second;
}

ViStatus fail(ViSession vi, ViStatus code, const std::string& elaboration) {
  Ivi_SetErrorInfo(vi, VI_FALSE, code, 0, elaboration.empty() ? nullptr : elaboration.c_str());
  return code;
}

ViStatus nullPointer(const char* parameter, std::string& elaboration) {
  elaboration = std::string(parameter) + " is NULL.";
  return IVI_ERROR_NULL_POINTER;
}

ViStatus channelsOf(ViSession vi, ViConstString list, std::vector<Channel>& out,
                    std::string& elaboration) {
  if (list == nullptr) return nullPointer("channelList", elaboration);
  const std::string text = list;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    const size_t b = item.find_first_not_of(" \t");
    item = b == std::string::npos ? std::string()
                                  : item.substr(b, item.find_last_not_of(" \t") - b + 1);
    ViInt32 index = 0;
    ViConstString coerced = nullptr;
    if (item.empty() || Ivi_GetChannelIndex(vi, item.c_str(), &index) < 0 ||
        Ivi_CoerceChannelName(vi, item.c_str(), &coerced) < 0) {
      elaboration = "Channel \"" + item + "\" is not one of " VEXA_SIM_CHANNELS ".";
      return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
    }
    out.push_back(Channel{coerced, index - 1});
    start = comma + 1;
  }
  return 0;
}

ViStatus accessReal(ViSession vi, const char* channel, ViAttr id, ViReal64 value, bool checkOnly,
                    std::string& elaboration) {
  const ViStatus st = checkOnly ? Ivi_CheckAttributeViReal64(vi, channel, id, 0, value)
                                : Ivi_SetAttributeViReal64(vi, channel, id, 0, value);
  if (st < 0) elaboration = refused(st, id, channel, number(value));
  return st;
}

ViStatus accessInt(ViSession vi, const char* channel, ViAttr id, ViInt32 value, bool checkOnly,
                   std::string& elaboration) {
  const ViStatus st = checkOnly ? Ivi_CheckAttributeViInt32(vi, channel, id, 0, value)
                                : Ivi_SetAttributeViInt32(vi, channel, id, 0, value);
  if (st < 0) elaboration = refused(st, id, channel, std::to_string(value));
  return st;
}

// Checks every value (when range checking is on) before setting any, so that a refused value
// leaves the settings as they were. `each(checkOnly)` accesses all of them.
template <class Each>
ViStatus checkThenSet(ViSession vi, Each each) {
  if (Ivi_RangeChecking(vi) != VI_FALSE) {
    if (const ViStatus st = each(true)) return st;
  }
  return each(false);
}

ViStatus readHorizontal(ViSession vi, Horizontal& h) {
  ViStatus st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, &h.rate);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, &h.points);
  if (st == 0) {
    st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_HORZ_RECORD_REF_POSITION, 0, &h.refPosition);
  }
  return st;
}

ViStatus readVertical(ViSession vi, const Channel& c, Vertical& v) {
  const char* name = c.name.c_str();
  ViStatus st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_RANGE, 0, &v.range);
  if (st == 0) st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_OFFSET, 0, &v.offset);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, name, VEXA_ATTR_VERTICAL_COUPLING, 0, &v.coupling);
  return st;
}

}  // namespace sim

using namespace sim;

// -- opening and closing -------------------------------------------------------------------------

ViStatus Digitizer::InitWithOptions(const Switch& sw, ViConstString, ViBoolean, ViBoolean,
                                    ViConstString optionString, ViSession* vi) {
  if (sw.status < 0) return sw.status;
  if (vi == nullptr) {
    return fail(VI_NULL, IVI_ERROR_NULL_POINTER, "vi, the address of the new handle, is NULL.");
  }
  const std::string options = optionString != nullptr ? optionString : "";
  ViSession session = 0;
  const ViStatus opened = Ivi_SpecificDriverNew("vexa", options.c_str(), &session);
  if (opened < 0) return fail(VI_NULL, opened, "Option string \"" + options + "\".");
  ViStatus st = Ivi_BuildChannelTable(session, VEXA_SIM_CHANNELS, VI_FALSE);
  if (st == 0) st = addAttributes(session);
  if (st < 0) {
    Ivi_Dispose(session);
    return fail(VI_NULL, st, "The simulated digitizer could not set up its session.");
  }
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto state = std::make_shared<SessionState>();
    state->engine = session;
    all.byHandle[session] = state;
  }
  countSession(1);
  *vi = session;
  return sw.status;
}

ViStatus Digitizer::close(const Switch& sw, ViSession vi) {
  std::shared_ptr<SessionState> s;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(vi);
    if (it != all.byHandle.end()) {
      s = it->second;
      // The session ends for every handle on it; its server name is free again.
      for (auto h = all.byHandle.begin(); h != all.byHandle.end();) {
        h = h->second == s ? all.byHandle.erase(h) : std::next(h);
      }
      if (s->filed) all.filed.erase(s->filedName);
    }
  }
  if (!s) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  ViStatus disposed = 0;
  {
    // Waits for the call in progress; every later one finds the session closed.
    std::lock_guard<std::mutex> lock(s->mutex);
    s->open = false;
    disposed = Ivi_Dispose(s->engine);
    for (ViSession token : s->attachTokens) Ivi_Dispose(token);
    s->attachTokens.clear();
  }
  countSession(-1);
  if (sw.status < 0) return sw.status;
  return disposed < 0 ? disposed : sw.status;
}

// -- configuration -------------------------------------------------------------------------------

ViStatus Digitizer::ConfigureVertical(const Switch& sw, ViSession vi, ViConstString channelList,
                                      ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                      ViReal64 probeAttenuation, ViBoolean enabled) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOf(vi, channelList, channels, elaboration)) return st;
    return checkThenSet(vi, [&](bool checkOnly) -> ViStatus {
      for (const Channel& c : channels) {
        const char* name = c.name.c_str();
        ViStatus st = accessReal(vi, name, VEXA_ATTR_VERTICAL_RANGE, range, checkOnly, elaboration);
        if (st == 0) {
          st = accessReal(vi, name, VEXA_ATTR_VERTICAL_OFFSET, offset, checkOnly, elaboration);
        }
        if (st == 0) {
          st = accessInt(vi, name, VEXA_ATTR_VERTICAL_COUPLING, coupling, checkOnly, elaboration);
        }
        if (st == 0) {
          st = accessReal(vi, name, VEXA_ATTR_PROBE_ATTENUATION, probeAttenuation, checkOnly,
                          elaboration);
        }
        if (st == 0 && !checkOnly) {
          st = Ivi_SetAttributeViBoolean(vi, name, VEXA_ATTR_CHANNEL_ENABLED, 0, enabled);
          if (st < 0) elaboration = refused(st, VEXA_ATTR_CHANNEL_ENABLED, name, "");
        }
        if (st != 0) return st;
      }
      return 0;
    });
  });
}

ViStatus Digitizer::ConfigureHorizontalTiming(const Switch& sw, ViSession vi,
                                              ViReal64 minSampleRate, ViInt32 minNumPts,
                                              ViReal64 refPosition, ViInt32 numRecords, ViBoolean) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    return checkThenSet(vi, [&](bool checkOnly) -> ViStatus {
      ViStatus st =
          accessReal(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, minSampleRate, checkOnly, elaboration);
      if (st == 0) {
        st = accessInt(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, minNumPts, checkOnly, elaboration);
      }
      if (st == 0) {
        st = accessReal(vi, "", VEXA_ATTR_HORZ_RECORD_REF_POSITION, refPosition, checkOnly,
                        elaboration);
      }
      if (st == 0) {
        st = accessInt(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, numRecords, checkOnly, elaboration);
      }
      return st;
    });
  });
}

ViStatus Digitizer::ConfigureTriggerEdge(const Switch& sw, ViSession vi,
                                         ViConstString triggerSource, ViReal64 level, ViInt32 slope,
                                         ViInt32, ViReal64, ViReal64) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (triggerSource == nullptr) return nullPointer("triggerSource", elaboration);
    ViConstString source = nullptr;
    if (Ivi_CoerceChannelName(vi, triggerSource, &source) < 0) {
      elaboration = refused(IVI_ERROR_UNKNOWN_CHANNEL_NAME, VEXA_ATTR_TRIGGER_SOURCE, nullptr,
                            std::string("\"") + triggerSource + "\" is not a channel name");
      return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
    }
    const std::string name = source;
    return checkThenSet(vi, [&](bool checkOnly) -> ViStatus {
      ViStatus st = accessReal(vi, "", VEXA_ATTR_TRIGGER_LEVEL, level, checkOnly, elaboration);
      if (st == 0) st = accessInt(vi, "", VEXA_ATTR_TRIGGER_SLOPE, slope, checkOnly, elaboration);
      if (st == 0) {
        st = accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_EDGE, checkOnly,
                       elaboration);
      }
      if (st == 0 && !checkOnly) {
        st = Ivi_SetAttributeViString(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 0, name.c_str());
        if (st < 0) elaboration = refused(st, VEXA_ATTR_TRIGGER_SOURCE, nullptr, name);
      }
      return st;
    });
  });
}

ViStatus Digitizer::ConfigureTriggerImmediate(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    return accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_IMMEDIATE, false,
                     elaboration);
  });
}

// -- acquisition ---------------------------------------------------------------------------------

ViStatus Digitizer::InitiateAcquisition(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState& s, std::string&) {
    s.acquired = true;
    return 0;
  });
}

ViStatus Digitizer::Abort(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState&, std::string&) { return 0; });
}

ViStatus Digitizer::AcquisitionStatus(const Switch& sw, ViSession vi, ViInt32* acquisitionStatus) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (acquisitionStatus == nullptr) return nullPointer("acquisitionStatus", elaboration);
    *acquisitionStatus = 1;
    return 0;
  });
}

ViStatus Digitizer::ActualRecordLength(const Switch& sw, ViSession vi, ViInt32* recordLength) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (recordLength == nullptr) return nullPointer("recordLength", elaboration);
    return Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, recordLength);
  });
}

ViStatus Digitizer::SampleRate(const Switch& sw, ViSession vi, ViReal64* sampleRate) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (sampleRate == nullptr) return nullPointer("sampleRate", elaboration);
    return Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, sampleRate);
  });
}

ViStatus Digitizer::unsupported(const Switch& sw, ViSession vi) {
  const ViStatus code = sw.set ? sw.status : IVI_ERROR_FUNCTION_NOT_SUPPORTED;
  if (code < 0 && vi != VI_NULL && findSession(vi)) return fail(vi, code, "");
  return code;
}

}  // namespace vexadevice
