// The document work of a configuration export and import beside RapidJSON alone on a document of
// the same size. The session is four instruments of eight channels each, held in memory with every
// exportable attribute set, so that the session's side costs little; that side (the facades and the
// calls through them) is measured alone as well and taken off, and what remains is the library's
// own work: a fresh importer/exporter per call (schema composition included), the copy into and
// out of the container, rendering, parsing, validation, header checks and retargeting. The
// yardsticks write the same elements with RapidJSON's pretty writer and parse the same text
// without validation. Target: each at most 3 x its yardstick, compared in CPU time (the best of
// the runs), which other processes on the machine disturb less than real time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "bench_support.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/importexport/IviAttributeInterface.h"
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

// The session's side of an export or import alone, no document: a facade per exportable entry, as
// the library makes them, and through it the reads an export makes (the set-by-user flag, then the
// value) or the write an import makes. Export or import minus this is the document work.
template <class T>
void touch(impexp::IviAttributeBaseInterface& base, bool write) {
  auto& facade = static_cast<impexp::IviAttributeInterface<T>&>(base);
  if (write) {
    facade.setValue(facade.getValue());
  } else if (facade.wasSetByUser()) {
    benchmark::DoNotOptimize(facade.getValue());
  }
}

void sessionSide(benchmark::State& state, bool write) {
  impexp_test::MemorySession& s = session();
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.list.size(); ++i) {
      const auto facade = s.create(s.list[i], *s.rows[i]);
      switch (s.rows[i]->type) {
        case impexp::kViInt32: touch<int>(*facade, write); break;
        case impexp::kViInt64: touch<long>(*facade, write); break;
        case impexp::kViReal64: touch<double>(*facade, write); break;
        case impexp::kViString: touch<std::string>(*facade, write); break;
        case impexp::kViSession: touch<unsigned int>(*facade, write); break;
        default: touch<unsigned short>(*facade, write); break;
      }
    }
  }
}
void ExportSessionSide(benchmark::State& state) { sessionSide(state, false); }
BENCHMARK(ExportSessionSide);
void ImportSessionSide(benchmark::State& state) { sessionSide(state, true); }
BENCHMARK(ImportSessionSide);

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

class RatioReporter : public benchsupport::BestRunReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("document of %zu bytes, %zu attribute values\n", exportedText().size(),
                session().list.size());
    ratio("export", "Export", "ExportSessionSide", "RapidJSONWrite");
    ratio("import", "Import", "ImportSessionSide", "RapidJSONParse");
  }

 private:
  void ratio(const char* what, const char* ours, const char* sessionSide, const char* yardstick) {
    const double* a = cpuTime(ours);
    const double* side = cpuTime(sessionSide);
    const double* b = cpuTime(yardstick);
    if (a == nullptr || side == nullptr || b == nullptr) return;
    std::printf(
        "%s document work against RapidJSON alone: (%.0f us - %.0f us on the session's side) / "
        "%.0f us = %.2f x (target: at most 3.00); the whole %s %.2f x\n",
        what, *a / 1e3, *side / 1e3, *b / 1e3, (*a - *side) / *b, what, *a / *b);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Documents of a few hundred kilobytes would otherwise come from fresh mappings or not,
  // depending on what ran before: every run then pays its page faults, or none does.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  RatioReporter reporter;
  return benchsupport::runBenchmarks(argc, argv, reporter);
}
