// The simulated digitizer; simulated_digitizer.h holds every value it uses.
#include "simulated_digitizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ivi_engine.h"

namespace vexadevice {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Range tables: the engine keeps a pointer to them for the life of each session.
IviRangeTableEntry verticalRangeEntries[] = {{0.05, 10.0, 0.0, nullptr, 0},
                                             IVI_RANGE_TABLE_LAST_ENTRY};
// Each entry lists a lower bound, an upper bound and a coerced value. In these ranged tables the
// bounds are inclusive: an offset or trigger level of exactly -10 V or 10 V is accepted, and
// 10.001 V is refused.
IviRangeTableEntry tenVoltEntries[] = {{-10.0, 10.0, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY};
// In a discrete table only the first number of an entry counts, so coupling accepts exactly the AC
// and DC constants and nothing between them.
IviRangeTableEntry couplingEntries[] = {{VEXA_SIM_COUPLING_AC, 0.0, 0.0, nullptr, 0},
                                        {VEXA_SIM_COUPLING_DC, 0.0, 0.0, nullptr, 0},
                                        IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry probeEntries[] = {{1.0, 1000.0, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry sampleRateEntries[] = {{1e3, 1e9, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry pointsEntries[] = {{1.0, 1000000.0, 0.0, nullptr, 0},
                                      IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry percentEntries[] = {{0.0, 100.0, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY};
// Minimum and maximum are both 1, so the engine refuses any record count other than one.
IviRangeTableEntry recordsEntries[] = {{1.0, 1.0, 0.0, nullptr, 0}, IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry triggerTypeEntries[] = {{VEXA_SIM_TRIGGER_EDGE, 0.0, 0.0, nullptr, 0},
                                           {VEXA_SIM_TRIGGER_IMMEDIATE, 0.0, 0.0, nullptr, 0},
                                           IVI_RANGE_TABLE_LAST_ENTRY};
IviRangeTableEntry slopeEntries[] = {{VEXA_SIM_SLOPE_NEGATIVE, 0.0, 0.0, nullptr, 0},
                                     {VEXA_SIM_SLOPE_POSITIVE, 0.0, 0.0, nullptr, 0},
                                     IVI_RANGE_TABLE_LAST_ENTRY};

// The two flags after the table type tell the engine whether the table has a minimum and a
// maximum. They are set for the ranged tables and clear for the discrete ones.
IviRangeTable verticalRangeTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr,
                                    verticalRangeEntries};
IviRangeTable tenVoltTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, tenVoltEntries};
IviRangeTable couplingTable = {IVI_VAL_DISCRETE, VI_FALSE, VI_FALSE, nullptr, couplingEntries};
IviRangeTable probeTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, probeEntries};
IviRangeTable sampleRateTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, sampleRateEntries};
IviRangeTable pointsTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, pointsEntries};
IviRangeTable percentTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, percentEntries};
IviRangeTable recordsTable = {IVI_VAL_RANGED, VI_TRUE, VI_TRUE, nullptr, recordsEntries};
IviRangeTable triggerTypeTable = {IVI_VAL_DISCRETE, VI_FALSE, VI_FALSE, nullptr,
                                  triggerTypeEntries};
IviRangeTable slopeTable = {IVI_VAL_DISCRETE, VI_FALSE, VI_FALSE, nullptr, slopeEntries};

// One row for each attribute the engine keeps for a session. addAttributes registers the rows in
// array order, and refused() reads the name and limits back from them.
struct AttributeRow {
  ViAttr id;
  const char* name;
  ViInt32 type;  // IVI_VAL_INT32, IVI_VAL_REAL64, IVI_VAL_STRING or IVI_VAL_BOOLEAN
  // True adds IVI_VAL_MULTI_CHANNEL at registration, so the engine keeps a value for each channel
  // and the attribute is addressed with a channel name.
  bool perChannel;
  // Extra engine flags, such as IVI_VAL_NOT_WRITABLE for the two rows that a writable setting
  // answers for.
  ViInt32 flags;
  // One double serves every type: integer rows truncate it, Boolean rows treat any nonzero value
  // as true, and string rows ignore it in favour of kDefaultTriggerSource.
  double defaultValue;
  // NULL means the engine checks no range. Those rows also carry NULL limits, except the trigger
  // source, whose limit text covers the refusals that checkSource makes.
  IviRangeTablePtr table;
  const char* limits;  // what the range table holds, for elaborations
};

// A new session starts from these defaults: a 1 V range, 0 V offset, DC coupling, 1e6 S/s, 1000
// points, the reference at 50 %, one record and an immediate trigger.
const AttributeRow kAttributes[] = {
    {VEXA_ATTR_VERTICAL_RANGE, "VEXA_ATTR_VERTICAL_RANGE", IVI_VAL_REAL64, true, 0, 1.0,
     &verticalRangeTable, "0.05 to 10 V"},
    {VEXA_ATTR_VERTICAL_OFFSET, "VEXA_ATTR_VERTICAL_OFFSET", IVI_VAL_REAL64, true, 0, 0.0,
     &tenVoltTable, "-10 to 10 V"},
    {VEXA_ATTR_VERTICAL_COUPLING, "VEXA_ATTR_VERTICAL_COUPLING", IVI_VAL_INT32, true, 0,
     VEXA_SIM_COUPLING_DC, &couplingTable, "0 (AC) or 1 (DC)"},
    {VEXA_ATTR_PROBE_ATTENUATION, "VEXA_ATTR_PROBE_ATTENUATION", IVI_VAL_REAL64, true, 0, 1.0,
     &probeTable, "1 to 1000"},
    {VEXA_ATTR_CHANNEL_ENABLED, "VEXA_ATTR_CHANNEL_ENABLED", IVI_VAL_BOOLEAN, true, 0, 1.0, nullptr,
     nullptr},
    {VEXA_ATTR_MIN_SAMPLE_RATE, "VEXA_ATTR_MIN_SAMPLE_RATE", IVI_VAL_REAL64, false, 0, 1e6,
     &sampleRateTable, "1000 to 1e+09 S/s"},
    {VEXA_ATTR_ACTUAL_SAMPLE_RATE, "VEXA_ATTR_ACTUAL_SAMPLE_RATE", IVI_VAL_REAL64, false,
     IVI_VAL_NOT_WRITABLE, 1e6, nullptr, nullptr},
    {VEXA_ATTR_HORZ_MIN_NUM_PTS, "VEXA_ATTR_HORZ_MIN_NUM_PTS", IVI_VAL_INT32, false, 0, 1000.0,
     &pointsTable, "1 to 1000000"},
    {VEXA_ATTR_ACTUAL_RECORD_LENGTH, "VEXA_ATTR_ACTUAL_RECORD_LENGTH", IVI_VAL_INT32, false,
     IVI_VAL_NOT_WRITABLE, 1000.0, nullptr, nullptr},
    {VEXA_ATTR_HORZ_RECORD_REF_POSITION, "VEXA_ATTR_HORZ_RECORD_REF_POSITION", IVI_VAL_REAL64,
     false, 0, 50.0, &percentTable, "0 to 100 %"},
    {VEXA_ATTR_HORZ_NUM_RECORDS, "VEXA_ATTR_HORZ_NUM_RECORDS", IVI_VAL_INT32, false, 0, 1.0,
     &recordsTable, "1"},
    {VEXA_ATTR_TRIGGER_TYPE, "VEXA_ATTR_TRIGGER_TYPE", IVI_VAL_INT32, false, 0,
     VEXA_SIM_TRIGGER_IMMEDIATE, &triggerTypeTable, "1 (edge) or 6 (immediate)"},
    {VEXA_ATTR_TRIGGER_SOURCE, "VEXA_ATTR_TRIGGER_SOURCE", IVI_VAL_STRING, false, 0, 0.0, nullptr,
     "a channel name"},
    {VEXA_ATTR_TRIGGER_LEVEL, "VEXA_ATTR_TRIGGER_LEVEL", IVI_VAL_REAL64, false, 0, 0.0,
     &tenVoltTable, "-10 to 10 V"},
    {VEXA_ATTR_TRIGGER_SLOPE, "VEXA_ATTR_TRIGGER_SLOPE", IVI_VAL_INT32, false, 0,
     VEXA_SIM_SLOPE_POSITIVE, &slopeTable, "0 (negative) or 1 (positive)"},
};
// The starting value of every string row; the default branch of addAttributes uses it.
constexpr const char* kDefaultTriggerSource = "0";

// A linear search over the table. An id the table lacks, such as the engine's own error
// attributes, gives nullptr, and refused() then falls back to a numeric name.
const AttributeRow* rowOf(ViAttr id) {
  for (const AttributeRow& row : kAttributes) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// The read-only attributes that follow a writable one.
ViAttr readFrom(ViAttr id) {
  // The actual sample rate and record length are never read for themselves; reading them answers
  // with the requested minimum. The simulation therefore runs at exactly what was asked: a minimum
  // of 2e6 S/s reads back as an actual rate of 2e6.
  if (id == VEXA_ATTR_ACTUAL_SAMPLE_RATE) return VEXA_ATTR_MIN_SAMPLE_RATE;
  if (id == VEXA_ATTR_ACTUAL_RECORD_LENGTH) return VEXA_ATTR_HORZ_MIN_NUM_PTS;
  return id;
}

// Up to 15 significant digits without trailing zeros: 1e9 prints as 1000000000 and 0.05 as 0.05.
// 32 characters hold any double in this format.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// "<attribute> on channel "c": <value> is outside <limits>." for a refused access.
std::string refused(ViStatus code, ViAttr id, const char* channel, const std::string& value) {
  // A worked case: refused(IVI_ERROR_INVALID_VALUE, VEXA_ATTR_TRIGGER_LEVEL, "", "12") gives
  // "VEXA_ATTR_TRIGGER_LEVEL: 12 is outside -10 to 10 V.". An id outside the table starts with
  // "Attribute " and its decimal number.
  const AttributeRow* row = rowOf(id);
  std::string text = row != nullptr ? row->name : "Attribute " + std::to_string(id);
  // An empty channel name is dropped like a NULL one, so session-wide attributes read without " on
  // channel".
  if (channel != nullptr && *channel != '\0')
    text += std::string(" on channel \"") + channel + "\"";
  if (!value.empty()) text += ": " + value;
  // Only a value refusal quotes the limits. Other codes, such as a write to a read-only attribute,
  // end right after the value.
  if (code == IVI_ERROR_INVALID_VALUE && row != nullptr && row->limits != nullptr) {
    text += std::string(" is outside ") + row->limits;
  }
  return text + ".";
}

// -- sessions ------------------------------------------------------------------------------------

struct SessionState {
  std::mutex mutex;  // one call at a time on a session
  // Cleared by close under this mutex. A call that found the state in the table before close
  // removed it waits on the mutex and then sees false.
  bool open = true;
  // Set by InitiateAcquisition, Read and ReadMeasurement. Abort leaves it set, so fetching after
  // an abort still succeeds.
  bool acquired = false;
  ViSession engine = 0;   // the engine session that keeps the settings
  // Set together with filed by QVInitializeForGrpcSession; close uses it to free the name.
  std::string filedName;  // the server session name, when filed
  bool filed = false;
  // Each token is an engine session of its own, mapped in byHandle to this state. close disposes
  // all of them together with the main engine session.
  std::vector<ViSession> attachTokens;  // engine sessions serving as attached handles
};

// The table's mutex guards both maps. Where both locks are held, the table's is taken first, as
// when attaching. close releases the table's lock before taking the session's, so a call blocked
// on a session never holds the table.
struct Sessions {
  std::mutex mutex;
  // Every handle of a session: its own engine handle and the handles attached to it.
  std::map<ViSession, std::shared_ptr<SessionState>> byHandle;
  // Maps a server session name to its session. A name is filed at most once, and close erases it.
  std::map<std::string, std::shared_ptr<SessionState>> filed;
};

Sessions& sessions() {
  static auto* s = new Sessions;  // never destroyed: a call may still come in during exit
  return *s;
}

// The shared_ptr keeps the state alive for the caller even if close erases it from the table
// meanwhile. An unknown handle gives nullptr.
std::shared_ptr<SessionState> findSession(ViSession vi) {
  Sessions& all = sessions();
  std::lock_guard<std::mutex> lock(all.mutex);
  auto it = all.byHandle.find(vi);
  return it == all.byHandle.end() ? nullptr : it->second;
}

// The engine keeps errors of a handle it does not know on the thread's VI_NULL record.
ViStatus fail(ViSession vi, ViStatus code, const std::string& elaboration) {
  // VI_FALSE keeps an error that is already pending, so the first failure since the last clear
  // stays the one GetError reports. Returning the code lets callers write return fail(...).
  Ivi_SetErrorInfo(vi, VI_FALSE, code, 0, elaboration.empty() ? nullptr : elaboration.c_str());
  return code;
}

constexpr const char* kUnknownSession =
    "The handle was not opened by the simulated digitizer, or it was closed.";

// Runs body(state, elaboration) on an open session, one call at a time, and records its error.
// A test's error status answers without acting; its warning is answered when the body succeeds.
// An attached handle acts on the engine session it was attached to: vi (the caller's variable,
// which body reads) names that engine session while body runs.
template <class Body>
ViStatus onSession(const Switch& sw, ViSession& vi, Body body) {
  // A negative test status returns before the handle is even looked up, and it is not recorded as
  // the session's error.
  if (sw.status < 0) return sw.status;
  std::shared_ptr<SessionState> s = findSession(vi);
  if (!s) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  std::lock_guard<std::mutex> lock(s->mutex);
  // Checked again under the session's lock, because close takes the state out of the table before
  // marking it closed. A call racing close ends here.
  if (!s->open) return fail(vi, IVI_ERROR_INVALID_SESSION_HANDLE, kUnknownSession);
  const ViSession handle = vi;
  // From here on vi names the engine session, also for the error record below. It is restored
  // before returning, so the caller's variable keeps the handle it passed.
  vi = s->engine;
  std::string elaboration;
  const ViStatus status = body(*s, elaboration);
  if (status < 0) fail(vi, status, elaboration);
  vi = handle;
  if (status < 0) return status;
  // A body's own warning takes precedence; only a clean 0 lets the test's warning through. For
  // example, a body returning 0 with a test warning returns the warning.
  return status != 0 ? status : sw.status;
}

// As onSession for a handle; for VI_NULL body runs without a session and its failure is recorded
// for VI_NULL. body(elaboration) -> ViStatus.
template <class Body>
ViStatus onSessionOrNull(const Switch& sw, ViSession& vi, Body body) {
  // Any non-null handle goes through onSession with all its checks. Only VI_NULL runs body without
  // a session, which lets message lookups work before any session exists.
  if (vi != VI_NULL) {
    return onSession(sw, vi,
                     [&](SessionState&, std::string& elaboration) { return body(elaboration); });
  }
  if (sw.status < 0) return sw.status;
  std::string elaboration;
  const ViStatus st = body(elaboration);
  // A failure is recorded against VI_NULL; a warning or success passes through untouched.
  return st < 0 ? fail(VI_NULL, st, elaboration) : st;
}

// Fills the elaboration and returns IVI_ERROR_NULL_POINTER, so a body can write return
// nullPointer(...) in one line.
ViStatus nullPointer(const char* parameter, std::string& elaboration) {
  elaboration = std::string(parameter) + " is NULL.";
  return IVI_ERROR_NULL_POINTER;
}

// Stops at the first failing registration and returns its status; InitWithOptions then disposes
// the half-built session.
ViStatus addAttributes(ViSession vi) {
  for (const AttributeRow& row : kAttributes) {
    const ViInt32 flags = row.flags | (row.perChannel ? IVI_VAL_MULTI_CHANNEL : 0);
    ViStatus st = 0;
    switch (row.type) {
      case IVI_VAL_REAL64:
        st = Ivi_AddAttributeViReal64(vi, row.id, row.name, row.defaultValue, flags, nullptr,
                                      nullptr, row.table);
        break;
      case IVI_VAL_INT32:
        // The double default is truncated toward zero; 1000.0 becomes 1000.
        st = Ivi_AddAttributeViInt32(vi, row.id, row.name, static_cast<ViInt32>(row.defaultValue),
                                     flags, nullptr, nullptr, row.table);
        break;
      case IVI_VAL_BOOLEAN:
        st = Ivi_AddAttributeViBoolean(vi, row.id, row.name, row.defaultValue != 0.0 ? 1 : 0, flags,
                                       nullptr, nullptr);
        break;
      // Every row that is not real, integer or Boolean is registered as a string that starts at
      // kDefaultTriggerSource.
      default:
        st = Ivi_AddAttributeViString(vi, row.id, row.name, kDefaultTriggerSource, flags, nullptr,
                                      nullptr);
        break;
    }
    if (st < 0) return st;
  }
  return 0;
}

// -- channels and settings ---------------------------------------------------------------------

struct Channel {
  std::string name;  // as the table spells it
  int position;      // 0 .. 3
};

// The channels of a comma-separated list, in list order.
ViStatus channelsOf(ViSession vi, ViConstString list, std::vector<Channel>& out,
                    std::string& elaboration) {
  // A NULL list is a null-pointer error rather than an empty list.
  if (list == nullptr) return nullPointer("channelList", elaboration);
  const std::string text = list;
  size_t start = 0;
  // The <= lets the text after the last comma count as an item. A trailing comma, or an empty
  // list, therefore yields an empty item, which is refused. "1, 2" yields "1" and "2" once spaces
  // and tabs are trimmed.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    const size_t b = item.find_first_not_of(" \t");
    item = b == std::string::npos ? std::string()
                                  : item.substr(b, item.find_last_not_of(" \t") - b + 1);
    ViInt32 index = 0;
    ViConstString coerced = nullptr;
    // An item must have an engine index, which fixes its position, and must also coerce to a name,
    // which gives the table's spelling used in later engine calls.
    if (item.empty() || Ivi_GetChannelIndex(vi, item.c_str(), &index) < 0 ||
        Ivi_CoerceChannelName(vi, item.c_str(), &coerced) < 0) {
      elaboration = "Channel \"" + item + "\" is not one of " VEXA_SIM_CHANNELS ".";
      return IVI_ERROR_UNKNOWN_CHANNEL_NAME;
    }
    // The engine's channel index starts at 1, so the table's first channel gets position 0. A
    // channel named twice in the list appears twice.
    out.push_back(Channel{coerced, index - 1});
    start = comma + 1;
  }
  return 0;
}

// checkOnly chooses between checking and setting. On failure the elaboration quotes the value
// through number(), along with the channel name for per-channel attributes.
ViStatus accessReal(ViSession vi, const char* channel, ViAttr id, ViReal64 value, bool checkOnly,
                    std::string& elaboration) {
  const ViStatus st = checkOnly ? Ivi_CheckAttributeViReal64(vi, channel, id, 0, value)
                                : Ivi_SetAttributeViReal64(vi, channel, id, 0, value);
  if (st < 0) elaboration = refused(st, id, channel, number(value));
  return st;
}

// The same as accessReal for integer attributes, with the value quoted in decimal.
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
  // With range checking off there is no check pass, so a value the engine refuses partway leaves
  // the values set before it in place.
  if (Ivi_RangeChecking(vi) != VI_FALSE) {
    if (const ViStatus st = each(true)) return st;
  }
  return each(false);
}

// The session-wide timing that fetches and measurements use: the rate in samples per second, the
// record length in points, and the trigger reference as a percentage of the record.
struct Horizontal {
  double rate = 0.0;
  ViInt32 points = 0;
  double refPosition = 0.0;
};

// The three reads stop at the first nonzero status, and that status is returned.
ViStatus readHorizontal(ViSession vi, Horizontal& h) {
  ViStatus st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, &h.rate);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, &h.points);
  if (st == 0) {
    st = Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_HORZ_RECORD_REF_POSITION, 0, &h.refPosition);
  }
  return st;
}

struct Vertical {
  double range = 0.0;
  double offset = 0.0;
  ViInt32 coupling = 0;
};

// Reads one channel's vertical settings, using the table's spelling of its name.
ViStatus readVertical(ViSession vi, const Channel& c, Vertical& v) {
  const char* name = c.name.c_str();
  ViStatus st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_RANGE, 0, &v.range);
  if (st == 0) st = Ivi_GetAttributeViReal64(vi, name, VEXA_ATTR_VERTICAL_OFFSET, 0, &v.offset);
  if (st == 0) st = Ivi_GetAttributeViInt32(vi, name, VEXA_ATTR_VERTICAL_COUPLING, 0, &v.coupling);
  return st;
}

// The level the samples centre on: the offset under DC coupling and 0 under AC, the same choice
// simulatedSample makes.
double baseline(const Vertical& v) { return v.coupling == VEXA_SIM_COUPLING_DC ? v.offset : 0.0; }

// -- fetching ----------------------------------------------------------------------------------

// Checks what every fetch checks, then calls write(i, channel, vertical, count) per channel.
// What every fetch reads first: the channels named, then, once an acquisition ran, the
// horizontal settings it used.
ViStatus acquiredRecord(const SessionState& s, ViSession vi, ViConstString channelList,
                        std::vector<Channel>& channels, Horizontal& h, std::string& elaboration) {
  // Channels are parsed first, so a bad name is reported before a missing acquisition.
  if (const ViStatus st = channelsOf(vi, channelList, channels, elaboration)) return st;
  if (!s.acquired) {
    elaboration = "Call vexa_InitiateAcquisition before fetching.";
    return VEXA_SIM_ERROR_NO_ACQUISITION;
  }
  return readHorizontal(vi, h);
}

// Checks the pointers and the count, and reads the record settings. Then, for each channel in list
// order, it fills that channel's wfmInfo and calls write with the channel's start index, its
// vertical settings and the sample count.
template <class Write>
ViStatus fetchEach(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                   const void* waveform, vexa_wfmInfo* wfmInfo, std::string& elaboration,
                   Write write) {
  if (channelList == nullptr) return nullPointer("channelList", elaboration);
  if (waveform == nullptr) return nullPointer("waveform", elaboration);
  if (wfmInfo == nullptr) return nullPointer("wfmInfo", elaboration);
  // Zero is allowed; it fills the wfmInfo entries and writes no samples.
  if (numSamples < 0) {
    elaboration = "numSamples is " + std::to_string(numSamples) + "; it must not be negative.";
    return IVI_ERROR_INVALID_VALUE;
  }
  std::vector<Channel> channels;
  Horizontal h;
  if (const ViStatus st = acquiredRecord(s, vi, channelList, channels, h, elaboration)) return st;
  // Each channel gets min(numSamples, points) samples. numSamples 500 with 1000 points writes 500;
  // numSamples 2000 with 1000 points writes 1000 and leaves the rest of that channel's block as it
  // was.
  const ViInt32 count = std::min(numSamples, h.points);
  for (size_t i = 0; i < channels.size(); ++i) {
    Vertical v;
    if (const ViStatus st = readVertical(vi, channels[i], v)) return st;
    // The record starts refPosition percent of its length before the trigger. 50 % of 1000 points
    // at 1e6 S/s gives -0.5 × 1000 / 1e6 = -5e-4 s.
    const double relative = -(h.refPosition / 100.0) * h.points / h.rate;
    // The time goes in twice, followed by one sample period (1e-6 s at 1e6 S/s) and the count.
    // write may then change members, as FetchBinary16 does for offset and gain.
    wfmInfo[i] = vexa_wfmInfo{relative, relative, 1.0 / h.rate, count, 0.0, 1.0, 0.0, 0.0};
    // Channel blocks stride by numSamples, not by count, so with numSamples 500 the second channel
    // of a list starts at element 500. The product is formed in long long so that large counts
    // cannot overflow ViInt32.
    write(static_cast<long long>(i) * numSamples, channels[i], v, count, wfmInfo[i]);
  }
  return 0;
}

ViStatus fetchReal(SessionState& s, ViSession vi, ViConstString channelList, ViInt32 numSamples,
                   ViReal64 waveform[], vexa_wfmInfo wfmInfo[], std::string& elaboration) {
  return fetchEach(
      s, vi, channelList, numSamples, waveform, wfmInfo, elaboration,
      [&](long long base, const Channel& c, const Vertical& v, ViInt32 count, vexa_wfmInfo&) {
        for (ViInt32 k = 0; k < count; ++k) {
          waveform[base + k] = simulatedSample(c.position, k, v.range, v.offset, v.coupling);
        }
      });
}

// The samples of the one channel a name gives.
ViStatus fetchOne(SessionState& s, ViSession vi, ViConstString channel, ViInt32 numSamples,
                  ViReal64 waveform[], vexa_wfmInfo& info, std::string& elaboration) {
  // The name must be non-NULL and must parse to exactly one channel. fetchReal then parses the
  // same text again as a list.
  if (channel == nullptr) return nullPointer("channel", elaboration);
  std::vector<Channel> channels;
  if (const ViStatus st = channelsOf(vi, channel, channels, elaboration)) return st;
  // For example, "1,2" parses to two channels and is refused.
  if (channels.size() != 1) {
    elaboration = "channel \"" + std::string(channel) + "\" names more than one channel.";
    return IVI_ERROR_INVALID_PARAMETER;
  }
  return fetchReal(s, vi, channel, numSamples, waveform, &info, elaboration);
}

// The measurements of simulated_digitizer.h over one record.
ViStatus measure(ViInt32 function, const std::vector<double>& v, double rate, double& result,
                 std::string& elaboration) {
  const double n = static_cast<double>(v.size());
  double sum = 0.0;
  double squares = 0.0;
  for (double x : v) {
    sum += x;
    squares += x * x;
  }
  const double mean = sum / n;
  switch (function) {
    case VEXA_SIM_MEAS_FREQUENCY:
    case VEXA_SIM_MEAS_PERIOD: {
      double first = 0.0;
      double last = 0.0;
      long long crossings = 0;
      for (size_t k = 0; k + 1 < v.size(); ++k) {
        // A rising crossing is a sample below the mean followed by one at or above it, so a sample
        // exactly at the mean never starts one.
        if (v[k] < mean && v[k + 1] >= mean) {
          // Linear interpolation places the crossing between two samples: v[k] = -1 and v[k+1] = 1
          // around a mean of 0 give k + 0.5.
          const double at = static_cast<double>(k) + (mean - v[k]) / (v[k + 1] - v[k]);
          if (crossings == 0) first = at;
          last = at;
          ++crossings;
        }
      }
      // Two crossings are needed for one whole period, so a record shorter than a period, or a
      // flat one, ends here.
      if (crossings < 2) {
        elaboration = "The record of " + std::to_string(v.size()) + " samples holds " +
                      std::to_string(crossings) + " rising crossing(s) of its mean.";
        return VEXA_SIM_ERROR_NO_PERIOD;
      }
      // The whole periods between the first and last crossing, divided by the samples they span,
      // times the rate. Two crossings at 10.0 and 110.0 at 1e6 S/s give 1 × 1e6 / 100 = 1e4 Hz,
      // which is a period of 1e-4 s.
      const double frequency = static_cast<double>(crossings - 1) * rate / (last - first);
      result = function == VEXA_SIM_MEAS_FREQUENCY ? frequency : 1.0 / frequency;
      return 0;
    }
    // The RMS is taken over all samples, so it includes any offset the record carries.
    case VEXA_SIM_MEAS_VRMS: result = std::sqrt(squares / n); return 0;
    case VEXA_SIM_MEAS_VPP:
      result = *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
      return 0;
    case VEXA_SIM_MEAS_MAX: result = *std::max_element(v.begin(), v.end()); return 0;
    case VEXA_SIM_MEAS_MIN: result = *std::min_element(v.begin(), v.end()); return 0;
    case VEXA_SIM_MEAS_AVERAGE: result = mean; return 0;
    // Any other function code is a value error, and result is left unwritten.
    default:
      elaboration =
          "scalarMeasFunction " + std::to_string(function) + " is not one of 2, 3, 4, 5, 6, 7, 10.";
      return IVI_ERROR_INVALID_VALUE;
  }
}

ViStatus fetchMeasurement(SessionState& s, ViSession vi, ViConstString channelList,
                          ViInt32 function, ViReal64 result[], std::string& elaboration) {
  if (channelList == nullptr) return nullPointer("channelList", elaboration);
  if (result == nullptr) return nullPointer("result", elaboration);
  std::vector<Channel> channels;
  Horizontal h;
  if (const ViStatus st = acquiredRecord(s, vi, channelList, channels, h, elaboration)) return st;
  // All results are computed before any is written.
  std::vector<double> results(channels.size());
  // Measurements always use the full record of points from the horizontal settings; no caller
  // sample count limits them.
  std::vector<double> samples(static_cast<size_t>(h.points));
  for (size_t i = 0; i < channels.size(); ++i) {
    Vertical v;
    if (const ViStatus st = readVertical(vi, channels[i], v)) return st;
    for (size_t k = 0; k < samples.size(); ++k) {
      samples[k] = simulatedSample(channels[i].position, static_cast<long long>(k), v.range,
                                   v.offset, v.coupling);
    }
    if (const ViStatus st = measure(function, samples, h.rate, results[i], elaboration)) {
      std::string where = "Channel \"";
      where += channels[i].name;
      where += "\": ";
      // The channel's name goes in front of measure's text, as in Channel "1": The record of 1000
      // samples holds 1 rising crossing(s) of its mean.
      elaboration.insert(0, where);
      return st;
    }
  }
  // result must hold one value per channel, in list order.
  std::copy(results.begin(), results.end(), result);
  return 0;
}

// -- error texts ---------------------------------------------------------------------------------

ViStatus copyText(const std::string& text, ViInt32 bufferSize, ViChar* buffer) {
  // The size a full copy needs, terminator included, clamped so that it fits a positive ViInt32.
  const auto needed = static_cast<ViInt32>(std::min<size_t>(text.size() + 1, 0x7FFFFFFF));
  // A size of 0 is a pure size query: nothing is written, and buffer may be NULL.
  if (bufferSize == 0) return needed;
  if (buffer == nullptr) return IVI_ERROR_NULL_POINTER;
  // A negative size copies the whole text with no bound.
  if (bufferSize < 0 || bufferSize >= needed) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
  }
  // A short buffer gets the first bufferSize − 1 characters and a terminator, and the full size is
  // returned. 20 characters into 8 bytes copies 7 and returns 21.
  std::memcpy(buffer, text.data(), static_cast<size_t>(bufferSize) - 1);
  buffer[bufferSize - 1] = '\0';
  return needed;
}

// The session's pending error, read without clearing it.
void pendingError(ViSession vi, ViStatus& primary, std::string& elaboration) {
  primary = 0;
  elaboration.clear();
  // A failed read counts as no error.
  if (Ivi_GetAttributeViInt32(vi, "", IVI_ATTR_PRIMARY_ERROR, 0, &primary) < 0) primary = 0;
  // A size query. A size of 1 or less means an empty elaboration, so the string stays cleared.
  const ViStatus size = Ivi_GetAttributeViString(vi, "", IVI_ATTR_ERROR_ELABORATION, 0, 0, nullptr);
  if (size > 1) {
    std::vector<char> text(static_cast<size_t>(size));
    if (Ivi_GetAttributeViString(vi, "", IVI_ATTR_ERROR_ELABORATION, 0, size, text.data()) >= 0) {
      elaboration = text.data();
    }
  }
}

// For example, IVI_ERROR_NULL_POINTER with "errorCode is NULL." gives "A pointer parameter is
// NULL. errorCode is NULL.".
std::string withElaboration(ViStatus code, const std::string& elaboration) {
  std::string text = describe(code);
  if (!elaboration.empty()) text += " " + elaboration;
  return text;
}

}  // namespace

// Known codes get fixed sentences. Any other code is spelled in hex, as an error when negative and
// as a warning when positive.
std::string describe(ViStatus code) {
  static const std::map<ViStatus, const char*> kTexts = {
      {0, "No error."},
      {IVI_ERROR_INTERNAL, "An unexpected error occurred inside the device."},
      {IVI_ERROR_INVALID_ATTRIBUTE, "The device has no attribute of that identifier."},
      {IVI_ERROR_ATTR_NOT_WRITABLE, "The attribute cannot be written."},
      {IVI_ERROR_ATTR_NOT_READABLE, "The attribute cannot be read."},
      {IVI_ERROR_INVALID_PARAMETER, "A parameter is not valid."},
      {IVI_ERROR_INVALID_VALUE, "A value is outside the range the device accepts."},
      {IVI_ERROR_FUNCTION_NOT_SUPPORTED, "The device does not support this function."},
      {IVI_ERROR_ATTRIBUTE_NOT_SUPPORTED, "The device does not support this attribute."},
      {IVI_ERROR_TYPES_DO_NOT_MATCH, "The attribute is of another type."},
      {IVI_ERROR_UNKNOWN_CHANNEL_NAME, "Unknown channel name."},
      {IVI_ERROR_CHANNEL_NAME_REQUIRED, "The attribute needs a channel name."},
      {IVI_ERROR_CHANNEL_NAME_NOT_ALLOWED, "The attribute takes no channel name."},
      {IVI_ERROR_BAD_OPTION_NAME, "The option string names an unknown option."},
      {IVI_ERROR_MISSING_OPTION_VALUE, "An option of the option string has no value."},
      {IVI_ERROR_BAD_OPTION_VALUE, "An option of the option string has a bad value."},
      {IVI_ERROR_OUT_OF_MEMORY, "The device ran out of memory."},
      {IVI_ERROR_NULL_POINTER, "A pointer parameter is NULL."},
      {IVI_ERROR_INVALID_SESSION_HANDLE, "The session handle is not valid."},
      {VEXA_SIM_ERROR_NO_ACQUISITION, "No acquisition has been made on this session."},
      {VEXA_SIM_ERROR_NO_PERIOD, "The waveform holds no whole period to measure."},
      {VEXA_SIM_ERROR_WRONG_PASSWORD, "The calibration password is not correct."},
      {VEXA_SIM_ERROR_UNKNOWN_SERVER_SESSION,
       "No session is filed under that server session name."},
      {VEXA_SIM_ERROR_NAME_IN_USE, "A session is filed under that server session name already."},
  };
  auto it = kTexts.find(code);
  if (it != kTexts.end()) return it->second;
  char text[48];
  // -1 gives "Error 0xFFFFFFFF." and 1 gives "Warning 0x00000001."; 48 characters hold either
  // form.
  std::snprintf(text, sizeof text, "%s 0x%08X.", code < 0 ? "Error" : "Warning",
                static_cast<unsigned>(code));
  return text;
}

// A sine of amplitude range / 4 around the DC offset or 0, so the peak-to-peak value is half the
// range. Each channel position shifts the phase by a quarter period. With range 1, DC coupling,
// offset 0.2 and position 0, sample 0 is 0.2 and the peaks are 0.45 and -0.05.
double simulatedSample(int channel, long long k, double range, double offset, int coupling) {
  const double d = coupling == VEXA_SIM_COUPLING_DC ? offset : 0.0;
  const double phase =
      2.0 * kPi * (static_cast<double>(k) / VEXA_SIM_PERIOD_SAMPLES + channel / 4.0);
  return d + (range / 4.0) * std::sin(phase);
}

// -- opening and closing -------------------------------------------------------------------------

ViStatus Digitizer::InitWithOptions(const Switch& sw, ViConstString, ViBoolean, ViBoolean,
                                    ViConstString optionString, ViSession* vi) {
  // The resource name and the ID-query and reset flags are ignored. A negative test status returns
  // before anything is opened and is not recorded.
  if (sw.status < 0) return sw.status;
  if (vi == nullptr) {
    return fail(VI_NULL, IVI_ERROR_NULL_POINTER, "vi, the address of the new handle, is NULL.");
  }
  // A NULL option string is treated as empty.
  const std::string options = optionString != nullptr ? optionString : "";
  ViSession session = 0;
  const ViStatus opened = Ivi_SpecificDriverNew("vexa", options.c_str(), &session);
  // The engine's refusal is recorded on VI_NULL with the option string quoted.
  if (opened < 0) return fail(VI_NULL, opened, "Option string \"" + options + "\".");
  // Each setup step runs only if the one before it returned exactly 0.
  ViStatus st = Ivi_BuildChannelTable(session, VEXA_SIM_CHANNELS, VI_FALSE);
  if (st == 0) st = addAttributes(session);
  if (st < 0) {
    // The half-built engine session is disposed, so a failed open leaves no handle behind.
    Ivi_Dispose(session);
    return fail(VI_NULL, st, "The simulated digitizer could not set up its session.");
  }
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto state = std::make_shared<SessionState>();
    state->engine = session;
    // The engine session itself is the caller's handle. It is entered only after setup succeeded,
    // so no other thread can reach a half-built session.
    all.byHandle[session] = state;
  }
  countSession(1);
  *vi = session;
  // Success returns the test status, so a test warning shows up on an otherwise clean open.
  return sw.status;
}

ViStatus Digitizer::close(const Switch& sw, ViSession vi) {
  std::shared_ptr<SessionState> s;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(vi);
    // Every handle mapped to this state is erased, attached ones included, and a filed name is
    // freed, all under the table lock.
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
    // Attached handles are engine sessions of their own, so they are disposed along with the main
    // one.
    for (ViSession token : s->attachTokens) Ivi_Dispose(token);
    s->attachTokens.clear();
  }
  countSession(-1);
  if (sw.status < 0) return sw.status;
  // A failure disposing the main engine session is returned; failures disposing attached handles
  // are not.
  return disposed < 0 ? disposed : sw.status;
}

// -- configuration -------------------------------------------------------------------------------

ViStatus Digitizer::ConfigureVertical(const Switch& sw, ViSession vi, ViConstString channelList,
                                      ViReal64 range, ViReal64 offset, ViInt32 coupling,
                                      ViReal64 probeAttenuation, ViBoolean enabled) {
  // The channel list is parsed once. checkThenSet then walks every channel in each pass and stops
  // at the first refusal.
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) {
    std::vector<Channel> channels;
    if (const ViStatus st = channelsOf(vi, channelList, channels, elaboration)) return st;
    return checkThenSet(vi, [&](bool checkOnly) -> ViStatus {
      for (const Channel& c : channels) {
        const char* name = c.name.c_str();
        // For each channel the order is range, offset, coupling and probe attenuation, each tried
        // only after the previous returned 0.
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
        // Enabled has no range table, so it is only set, in the set pass, and its failure gets an
        // elaboration without a value.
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

// The final Boolean is ignored. With the tables above only one record passes; numRecords 2 is
// refused with "VEXA_ATTR_HORZ_NUM_RECORDS: 2 is outside 1.".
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
    // The source is coerced to a channel before any value is checked, so an unknown name changes
    // nothing, whether range checking is on or off.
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
        // Configuring an edge trigger also switches the trigger type to edge. The last three
        // arguments are ignored.
        st = accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_EDGE, checkOnly,
                       elaboration);
      }
      // The source has no range table, so it is written only in the set pass, after the other
      // three values were accepted.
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
    // Only the trigger type changes; level, slope and source keep the values an edge configuration
    // gave them.
    return accessInt(vi, "", VEXA_ATTR_TRIGGER_TYPE, VEXA_SIM_TRIGGER_IMMEDIATE, false,
                     elaboration);
  });
}

// -- acquisition ---------------------------------------------------------------------------------

ViStatus Digitizer::InitiateAcquisition(const Switch& sw, ViSession vi) {
  return onSession(sw, vi, [&](SessionState& s, std::string&) {
    // An acquisition completes at once; this flag is all that fetches need.
    s.acquired = true;
    return 0;
  });
}

ViStatus Digitizer::Abort(const Switch& sw, ViSession vi) {
  // Only validates the handle and answers with the test status.
  return onSession(sw, vi, [&](SessionState&, std::string&) { return 0; });
}

ViStatus Digitizer::AcquisitionStatus(const Switch& sw, ViSession vi, ViInt32* acquisitionStatus) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    // After the NULL check the status reported is always 1, whether or not an acquisition was
    // initiated.
    if (acquisitionStatus == nullptr) return nullPointer("acquisitionStatus", elaboration);
    *acquisitionStatus = 1;
    return 0;
  });
}

ViStatus Digitizer::ActualRecordLength(const Switch& sw, ViSession vi, ViInt32* recordLength) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (recordLength == nullptr) return nullPointer("recordLength", elaboration);
    // The record length is read from the requested minimum points, as readFrom does for
    // VEXA_ATTR_ACTUAL_RECORD_LENGTH.
    return Ivi_GetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, 0, recordLength);
  });
}

ViStatus Digitizer::SampleRate(const Switch& sw, ViSession vi, ViReal64* sampleRate) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (sampleRate == nullptr) return nullPointer("sampleRate", elaboration);
    // The rate is likewise the requested minimum.
    return Ivi_GetAttributeViReal64(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, 0, sampleRate);
  });
}

ViStatus Digitizer::Read(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                         ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // Read marks the session acquired before fetching, so it works without InitiateAcquisition.
    // Its ViReal64 argument is ignored.
    s.acquired = true;
    return fetchReal(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration);
  });
}

ViStatus Digitizer::Fetch(const Switch& sw, ViSession vi, ViConstString channelList, ViReal64,
                          ViInt32 numSamples, ViReal64 waveform[], vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // Fetch needs an acquisition made earlier on the session; otherwise it reports
    // VEXA_SIM_ERROR_NO_ACQUISITION.
    return fetchReal(s, vi, channelList, numSamples, waveform, wfmInfo, elaboration);
  });
}

ViStatus Digitizer::FetchBinary16(const Switch& sw, ViSession vi, ViConstString channelList,
                                  ViReal64, ViInt32 numSamples, ViInt16 waveform[],
                                  vexa_wfmInfo wfmInfo[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchEach(
        s, vi, channelList, numSamples, waveform, wfmInfo, elaboration,
        [&](long long base, const Channel& c, const Vertical& v, ViInt32 count,
            vexa_wfmInfo& info) {
          // Codes are relative to the baseline: code = round((x − d) × 65536 / range). Samples
          // stay within range / 4 of d, so codes fall within ±16384; with range 1 and x − d = 0.25
          // the code is 16384.
          const double d = baseline(v);
          for (ViInt32 k = 0; k < count; ++k) {
            const double x = simulatedSample(c.position, k, v.range, v.offset, v.coupling);
            const long code = std::lround((x - d) * 65536.0 / v.range);
            waveform[base + k] = static_cast<ViInt16>(std::max(-32768L, std::min(32767L, code)));
          }
          // With these two values a caller rebuilds volts as offset + gain × code. For the case
          // above that is d + (1 / 65536) × 16384, which is d + 0.25 V.
          info.offset = d;
          info.gain = v.range / 65536.0;
        });
  });
}

ViStatus Digitizer::ReadMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                    ViReal64, ViInt32 scalarMeasFunction, ViReal64 result[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    // ReadMeasurement marks the session acquired before measuring; FetchMeasurement needs an
    // earlier acquisition.
    s.acquired = true;
    return fetchMeasurement(s, vi, channelList, scalarMeasFunction, result, elaboration);
  });
}

ViStatus Digitizer::FetchMeasurement(const Switch& sw, ViSession vi, ViConstString channelList,
                                     ViReal64, ViInt32 scalarMeasFunction, ViReal64 result[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) {
    return fetchMeasurement(s, vi, channelList, scalarMeasFunction, result, elaboration);
  });
}

// -- error texts ---------------------------------------------------------------------------------

ViStatus Digitizer::GetError(const Switch& sw, ViSession vi, ViStatus* errorCode,
                             ViInt32 bufferSize, ViChar description[]) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    if (errorCode == nullptr) return nullPointer("errorCode", elaboration);
    // A bufferSize of 0 is a size query, so description may then be NULL; errorCode is required in
    // every case.
    if (bufferSize != 0 && description == nullptr) return nullPointer("description", elaboration);
    ViStatus primary = 0;
    std::string pending;
    pendingError(vi, primary, pending);
    *errorCode = primary;
    // The pending error is cleared only when text is to be delivered, so a size query leaves it
    // for the call that follows. Clearing comes before the copy, so a truncated copy still clears
    // it.
    if (bufferSize != 0) Ivi_ClearErrorInfo(vi);
    // Returns 0 when the text fits, or the size the full text needs after a size query or a
    // truncation.
    return copyText(withElaboration(primary, pending), bufferSize, description);
  });
}

ViStatus Digitizer::GetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                    ViInt32 bufferSize, ViChar errorMessage[]) {
  auto body = [&](std::string& elaboration) -> ViStatus {
    if (bufferSize != 0 && errorMessage == nullptr) {
      return nullPointer("errorMessage", elaboration);
    }
    return copyText(describe(errorCode), bufferSize, errorMessage);
  };
  // Works with VI_NULL as well, because the description depends only on errorCode.
  return onSessionOrNull(sw, vi, body);
}

ViStatus Digitizer::errorHandler(const Switch& sw, ViSession vi, ViStatus errorCode, ViChar*,
                                 ViChar errorDescription[642]) {
  auto body = [&](std::string& elaboration) -> ViStatus {
    if (errorDescription == nullptr) return nullPointer("errorDescription", elaboration);
    std::string text = describe(errorCode);
    if (vi != VI_NULL) {
      ViStatus primary = 0;
      std::string pending;
      pendingError(vi, primary, pending);
      // The pending elaboration is added only when the session's pending error is the code asked
      // about; otherwise the plain description stands. The pending error is not cleared.
      if (primary == errorCode) text = withElaboration(errorCode, pending);
    }
    // The buffer is taken to hold 642 bytes. Longer text is cut to 641 characters plus a
    // terminator, and the call still returns 0.
    copyText(text, 642, errorDescription);
    return 0;
  };
  return onSessionOrNull(sw, vi, body);
}

// -- attributes ----------------------------------------------------------------------------------

namespace {

// Each overload renders a value for an elaboration; a NULL string prints as NULL rather than being
// read.
std::string shown(ViInt32 v) { return std::to_string(v); }
std::string shown(ViInt64 v) { return std::to_string(v); }
std::string shown(ViReal64 v) { return number(v); }
std::string shown(ViSession v) { return std::to_string(v); }
std::string shown(ViBoolean v) { return v != VI_FALSE ? "VI_TRUE" : "VI_FALSE"; }
std::string shown(ViConstString v) { return v != nullptr ? "\"" + std::string(v) + "\"" : "NULL"; }

// The trigger source must name a channel, whichever way it is set.
ViStatus checkSource(ViSession vi, ViAttr id, ViConstString value, std::string& elaboration) {
  ViConstString coerced = nullptr;
  // Only a non-NULL trigger-source value is judged, and it passes when the engine can coerce it to
  // a channel name.
  if (id != VEXA_ATTR_TRIGGER_SOURCE || value == nullptr ||
      Ivi_CoerceChannelName(vi, value, &coerced) >= 0) {
    return 0;
  }
  elaboration = refused(IVI_ERROR_INVALID_VALUE, id, nullptr, shown(value));
  return IVI_ERROR_INVALID_VALUE;
}

// Wraps access in onSession and supplies refused()'s generic text for any failure that access left
// without an elaboration. vi is a reference, so the engine calls inside access see the engine
// session that onSession substitutes.
template <class Access>
ViStatus attributeCall(const Switch& sw, ViSession& vi, ViConstString channelList, ViAttr id,
                       const std::string& value, Access access) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    const ViStatus st = access(elaboration);
    if (st < 0 && elaboration.empty()) elaboration = refused(st, id, channelList, value);
    return st;
  });
}

}  // namespace

// Get reads through readFrom, so the actual rate and record length answer with the requested
// minimums. Set and Check pass straight to the engine.
#define VEXA_SIM_ATTRIBUTE_BODIES(T, Pointer)                                                      \
  ViStatus Digitizer::GetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, Pointer value) {                         \
    return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {                 \
      return Ivi_GetAttribute##T(vi, channelList, readFrom(attributeId), 0, value);                \
    });                                                                                            \
  }                                                                                                \
  ViStatus Digitizer::SetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, T value) {                               \
    return attributeCall(sw, vi, channelList, attributeId, shown(value), [&](std::string&) {       \
      return Ivi_SetAttribute##T(vi, channelList, attributeId, 0, value);                          \
    });                                                                                            \
  }                                                                                                \
  ViStatus Digitizer::CheckAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList, \
                                        ViAttr attributeId, T value) {                             \
    return attributeCall(sw, vi, channelList, attributeId, shown(value), [&](std::string&) {       \
      return Ivi_CheckAttribute##T(vi, channelList, attributeId, 0, value);                        \
    });                                                                                            \
  }
VEXA_SIM_ATTRIBUTE_BODIES(ViInt32, ViInt32*)
VEXA_SIM_ATTRIBUTE_BODIES(ViInt64, ViInt64*)
VEXA_SIM_ATTRIBUTE_BODIES(ViReal64, ViReal64*)
VEXA_SIM_ATTRIBUTE_BODIES(ViSession, ViSession*)
VEXA_SIM_ATTRIBUTE_BODIES(ViBoolean, ViBoolean*)
#undef VEXA_SIM_ATTRIBUTE_BODIES

ViStatus Digitizer::GetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViInt32 bufferSize, ViChar value[]) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return Ivi_GetAttributeViString(vi, channelList, attributeId, 0, bufferSize, value);
  });
}

ViStatus Digitizer::SetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViConstString value) {
  return attributeCall(sw, vi, channelList, attributeId, shown(value),
                       [&](std::string& elaboration) {
                         // Set and Check both refuse a trigger source that names no channel before
                         // the engine sees it.
                         if (const ViStatus st = checkSource(vi, attributeId, value, elaboration)) {
                           return st;
                         }
                         return Ivi_SetAttributeViString(vi, channelList, attributeId, 0, value);
                       });
}

ViStatus Digitizer::CheckAttributeViString(const Switch& sw, ViSession vi,
                                           ViConstString channelList, ViAttr attributeId,
                                           ViConstString value) {
  return attributeCall(sw, vi, channelList, attributeId, shown(value),
                       [&](std::string& elaboration) {
                         if (const ViStatus st = checkSource(vi, attributeId, value, elaboration)) {
                           return st;
                         }
                         return Ivi_CheckAttributeViString(vi, channelList, attributeId, 0, value);
                       });
}

// -- the graphical host --------------------------------------------------------------------------

namespace {

// An error of a graphical-host creator or closer: its description also goes into the host's
// error-text buffer (at most errorTextSize bytes; none for a NULL buffer or size 0).
ViStatus hostError(ViStatus status, ViInt32 errorTextSize, ViChar* errorText) {
  // Only failures write text, and only into a non-NULL buffer. copyText's size answer is dropped,
  // so the status returned is always the one passed in.
  if (status < 0 && errorText != nullptr)
    (void)copyText(describe(status), errorTextSize, errorText);
  return status;
}

// A NULL name counts as the empty name, which can be filed and attached like any other.
std::string serverName(ViConstString name) { return name != nullptr ? name : ""; }

}  // namespace

ViStatus Digitizer::QVInitWithOptions(const Switch& sw, ViConstString resourceName,
                                      ViBoolean idQuery, ViBoolean resetDevice,
                                      ViConstString optionString, ViSession* newVi,
                                      ViInt32 errorTextSize, ViChar errorText[]) {
  return hostError(InitWithOptions(sw, resourceName, idQuery, resetDevice, optionString, newVi),
                   errorTextSize, errorText);
}

ViStatus Digitizer::QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                               ViSession* newVi, ViInt32 errorTextSize, ViChar errorText[]) {
  // A negative test status returns without a password check or a session; its description still
  // goes into errorText.
  if (sw.status < 0) return hostError(sw.status, errorTextSize, errorText);
  if (!calibrationPasswordAccepts(password)) {
    return hostError(fail(VI_NULL, VEXA_SIM_ERROR_WRONG_PASSWORD, "The password was refused."),
                     errorTextSize, errorText);
  }
  return hostError(InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newVi), errorTextSize,
                   errorText);
}

// -- calibration and older applications --------------------------------------------------------

ViStatus Digitizer::CalStart(const Switch& sw, ViConstString resourceName, ViConstString password,
                             ViSession* newSessionHandle) {
  // A negative test status returns before the password is checked and is not recorded.
  if (sw.status < 0) return sw.status;
  if (!calibrationPasswordAccepts(password)) {
    return fail(VI_NULL, VEXA_SIM_ERROR_WRONG_PASSWORD, "The password was refused.");
  }
  return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newSessionHandle);
}

ViStatus Digitizer::CalEnd(const Switch& sw, ViSession vi, ViInt32) { return close(sw, vi); }

ViStatus Digitizer::CalChangePassword(const Switch& sw, ViSession vi, ViConstString oldPassword,
                                      ViConstString newPassword) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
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
  // A single channel name is taken as a one-item channel list, so a list of several channels also
  // works here.
  return ConfigureVertical(sw, vi, channel, range, offset, coupling, probeAttenuation, enabled);
}

ViStatus Digitizer::FetchWaveform(const Switch& sw, ViSession vi, ViConstString channel,
                                  ViInt32 waveformSize, ViReal64 waveform[], ViInt32* actualPoints,
                                  ViReal64* initialX, ViReal64* xIncrement) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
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

ViStatus Digitizer::error_message(const Switch& sw, ViSession vi, ViStatus errorCode,
                                  ViChar errorMessage[256]) {
  return GetErrorMessage(sw, vi, errorCode, 256, errorMessage);  // every description fits
}

ViStatus Digitizer::QVClose(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                            ViChar errorText[]) {
  return hostError(close(sw, vi), errorTextSize, errorText);
}

ViStatus Digitizer::QVGetError(const Switch& sw, ViSession vi, ViStatus* errorCode,
                               ViInt32 bufferSize, ViChar description[]) {
  return GetError(sw, vi, errorCode, bufferSize, description);
}

ViStatus Digitizer::QVGetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                      ViInt32 bufferSize, ViChar errorMessage[]) {
  return GetErrorMessage(sw, vi, errorCode, bufferSize, errorMessage);
}

ViStatus Digitizer::QVGenericFetch(const Switch& sw, ViSession vi, ViConstString channel, ViReal64,
                                   ViInt32 numSamples, ViInt32 dataType, ViInt32* actualSamples,
                                   ViReal64* absoluteInitialX, ViReal64* relativeInitialX,
                                   ViReal64* xIncrement, ViReal64* offset, ViReal64* gain,
                                   ViReal64* reserved1, ViReal64* reserved2, ViAddr wfm) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // Only VEXA_SIM_QV_DATA_REAL64 is served, and wfm is then written as ViReal64 samples. Every
    // output after it is optional and skipped when NULL, and the reserved ones are set to 0.
    if (dataType != VEXA_SIM_QV_DATA_REAL64) {
      elaboration = "dataType " + std::to_string(dataType) + " is not 0 (ViReal64 samples).";
      return IVI_ERROR_INVALID_VALUE;
    }
    if (wfm == nullptr) return nullPointer("wfm", elaboration);
    vexa_wfmInfo info{};
    const ViStatus st =
        fetchOne(s, vi, channel, numSamples, static_cast<ViReal64*>(wfm), info, elaboration);
    if (st < 0) return st;
    if (actualSamples != nullptr) *actualSamples = info.actualSamples;
    if (absoluteInitialX != nullptr) *absoluteInitialX = info.absoluteInitialX;
    if (relativeInitialX != nullptr) *relativeInitialX = info.relativeInitialX;
    if (xIncrement != nullptr) *xIncrement = info.xIncrement;
    if (offset != nullptr) *offset = info.offset;
    if (gain != nullptr) *gain = info.gain;
    if (reserved1 != nullptr) *reserved1 = 0.0;
    if (reserved2 != nullptr) *reserved2 = 0.0;
    return st;
  });
}

ViStatus Digitizer::QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                               ViBoolean reset, ViConstString optionString,
                                               ViConstString serverSessionName, ViConstString,
                                               ViUInt16, ViSession* newVi, ViInt32 errorTextSize,
                                               ViChar errorText[]) {
  if (sw.status < 0) return hostError(sw.status, errorTextSize, errorText);
  // A NULL server name files the session under the empty name.
  const std::string name = serverName(serverSessionName);
  const std::string inUse = "A session is filed under \"" + name + "\" already.";
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    // The name is checked before opening, so a taken name fails without creating a session. It is
    // checked again when filing, because the table lock is released while InitWithOptions runs.
    if (all.filed.count(name) != 0) {
      return hostError(fail(VI_NULL, VEXA_SIM_ERROR_NAME_IN_USE, inUse), errorTextSize, errorText);
    }
  }
  // The ID query is always off; reset and the option string pass through.
  const ViStatus opened = InitWithOptions(sw, resourceName, VI_FALSE, reset, optionString, newVi);
  if (opened < 0) return hostError(opened, errorTextSize, errorText);
  bool filed = false;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(*newVi);
    // The session is filed only if it is still in the table and the name is still free.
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
  // The open's status is returned, which may be a test warning.
  return opened;
}

ViStatus Digitizer::QVAttachGrpcSession(const Switch& sw, ViConstString serverSessionName,
                                        ViConstString, ViUInt16, ViSession* newVi,
                                        ViInt32 errorTextSize, ViChar errorText[]) {
  if (sw.status < 0) return hostError(sw.status, errorTextSize, errorText);
  if (newVi == nullptr) {
    return hostError(fail(VI_NULL, IVI_ERROR_NULL_POINTER, "newVi is NULL."), errorTextSize,
                     errorText);
  }
  const std::string name = serverName(serverSessionName);
  // The attached handle is an engine session of its own, so that it is never another's handle.
  ViSession token = 0;
  // The token is created before any lock is taken, and it is disposed again if no session is filed
  // under the name.
  const ViStatus made = Ivi_SpecificDriverNew("vexa", "", &token);
  if (made < 0) return hostError(fail(VI_NULL, made, ""), errorTextSize, errorText);
  std::shared_ptr<SessionState> s;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.filed.find(name);
    if (it != all.filed.end()) {
      s = it->second;
      // The table lock is taken before the session's, the order Sessions keeps. Holding both means
      // close cannot miss the new token.
      std::lock_guard<std::mutex> sessionLock(s->mutex);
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
  return sw.status;
}

ViStatus Digitizer::QVDetachGrpcSession(const Switch& sw, ViSession vi, ViInt32 errorTextSize,
                                        ViChar errorText[]) {
  if (sw.status < 0) return hostError(sw.status, errorTextSize, errorText);
  std::shared_ptr<SessionState> s;
  bool filed = false;
  {
    Sessions& all = sessions();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto it = all.byHandle.find(vi);
    if (it != all.byHandle.end()) {
      s = it->second;
      filed = s->filed;
      // Only a filed session's handle is erased here; an unfiled one is left for close below.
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
    // Only handles found among the attach tokens are disposed; the session stays open for its
    // other handles.
    if (it != tokens.end()) {
      tokens.erase(it);
      Ivi_Dispose(vi);
    }
  }
  return sw.status;
}

ViStatus Digitizer::unsupported(const Switch& sw) {
  // When the test has set a status, that status answers; otherwise the function reports
  // IVI_ERROR_FUNCTION_NOT_SUPPORTED.
  return sw.set ? sw.status : IVI_ERROR_FUNCTION_NOT_SUPPORTED;
}

}  // namespace vexadevice
