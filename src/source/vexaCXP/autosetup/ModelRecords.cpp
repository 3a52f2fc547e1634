/*
 * Builds every auto-setup range table and model record once from the static sources, and finds
 * records by product code. A table source is either explicit rows or a built table: vertical
 * ranges up to a limit plus a catch-all, one fraction value repeated as many times as an earlier
 * table has rows, or sample rates divided by the step list. Records name tables by index, where a
 * negative index gives null. selectModelRecord copies a record out of the shared startup instance.
 */
#include "source/vexaCXP/autosetup/ModelRecords.h"

#include <cstddef>

#include "autosetup_models/ModelTable.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/startup/AutoSetupRecords.h"

namespace vexaautosetup {
namespace {

constexpr double kCatchAllTop = 1e8;
constexpr double kSteps[] = {1,   2,    5,    10,   20,    50,    100,  200,
                             500, 1000, 2000, 5000, 10000, 20000, 50000};

// Entry i covers x(i-1) to x(i) with x0 = 0 and coerces to x(i); the catch-all takes everything
// above the largest range up to 1e8 down to it.
std::vector<RangeTableRow> verticalRows(const double* base, std::size_t count, double limit) {
  std::vector<RangeTableRow> rows;
  double low = 0;
  // The loop stops at the first base value above limit. Example: base {1,2,5}, limit 2 gives
  // {0,1,1}, {1,2,2} and then the catch-all {2,1e8,2}.
  for (std::size_t i = 0; i < count && base[i] <= limit; ++i) {
    rows.push_back({low, base[i], base[i]});
    low = base[i];
  }
  if (!rows.empty()) rows.push_back({low, kCatchAllTop, low});
  return rows;
}

std::vector<RangeTableRow> rateRows(double rate, double largestStep) {
  std::vector<RangeTableRow> rows;
  double low = 0;
  // Steps are walked from largest to smallest so the rates rise. Example: rate 1000, largestStep
  // 10 gives upper bounds 100, 200, 500, 1000.
  for (std::size_t i = sizeof kSteps / sizeof *kSteps; i-- > 0;) {
    if (kSteps[i] > largestStep) continue;
    const double next = rate / kSteps[i];
    rows.push_back({low, next, next});
    low = next;
  }
  return rows;
}

std::vector<RangeTableRow> rowsOf(const models::TableSource& source,
                                  const std::vector<std::size_t>& rowCounts) {
  switch (source.kind) {
    case models::TableKind::kRows: return {source.rows, source.rows + source.rowCount};
    case models::TableKind::kBuiltRanges:
      return verticalRows(source.base, source.baseCount, source.number);
    case models::TableKind::kBuiltFractions:
      // of must name an earlier source, since rowCounts only holds the tables built so far.
      return std::vector<RangeTableRow>(rowCounts[static_cast<std::size_t>(source.of)],
                                        {source.number, source.number, source.number});
    case models::TableKind::kBuiltRates: return rateRows(source.number, source.of);
  }
  return {};
}

}  // namespace

ModelRecords::ModelRecords() : tables(), records() {
  std::vector<std::size_t> rowCounts;
  for (const models::TableSource& source : models::kTables) {
    const std::vector<RangeTableRow> rows = rowsOf(source, rowCounts);
    // Pushed after each table so that rowCounts[i] matches tables[i].
    rowCounts.push_back(rows.size());
    tables.push_back(std::make_unique<RangeTable>(rows));
  }
  const auto table = [this](int index) -> IviRangeTablePtr {
    return index < 0 ? nullptr : tables[static_cast<std::size_t>(index)]->get();
  };
  for (const models::RecordSource& source : models::kRecords) {
    records.push_back({table(source.tables[0]), table(source.tables[1]), table(source.tables[2]),
                       table(source.tables[3]), table(source.tables[4]), table(source.tables[5]),
                       source.flags[0], source.flags[1], source.flags[2], source.flags[3],
                       source.flags[4], source.flags[5]});
  }
}

const ModelRecord* ModelRecords::find(ViInt32 productCode) const noexcept {
  for (const models::CodeSource& code : models::kCodes) {
    // Record numbers in kCodes count from 1.
    if (code.productCode == productCode) return &records[static_cast<std::size_t>(code.record - 1)];
  }
  return nullptr;
}

bool isHighImpedanceRetryCode(ViInt32 productCode) noexcept {
  for (ViInt32 code : models::kHighImpedanceRetryCodes) {
    if (code == productCode) return true;
  }
  return false;
}

ViStatus selectModelRecord(ViInt32 productCode, ModelRecord& record) noexcept {
  const ModelRecords* all = vexacxp::startup::autoSetupModelRecords();
  // A missing shared instance is reported as zuapalerr_memoryFull.
  if (!all) return zuapalerr_memoryFull;
  const ModelRecord* found = all->find(productCode);
  // An unknown product code leaves record unchanged.
  if (!found) return IVI_ERROR_INVALID_VALUE;
  // The copy's table pointers still point into the shared instance's tables.
  record = *found;
  return VI_SUCCESS;
}

}  // namespace vexaautosetup
