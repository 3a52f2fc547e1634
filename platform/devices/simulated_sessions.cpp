// The simulated digitizer's sessions: opening, closing, the settings and the acquisition.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {

Sessions& sessions() {
  static auto* s = new Sessions;  // never destroyed: a call may still come in during exit
  return *s;
}

// A shared_ptr is returned, so the state stays alive for the caller after the lock is released,
// even if close removes the handle meanwhile.
std::shared_ptr<SessionState> findSession(ViSession vi) {
  Sessions& all = sessions();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.byHandle.find(vi);
  return it == all.byHandle.end() ? nullptr : it->second;
}

std::string switched(const char* function, ViStatus status, const std::string& elaboration) {
  // A test's own message wins. Otherwise the status is printed as unsigned hex, so -1 becomes
  // 0xFFFFFFFF.
  if (!elaboration.empty()) return elaboration;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  return std::string("A test set the status ") + code + " for " +
         (function != nullptr ? function : "this function") + ".";
}

ViStatus fail(ViSession vi, ViStatus code, const std::string& elaboration) {
  // The error is recorded against vi, which is VI_NULL when there is no session. An empty message
  // passes nullptr instead of "".
  Ivi_SetErrorInfo(vi, VI_FALSE, code, 0, elaboration.empty() ? nullptr : elaboration.c_str());
  return code;
}

ViStatus nullPointer(const char* parameter, std::string& elaboration) {
  elaboration = std::string(parameter) + " is NULL.";
  return IVI_ERROR_NULL_POINTER;
}

// A count of 3 gives "0,1,2", and a count of 0 gives "".
std::string channelTable(ViInt32 count) {
  std::string names;
  for (ViInt32 i = 0; i < count; ++i) names += (i == 0 ? "" : ",") + std::to_string(i);
  return names;
}

ViStatus channelsOf(ViSession vi, ViConstString list, std::vector<Channel>& out,
                    std::string& elaboration) {
  if (list == nullptr) return nullPointer("channelList", elaboration);
  const std::string text = list;
  size_t start = 0;
  // The loop continues while start <= size, so "" yields one empty item and a trailing comma
  // yields an empty last item. Both are refused below.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    const size_t b = item.find_first_not_of(" \t");
    item = b == std::string::npos ? std::string()
                                  : item.substr(b, item.find_last_not_of(" \t") - b + 1);
    // A name qualified by the session's own resource ("DevA/0") names the channel after it.
    const size_t slash = item.find('/');
    if (slash != std::string::npos) {
      std::shared_ptr<SessionState> s = findSession(vi);
      // The prefix is stripped only when it equals this session's resource. Any other name with a
      // slash is looked up as written.
      if (s && item.compare(0, slash, s->resource) == 0) item = item.substr(slash + 1);
    }
    ViInt32 index = 0;
    ViConstString coerced = nullptr;
    // A name must pass both the index lookup and the coercion. Its coerced spelling is what gets
    // stored.
    if (item.empty() || Ivi_GetChannelIndex(vi, item.c_str(), &index) < 0 ||
        Ivi_CoerceChannelName(vi, item.c_str(), &coerced) < 0) {
      ViInt32 count = VEXA_SIM_CHANNEL_COUNT;
      (void)Ivi_GetAttributeViInt32(vi, "", IVI_ATTR_CHANNEL_COUNT, 0, &count);
      elaboration = "Channel \"" + item + "\" is not one of " + channelTable(count) + ".";
      return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
    }
    // The engine's channel index starts at 1, while the stored position starts at 0.
    out.push_back(Channel{coerced, index - 1});
    start = comma + 1;
  }
  return 0;
}

ViStatus channelsOrAll(const SessionState& s, ViSession vi, ViConstString list,
                       std::vector<Channel>& out, std::string& elaboration) {
  // An empty string means every channel of the session. A NULL list still reaches channelsOf,
  // which reports it.
  if (list != nullptr && *list == '\0') {
    return channelsOf(vi, channelTable(s.channelCount).c_str(), out, elaboration);
  }
  return channelsOf(vi, list, out, elaboration);
}

// In the check pass nothing changes. On failure the message carries the value formatted by
// number().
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
  // With range checking off there is no check pass, so a refusal partway through leaves the
  // earlier values set.
  if (Ivi_RangeChecking(vi) != VI_FALSE) {
    if (const ViStatus st = each(true)) return st;
  }
  return each(false);
}

// The reads stop at the first failure, and later fields of h keep whatever they held.
ViStatus readHorizontal(ViSession vi, Horizontal& h) {
  ViStatus st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, &h.rate);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, &h.points);
  if (st == 0) {
    st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_HORZ_RECORD_REF_POSITION, 0, &h.refPosition);
  }
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, 0, &h.records);
  // A fetch delivers VEXA_ATTR_FETCH_NUM_RECORDS records when that is 1 or more.
  ViInt32 fetched = -1;
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_FETCH_NUM_RECORDS, 0, &fetched);
  // For example, 4 configured records with a fetch count of 2 give 2, and a fetch count of 0 or -1
  // keeps 4.
  if (st == 0 && fetched >= 1) h.records = fetched;
  return st;
}

ViStatus readVertical(ViSession vi, const Channel& c, Vertical& v) {
  const char* name = c.name.c_str();
  ViStatus st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_RANGE, 0, &v.range);
  if (st == 0) st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_OFFSET, 0, &v.offset);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, name, VEXA_ATTR_VERTICAL_COUPLING, 0, &v.coupling);
  // silent is set from the session's list even when a read above failed. If the handle is unknown,
  // silent is left as it was.
  if (std::shared_ptr<SessionState> s = findSession(vi)) {
    v.silent = std::find(s->silenced.begin(), s->silenced.end(), c.name) != s->silenced.end();
  }
  return st;
}

}  // namespace sim

using namespace sim;

// -- opening and closing -------------------------------------------------------------------------

namespace {

// The resource name of a handle, for the call log.
std::string resourceOf(ViSession vi) {
  // An unknown handle gives an empty name.
  std::shared_ptr<SessionState> s = findSession(vi);
  return s ? s->resource : std::string();
}

// The comma expression registers resourceOf during static initialization and leaves the constant
// true.
const bool kResourcesLogged = (setResourceOfHandle(&resourceOf), true);

// A preset value, read as the attribute's type: each type is tried until the engine takes it.
ViStatus applyPreset(ViSession vi, const ResourcePreset& p, std::string& elaboration) {
  const char* channel = p.channel.c_str();
  const char* text = p.value.c_str();
  const ViInt32 flags = IVI_VAL_DONT_MARK_AS_SET_BY_USER;
  // strtol with base 0 reads "0x10" as 16 and "010" as 8. Any text that is not a number reads as
  // 0.
  ViStatus st = Ivi_SetAttributeViInt32(vi, channel, p.id, flags,
                                        static_cast<ViInt32>(std::strtol(text, nullptr, 0)));
  // Only a type mismatch moves on to the next type. Any other error, such as a value out of range,
  // stops the search.
  if (st == IVI_ERROR_TYPES_DO_NOT_MATCH) {
    st = Ivi_SetAttributeViReal64(vi, channel, p.id, flags, std::strtod(text, nullptr));
  }
  if (st == IVI_ERROR_TYPES_DO_NOT_MATCH) {
    st = Ivi_SetAttributeViString(vi, channel, p.id, flags, text);
  }
  if (st == IVI_ERROR_TYPES_DO_NOT_MATCH) {
    st = Ivi_SetAttributeViBoolean(vi, channel, p.id, flags,
                                   std::strtol(text, nullptr, 0) != 0 ? VI_TRUE : VI_FALSE);
  }
  if (st == IVI_ERROR_TYPES_DO_NOT_MATCH) {
    st = Ivi_SetAttributeViInt64(vi, channel, p.id, flags, std::strtoll(text, nullptr, 0));
  }
  // The message shows the preset's text, for example preset "abc".
  if (st < 0) elaboration = refused(st, p.id, channel, "preset \"" + p.value + "\"");
  return st;
}

struct ModelRow {
  const char* name;
  ViInt32 productCode;
  double rate;  // the largest sample rate of the row's auto-setup record; 0: none
};
// Each table row is compared with the name from the driver setup. The row's rate is 0 when there
// is none.
const ModelRow kModels[] = {
#include "sim_models.inc"
};

// known stays false when the setup cannot be read, holds no "Model:" or names no row of the table.
struct Model {
  bool known = false;
  std::string name;
  ViInt32 productCode = 0;
  double rate = 0.0;  // 0: none in the table
};

std::string trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// The model that the session's driver setup names ("Model:<name>").
Model modelOf(ViSession session) {
  Model m;
  ViChar setup[512] = "";
  // If the driver setup cannot be read, the model is unknown.
  if (Ivi_GetAttributeViString(session, "", IVI_ATTR_DRIVER_SETUP, 0, sizeof setup, setup) != 0) {
    return m;
  }
  const std::string text = setup;
  const size_t at = text.find("Model:");
  if (at == std::string::npos) return m;
  // The name starts after the six characters of "Model:" and ends at the next ';' or the end of
  // the text, so "Model: ABC ;x" gives "ABC".
  const size_t start = at + 6;
  const size_t end = text.find(';', start);
  const std::string name =
      trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
  // The match is exact and case-sensitive, and the first matching row wins.
  for (const ModelRow& row : kModels) {
    if (name == row.name) {
      m.known = true;
      m.name = name;
      m.productCode = row.productCode;
      m.rate = row.rate;
      break;
    }
  }
  return m;
}

// Builds the session of a resource as the test set it up.
ViStatus setUp(ViSession session, const std::string& resource, const ResourceSetup& setup,
               std::string& elaboration) {
  const ViInt32 count = setup.channelCount > 0 ? setup.channelCount : VEXA_SIM_CHANNEL_COUNT;
  // The channel table is built before the attributes are added, and each later step runs only
  // while st is still 0.
  ViStatus st = Ivi_BuildChannelTable(session, channelTable(count).c_str(), VI_FALSE);
  if (st == 0) st = addAttributes(session);
  const Model model = modelOf(session);
  if (st == 0 && model.known) {
    st = Ivi_SetAttributeViString(session, "", VEXA_ATTR_MODEL, IVI_VAL_DONT_MARK_AS_SET_BY_USER,
                                  model.name.c_str());
    if (st == 0 && model.rate > 0) {
      // The model's rate is capped at VEXA_SIM_MAX_REAL_TIME_RATE.
      st = Ivi_SetAttributeViReal64(session, "", VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE,
                                    IVI_VAL_DONT_MARK_AS_SET_BY_USER,
                                    std::min(model.rate, VEXA_SIM_MAX_REAL_TIME_RATE));
    }
  }
  if (st == 0) {
    // The product code comes from the test's own code first, then the model's, then
    // VEXA_SIM_PRODUCT_CODE.
    const ViInt32 code = setup.hasProductCode ? setup.productCode
                         : model.known        ? model.productCode
                                              : VEXA_SIM_PRODUCT_CODE;
    // The product code is added here, outside the attribute table, because its value depends on
    // the setup. It is read only.
    st = Ivi_AddAttributeViInt32(session, VEXA_ATTR_PRODUCT_CODE, "VEXA_ATTR_PRODUCT_CODE", code,
                                 IVI_VAL_NOT_WRITABLE, nullptr, nullptr, nullptr);
  }
  if (st == 0) {
    st = Ivi_SetAttributeViString(session, "", VEXA_ATTR_RESOURCE_DESCRIPTOR,
                                  IVI_VAL_DONT_MARK_AS_SET_BY_USER, resource.c_str());
  }
  // Every failure up to this point gets the same message.
  if (st < 0) {
    elaboration = "The simulated digitizer could not set up its session.";
    return st;
  }
  // Presets are applied after all engine defaults, in the order given. The first refusal stops,
  // with applyPreset's message.
  for (const ResourcePreset& p : setup.presets) {
    if ((st = applyPreset(session, p, elaboration)) < 0) return st;
  }
  for (ViAttr id : setup.leftOut) {
    ViInt32 flags = 0;
    // An id that the engine does not know is skipped without an error.
    if (Ivi_GetAttributeFlags(session, id, &flags) == 0) {
      Ivi_SetAttributeFlags(session, id, flags | IVI_VAL_NOT_SUPPORTED);
    }
  }
  return 0;
}

}  // namespace

// Steps run in order: the global switch, the resource's switch and its sleep, the handle check,
// the engine session, the setup, then registration.
ViStatus Digitizer::InitWithOptions(const Switch& sw, ViConstString resourceName, ViBoolean,
                                    ViBoolean, ViConstString optionString, ViSession* vi) {
  (void)kResourcesLogged;
  if (sw.status < 0) return fail(VI_NULL, sw.status, switched(sw.function, sw.status));
  const std::string resource = resourceName != nullptr ? resourceName : "";
  const ResourceSwitch rs = resourceSwitch(resource, sw.function);
  sleepFor(rs.sleep);
  // Only a negative resource status stops the open. A positive one is handed to warnAfter once the
  // session exists.
  if (rs.set && rs.status < 0) {
    return fail(VI_NULL, rs.status, switched(sw.function, rs.status, rs.elaboration));
  }
  if (vi == nullptr) {
    return fail(VI_NULL, IVI_ERROR_NULL_POINTER, "vi, the address of the new handle, is NULL.");
  }
  const std::string options = optionString != nullptr ? optionString : "";
  ViSession session = 0;
  const ViStatus opened = Ivi_SpecificDriverNew("vexa", options.c_str(), &session);
  if (opened < 0) return fail(VI_NULL, opened, "Option string \"" + options + "\".");
  const ResourceSetup setup = resourceSetup(resource);
  std::string elaboration;
  const ViStatus st = setUp(session, resource, setup, elaboration);
  if (st < 0) {
    // The engine session is disposed of on a failed setup, so no half-built session is left.
    Ivi_Dispose(session);
    return fail(VI_NULL, st, elaboration);
  }
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto state = std::make_shared<SessionState>();
    state->engine = session;
    state->resource = resource;
    state->channelCount = setup.channelCount > 0 ? setup.channelCount : VEXA_SIM_CHANNEL_COUNT;
    // Each optional setting replaces the SessionState default only when the test gave one.
    if (setup.state > 0) state->state = setup.state;
    state->acquisitionsComplete = setup.acquisitionsComplete;
    state->silenced = setup.silenced;
    state->hasStartTimestamp = setup.hasStartTimestamp;
    std::copy(setup.startTimestamp, setup.startTimestamp + 4, state->startTimestamp);
    state->referenceX = setup.referenceX;
    state->shortRecords = setup.shortRecords;
    for (const ResourcePreset& p : setup.presets) {
      ViBoolean kept = VI_FALSE;
      // A boolean preset whose text is neither 0 nor 1, for example "2", is remembered raw. Text
      // that reads as 0, such as "abc", is not. The Get only checks that the attribute reads as a
      // boolean.
      const long given = std::strtol(p.value.c_str(), nullptr, 0);
      if (given != 0 && given != 1 &&
          Ivi_GetAttributeViBoolean(session, p.channel.c_str(), p.id, 0, &kept) == 0) {
        state->rawBooleans[{p.channel, p.id}] = static_cast<ViBoolean>(given);
      }
    }
    if (setup.hasSelfTest) {
      state->selfTestResult = setup.selfTestResult;
      state->selfTestMessage = setup.selfTestMessage;
    }
    // The handle is published only after the whole setup, so findSession never sees a half-built
    // session.
    all.byHandle[session] = state;
  }
  countSession(1);
  *vi = session;
  return warnAfter(sw, rs, session);
}

ViStatus Digitizer::close(const Switch& sw, ViSession vi) {
  std::shared_ptr<SessionState> s = findSession(vi);
  // A resource's error answers instead of closing; the library's closes all the same.
  const ResourceSwitch rs = resourceSwitch(s ? s->resource : std::string(), sw.function);
  sleepFor(rs.sleep);
  // A negative resource status answers here and leaves the session open.
  if (s && rs.set && rs.status < 0) {
    return fail(s->engine, rs.status, switched(sw.function, rs.status, rs.elaboration));
  }
  // The reference is dropped so the state is looked up again under the lock, where close cannot
  // race with itself.
  s.reset();
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(vi);
    if (it != all.byHandle.end()) {
      s = it->second;
      // The session ends for every handle on it; its server name is free again.
      for (auto h = all.byHandle.begin(); h != all.byHandle.end();) {
        // Every handle that maps to the same state is removed, including attached ones.
        h = h->second == s ? all.byHandle.erase(h) : std::next(h);
      }
      if (s->filed) all.filed.erase(s->filedName);
    }
  }
  // An unknown handle fails with nothing disposed and the session count unchanged.
  if (!s) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  ViStatus disposed = 0;
  {
    // Waits for the call in progress; every later one finds the session closed.
    std::lock_guard<std::mutex> lock(s->mutex);
    // Calls made after this point see open as false.
    s->open = false;
    disposed = Ivi_Dispose(s->engine);
    // Tokens from attached sessions are disposed of along with the engine session.
    for (ViSession token : s->attachTokens) Ivi_Dispose(token);
    s->attachTokens.clear();
  }
  countSession(-1);
  // The session is gone: what close answers lands on VI_NULL's record.
  if (sw.status < 0) return fail(VI_NULL, sw.status, switched(sw.function, sw.status));
  // After a switched error, a dispose failure comes next, then a positive resource status, then a
  // positive global status as a warning.
  if (disposed < 0) return fail(VI_NULL, disposed, "The engine could not dispose of the session.");
  if (rs.set && rs.status > 0) {
    return fail(VI_NULL, rs.status, switched(sw.function, rs.status, rs.elaboration));
  }
  return sw.status > 0 ? fail(VI_NULL, sw.status, switched(sw.function, sw.status)) : 0;
}

ViStatus Digitizer::DisableParentSessionAutoClose(const Switch& sw, ViSession vi) {
  // This only checks the handle and the switches, and changes nothing.
  return onSession(sw, vi, [](SessionState&, std::string&) { return 0; });
}

ViStatus Digitizer::GetChannelName(const Switch& sw, ViSession vi, ViInt32 index,
                                   ViInt32 bufferSize, ViChar channelString[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // Channel indices run from 1 to the session's channel count.
    if (index < 1 || index > s.channelCount) {
      elaboration = "index " + std::to_string(index) + " is not a channel index from 1 to " +
                    std::to_string(s.channelCount) + ".";
      return IVI_ERROR_INVALID_VALUE;
    }
    // A zero buffer size allows a NULL buffer, so a caller can ask for the size first.
    if (bufferSize != 0 && channelString == nullptr) {
      return nullPointer("channelString", elaboration);
    }
    ViConstString name = nullptr;
    if (const ViStatus st = Ivi_GetNthChannelString(vi, index, &name)) return st;
    return copyText(name, bufferSize, channelString);
  });
}

// -- configuration -------------------------------------------------------------------------------

ViStatus Digitizer::ConfigureVertical(const Switch& sw, ViSession vi, ViConstString channelList,
                                      ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                      ViReal64 probeAttenuation, ViBoolean enabled) {
  // Every channel's range, offset, coupling and attenuation are checked before any is set.
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOrAll(s, vi, channelList, channels, elaboration)) return st;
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
        // The enabled flag has no check pass and is written only in the set pass.
        if (st == 0 && !checkOnly) {
          st = Ivi_SetAttributeViBoolean(vi, name, VEXA_ATTR_CHANNEL_ENABLED, 0, enabled);
          if (st < 0) elaboration = refused(st, VEXA_ATTR_CHANNEL_ENABLED, name, "");
        }
        // The first channel that fails stops the loop. In the set pass, earlier channels keep
        // their new values.
        if (st != 0) return st;
      }
      return 0;
    });
  });
}

ViStatus Digitizer::ConfigureHorizontalTiming(const Switch& sw, ViSession vi,
                                              ViReal64 minSampleRate, ViInt32 minNumPts,
                                              ViReal64 refPosition, ViInt32 numRecords, ViBoolean) {
  // The final ViBoolean argument is ignored.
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
    std::string source;
    // The trigger source is validated before any setting is checked or set.
    if (const ViStatus st = triggerSourceArgument(vi, triggerSource, source, elaboration))
      return st;
    const std::string& name = source;
    return checkThenSet(vi, [&](bool checkOnly) -> ViStatus {
      ViStatus st = accessReal(vi, "", VEXA_ATTR_TRIGGER_LEVEL, level, checkOnly, elaboration);
      if (st == 0) st = accessInt(vi, "", VEXA_ATTR_TRIGGER_SLOPE, slope, checkOnly, elaboration);
      if (st == 0) {
        st = accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_EDGE, checkOnly,
                       elaboration);
      }
      if (st == 0 && !checkOnly) {
        // The source is written only in the set pass, after level, slope and type. If it is
        // refused, those three stay set.
        st = Ivi_SetAttributeViString(vi, "", VEXA_ATTR_TRIGGER_SOURCE, 0, name.c_str());
        if (st < 0) elaboration = refused(st, VEXA_ATTR_TRIGGER_SOURCE, nullptr, name);
      }
      return st;
    });
  });
}

ViStatus Digitizer::ConfigureTriggerImmediate(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    // Only the trigger type is set, with no check pass.
    return accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_IMMEDIATE, false,
                     elaboration);
  });
}

// -- acquisition: simulated_instrument.cpp ------------------------------------------------------

ViStatus Digitizer::ActualRecordLength(const Switch& sw, ViSession vi, ViInt32* recordLength) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (recordLength == nullptr) return nullPointer("recordLength", elaboration);
    // The configured minimum number of points is returned unchanged as the record length.
    return Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, recordLength);
  });
}

ViStatus Digitizer::SampleRate(const Switch& sw, ViSession vi, ViReal64* sampleRate) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (sampleRate == nullptr) return nullPointer("sampleRate", elaboration);
    // The configured minimum sample rate is returned as the sample rate.
    return Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, sampleRate);
  });
}

ViStatus Digitizer::unsupported(const Switch& sw, ViSession vi) {
  std::shared_ptr<SessionState> s = vi != VI_NULL ? findSession(vi) : nullptr;
  const ResourceSwitch rs = resourceSwitch(s ? s->resource : std::string(), sw.function);
  sleepFor(rs.sleep);
  ViStatus code = IVI_ERROR_FUNCTION_NOT_SUPPORTED;
  std::string elaboration = std::string("The simulated digitizer does not implement ") +
                            (sw.function != nullptr ? sw.function : "this function") + ".";
  // The global switch takes precedence over the resource's switch, and either replaces the
  // not-supported error. A switched status of 0 makes the call succeed.
  if (sw.set) {
    code = sw.status;
    elaboration = switched(sw.function, code);
  } else if (rs.set) {
    code = rs.status;
    elaboration = switched(sw.function, code, rs.elaboration);
  }
  // Error information is recorded only when the handle names a known session. Otherwise the code
  // is just returned.
  if (code != 0 && s) return fail(s->engine, code, elaboration);
  return code;
}

}  // namespace vexadevice
