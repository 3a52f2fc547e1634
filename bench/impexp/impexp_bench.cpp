// The document work of a configuration export and import beside RapidJSON alone on a document of
// the same size. The session is four instruments of eight channels each, held in memory with every
// exportable attribute set, so that the session's side costs next to nothing and what is measured
// is the library's own work: a fresh importer/exporter per call (schema composition included),
// the copy into and out of the container, rendering, parsing, validation, header checks and
// retargeting. The yardsticks write the same elements with RapidJSON's pretty writer and parse the
// same text without validation. Target: each at most 3 x its yardstick, compared in CPU time
// (the best of the runs), which other processes on the machine disturb less than real time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "impexp/importexport/ImporterExporter.h"
#include "rapidjson/document.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"

namespace {

impexp_test::MemorySession& session() {
  static impexp_test::MemorySession* const s = [] {
    auto* created = new impexp_test::MemorySession({"Dev1", "Dev2", "Dev3", "Dev4"}, 8);
    created->setAll();
    created->logWrites = false;
    return created;
  }();
  return *s;
}

std::unique_ptr<impexp::ImporterExporter> importerExporter() {
  impexp_test::MemorySession& s = session();
  auto result = std::make_unique<impexp::ImporterExporter>(s.list, s.rows, s, s.description);
  cxp::registerRetargeters(
      [&result](std::uint32_t id, const impexp::AttributeValueRetargeterMap::Pointer& r) {
        result->addRetargeter(id, r);
      });
  return result;
}

const std::string& exportedText() {
  static const std::string text = [] {
    auto exporter = importerExporter();
    std::vector<char> buffer(static_cast<std::size_t>(exporter->exportBuffer(0, nullptr)));
    exporter->exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data());
    return std::string(buffer.data());
  }();
  return text;
}

void Export(benchmark::State& state) {
  std::vector<char> buffer(exportedText().size() + 64);
  for (auto _ : state) {
    auto exporter = importerExporter();
    benchmark::DoNotOptimize(
        exporter->exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * exportedText().size()));
}
BENCHMARK(Export);

void Import(benchmark::State& state) {
  const std::string& text = exportedText();
  for (auto _ : state) {
    auto importer = importerExporter();
    importer->importBuffer(static_cast<std::int32_t>(text.size()), text.c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Import);

// The same elements, taken from the parsed document beforehand, written by RapidJSON alone.
void RapidJSONWrite(benchmark::State& state) {
  rapidjson::Document source;
  source.Parse(exportedText().c_str());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 3);
    source.Accept(writer);
    std::string text(buffer.GetString());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * exportedText().size()));
}
BENCHMARK(RapidJSONWrite);

void RapidJSONParse(benchmark::State& state) {
  const std::string& text = exportedText();
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    benchmark::DoNotOptimize(document.IsObject());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidJSONParse);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto it = figures.find(run.benchmark_name());
      const double time = run.GetAdjustedCPUTime();
      if (it == figures.end() || time < it->second) figures[run.benchmark_name()] = time;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("document of %zu bytes, %zu attribute values\n", exportedText().size(),
                session().list.size());
    ratio("export", "Export", "RapidJSONWrite");
    ratio("import", "Import", "RapidJSONParse");
  }

 private:
  void ratio(const char* what, const char* ours, const char* yardstick) {
    const auto a = figures.find(ours);
    const auto b = figures.find(yardstick);
    if (a == figures.end() || b == figures.end()) return;
    std::printf("%s against RapidJSON alone: %.0f us / %.0f us = %.2f x (target: at most 3.00)\n",
                what, a->second / 1e3, b->second / 1e3, a->second / b->second);
  }
  std::map<std::string, double> figures;
};

}  // namespace

int main(int argc, char** argv) {
  // Documents of a few hundred kilobytes would otherwise come from fresh mappings or not,
  // depending on what ran before: every run then pays its page faults, or none does.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
