// A bench of simulated channels behind auto-setup's two bindings, for its unit tests: libvexa's
// functions answer from a small instrument model and log each call; the engine's range-table reads
// are the real engine's; error records and time are recorded. One bench at a time.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "autosetup_models/ModelTable.h"
#include "ivi_engine.h"
#include "ivi_wrapper/IVILibrary.h"
#include "source/vexaCXP/autosetup/AutoSetup.h"
#include "source/vexaCXP/autosetup/Clock.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace vexaautosetup {

// The private steps, for the tests of one step at a time.
class AutoSetupTestAccess {
 public:
  // Forwards to AutoSetup's private wait; done is set by the wait, and the status is returned
  // unchanged.
  static ViStatus wait(AutoSetup& a, ViInt32 timeoutMs, ViBoolean& done, ViReal64 points) {
    return a.waitForAcquisition(timeoutMs, done, points);
  }
  static ViStatus forceTrigger(AutoSetup& a, ViReal64 points) {
    return a.forceTriggerAndWait(points);
  }
  // Sets the product code directly, so a record can be selected without the product-code read that
  // run() performs.
  static ViStatus select(AutoSetup& a, ViInt32 productCode) {
    a.productCode = productCode;
    return a.selectRecord();
  }
};

}  // namespace vexaautosetup

namespace bench {

// The first product code of a model, from the table the records are built from.
inline ViInt32 codeOf(const char* model, bool last = false) {
  // Rows are walked in table order, and rows with a null model are skipped. By default the first
  // match is returned; with last set, found is overwritten by each match, so it ends as the last
  // one. When no row matches, the result is -1.
  ViInt32 found = -1;
  for (const auto& c : vexaautosetup::models::kCodes) {
    if (c.model && std::strcmp(c.model, model) == 0) {
      found = c.productCode;
      if (!last) break;
    }
  }
  return found;
}

// A signal as the measurements see it; a silent channel measures its offset, 0.
struct Signal {
  // All zero by default; FetchMeasurement's signals[] lookup inserts this default for a channel
  // with no signal, so every measurement reads 0.
  double low = 0, high = 0, frequency = 0, amplitude = 0;
};

struct Bench {
  // The names GetChannelName returns for indices 1 to 3, in this order.
  std::vector<std::string> channels{"DevA/0", "DevA/1", "DevB/0"};
  std::map<std::string, Signal> signals;
  // Attributes by "channel|id"; the whole session is the channel "".
  std::map<std::string, double> attributes;
  // A status by whole logged line, or by function name (without "vexa_").
  std::map<std::string, ViStatus> answers;
  bool complete = true;  // the acquisition under way completes at once, or never
  int completing = -1;   // the number of acquisitions that complete from now on; -1 for all
  bool triggerCompletes = false;  // a software trigger completes the acquisition
  std::vector<std::string> log;
  std::vector<ViStatus> recorded;  // Ivi_SetErrorInfo codes
  int cleared = 0;                 // Ivi_ClearErrorInfo calls
  // Fake milliseconds; the only things that move it are FakeClock::sleep and statusCost.
  std::int64_t now = 0;
  std::int64_t statusCost = 0;  // milliseconds that each status query takes
  // Every requested sleep is kept, including zero and negative ones, which leave now unchanged.
  std::vector<std::int64_t> sleeps;

  // The session and per-channel defaults every test starts from; tests change them with set()
  // before calling make().
  Bench() {
    set("", VEXA_ATTR_PRODUCT_CODE, codeOf("3620R (4CH)"));
    set("", VEXA_ATTR_INPUT_IMPEDANCE, 50);
    set("", VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE, 2.5e8);
    set("", VEXA_ATTR_HORZ_NUM_RECORDS, 1);
    set("", VEXA_ATTR_POLL_INTERVAL, 10);
    set("", VEXA_ATTR_ACTUAL_SAMPLE_RATE, 1e6);
    set("", VEXA_ATTR_ACTUAL_RECORD_LENGTH, 1000);
    for (const std::string& c : channels) {
      set(c, VEXA_ATTR_INPUT_IMPEDANCE, 50);
      set(c, VEXA_ATTR_PROBE_ATTENUATION, 1);
      set(c, VEXA_ATTR_VERTICAL_COUPLING, 1);
      set(c, VEXA_ATTR_CHANNEL_ENABLED, 1);
    }
  }
  // A null channel maps to "", the session entry; channel "DevA/0" with id 5 gives "DevA/0|5".
  static std::string key(const char* channel, ViAttr id) {
    return std::string(channel ? channel : "") + "|" + std::to_string(id);
  }
  void set(const std::string& channel, ViAttr id, double value) {
    attributes[key(channel.c_str(), id)] = value;
  }
  // Lookup uses the channel's own value first, then the session's, then 0; a value set on "" is
  // therefore the default for every channel.
  double get(const char* channel, ViAttr id) const {
    auto it = attributes.find(key(channel, id));
    if (it == attributes.end()) it = attributes.find(key("", id));
    return it == attributes.end() ? 0 : it->second;
  }
  // Looks up the function name alone and answers 0 when no status is scripted for it.
  ViStatus answer(const std::string& function) const {
    auto it = answers.find(function);
    return it == answers.end() ? 0 : it->second;
  }
  // Logs "function arg arg ..." and answers the function's status.
  template <class... A>
  ViStatus call(const std::string& function, const A&... args) {
    // Each argument is streamed after a space with default formatting, so 2.5e8 prints as
    // "2.5e+08". A null channel passed through text() shows as "(null)", and an empty channel
    // leaves two spaces.
    std::ostringstream line;
    line << function;
    ((line << ' ' << args), ...);
    log.push_back(line.str());
    // A status for the exact line is checked before the one for the function name, so a test can
    // fail a single call with particular arguments.
    auto it = answers.find(log.back());
    return it != answers.end() ? it->second : answer(function);
  }
  // The lines of the log that start with prefix.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : log) {
      // A prefix longer than the line compares unequal, so that line is skipped.
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    }
    return out;
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : log) {
      if (l == line) return true;
    }
    return false;
  }
};

// A single process-wide pointer. The capture-less binding functions can only reach the bench
// through it. AutoSetupTest sets it in its constructor and clears it in its destructor, so only
// one bench is in use at a time.
inline Bench*& current() {
  static Bench* bench = nullptr;
  return bench;
}
// Dereferences without a check; a binding called while no bench is current would dereference null.
inline Bench& b() { return *current(); }

// Null strings log as "(null)", which is how tests tell a null channel from an empty one.
inline const char* text(const char* s) { return s ? s : "(null)"; }

// Time moves only when auto-setup sleeps, or when a status query carries a cost, so waits run
// instantly but can still be measured.
class FakeClock final : public vexaautosetup::Clock {
 public:
  std::int64_t milliseconds() const override { return b().now; }
  void sleep(std::int64_t ms) const override {
    b().sleeps.push_back(ms);
    // A sleep of zero or less is recorded, but the clock does not move.
    if (ms > 0) b().now += ms;
  }
};

// Looks the name up in the library's function-name table and overwrites the pointer at the same
// index. An unknown name fails the test without stopping it.
template <class F>
void bind(vexa_wrapper::VexaLibrary& lib, const char* name, F fn) {
  for (std::size_t i = 0; i < vexa_wrapper::kFunctionCount; ++i) {
    if (std::strcmp(vexa_wrapper::kFunctionNames[i], name) == 0) {
      lib.pointers()[i] = reinterpret_cast<void*>(fn);
      return;
    }
  }
  ADD_FAILURE() << "no binding " << name;
}

template <class F>
void bind(ivi_wrapper::IVILibrary& lib, const char* name, F fn) {
  for (std::size_t i = 0; i < ivi_wrapper::kFunctionCount; ++i) {
    if (std::strcmp(ivi_wrapper::kFunctionNames[i], name) == 0) {
      lib.pointers()[i] = reinterpret_cast<void*>(fn);
      return;
    }
  }
  ADD_FAILURE() << "no binding " << name;
}

// The two bindings over the current bench.
struct Bindings {
  // Both libraries are filled with the fakes below, so auto-setup calls them in place of the real
  // bindings.
  vexa_wrapper::VexaLibrary vexa;
  ivi_wrapper::IVILibrary ivi;
  FakeClock clock;

  Bindings() {
    // The unary + turns each capture-less lambda into a plain function pointer, which is what bind
    // stores.
    bind(
        vexa, "vexa_GetAttributeViInt32",
        +[](ViSession, ViConstString c, ViAttr id, ViInt32* v) -> ViStatus {
          *v = static_cast<ViInt32>(b().get(c, id));
          return b().call("GetAttributeViInt32", text(c), id);
        });
    bind(
        vexa, "vexa_GetAttributeViReal64",
        +[](ViSession, ViConstString c, ViAttr id, ViReal64* v) -> ViStatus {
          *v = b().get(c, id);
          return b().call("GetAttributeViReal64", text(c), id);
        });
    bind(
        vexa, "vexa_GetAttributeViBoolean",
        +[](ViSession, ViConstString c, ViAttr id, ViBoolean* v) -> ViStatus {
          *v = b().get(c, id) != 0 ? VI_TRUE : VI_FALSE;
          return b().call("GetAttributeViBoolean", text(c), id);
        });
    // The options are logged as a third argument, as in "GetAttributeWithOptionsViReal64 (null)
    // <id> 2".
    bind(
        vexa, "vexa_GetAttributeWithOptionsViReal64",
        +[](ViSession, ViConstString c, ViAttr id, ViInt32 options, ViReal64* v) -> ViStatus {
          *v = b().get(c, id);
          return b().call("GetAttributeWithOptionsViReal64", text(c), id, options);
        });
    bind(
        vexa, "vexa_SetAttributeViInt32",
        +[](ViSession, ViConstString c, ViAttr id, ViInt32 v) -> ViStatus {
          return b().call("SetAttributeViInt32", text(c), id, v);
        });
    bind(
        vexa, "vexa_SetAttributeViReal64",
        +[](ViSession, ViConstString c, ViAttr id, ViReal64 v) -> ViStatus {
          return b().call("SetAttributeViReal64", text(c), id, v);
        });
    bind(
        vexa, "vexa_SetAttributeViBoolean",
        +[](ViSession, ViConstString c, ViAttr id, ViBoolean v) -> ViStatus {
          return b().call("SetAttributeViBoolean", text(c), id, static_cast<int>(v));
        });
    bind(
        vexa, "vexa_SetAttributeViString",
        +[](ViSession, ViConstString c, ViAttr id, ViConstString v) -> ViStatus {
          return b().call("SetAttributeViString", text(c), id, text(v));
        });
    bind(
        vexa, "vexa_ResetAttribute", +[](ViSession, ViConstString c, ViAttr id) -> ViStatus {
          return b().call("ResetAttribute", text(c), id);
        });
    // Always answers not set by user, whatever attributes the bench holds.
    bind(
        vexa, "vexa_AttributeWasSetByUser",
        +[](ViSession, ViConstString c, ViAttr id, ViBoolean* v) -> ViStatus {
          *v = VI_FALSE;
          return b().call("AttributeWasSetByUser", text(c), id);
        });
    bind(
        vexa, "vexa_GetChannelName",
        +[](ViSession, ViInt32 index, ViInt32 size, ViChar name[]) -> ViStatus {
          // The index is 1-based, and at() throws for one outside the three channels. The call is
          // never logged.
          const std::string& n = b().channels.at(static_cast<std::size_t>(index - 1));
          const ViInt32 needed = static_cast<ViInt32>(n.size() + 1);
          // A size of 0 or less asks for the needed length: 7 for "DevA/0", its 6 characters plus
          // the terminator.
          if (size <= 0) return needed;
          std::strncpy(name, n.c_str(), static_cast<std::size_t>(size));
          name[size - 1] = '\0';
          return 0;
        });
    bind(
        vexa, "vexa_LockSession",
        +[](ViSession, ViBoolean*) -> ViStatus { return b().call("LockSession"); });
    bind(
        vexa, "vexa_UnlockSession",
        +[](ViSession, ViBoolean*) -> ViStatus { return b().call("UnlockSession"); });
    bind(
        vexa, "vexa_Abort", +[](ViSession) -> ViStatus { return b().call("Abort"); });
    // While completing is 0 or more, each initiate uses up one completion. With completing set to
    // 2, the first two acquisitions complete and every later one does not. With -1, complete keeps
    // whatever value the test gave it.
    bind(
        vexa, "vexa_InitiateAcquisition", +[](ViSession) -> ViStatus {
          if (b().completing >= 0) {
            b().complete = b().completing > 0;
            if (b().completing > 0) --b().completing;
          }
          return b().call("InitiateAcquisition");
        });
    // Not logged, so polling does not fill the log. Each query adds statusCost to now, so a poll
    // loop that never sleeps still reaches its timeout.
    bind(
        vexa, "vexa_AcquisitionStatus", +[](ViSession, ViInt32* status) -> ViStatus {
          *status = b().complete ? 1 : 0;
          b().now += b().statusCost;
          return b().answer("AcquisitionStatus");
        });
    bind(
        vexa, "vexa_ConfigureAcquisition", +[](ViSession, ViInt32 type) -> ViStatus {
          return b().call("ConfigureAcquisition", type);
        });
    bind(
        vexa, "vexa_ConfigureClock",
        +[](ViSession, ViConstString a, ViConstString c, ViConstString d, ViBoolean m) -> ViStatus {
          return b().call("ConfigureClock", text(a), text(c), text(d), static_cast<int>(m));
        });
    bind(
        vexa, "vexa_ConfigureVertical",
        +[](ViSession, ViConstString c, ViReal64 range, ViReal64 offset, ViInt32 coupling,
            ViReal64 attenuation, ViBoolean enabled) -> ViStatus {
          return b().call("ConfigureVertical", text(c), range, offset, coupling, attenuation,
                          static_cast<int>(enabled));
        });
    // The configured rate and points are stored as the minimum-rate and minimum-points attributes,
    // so the later reads made by the waits see them.
    bind(
        vexa, "vexa_ConfigureHorizontalTiming",
        +[](ViSession, ViReal64 rate, ViInt32 points, ViReal64 position, ViInt32 records,
            ViBoolean enforce) -> ViStatus {
          b().set("", VEXA_ATTR_MIN_SAMPLE_RATE, rate);
          b().set("", VEXA_ATTR_HORZ_MIN_NUM_PTS, points);
          return b().call("ConfigureHorizontalTiming", rate, points, position, records,
                          static_cast<int>(enforce));
        });
    bind(
        vexa, "vexa_ConfigureTriggerEdge",
        +[](ViSession, ViConstString source, ViReal64 level, ViInt32 slope, ViInt32 coupling,
            ViReal64 holdoff, ViReal64 delay) -> ViStatus {
          return b().call("ConfigureTriggerEdge", text(source), level, slope, coupling, holdoff,
                          delay);
        });
    bind(
        vexa, "vexa_ConfigureTriggerImmediate",
        +[](ViSession) -> ViStatus { return b().call("ConfigureTriggerImmediate"); });
    // Completes the acquisition only when triggerCompletes is set; otherwise the acquisition stays
    // as it was.
    bind(
        vexa, "vexa_SendSoftwareTriggerEdge", +[](ViSession, ViInt32 which) -> ViStatus {
          if (b().triggerCompletes) b().complete = true;
          return b().call("SendSoftwareTriggerEdge", which);
        });
    // Measurement 7 reads the low value, 6 the high, 1008 the frequency, and any other id the
    // amplitude. The Signal is copied, and the status is answered only after the result is
    // written.
    bind(
        vexa, "vexa_FetchMeasurement",
        +[](ViSession, ViConstString c, ViReal64, ViInt32 measurement,
            ViReal64 result[]) -> ViStatus {
          const Signal s = b().signals[text(c)];
          result[0] = measurement == 7      ? s.low
                      : measurement == 6    ? s.high
                      : measurement == 1008 ? s.frequency
                                            : s.amplitude;
          return b().call("FetchMeasurement", text(c), measurement);
        });
    bind(
        vexa, "vexa_ClearWaveformProcessing", +[](ViSession, ViConstString c) -> ViStatus {
          return b().call("ClearWaveformProcessing", text(c));
        });
    bind(
        vexa, "vexa_ClearWaveformMeasurementStats",
        +[](ViSession, ViConstString c, ViInt32 which) -> ViStatus {
          return b().call("ClearWaveformMeasurementStats", text(c), which);
        });

    // Only the primary code is kept; tests compare recorded with the codes they expect.
    bind(
        ivi, "Ivi_SetErrorInfo",
        +[](ViSession, ViBoolean, ViStatus code, ViStatus, ViConstString) -> ViStatus {
          b().recorded.push_back(code);
          return 0;
        });
    bind(
        ivi, "Ivi_ClearErrorInfo", +[](ViSession) -> ViStatus {
          ++b().cleared;
          return 0;
        });
    // Logged under its Ivi_ prefix, so tests can tell it from libvexa's "UnlockSession".
    bind(
        ivi, "Ivi_UnlockSession", +[](ViSession, ViBoolean*) -> ViStatus {
          b().log.push_back("Ivi_UnlockSession");
          return 0;
        });
    // The range-table reads are the engine's own functions, so the coercion of values to a model's
    // table is real.
    bind(ivi, "Ivi_GetRangeTableNumEntries", &::Ivi_GetRangeTableNumEntries);
    bind(ivi, "Ivi_GetViReal64EntryFromIndex", &::Ivi_GetViReal64EntryFromIndex);
    bind(ivi, "Ivi_GetViReal64EntryFromValue", &::Ivi_GetViReal64EntryFromValue);
    bind(ivi, "Ivi_GetViInt32EntryFromIndex", &::Ivi_GetViInt32EntryFromIndex);
    bind(ivi, "Ivi_GetViInt32EntryFromValue", &::Ivi_GetViInt32EntryFromValue);
  }
};

// A bench, its bindings and an auto-setup over them.
class AutoSetupTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the pointer refers to a constructed bench.
  // Tests reset the bench with bench = bench::Bench(), which keeps the same object, so current()
  // stays valid.
  AutoSetupTest() { current() = &bench; }
  ~AutoSetupTest() override { current() = nullptr; }
  // Session 1234, with one channel for each name on the bench (three by default).
  vexaautosetup::AutoSetup make() {
    return vexaautosetup::AutoSetup(1234, static_cast<ViInt32>(bench.channels.size()),
                                    bindings.vexa, bindings.ivi, bindings.clock);
  }
  Bench bench;
  Bindings bindings;
};

}  // namespace bench
