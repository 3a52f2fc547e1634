/*
 * Keeps one process-wide State behind a single mutex. It records the plug-in's calls and holds
 * what tests configure: per-function statuses, sleeps and throws, a calibration password, the
 * registered close function, and per-resource switches and setups. Each recorded entry point ends
 * in Call::finish, which appends a Record when recording is on and returns the function's
 * configured Switch after any sleep or throw. Recorder methods open and close engine sessions and
 * keep an atomic count of the open ones. The control functions set this state and read the log
 * back; resource lookups prefer a resource's own entry and fall back to the every-resource one.
 */
#include "device_core.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "device_standin.h"
#include "ivi_engine.h"

namespace vexadevice {
namespace {

// One logged call: the function name, plus its argument text and fields moved out of the Call. It
// also keeps the finish time and the calling thread's pthread id as an integer.
struct Record {
  std::string name;
  std::string args;
  long long time;  // CLOCK_MONOTONIC in nanoseconds
  CallFields fields;
  unsigned long long thread;
};

// What a test set for one resource (or, under the key of kEveryResource, for every one).
struct ResourceSettings {
  std::map<std::string, ResourceSwitch> switches;  // by name
  // Set by every setup setter through setupOf; resourceSetup uses this resource's setup only when
  // it is true.
  bool hasSetup = false;
  ResourceSetup setup;
};

// Every field is read and written under mutex; the open-session count and the recording flag live
// outside it as atomics.
struct State {
  std::mutex mutex;
  std::vector<Record> calls;
  // Keyed by function name and applied whatever the resource; per-resource overrides live in
  // resources.
  std::map<std::string, ViStatus> statuses;
  std::map<std::string, int> sleeps;  // milliseconds
  std::map<std::string, int> throws;  // VEXA_DEVICE_THROW_*
  void* closeFunction = nullptr;
  bool passwordSet = false;  // QVCalStart accepts any password until a test sets one
  std::string password;
  std::map<std::string, ResourceSettings> resources;
  ResourceSettings everyResource;
};

// Raised by each successful open and lowered by each close whose engine dispose succeeds;
// control::reset leaves it alone.
std::atomic<int> openSessions{0};

// Off unless a test asks for the log (device_standin.h): a program that polls the digitizer for
// hours keeps nothing per call and takes no lock for a log.
bool recordingAtLoad() {
  // Only the exact value "1" turns recording on; "true" or "yes" leaves it off.
  const char* setting = std::getenv("VEXA_DEVICE_STANDIN_RECORD");
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}
std::atomic<bool> recording{recordingAtLoad()};

// Optional resolver from a session handle to its resource name. It is registered by
// setResourceOfHandle and used by keepNumber when a "vi" argument is kept.
std::atomic<std::string (*)(ViSession)> resourceOfHandle{nullptr};

// A null resource selects everyResource; any other name goes through operator[], so a setter
// creates that resource's entry on first use. Callers must hold the mutex.
ResourceSettings& settingsOf(State& s, const char* resource) {
  return resource == nullptr ? s.everyResource : s.resources[resource];
}

ResourceSwitch& switchOf(State& s, const char* resource, const char* name) {
  return settingsOf(s, resource).switches[name];
}

// Marks hasSetup before the caller changes any field. From then on the resource's setup replaces
// everyResource's as a whole, so a value set only for every resource no longer reaches this
// resource.
ResourceSetup& setupOf(State& s, const char* resource) {
  ResourceSettings& r = settingsOf(s, resource);
  r.hasSetup = true;
  return r.setup;
}

// Function-local static, built on first use with thread-safe initialization and shared by every
// call in the process.
State& state() {
  static State s;
  return s;
}

// Copies at most size - 1 characters and always terminates; a null buffer or a size of zero or
// less writes nothing. Example: "InitWithOptions" into 5 bytes gives "Init".
void copyCut(const std::string& text, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

bool recordsCalls() { return recording.load(std::memory_order_relaxed); }

// Lookups by the function's name happen under the lock, while the sleep and the throw happen after
// it is released. That way a call told to sleep does not hold up other calls' recording or
// configuration. A call given both a sleep and a throw sleeps first. The returned Switch always
// carries the function name, but holds a status only when setStatus stored one for that name.
Switch Call::finish() {
  State& s = state();
  Switch sw;
  int sleep = 0;
  int toThrow = VEXA_DEVICE_THROW_NOTHING;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (recorded_) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The timestamp is taken when the call finishes, in nanoseconds: tv_sec scaled by 10^9 plus
      // tv_nsec.
      s.calls.push_back(Record{name_, std::move(args_), now.tv_sec * 1000000000LL + now.tv_nsec,
                               std::move(fields_),
                               static_cast<unsigned long long>(pthread_self())});
    }
    auto it = s.statuses.find(name_);
    if (it != s.statuses.end()) sw = Switch{it->second, true, nullptr};
    auto sl = s.sleeps.find(name_);
    if (sl != s.sleeps.end()) sleep = sl->second;
    auto th = s.throws.find(name_);
    if (th != s.throws.end()) toThrow = th->second;
  }
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
  if (toThrow == VEXA_DEVICE_THROW_RUNTIME_ERROR) {
    throw std::runtime_error(std::string("the device stand-in was told to throw from ") + name_);
  }
  if (toThrow == VEXA_DEVICE_THROW_INT) throw static_cast<int>(VEXA_DEVICE_THROWN_INT);
  sw.function = name_;
  return sw;
}

// Sorts a text argument into the call's fields by parameter name. The three channel parameter
// names share one field, unknown names are dropped, and a null text is kept as "(null)".
void Call::keepText(const char* name, const char* text) {
  const std::string shown = text == nullptr ? "(null)" : text;
  if (std::strcmp(name, "resourceName") == 0) {
    fields_.resource = shown;
  } else if (std::strcmp(name, "channelList") == 0 || std::strcmp(name, "channel") == 0 ||
             std::strcmp(name, "channelName") == 0) {
    fields_.channel = shown;
  } else if (std::strcmp(name, "value") == 0) {
    fields_.value = shown;
  } else if (std::strcmp(name, "optionString") == 0) {
    fields_.options = shown;
  }
}

void Call::keepNumber(const char* name, double value, const char* integerText) {
  char text[40];
  if (integerText[0] == '\0') {
    std::snprintf(text, sizeof text, "%.17g", value);
  } else {
    std::snprintf(text, sizeof text, "%s", integerText);
  }
  if (std::strcmp(name, "vi") == 0) {
    fields_.vi = static_cast<ViSession>(value);
    if (auto resolve = resourceOfHandle.load()) fields_.resource = resolve(fields_.vi);
  } else if (std::strcmp(name, "attributeId") == 0) {
    fields_.attributeId = static_cast<ViAttr>(value);
  } else if (std::strcmp(name, "value") == 0) {
    fields_.value = text;
  } else if (std::strcmp(name, "optionFlags") == 0) {
    fields_.options = text;
  }
}

void countSession(int change) { openSessions += change; }

void setResourceOfHandle(std::string (*resourceOf)(ViSession)) { resourceOfHandle = resourceOf; }

// A null function gives a default switch. The resource's own switch wins, then everyResource's.
// Both lookups use find, so reading creates no entries, and the result is a copy taken under the
// lock.
ResourceSwitch resourceSwitch(const std::string& resource, const char* function) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (function == nullptr) return ResourceSwitch{};
  auto own = s.resources.find(resource);
  if (own != s.resources.end()) {
    auto it = own->second.switches.find(function);
    if (it != own->second.switches.end()) return it->second;
  }
  auto every = s.everyResource.switches.find(function);
  return every != s.everyResource.switches.end() ? every->second : ResourceSwitch{};
}

// Returns a copy: the resource's setup when it has one, otherwise everyResource's, which stays
// default-constructed until a null-resource setter runs.
ResourceSetup resourceSetup(const std::string& resource) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto own = s.resources.find(resource);
  if (own != s.resources.end() && own->second.hasSetup) return own->second.setup;
  return s.everyResource.setup;
}

// Stores the pointer for control::closeFunction to hand back and answers the switch status
// whatever it is.
ViStatus Recorder::SetCloseFunctionPointer(const Switch& sw, ViStatus (*closeFunction)(ViSession)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.closeFunction = reinterpret_cast<void*>(closeFunction);
  return sw.status;
}

// A negative switch status refuses before any engine session exists, and an engine failure is
// returned as is. On success the session is counted and the handle is written only when vi is
// non-null. The switch status is then returned, and it may be a positive warning.
ViStatus Recorder::InitWithOptions(const Switch& sw, ViConstString, ViBoolean, ViBoolean,
                                   ViConstString optionString, ViSession* vi) {
  if (sw.status < 0) return sw.status;
  ViSession session = 0;
  const ViStatus engine =
      Ivi_SpecificDriverNew("vexa", optionString != nullptr ? optionString : "", &session);
  if (engine < 0) return engine;
  countSession(1);
  if (vi != nullptr) *vi = session;
  return sw.status;
}

// The graphical host's creators open a session as InitWithOptions does; its closer closes it.
ViStatus Recorder::QVInitWithOptions(const Switch& sw, ViConstString resourceName,
                                     ViBoolean idQuery, ViBoolean resetDevice,
                                     ViConstString optionString, ViSession* newVi, ViInt32,
                                     ViChar[]) {
  return InitWithOptions(sw, resourceName, idQuery, resetDevice, optionString, newVi);
}

// The password is not checked here; calibrationPasswordAccepts answers that separately.
ViStatus Recorder::QVCalStart(const Switch& sw, ViConstString resourceName, ViConstString,
                              ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newVi);
}

ViStatus Recorder::QVInitializeForGrpcSession(const Switch& sw, ViConstString resourceName,
                                              ViBoolean reset, ViConstString optionString,
                                              ViConstString, ViConstString, ViUInt16,
                                              ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, resourceName, VI_FALSE, reset, optionString, newVi);
}

// Attaching opens a new session with an empty resource name.
ViStatus Recorder::QVAttachGrpcSession(const Switch& sw, ViConstString, ViConstString, ViUInt16,
                                       ViSession* newVi, ViInt32, ViChar[]) {
  return InitWithOptions(sw, "", VI_FALSE, VI_FALSE, "", newVi);
}

ViStatus Recorder::QVClose(const Switch& sw, ViSession vi, ViInt32, ViChar[]) {
  return close(sw, vi);
}

// A calibration session opens as InitWithOptions with option string "". A refused one still
// writes a handle, of a session opened and closed again, so that a test can tell that its caller
// did not keep what the plug-in wrote.
ViStatus Recorder::CalStart(const Switch& sw, ViConstString resourceName, ViConstString,
                            ViSession* newSessionHandle) {
  if (sw.status >= 0) {
    return InitWithOptions(sw, resourceName, VI_FALSE, VI_FALSE, "", newSessionHandle);
  }
  ViSession session = 0;
  // The handle written belongs to a session already disposed, and the open count is left
  // unchanged.
  if (newSessionHandle != nullptr && Ivi_SpecificDriverNew("vexa", "", &session) >= 0) {
    Ivi_Dispose(session);
    *newSessionHandle = session;
  }
  return sw.status;
}

ViStatus Recorder::CalEnd(const Switch& sw, ViSession vi, ViInt32) { return close(sw, vi); }

// A null password returns to accepting any; an empty string is a real password that only ""
// matches.
void setCalibrationPassword(const char* password) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.passwordSet = password != nullptr;
  s.password = password != nullptr ? password : "";
}

bool calibrationPasswordAccepts(const char* password) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.passwordSet || (password != nullptr && s.password == password);
}

// Disposes first, and only a successful dispose lowers the open count. A zero switch status passes
// the engine's result through, and any other status replaces it. Example: status 0 with a dispose
// failure of -1 answers -1.
ViStatus Recorder::close(const Switch& sw, ViSession vi) {
  const ViStatus engine = Ivi_Dispose(vi);
  if (engine >= 0) countSession(-1);
  return sw.status == 0 ? engine : sw.status;
}

namespace control {

// Stores even status 0, which finish then returns as a set switch with status 0.
ViStatus setStatus(const char* name, ViStatus status) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().statuses[name] = status;
  return 0;
}

void setCalibrationPassword(const char* password) { vexadevice::setCalibrationPassword(password); }

void setRecording(int on) { recording.store(on != 0, std::memory_order_relaxed); }

// Clears every State field but leaves the open-session count, the recording flag and the handle
// resolver as they were.
void reset() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().calls.clear();
  state().statuses.clear();
  state().sleeps.clear();
  state().throws.clear();
  state().passwordSet = false;
  state().password.clear();
  state().closeFunction = nullptr;
  state().resources.clear();
  state().everyResource = ResourceSettings{};
}

// Any value is stored; finish sleeps only for values above zero.
ViStatus setSleep(const char* name, int milliseconds) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sleeps[name] = milliseconds;
  return 0;
}

// Accepts only codes from VEXA_DEVICE_THROW_NOTHING to VEXA_DEVICE_THROW_INT; storing NOTHING
// keeps an entry that finish treats as no throw.
ViStatus setThrow(const char* name, int what) {
  if (name == nullptr || what < VEXA_DEVICE_THROW_NOTHING || what > VEXA_DEVICE_THROW_INT) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(state().mutex);
  state().throws[name] = what;
  return 0;
}

int openSessionCount() { return vexadevice::openSessions.load(); }

int callCount() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return static_cast<int>(state().calls.size());
}

// A null name counts zero matches.
int countOf(const char* name) {
  std::lock_guard<std::mutex> lock(state().mutex);
  int n = 0;
  for (const auto& c : state().calls) n += (name != nullptr && c.name == name) ? 1 : 0;
  return n;
}

// Answers -1 for an index outside the log; names and arguments longer than their buffers are cut.
int callAt(int index, char* name, int nameSize, char* args, int argsSize) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  vexadevice::copyCut(state().calls[index].name, name, nameSize);
  vexadevice::copyCut(state().calls[index].args, args, argsSize);
  return 0;
}

void* closeFunction() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().closeFunction;
}

long long callTime(int index) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (index < 0 || static_cast<size_t>(index) >= state().calls.size()) return -1;
  return state().calls[index].time;
}

// Zero-fills the caller's struct before copying, so fields without a recorded value read as zero
// or empty, and each text is cut to its array's size.
int callInfo(int index, vexa_device_call* call) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (call == nullptr || index < 0 || static_cast<size_t>(index) >= state().calls.size()) {
    return -1;
  }
  const Record& r = state().calls[index];
  *call = vexa_device_call{};
  vexadevice::copyCut(r.name, call->function, sizeof call->function);
  call->vi = r.fields.vi;
  vexadevice::copyCut(r.fields.resource, call->resource, sizeof call->resource);
  vexadevice::copyCut(r.fields.channel, call->channel, sizeof call->channel);
  call->attributeId = r.fields.attributeId;
  vexadevice::copyCut(r.fields.value, call->value, sizeof call->value);
  vexadevice::copyCut(r.fields.options, call->options, sizeof call->options);
  call->thread = r.thread;
  return 0;
}

// A null resource sets the switch for every resource. set is true only for a non-zero status, so
// storing 0 keeps the entry but leaves it unset.
ViStatus setResourceStatus(const char* resource, const char* name, ViStatus status,
                           const char* elaboration) {
  if (name == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  ResourceSwitch& sw = switchOf(state(), resource, name);
  sw.status = status;
  sw.set = status != 0;
  sw.elaboration = elaboration != nullptr ? elaboration : "";
  return 0;
}

ViStatus setResourceSleep(const char* resource, const char* name, int milliseconds) {
  if (name == nullptr || milliseconds < 0) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  switchOf(state(), resource, name).sleep = milliseconds;
  return 0;
}

// -1 is the lowest value accepted; anything below is refused.
ViStatus setResourceUnterminated(const char* resource, const char* name, int characters) {
  if (name == nullptr || characters < -1) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  switchOf(state(), resource, name).unterminated = characters;
  return 0;
}

ViStatus setResourceProductCode(const char* resource, ViInt32 code) {
  std::lock_guard<std::mutex> lock(state().mutex);
  ResourceSetup& setup = setupOf(state(), resource);
  setup.hasProductCode = true;
  setup.productCode = code;
  return 0;
}

ViStatus setResourceChannelCount(const char* resource, ViInt32 count) {
  // Counts outside 1 to 64 are refused without touching the setup.
  if (count < 1 || count > 64) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  setupOf(state(), resource).channelCount = count;
  return 0;
}

ViStatus setResourceLeftOut(const char* resource, ViAttr attributeId) {
  std::lock_guard<std::mutex> lock(state().mutex);
  // Appends, so the same attribute can be listed more than once.
  setupOf(state(), resource).leftOut.push_back(attributeId);
  return 0;
}

ViStatus setResourcePreset(const char* resource, const char* channel, ViAttr attributeId,
                           const char* value) {
  if (value == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  // A null channel is stored as "", and presets accumulate in call order.
  setupOf(state(), resource)
      .presets.push_back(ResourcePreset{channel != nullptr ? channel : "", attributeId, value});
  return 0;
}

ViStatus setResourceFillPattern(const char* resource, ViBoolean on, ViReal64 factor) {
  std::lock_guard<std::mutex> lock(state().mutex);
  ResourceSetup& setup = setupOf(state(), resource);
  setup.fill = on != VI_FALSE;
  setup.fillFactor = factor;
  return 0;
}

ViStatus setResourceState(const char* resource, ViInt32 sessionState) {
  if (sessionState < 1) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  setupOf(state(), resource).state = sessionState;
  return 0;
}

ViStatus setResourceAcquisitionsComplete(const char* resource, ViBoolean complete) {
  std::lock_guard<std::mutex> lock(state().mutex);
  setupOf(state(), resource).acquisitionsComplete = complete != VI_FALSE;
  return 0;
}

ViStatus setResourceSilent(const char* resource, const char* channel, ViBoolean silent) {
  if (channel == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  std::vector<std::string>& names = setupOf(state(), resource).silenced;
  // Removes the channel first and adds it back only when silent, so the list never holds a
  // duplicate and VI_FALSE only unsilences.
  names.erase(std::remove(names.begin(), names.end(), channel), names.end());
  if (silent != VI_FALSE) names.push_back(channel);
  return 0;
}

ViStatus setResourceStartTimestamp(const char* resource, ViUInt32 word0, ViUInt32 word1,
                                   ViUInt32 word2, ViUInt32 word3, ViReal64 referenceX) {
  std::lock_guard<std::mutex> lock(state().mutex);
  ResourceSetup& setup = setupOf(state(), resource);
  setup.hasStartTimestamp = true;
  setup.startTimestamp[0] = word0;
  setup.startTimestamp[1] = word1;
  setup.startTimestamp[2] = word2;
  setup.startTimestamp[3] = word3;
  setup.referenceX = referenceX;
  return 0;
}

ViStatus setResourceActualSamples(const char* resource, const char* channel, ViInt32 record,
                                  ViInt32 samples) {
  if (channel == nullptr || record < -1 || samples < -1) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  std::vector<ResourceSetup::ShortRecord>& rows = setupOf(state(), resource).shortRecords;
  // Replaces any row for the same channel and record; a sample count of -1 deletes the row without
  // adding one, and record -1 is accepted as a key.
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](const ResourceSetup::ShortRecord& r) {
                              return r.channel == channel && r.record == record;
                            }),
             rows.end());
  if (samples >= 0) rows.push_back(ResourceSetup::ShortRecord{channel, record, samples});
  return 0;
}

ViStatus setResourceSelfTest(const char* resource, ViInt16 result, const char* message) {
  if (message == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state().mutex);
  ResourceSetup& setup = setupOf(state(), resource);
  setup.hasSelfTest = true;
  setup.selfTestResult = result;
  setup.selfTestMessage = message;
  return 0;
}

}  // namespace control
}  // namespace vexadevice
