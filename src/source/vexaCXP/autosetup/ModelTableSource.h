// The shape of the generated model table (autosetup_models/ModelTable.h): how each range table is
// made, which tables each record takes, and which record each product code selects.
#pragma once

#include <cstddef>

#include "source/vexaCXP/autosetup/RangeTable.h"
#include "vexa_types.h"

namespace vexaautosetup {
namespace models {

enum class TableKind {
  kRows,            // constant entries: rows, rowCount
  kBuiltRanges,     // a vertical table of the leading values of base not above number
  kBuiltFractions,  // one entry of number per entry of the built table `of`
  kBuiltRates,      // number divided by each 1-2-5 step up to `of`, ascending
};

struct TableSource {
  TableKind kind;
  const RangeTableRow* rows;
  std::size_t rowCount;
  const double* base;
  std::size_t baseCount;
  double number;
  int of;
};

// The six tables in record order (-1 for none) and the six flags in record order.
struct RecordSource {
  int tables[6];
  ViBoolean flags[6];
};

struct CodeSource {
  ViInt32 productCode;
  int record;         // 1-based
  const char* model;  // null for a code the model table does not list
};

}  // namespace models
}  // namespace vexaautosetup
