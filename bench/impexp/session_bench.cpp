// A whole configuration export and import of a multi-instrument session through libvexa's public
// interface, beside the same session's child round trips alone. The session is four simulated
// digitizers of eight channels each, every exportable attribute set by the user (each read and
// written back). Two yardsticks, with no document:
//  - the session's round trips: the calls an export or import makes on the session, made one by
//    one through the public interface (export: for every exportable entry, whether the user set
//    it, and when so its value with options 1, a text as its size and then the text; import: the
//    reset of every attribute, then each element's value written);
//  - the calls on the children alone: the children's calls that one export or import made, as
//    the digitizer's log recorded them, made again directly on the child handles one after the
//    other (what the instruments cost, without the session's dispatch).
// Target: the whole export or import at most 1.2 x the session's round trips, compared in real
// time (the reset runs on one thread per instrument), the best of the runs. The second ratio
// shows what the session's dispatch adds on top of the instruments.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "bench_support.h"
#include "device_standin.h"
#include "rapidjson/document.h"
#include "vexa.h"

namespace {

constexpr const char* kResource = "DevA,DevB,DevC,DevD";
constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr ViInt32 kChannelsPerInstrument = 8;

enum class Type { Int32, Real64, String, Boolean };

struct Entry {
  ViAttr id;
  Type type;
  std::string channel;  // "" for a session-wide attribute
};

// One element of the exported document, as an import writes it.
struct Element {
  Entry entry;
  ViInt32 int32 = 0;
  ViReal64 real64 = 0;
  std::string text;
  ViBoolean boolean = VI_FALSE;
};

// The simulated digitizer, the copy libvexa loads.
void* digitizer() {
  static void* const library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  if (library == nullptr) throw std::runtime_error(dlerror());
  return library;
}

template <class F>
F control(const char* name) {
  void* p = dlsym(digitizer(), (std::string("vexaDMF_standin_") + name).c_str());
  if (p == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return reinterpret_cast<F>(p);
}

// The exportable table's rows: id, value type and scope.
std::vector<std::pair<Entry, bool> > exportableRows() {
  std::ifstream in(VEXA_EXPORTABLE_TABLE);
  if (!in) throw std::runtime_error("cannot read " VEXA_EXPORTABLE_TABLE);
  std::vector<std::pair<Entry, bool> > rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@table", 0) == 0) {
      inTable = line.find("exportable") != std::string::npos;
      continue;
    }
    if (!inTable || line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string id, name, type, scope;
    std::getline(fields, id, '|');
    std::getline(fields, name, '|');
    fields >> type;
    fields.ignore(3, '|');
    fields >> scope;
    const std::map<std::string, Type> types = {{"ViInt32", Type::Int32},
                                               {"ViReal64", Type::Real64},
                                               {"ViString", Type::String},
                                               {"ViBoolean", Type::Boolean}};
    rows.push_back(
        {Entry{static_cast<ViAttr>(std::stoul(id)), types.at(type), ""}, scope == "channel"});
  }
  return rows;
}

// One call that an export or import made on a child, as the digitizer's log recorded it, to be
// made again on that child directly.
struct ChildCall {
  enum Kind {
    WasSetByUser,
    GetInt32,
    GetReal64,
    GetString,
    GetBoolean,
    SetInt32,
    SetReal64,
    SetString,
    SetBoolean,
    ResetAll,
    Other
  };
  Kind kind = Other;
  bool withOptions = false;
  ViSession vi = 0;
  std::string channel;
  ViAttr id = 0;
  ViInt32 options = 0;
  std::string text;
  ViInt32 int32 = 0;
  ViReal64 real64 = 0;
};

ChildCall childCall(const DigitizerCall& logged) {
  static const std::map<std::string, ChildCall::Kind> kinds = {
      {"AttributeWasSetByUser", ChildCall::WasSetByUser},
      {"GetAttributeViInt32", ChildCall::GetInt32},
      {"GetAttributeViReal64", ChildCall::GetReal64},
      {"GetAttributeViString", ChildCall::GetString},
      {"GetAttributeViBoolean", ChildCall::GetBoolean},
      {"SetAttributeViInt32", ChildCall::SetInt32},
      {"SetAttributeViReal64", ChildCall::SetReal64},
      {"SetAttributeViString", ChildCall::SetString},
      {"SetAttributeViBoolean", ChildCall::SetBoolean},
      {"ResetAllAttributes", ChildCall::ResetAll}};
  ChildCall call;
  std::string function = logged.function;
  const std::string withOptions = "GetAttributeWithOptions";
  if (function.rfind(withOptions, 0) == 0) {
    call.withOptions = true;
    function = "GetAttribute" + function.substr(withOptions.size());
  }
  const auto it = kinds.find(function);
  if (it != kinds.end()) call.kind = it->second;
  call.vi = logged.vi;
  call.channel = logged.channel;
  call.id = logged.attributeId;
  call.text = logged.value;
  if (call.withOptions) call.options = static_cast<ViInt32>(std::stol(logged.options));
  if (call.kind == ChildCall::SetInt32 || call.kind == ChildCall::SetBoolean)
    call.int32 = static_cast<ViInt32>(std::stol(logged.value));
  if (call.kind == ChildCall::SetReal64) call.real64 = std::strtod(logged.value.c_str(), nullptr);
  return call;
}

void make(const ChildCall& call) {
  const char* channel = call.channel.c_str();
  ViInt32 int32 = 0;
  ViReal64 real64 = 0;
  ViBoolean boolean = VI_FALSE;
  ViChar text[1024];
  switch (call.kind) {
    case ChildCall::WasSetByUser:
      vexa_AttributeWasSetByUser(call.vi, channel, call.id, &boolean);
      break;
    case ChildCall::GetInt32:
      call.withOptions
          ? vexa_GetAttributeWithOptionsViInt32(call.vi, channel, call.id, call.options, &int32)
          : vexa_GetAttributeViInt32(call.vi, channel, call.id, &int32);
      break;
    case ChildCall::GetReal64:
      call.withOptions
          ? vexa_GetAttributeWithOptionsViReal64(call.vi, channel, call.id, call.options, &real64)
          : vexa_GetAttributeViReal64(call.vi, channel, call.id, &real64);
      break;
    case ChildCall::GetString:
      call.withOptions ? vexa_GetAttributeWithOptionsViString(call.vi, channel, call.id,
                                                              call.options, sizeof text, text)
                       : vexa_GetAttributeViString(call.vi, channel, call.id, sizeof text, text);
      break;
    case ChildCall::GetBoolean:
      call.withOptions
          ? vexa_GetAttributeWithOptionsViBoolean(call.vi, channel, call.id, call.options, &boolean)
          : vexa_GetAttributeViBoolean(call.vi, channel, call.id, &boolean);
      break;
    case ChildCall::SetInt32:
      vexa_SetAttributeViInt32(call.vi, channel, call.id, call.int32);
      break;
    case ChildCall::SetReal64:
      vexa_SetAttributeViReal64(call.vi, channel, call.id, call.real64);
      break;
    case ChildCall::SetString:
      vexa_SetAttributeViString(call.vi, channel, call.id, call.text.c_str());
      break;
    case ChildCall::SetBoolean:
      vexa_SetAttributeViBoolean(call.vi, channel, call.id, static_cast<ViBoolean>(call.int32));
      break;
    case ChildCall::ResetAll: vexa_ResetAllAttributes(call.vi); break;
    case ChildCall::Other: break;
  }
}

class Fixture {
 public:
  Fixture() {
    control<vexa_device_reset_fn>("reset")();
    control<vexa_device_setResourceChannelCount_fn>("setResourceChannelCount")(
        nullptr, kChannelsPerInstrument);
    if (vexa_InitWithOptions(kResource, VI_FALSE, VI_FALSE, kOptions, &vi) != VI_SUCCESS)
      throw std::runtime_error("the session does not open");
    std::vector<std::string> channels;
    for (ViInt32 i = 1;; ++i) {
      ViChar name[64] = {};
      if (vexa_GetChannelName(vi, i, sizeof name, name) != VI_SUCCESS) break;
      channels.push_back(name);
    }
    for (const auto& row : exportableRows()) {
      if (!row.second) {
        setBack(row.first);
        continue;
      }
      for (const std::string& channel : channels) {
        Entry entry = row.first;
        entry.channel = channel;
        setBack(entry);
      }
    }
    const ViInt32 size = vexa_ExportAttributeConfigurationBuffer(vi, 0, nullptr);
    if (size <= 0) throw std::runtime_error("the export fails: " + error());
    std::vector<ViInt8> buffer(static_cast<std::size_t>(size));
    vexa_ExportAttributeConfigurationBuffer(vi, size, buffer.data());
    document.assign(reinterpret_cast<const char*>(buffer.data()));
    readElements();
    resetLog();
    exportCalls = record([this, size, &buffer] {
      vexa_ExportAttributeConfigurationBuffer(vi, size, buffer.data());
    });
    importCalls = record([this] {
      vexa_ImportAttributeConfigurationBuffer(vi, static_cast<ViInt32>(document.size()),
                                              reinterpret_cast<ViInt8*>(&document[0]));
    });
  }
  ~Fixture() { vexa_close(vi); }

  // The stand-in's call log would grow without end.
  static void resetLog() { control<vexa_device_reset_fn>("reset")(); }

  std::string error() const {
    ViStatus code = 0;
    std::vector<ViChar> text(4096);
    vexa_GetError(vi, &code, static_cast<ViInt32>(text.size()), text.data());
    return std::to_string(code) + " " + text.data();
  }

  ViSession vi = VI_NULL;
  std::vector<Entry> entries;  // what the session can export, in table order
  std::string document;
  std::vector<Element> elements;
  // The calls on the children that one export and one import make.
  std::vector<ChildCall> exportCalls;
  std::vector<ChildCall> importCalls;
  // Functions in those calls that are not made again, with their counts.
  std::map<std::string, int> notMade;

 private:
  // The digitizer records calls only while asked to: here, while run runs.
  template <class Run>
  std::vector<ChildCall> record(Run run) {
    resetLog();
    control<vexa_device_setRecording_fn>("setRecording")(1);
    run();
    control<vexa_device_setRecording_fn>("setRecording")(0);
    std::vector<ChildCall> calls;
    for (const DigitizerCall& logged : DigitizerLog(digitizer(), "vexaDMF_").calls()) {
      calls.push_back(childCall(logged));
      if (calls.back().kind == ChildCall::Other) ++notMade[logged.function];
    }
    resetLog();
    return calls;
  }

  // Reads the value and writes it back, so that the user has set it; an entry the session does
  // not answer is no exportable entry.
  void setBack(const Entry& entry) {
    ViBoolean set = VI_FALSE;
    if (vexa_AttributeWasSetByUser(vi, entry.channel.c_str(), entry.id, &set) < 0) {
      error();
      return;
    }
    entries.push_back(entry);
    const char* channel = entry.channel.c_str();
    ViStatus status = 0;
    switch (entry.type) {
      case Type::Int32: {
        ViInt32 value = 0;
        status = vexa_GetAttributeViInt32(vi, channel, entry.id, &value);
        if (status >= 0) status = vexa_SetAttributeViInt32(vi, channel, entry.id, value);
        break;
      }
      case Type::Real64: {
        ViReal64 value = 0;
        status = vexa_GetAttributeViReal64(vi, channel, entry.id, &value);
        if (status >= 0) status = vexa_SetAttributeViReal64(vi, channel, entry.id, value);
        break;
      }
      case Type::String: {
        ViChar value[1024] = {};
        status = vexa_GetAttributeViString(vi, channel, entry.id, sizeof value, value);
        if (status >= 0) status = vexa_SetAttributeViString(vi, channel, entry.id, value);
        break;
      }
      case Type::Boolean: {
        ViBoolean value = VI_FALSE;
        status = vexa_GetAttributeViBoolean(vi, channel, entry.id, &value);
        if (status >= 0) status = vexa_SetAttributeViBoolean(vi, channel, entry.id, value);
        break;
      }
    }
    if (status < 0) error();
  }

  void readElements() {
    std::map<ViAttr, Type> types;
    for (const Entry& entry : entries) types[entry.id] = entry.type;
    rapidjson::Document parsed;
    parsed.Parse(document.c_str());
    for (const auto& item : parsed["attributes"].GetArray()) {
      Element element;
      element.entry.id = item["id"].GetUint();
      element.entry.type = types.at(element.entry.id);
      element.entry.channel = item["channel"].GetString();
      const rapidjson::Value& value = item["value"];
      switch (element.entry.type) {
        case Type::Int32: element.int32 = value.GetInt(); break;
        case Type::Real64: element.real64 = value.GetDouble(); break;
        case Type::String: element.text = value.GetString(); break;
        case Type::Boolean: element.boolean = value.GetBool() ? VI_TRUE : VI_FALSE; break;
      }
      elements.push_back(element);
    }
  }
};

Fixture& fixture() {
  static Fixture* const f = new Fixture();
  return *f;
}

// Times work once per iteration until it returns false; the children's call log is emptied
// between iterations, untimed.
template <class Work>
void eachIteration(benchmark::State& state, Work&& work) {
  for (auto _ : state) {
    if (!work()) break;
    state.PauseTiming();
    Fixture::resetLog();
    state.ResumeTiming();
  }
}

// One export or import through buffer per iteration; a failure stops the benchmark with the
// session's error.
void bufferCall(benchmark::State& state, ViStatus (*call)(ViSession, ViInt32, ViInt8[]),
                std::vector<ViInt8> buffer) {
  Fixture& f = fixture();
  eachIteration(state, [&] {
    if (call(f.vi, static_cast<ViInt32>(buffer.size()), buffer.data()) == 0) return true;
    state.SkipWithError(f.error().c_str());
    return false;
  });
}

void Export(benchmark::State& state) {
  bufferCall(state, vexa_ExportAttributeConfigurationBuffer,
             std::vector<ViInt8>(fixture().document.size() + 64));
}
BENCHMARK(Export)->UseRealTime()->Unit(benchmark::kMillisecond);

void ExportRoundTrips(benchmark::State& state) {
  Fixture& f = fixture();
  eachIteration(state, [&] {
    for (const Entry& entry : f.entries) {
      const char* channel = entry.channel.c_str();
      ViBoolean set = VI_FALSE;
      vexa_AttributeWasSetByUser(f.vi, channel, entry.id, &set);
      if (set != VI_TRUE) continue;
      switch (entry.type) {
        case Type::Int32: {
          ViInt32 value = 0;
          vexa_GetAttributeWithOptionsViInt32(f.vi, channel, entry.id, 1, &value);
          break;
        }
        case Type::Real64: {
          ViReal64 value = 0;
          vexa_GetAttributeWithOptionsViReal64(f.vi, channel, entry.id, 1, &value);
          break;
        }
        case Type::String: {
          const ViInt32 size =
              vexa_GetAttributeWithOptionsViString(f.vi, channel, entry.id, 1, 0, nullptr);
          if (size > 0) {
            std::vector<ViChar> value(static_cast<std::size_t>(size));
            vexa_GetAttributeWithOptionsViString(f.vi, channel, entry.id, 1, size, value.data());
          }
          break;
        }
        case Type::Boolean: {
          ViBoolean value = VI_FALSE;
          vexa_GetAttributeWithOptionsViBoolean(f.vi, channel, entry.id, 1, &value);
          break;
        }
      }
    }
    return true;
  });
}
BENCHMARK(ExportRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);

void Import(benchmark::State& state) {
  const std::string& document = fixture().document;
  bufferCall(state, vexa_ImportAttributeConfigurationBuffer,
             std::vector<ViInt8>(document.begin(), document.end()));
}
BENCHMARK(Import)->UseRealTime()->Unit(benchmark::kMillisecond);

void ImportRoundTrips(benchmark::State& state) {
  Fixture& f = fixture();
  eachIteration(state, [&] {
    vexa_ResetAllAttributes(f.vi);
    for (const Element& element : f.elements) {
      const char* channel = element.entry.channel.c_str();
      const ViAttr id = element.entry.id;
      switch (element.entry.type) {
        case Type::Int32: vexa_SetAttributeViInt32(f.vi, channel, id, element.int32); break;
        case Type::Real64: vexa_SetAttributeViReal64(f.vi, channel, id, element.real64); break;
        case Type::String:
          vexa_SetAttributeViString(f.vi, channel, id, element.text.c_str());
          break;
        case Type::Boolean: vexa_SetAttributeViBoolean(f.vi, channel, id, element.boolean); break;
      }
    }
    return true;
  });
}
BENCHMARK(ImportRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);

// The children's calls of one export or import, made again directly on the child handles, one
// after the other.
void childCalls(benchmark::State& state, const std::vector<ChildCall>& calls) {
  eachIteration(state, [&calls] {
    for (const ChildCall& call : calls) make(call);
    return true;
  });
}
void ExportChildCalls(benchmark::State& state) { childCalls(state, fixture().exportCalls); }
BENCHMARK(ExportChildCalls)->UseRealTime()->Unit(benchmark::kMillisecond);
void ImportChildCalls(benchmark::State& state) { childCalls(state, fixture().importCalls); }
BENCHMARK(ImportChildCalls)->UseRealTime()->Unit(benchmark::kMillisecond);

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    Fixture& f = fixture();
    std::printf(
        "4 x %d channels: %zu exportable entries, a document of %zu elements and %zu bytes\n",
        kChannelsPerInstrument, f.entries.size(), f.elements.size(), f.document.size());
    std::printf("calls on the children: %zu per export, %zu per import\n", f.exportCalls.size(),
                f.importCalls.size());
    for (const auto& other : f.notMade)
      std::printf("  not made again: %s (%d)\n", other.first.c_str(), other.second);
    constexpr const char* kTarget = " (target: at most 1.20)";
    ratio("export", "the session's round trips", "Export/real_time", "ExportRoundTrips/real_time",
          kTarget);
    ratio("import", "the session's round trips", "Import/real_time", "ImportRoundTrips/real_time",
          kTarget);
    // What the session's dispatch adds on top of the instruments: shown, with no target.
    ratio("export", "its calls on the children alone", "Export/real_time",
          "ExportChildCalls/real_time", "");
    ratio("import", "its calls on the children alone", "Import/real_time",
          "ImportChildCalls/real_time", "");
  }

 private:
  void ratio(const char* what, const char* against, const char* whole, const char* yardstick,
             const char* target) {
    const double* a = realTime(whole);
    const double* b = realTime(yardstick);
    if (a == nullptr || b == nullptr) return;
    std::printf("whole %s against %s: %.2f ms / %.2f ms = %.2f x%s; the rest %.2f ms\n", what,
                against, *a, *b, *a / *b, target, *a - *b);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchsupport::runOnLoaderPath(argv, "VEXA_IMPEXP_BENCH_PATH", VEXA_BENCH_LIBRARY_PATH,
                                VEXA_BENCH_DEVICES);
  RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter, [] { fixture(); });
}
