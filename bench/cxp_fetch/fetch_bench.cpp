// A fetch of four instruments, one channel each, 1 M ViReal64 samples per instrument (32 MB in
// all), beside its natural limit in the same run: memcpy of the same 32 MB. Also the bare in-place
// transposition of those 32 MB (4 channels x 4 records of 250 000 samples), and the fetch as one
// record of 1 M samples per instrument, which needs no reorder.
//
// VexaFetchSim4 is the fetch as an application makes it: vexa_Fetch on the session
// "DevA,DevB,DevC,DevD" opened through libvexa's public interface, with the channel expansion
// plug-in and the simulated digitizer loaded by libvexa (tracing off). The digitizer fills by
// repeating one precomputed period, so that a child's fill costs about a copy.
//
// DispatchFetchInProcess splits that figure: the session's own read (dispatchFetch: channel list,
// slicing queries, one thread per instrument, reorder, status merge) called directly, over children
// that fill their slices the way the digitizer does; the export frames and libvexa's forwarding are
// not part of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cxp/dispatch/DiscreteChannelDispatchTargetSelector.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "foundation/Exception.h"
#include "source/vexaCXP/fetch/dispatchFetch.h"
#include "source/vexaCXP/fetch/reorder.h"
#include "vexa.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"

namespace {

constexpr int kChildren = 4;
constexpr int kSamplesPerChild = 1000000;
constexpr std::size_t kBytes = sizeof(double) * kChildren * kSamplesPerChild;
constexpr int kPeriod = 100;

// Children that fill like the simulated digitizer: one period, repeated.
class FillingLibrary {
 public:
  explicit FillingLibrary(int records) : records_(records) {
    for (int k = 0; k < kPeriod; ++k) period_[k] = std::sin(2.0 * M_PI * k / kPeriod);
  }
  ViStatus vexa_ActualNumWfms(ViSession /*vi*/, ViConstString /*channel*/, ViInt32* count) const {
    *count = records_;
    return 0;
  }
  ViStatus vexa_Fetch(ViSession /*vi*/, ViConstString /*channel*/, ViReal64 /*timeout*/,
                      ViInt32 samples, ViReal64* waveform, vexa_wfmInfo* info) const {
    for (int r = 0; r < records_; ++r) {
      ViReal64* block = waveform + static_cast<std::ptrdiff_t>(r) * samples;
      int s = 0;
      for (; s + kPeriod <= samples; s += kPeriod) std::memcpy(block + s, period_, sizeof(period_));
      std::memcpy(block + s, period_, sizeof(double) * static_cast<std::size_t>(samples - s));
      info[r] = vexa_wfmInfo{};
      info[r].actualSamples = samples;
    }
    return 0;
  }

 private:
  int records_;
  double period_[kPeriod] = {};
};

class QuietHandler : public cxp::StatusesHandlerInterface {
 public:
  void handleErrorsAndWarnings(cxp::StatusIterator first, cxp::StatusIterator last,
                               cxp::TargetIterator, cxp::TargetIterator, bool) override {
    for (; first != last; ++first) check(*first);
  }
  void handleErrors(cxp::StatusIterator first, cxp::StatusIterator last, cxp::TargetIterator,
                    cxp::TargetIterator, bool) override {
    for (; first != last; ++first) check(*first);
  }
  void handleErrorsAndWarnings(std::int32_t status, ViSession, bool) override { check(status); }
  void handleErrors(std::int32_t status, ViSession, bool) override { check(status); }
  void handleErrorsAndWarnings(std::int32_t status, cxp::ViIterator, cxp::ViIterator,
                               bool) override {
    check(status);
  }
  void handleErrors(std::int32_t status, cxp::ViIterator, cxp::ViIterator, bool) override {
    check(status);
  }

 private:
  static void check(std::int32_t status) {
    if (status < 0) zuerr::throwError(status, ZUERR_SOURCE_LOCATION("bench/handler", 1, status));
  }
};

struct FixedShape {
  std::int32_t records;
  std::int32_t getFetchRecordCount() const { return records; }
  static std::int32_t getFetchInterleaveFactor(std::int32_t /*dataType*/) { return 1; }
};

// sim4: DevA, DevB, DevC and DevD with numbered channels.
class Sim4 {
 public:
  Sim4() {
    for (int i = 0; i < kChildren; ++i) {
      tables_.push_back(std::make_unique<zuslid::RepCapInfo>(names_.c_str(), status_));
      instruments_.push_back({devices_[i], tables_.back().get()});
      children_.push_back({static_cast<ViSession>(i + 1), devices_[i], "", ""});
    }
    resolver_ = std::make_unique<cxp::FullyQualifiedChannelResolver>(
        instruments_.data(), instruments_.data() + instruments_.size());
    selector_ = std::make_unique<cxp::DiscreteChannelDispatchTargetSelector<cxp::ChildIterator> >(
        *resolver_);
  }
  template <class Library>
  vexacxp::FetchCollaborators<Library, QuietHandler> with(const Library& library) {
    return {library, children_.cbegin(), children_.cend(), *resolver_, *selector_, handler_};
  }

 private:
  const char* const devices_[kChildren] = {"DevA", "DevB", "DevC", "DevD"};
  const std::string names_ = channeltables::instrumentNames();
  zuerr::Status status_;
  std::vector<std::unique_ptr<zuslid::RepCapInfo> > tables_;
  std::vector<zuslid::FullyQualifiedChannelParser::InstrumentTable> instruments_;
  std::vector<cxp::ChildSessionInfo> children_;
  std::unique_ptr<cxp::FullyQualifiedChannelResolver> resolver_;
  std::unique_ptr<cxp::DiscreteChannelDispatchTargetSelector<cxp::ChildIterator> > selector_;
  QuietHandler handler_;
};

std::vector<double> touched(std::size_t count) { return std::vector<double>(count, 1.0); }

void Memcpy32MB(benchmark::State& state) {
  std::vector<double> from = touched(kBytes / sizeof(double));
  std::vector<double> to = touched(kBytes / sizeof(double));
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(Memcpy32MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void Transpose32MB(benchmark::State& state) {
  const int records = 4;
  std::vector<double> waveform = touched(kBytes / sizeof(double));
  std::vector<vexa_wfmInfo> info(kChildren * records);
  FixedShape shape{records};
  for (auto _ : state) {
    vexacxp::reorderWaveforms(shape, kChildren, kSamplesPerChild / records, waveform.data(),
                              info.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(Transpose32MB)->UseRealTime()->Unit(benchmark::kMillisecond);

// Fetch of "DevA/0,DevB/0,DevC/0,DevD/0" with range(0) records per instrument, in process.
void DispatchFetchInProcess(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  const int samples = kSamplesPerChild / records;
  Sim4 sim4;
  const FillingLibrary library(records);
  FixedShape shape{records};
  std::vector<double> waveform = touched(kBytes / sizeof(double));
  std::vector<vexa_wfmInfo> info(kChildren * records);
  for (auto _ : state) {
    vexacxp::dispatchFetch(shape, sim4.with(library), std::mem_fn(&FillingLibrary::vexa_Fetch),
                           "DevA/0,DevB/0,DevC/0,DevD/0", 8, samples, waveform.data(), "waveform",
                           info.data(), 5.0, samples);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(DispatchFetchInProcess)->Arg(4)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// sim4 through the public interface, opened once before the first run and left to the process's
// end.
ViSession sim4Session() {
  static const ViSession vi = [] {
    ViSession opened = VI_NULL;
    const ViStatus status = vexa_InitWithOptions("DevA,DevB,DevC,DevD", VI_FALSE, VI_FALSE,
                                                 "Simulate=1,DriverSetup=Model:3470", &opened);
    if (status != 0) {
      std::fprintf(stderr, "cannot open sim4: 0x%08X\n", static_cast<unsigned>(status));
      std::exit(1);
    }
    return opened;
  }();
  return vi;
}

// vexa_Fetch of "DevA/0,DevB/0,DevC/0,DevD/0" with range(0) records per instrument.
void VexaFetchSim4(benchmark::State& state) {
  const auto records = static_cast<ViInt32>(state.range(0));
  const ViInt32 samples = kSamplesPerChild / records;
  const ViSession vi = sim4Session();
  if (vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_MIN_NUM_PTS, samples) != 0 ||
      vexa_SetAttributeViInt32(vi, "", VEXA_ATTR_HORZ_NUM_RECORDS, records) != 0 ||
      vexa_InitiateAcquisition(vi) != 0) {
    state.SkipWithError("cannot configure sim4");
    return;
  }
  std::vector<double> waveform = touched(kBytes / sizeof(double));
  std::vector<vexa_wfmInfo> info(static_cast<std::size_t>(kChildren * records));
  for (auto _ : state) {
    if (vexa_Fetch(vi, "DevA/0,DevB/0,DevC/0,DevD/0", 5.0, samples, waveform.data(), info.data()) !=
        0) {
      state.SkipWithError("vexa_Fetch failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(VexaFetchSim4)->Arg(4)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints the fetches and the transposition against memcpy from the runs of the same process.
class BandwidthReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double* copy = find("Memcpy32MB/real_time");
    if (!copy) return;
    const std::pair<const char*, const char*> figures[] = {
        {"VexaFetchSim4/4/real_time", "vexa_Fetch + reorder, 4 records x 250 000 samples"},
        {"VexaFetchSim4/1/real_time", "vexa_Fetch, 1 record x 1 M samples (no reorder)"},
        {"DispatchFetchInProcess/4/real_time", "in-process fetch + reorder, 4 x 250 000"},
        {"DispatchFetchInProcess/1/real_time", "in-process fetch, 1 x 1 M (no reorder)"},
        {"Transpose32MB/real_time", "bare transposition, 4 x 4 blocks"}};
    for (const auto& figure : figures) {
      if (const double* time = find(figure.first))
        std::printf("%s: %.2f x the memcpy bandwidth%s\n", figure.second, *copy / *time,
                    std::strncmp(figure.first, "VexaFetchSim4/4", 15) == 0
                        ? " (target: at least 0.5)"
                        : "");
    }
    // Times in milliseconds, the unit of every benchmark here. The split of the fetch with its
    // reorder: the children's fills with the frames and threads (the one-record fetch), the
    // transposition, and what remains (spans, reorder bookkeeping, cache misses of the second
    // pass).
    const double* whole = find("VexaFetchSim4/4/real_time");
    const double* fills = find("VexaFetchSim4/1/real_time");
    const double* transpose = find("Transpose32MB/real_time");
    if (whole && fills && transpose)
      std::printf(
          "split of vexa_Fetch + reorder (%.2f ms): fills, frames and threads %.2f ms, "
          "transposition %.2f ms, the rest %.2f ms\n",
          *whole, *fills, *transpose, *whole - *fills - *transpose);
  }

 private:
  const double* find(const std::string& name) const { return realTime(name); }
};

}  // namespace

int main(int argc, char** argv) {
  benchsupport::runOnLoaderPath(argv, "VEXA_FETCH_BENCH_PATH_SET", VEXA_BENCH_LIBRARY_PATH,
                                VEXA_BENCH_DEVICES);
  BandwidthReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}
