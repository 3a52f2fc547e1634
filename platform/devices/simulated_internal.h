// What the parts of the simulated digitizer (simulated_*.cpp) share: its attribute table, its
// sessions, the settings a fetch reads, and the error record every failing call leaves.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ivi_engine.h"
#include "simulated_digitizer.h"

namespace vexadevice {
namespace sim {

// -- attributes (simulated_ranges.cpp) -----------------------------------------------------------

struct AttributeRow {
  ViAttr id;
  const char* name;
  ViInt32 type;  // IVI_VAL_INT32, IVI_VAL_REAL64, IVI_VAL_STRING or IVI_VAL_BOOLEAN
  bool perChannel;
  ViInt32 flags;
  double defaultValue;
  const char* defaultText;  // for IVI_VAL_STRING
  IviRangeTablePtr table;
  ViAttr source;  // what a read-only attribute reads; else its own id
  // The limits a refusal names: "low to high unit" ("low unit" when they are equal), or low
  // alone for an attribute of values; none when low is NULL.
  const char* low;
  const char* high;
  const char* unit;
};

ViStatus addAttributes(ViSession vi);
// The ids of the table, in the order they are added.
std::vector<ViAttr> attributeIds();
// A trigger source is a channel name of the session (source receives the table's spelling), or a
// text that a multi-instrument session passes on unchanged: one with a '/' (a channel qualified
// by its instrument, a list of them, or a terminal) or a keyword starting with "VAL_" (source
// receives it as given). Any other text is no trigger source.
bool triggerSourceOf(ViSession vi, ViConstString text, std::string& source);
// The trigger-source argument of a trigger configuration: 0 with source set, or the refusal of a
// null text or of a text that is no trigger source, with its elaboration.
ViStatus triggerSourceArgument(ViSession vi, ViConstString text, std::string& source,
                               std::string& elaboration);
const AttributeRow* rowOf(ViAttr id);
// The attribute a read of id reads: a read-only one reads the attribute it follows.
ViAttr readFrom(ViAttr id);
std::string number(double value);
// "<attribute> on channel "c": <value> is outside <limits>." for a refused access.
std::string refused(ViStatus code, ViAttr id, const char* channel, const std::string& value);

// -- sessions (simulated_sessions.cpp) -----------------------------------------------------------

struct SessionState {
  std::mutex mutex;  // one call at a time on a session
  bool open = true;
  bool acquired = false;
  ViSession engine = 0;  // the engine session that keeps the settings
  std::string resource;  // as the session was opened with; never changes
  ViInt32 channelCount = VEXA_SIM_CHANNEL_COUNT;
  std::string filedName;  // the server session name, when filed
  bool filed = false;
  std::vector<ViSession> attachTokens;     // engine sessions serving as attached handles
  ViInt32 state = VEXA_SIM_SESSION_STATE;  // what GetSessionState answers
  bool acquisitionsComplete = true;        // false: a started acquisition never completes
  ViInt16 selfTestResult = 0;
  std::string selfTestMessage = VEXA_SIM_SELF_TEST_MESSAGE;
  std::map<std::string, std::vector<ViReal64>> equalization;  // by channel name
  std::vector<std::string> silenced;  // channels whose samples equal their offset
  bool hasStartTimestamp = false;
  ViUInt32 startTimestamp[4] = {0, 0, 0, 0};
  ViReal64 referenceX = 0.0;
  std::vector<ResourceSetup::ShortRecord> shortRecords;
  // ViBoolean presets other than 0 and 1, answered as given (the engine keeps 0 or 1) until the
  // attribute is set or reset; by (channel as preset, id).
  std::map<std::pair<std::string, ViAttr>, ViBoolean> rawBooleans;
};

struct Sessions {
  std::mutex mutex;
  // Every handle of a session: its own engine handle and the handles attached to it.
  std::map<ViSession, std::shared_ptr<SessionState>> byHandle;
  std::map<std::string, std::shared_ptr<SessionState>> filed;
};

Sessions& sessions();
std::shared_ptr<SessionState> findSession(ViSession vi);

// Records code and elaboration with the engine for vi and answers code. The engine keeps errors
// of a handle it does not know on the thread's VI_NULL record.
ViStatus fail(ViSession vi, ViStatus code, const std::string& elaboration);
ViStatus nullPointer(const char* parameter, std::string& elaboration);

constexpr const char* kUnknownSession =
    "The handle was not opened by the simulated digitizer, or it was closed.";

// The elaboration of a status a test switched on for a name: the test's text, else an English
// one naming the switch.
std::string switched(const char* function, ViStatus status, const std::string& elaboration = "");

inline void sleepFor(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A warning answered after the work: the test's switch of the name for the resource, else the
// library's; recorded on the session.
inline ViStatus warnAfter(const Switch& sw, const ResourceSwitch& rs, ViSession engine) {
  const bool own = rs.set && rs.status > 0;
  const ViStatus warning = own ? rs.status : (sw.status > 0 ? sw.status : 0);
  if (warning > 0) {
    fail(engine, warning, switched(sw.function, warning, own ? rs.elaboration : std::string()));
  }
  return warning;
}

// Runs body(state, elaboration) on an open session, one call at a time, and records its error.
// A test's error status (of the library, then of the session's resource) answers without acting;
// its warning is answered when the body succeeds. Every non-zero status answered is recorded on
// the session, but a positive size that a text query answers. An attached handle acts on the
// engine session it was attached to: vi (the caller's variable, which body reads) names that
// engine session while body runs.
template <class Body>
ViStatus onSession(const Switch& sw, ViSession& vi, Body body) {
  std::shared_ptr<SessionState> s = findSession(vi);
  if (sw.status < 0) {
    if (s) fail(s->engine, sw.status, switched(sw.function, sw.status));
    return sw.status;
  }
  if (!s) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  const ResourceSwitch rs = resourceSwitch(s->resource, sw.function);
  sleepFor(rs.sleep);
  std::lock_guard<std::mutex> lock(s->mutex);
  if (!s->open) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  if (rs.set && rs.status < 0) {
    return fail(s->engine, rs.status, switched(sw.function, rs.status, rs.elaboration));
  }
  const ViSession handle = vi;
  vi = s->engine;
  std::string elaboration;
  const ViStatus status = body(*s, elaboration);
  if (status < 0) fail(vi, status, elaboration);
  vi = handle;
  if (status != 0) return status;
  return warnAfter(sw, rs, s->engine);
}

// As onSession for a handle; for VI_NULL body runs without a session (with the switches set for
// every resource) and its failure is recorded for VI_NULL. body(elaboration) -> ViStatus.
template <class Body>
ViStatus onSessionOrNull(const Switch& sw, ViSession& vi, Body body) {
  if (vi != VI_NULL) {
    return onSession(sw, vi,
                     [&](SessionState&, std::string& elaboration) { return body(elaboration); });
  }
  if (sw.status < 0) return fail(VI_NULL, sw.status, switched(sw.function, sw.status));
  const ResourceSwitch rs = resourceSwitch("", sw.function);
  sleepFor(rs.sleep);
  if (rs.set && rs.status < 0) {
    return fail(VI_NULL, rs.status, switched(sw.function, rs.status, rs.elaboration));
  }
  std::string elaboration;
  const ViStatus st = body(elaboration);
  if (st != 0) return st < 0 ? fail(VI_NULL, st, elaboration) : st;
  return warnAfter(sw, rs, VI_NULL);
}

// -- channels and settings (simulated_sessions.cpp) ----------------------------------------------

struct Channel {
  std::string name;  // as the table spells it
  int position;      // 0 .. channel count - 1
};

// The channel table of count channels: "0,1,...,count-1".
std::string channelTable(ViInt32 count);

// The channels of a comma-separated list, in list order.
ViStatus channelsOf(ViSession vi, ViConstString list, std::vector<Channel>& out,
                    std::string& elaboration);

// As channelsOf; an empty list names every channel of the session.
ViStatus channelsOrAll(const SessionState& s, ViSession vi, ViConstString list,
                       std::vector<Channel>& out, std::string& elaboration);

struct Horizontal {
  double rate = 0.0;
  ViInt32 points = 0;
  double refPosition = 0.0;
  ViInt32 records = 1;
};
ViStatus readHorizontal(ViSession vi, Horizontal& h);

struct Vertical {
  double range = 0.0;
  double offset = 0.0;
  ViInt32 coupling = 0;
  bool silent = false;  // every sample equals offset
};
ViStatus readVertical(ViSession vi, const Channel& c, Vertical& v);

// -- fetching (simulated_fetch.cpp) --------------------------------------------------------------

// What every fetch reads first: the channels named, then, once an acquisition ran, the
// horizontal settings it used.
ViStatus acquiredRecord(const SessionState& s, ViSession vi, ViConstString channelList,
                        std::vector<Channel>& channels, Horizontal& h, std::string& elaboration);
// The waveforms of a list of channels as Fetch writes them.
ViStatus fetchWaveforms(SessionState& s, ViSession vi, ViConstString channelList,
                        ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[],
                        std::string& elaboration);
// The samples of the one channel a name gives.
ViStatus fetchOne(SessionState& s, ViSession vi, ViConstString channel, ViInt32 numSamples,
                  ViReal64 waveform[], vexa_wfmInfo& info, std::string& elaboration);

// -- texts (simulated_texts.cpp) -----------------------------------------------------------------

// text into buffer under the IVI rule for text buffers (simulated_digitizer.h).
ViStatus copyText(const std::string& text, ViInt32 bufferSize, ViChar* buffer);
// text into buffer, as the resource's "unterminated" switch for function has it (copyText without).
ViStatus answerText(const std::string& text, const std::string& resource, const char* function,
                    ViInt32 bufferSize, ViChar* buffer);

}  // namespace sim
}  // namespace vexadevice
