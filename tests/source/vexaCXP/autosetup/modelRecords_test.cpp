// The auto-setup model records built when the plug-in loads, read the way auto-setup reads them:
// through the engine's range-table lookups.
#include "source/vexaCXP/autosetup/ModelRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "autosetup_models/ModelTable.h"
#include "ivi_engine.h"
#include "source/vexaCXP/startup/AutoSetupRecords.h"

namespace {

using vexaautosetup::ModelRecord;

// The product codes of a model, from the same table the records were built from.
std::vector<ViInt32> codesOf(const char* model) {
  // Scans every row of kCodes in table order and keeps the codes of rows whose model matches, so
  // front() is the model's first row; rows with a null model never match, and an unknown model
  // gives an empty list.
  std::vector<ViInt32> codes;
  for (const auto& code : vexaautosetup::models::kCodes) {
    if (code.model && std::strcmp(code.model, model) == 0) codes.push_back(code.productCode);
  }
  return codes;
}

// Resolves a model to the record that the startup-built set finds for its first product code.
// EXPECT rather than ASSERT is used because gtest's ASSERT macros only work in functions returning
// void; the model name goes into each failure message.
const ModelRecord& recordOf(const char* model) {
  const std::vector<ViInt32> codes = codesOf(model);
  EXPECT_FALSE(codes.empty()) << model;
  const ModelRecord* record = vexacxp::startup::autoSetupModelRecords()->find(codes.at(0));
  EXPECT_NE(record, nullptr) << model;
  return *record;
}

ViInt32 entries(IviRangeTablePtr table) {
  // Starts at -1 so that, if the engine never writes the count, the result matches none of the
  // expected counts.
  ViInt32 n = -1;
  EXPECT_EQ(Ivi_GetRangeTableNumEntries(table, &n), VI_SUCCESS);
  return n;
}

// Walks the table by index and keeps only each entry's coerced value, in entry order; a table of n
// entries gives n values, including the trailing catch-all entry that built tables carry.
std::vector<ViReal64> coerced(IviRangeTablePtr table) {
  std::vector<ViReal64> values;
  for (ViInt32 i = 0, n = entries(table); i < n; ++i) {
    ViReal64 value = 0;
    EXPECT_EQ(Ivi_GetViReal64EntryFromIndex(i, table, nullptr, nullptr, &value, nullptr, nullptr),
              VI_SUCCESS);
    values.push_back(value);
  }
  return values;
}

// The coerced value of the first entry that holds value, or the engine's status when none does.
struct Lookup {
  // VI_SUCCESS when an entry holds the value, otherwise the engine's negative status.
  ViStatus status;
  ViReal64 value;
  ViInt32 index;
};
Lookup lookUp(IviRangeTablePtr table, ViReal64 value) {
  // -1 marks value and index as not yet written by the engine.
  Lookup out{0, -1, -1};
  // The engine takes the first entry, in table order, whose range holds the value; the overlap
  // cases below depend on that order.
  out.status = Ivi_GetViReal64EntryFromValue(value, table, nullptr, nullptr, &out.value, &out.index,
                                             nullptr, nullptr);
  return out;
}

TEST(ModelRecords, RecordLengthsCoerceToTheNearestOfSevenLengths) {
  // One 3620R table stands for all records with lengths: 1 coerces to 50, 120 to 100, 800 to 1000
  // and 2250 to 2000, so 2250 is the top of the last entry.
  const IviRangeTablePtr lengths = recordOf("3620R (4CH)").recordLengths;
  const struct {
    ViInt32 asked, chosen;
  } cases[] = {{1, 50}, {120, 100}, {800, 1000}, {1500, 1500}, {2100, 2000}, {2250, 2000}};
  for (const auto& c : cases) {
    ViInt32 chosen = -1;
    EXPECT_EQ(Ivi_GetViInt32EntryFromValue(c.asked, lengths, nullptr, nullptr, &chosen, nullptr,
                                           nullptr, nullptr),
              VI_SUCCESS)
        << c.asked;
    EXPECT_EQ(chosen, c.chosen) << c.asked;
  }
  // 2251 lies above every entry, so the lookup fails with a negative status.
  EXPECT_LT(lookUp(lengths, 2251).status, 0);
  // One table for every record that has tables.
  for (const char* model : {"3640 (4CH - 325T)", "3430", "3490", "3420", "3680", "Vorrelin"}) {
    // Compared by pointer: the models share one table object rather than holding equal copies.
    EXPECT_EQ(recordOf(model).recordLengths, lengths) << model;
  }
}

TEST(ModelRecords, LookupsFindTheFirstEntryThatHoldsTheValue) {
  const struct {
    const char* what;
    IviRangeTablePtr table;
    ViReal64 value;
    ViStatus status;  // 0, or a failure when no entry holds the value
    ViReal64 coerced;
  } cases[] = {
      {"3420 rates below their first entry", recordOf("3420").sampleRates, 14e3, -1, 0},
      {"3420 rates at the start of their first entry", recordOf("3420").sampleRates, 15e3, 0, 30e3},
      {"3420 ranges to their own top", recordOf("3420").referenceRanges, 1000, 0, 30},
      {"3420 ranges above their own top", recordOf("3420").referenceRanges, 1001, -1, 0},
      {"3420 other ranges to their own top", recordOf("3420").otherRanges, 999, 0, 6},
      {"Vorrelin ranges without a catch-all", recordOf("Vorrelin").referenceRanges, 1.5, -1, 0},
      {"Vorrelin ranges within their entry", recordOf("Vorrelin").referenceRanges, 0.3, 0, 1},
      {"3620R ranges up to the next range", recordOf("3620R (4CH)").referenceRanges, 0.3, 0, 0.4},
      {"3620R ranges above the largest", recordOf("3620R (4CH)").referenceRanges, 99, 0, 5},
      {"3620R rates up to the next rate", recordOf("3620R (4CH)").sampleRates, 3e6, 0, 5e6},
      {"3620R rates above the largest", recordOf("3620R (4CH)").sampleRates, 3e8, -1, 0},
      {"3550 ranges before the overlapping 1 V entry", recordOf("3550").referenceRanges, 0.45, 0,
       0.5},
      {"3550 ranges in the 1 V entry", recordOf("3550").referenceRanges, 0.55, 0, 1},
  };
  for (const auto& c : cases) {
    const Lookup found = lookUp(c.table, c.value);
    // Successful cases pin the exact coerced value; failures check only that the status is
    // negative, because the specific engine error is not pinned.
    if (c.status == 0) {
      EXPECT_EQ(found.status, VI_SUCCESS) << c.what;
      EXPECT_EQ(found.value, c.coerced) << c.what;
    } else {
      EXPECT_LT(found.status, 0) << c.what;
    }
  }
}

TEST(ModelRecords, BuiltRecordsFollowTheirRule) {
  const ModelRecord& r5 = recordOf("3610");
  // The last value repeats the largest range (100, 100): a built table ends in a catch-all entry
  // whose coerced value is the largest range.
  EXPECT_EQ(coerced(r5.referenceRanges),
            (std::vector<ViReal64>{0.25, 0.5, 1, 2.5, 5, 10, 25, 50, 100, 100}));
  EXPECT_EQ(coerced(r5.otherRanges), (std::vector<ViReal64>{0.25, 0.5, 1, 2.5, 5, 5}));
  // There is one fraction per range entry, so the 10 reference entries and 6 other entries get 10
  // and 6 fractions of 0.05.
  EXPECT_EQ(coerced(r5.referenceFractions), std::vector<ViReal64>(10, 0.05));
  EXPECT_EQ(coerced(r5.otherFractions), std::vector<ViReal64>(6, 0.05));
  EXPECT_EQ(coerced(r5.sampleRates), (std::vector<ViReal64>{2e4, 5e4, 1e5, 2e5, 5e5, 1e6, 2e6, 5e6,
                                                            1e7, 2e7, 5e7, 1e8, 2e8, 5e8, 1e9}));
  const ModelRecord& r1 = recordOf("3640 (8CH - 410T)");
  EXPECT_EQ(coerced(r1.referenceRanges), (std::vector<ViReal64>{0.2, 0.7, 1.4, 5, 10, 40, 80, 80}));
  EXPECT_EQ(coerced(r1.otherRanges), (std::vector<ViReal64>{0.2, 0.7, 1.4, 5, 10, 10}));
  EXPECT_EQ(coerced(r1.sampleRates),
            (std::vector<ViReal64>{5e4, 1.25e5, 2.5e5, 5e5, 1.25e6, 2.5e6, 5e6, 1.25e7, 2.5e7, 5e7,
                                   1.25e8, 2.5e8}));
  // The catch-all of a built table runs from the largest range to 1e8.
  ViReal64 low = 0, high = 0;
  // Index 7 is the eighth and last of r1's eight reference entries, i.e. its catch-all, whose
  // bounds are read here.
  ASSERT_EQ(
      Ivi_GetViReal64EntryFromIndex(7, r1.referenceRanges, &low, &high, nullptr, nullptr, nullptr),
      VI_SUCCESS);
  EXPECT_EQ(low, 80);
  EXPECT_EQ(high, 1e8);
  const ModelRecord& r2 = recordOf("3630R (8CH)");
  // 3630R's other tables are the very same objects as its reference tables.
  EXPECT_EQ(r2.otherRanges, r2.referenceRanges);
  EXPECT_EQ(r2.otherFractions, r2.referenceFractions);
  const ModelRecord& r3 = recordOf("3450");
  const ModelRecord& r4 = recordOf("3430");
  // 3450 and 3430 share reference ranges and other fractions, yet their sample rates differ: 6e4
  // first for 3450, 2e4 for 3430.
  EXPECT_EQ(r4.referenceRanges, r3.referenceRanges);
  EXPECT_EQ(r4.otherFractions, r3.otherFractions);
  EXPECT_EQ(coerced(r3.sampleRates).front(), 6e4);
  EXPECT_EQ(coerced(r3.sampleRates).back(), 3e9);
  EXPECT_EQ(coerced(r4.sampleRates).front(), 2e4);
  EXPECT_EQ(coerced(r4.otherRanges).back(), 10);
}

TEST(ModelRecords, ConstantRecordsHoldThePinnedContents) {
  const struct {
    const char* model;
    // Entry counts of each table; otherRanges -1 means the record has no other tables at all.
    ViInt32 referenceRanges, otherRanges, sampleRates, referenceFractions;
    ViReal64 firstRate, lastRate, firstFraction;
  } cases[] = {
      {"3490", 11, -1, 12, 11, 1e4, 5e7, 0.25},
      {"3510", 11, -1, 12, 11, 2e4, 1e8, 0.25},
      {"3570 (4CH)", 11, 8, 18, 11, 305100, 50e9, 0.05},
      {"3580 (2CH)", 11, 8, 19, 11, 305100, 100e9, 0.05},
      {"3650", 5, 9, 13, 5, 312500, 125e9, 0.05},
      {"3460", 11, 8, 15, 11, 5e4, 2.5e9, 0.05},
      {"3540EX", 7, -1, 16, 8, 5e4, 20e9, 0.12},
      {"3530EX", 8, 8, 16, 8, 5e4, 20e9, 0.05},
      {"3520", 8, 7, 16, 8, 2e4, 2e9, 0.05},
      {"3480EX", 8, 7, 17, 8, 2e4, 4e9, 0.05},
      {"3560", 23, -1, 18, 23, 305100, 40e9, 0.05},
      {"3710EX", 3, 3, 8, 3, 5e4, 15e6, 0.05},
      {"Vorrelin", 1, -1, 1, 1, 1e8, 1e8, 0.05},
      {"3420", 6, 5, 12, 6, 3e4, 6e7, 0.5},
      {"3680 (25MHz DDC)", 2, -1, 12, 2, 3e4, 1.5e8, 0.05},
  };
  for (const auto& c : cases) {
    const ModelRecord& r = recordOf(c.model);
    EXPECT_EQ(entries(r.referenceRanges), c.referenceRanges) << c.model;
    if (c.otherRanges < 0) {
      EXPECT_EQ(r.otherRanges, nullptr) << c.model;
      EXPECT_EQ(r.otherFractions, nullptr) << c.model;
    } else {
      EXPECT_EQ(entries(r.otherRanges), c.otherRanges) << c.model;
      // At least as many other fractions as other ranges, so each range entry has a fraction.
      EXPECT_GE(entries(r.otherFractions), c.otherRanges) << c.model;
    }
    const std::vector<ViReal64> rates = coerced(r.sampleRates);
    EXPECT_EQ(static_cast<ViInt32>(rates.size()), c.sampleRates) << c.model;
    EXPECT_EQ(rates.front(), c.firstRate) << c.model;
    EXPECT_EQ(rates.back(), c.lastRate) << c.model;
    const std::vector<ViReal64> fractions = coerced(r.referenceFractions);
    EXPECT_EQ(static_cast<ViInt32>(fractions.size()), c.referenceFractions) << c.model;
    EXPECT_EQ(fractions.front(), c.firstFraction) << c.model;
  }
  // Only the first three 3490 fractions differ from 0.05.
  EXPECT_EQ(
      coerced(recordOf("3490").referenceFractions),
      (std::vector<ViReal64>{0.25, 0.2, 0.1, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05}));
  EXPECT_EQ(coerced(recordOf("3420").otherFractions),
            (std::vector<ViReal64>{0.5, 0.15, 0.05, 0.05, 0.05}));
  // at(6) is the seventh sample rate of 3570 (2CH).
  EXPECT_EQ(coerced(recordOf("3570 (2CH)").sampleRates).at(6), 19531250);
}

TEST(ModelRecords, FlagsAndTheRecordWithoutTables) {
  const struct {
    const char* model;
    ViBoolean flags[6];
  } cases[] = {
      {"3640 (4CH - 325T)", {1, 0, 0, 0, 0, 0}},
      {"3590", {1, 0, 0, 0, 0, 0}},
      {"3690", {1, 0, 1, 1, 1, 1}},
      {"3660", {1, 1, 1, 1, 1, 1}},
      {"3680", {0, 0, 1, 1, 1, 1}},
      {"3420", {1, 0, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const ModelRecord& r = recordOf(c.model);
    // Read in the same order as the expected flags: edge trigger, impedance variant, then the four
    // reset flags.
    const ViBoolean flags[6] = {
        r.useEdgeTrigger,     r.impedanceVariant, r.resetTimeInterleavedSampling,
        r.resetMinSampleRate, r.resetMinNumPts,   r.resetTimePerRecord};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], c.flags[i]) << c.model << " flag " << i;
  }
  // 3690 has flags but no tables; every table pointer is null.
  const ModelRecord& none = recordOf("3690");
  for (IviRangeTablePtr table :
       {none.referenceRanges, none.otherRanges, none.sampleRates, none.recordLengths,
        none.referenceFractions, none.otherFractions}) {
    EXPECT_EQ(table, nullptr);
  }
}

TEST(ModelRecords, SelectionByProductCode) {
  // Every row of a model shares its record; the later rows of 3660 and 3670 are the retry codes.
  for (const char* model : {"3470", "3660", "3670", "3680 (25MHz DDC)"}) {
    const std::vector<ViInt32> codes = codesOf(model);
    // Each code of a model must find the same record pointer as the model's first code.
    for (ViInt32 code : codes) {
      EXPECT_EQ(vexacxp::startup::autoSetupModelRecords()->find(code),
                vexacxp::startup::autoSetupModelRecords()->find(codes.front()))
          << model;
    }
  }
  const std::vector<ViInt32> c3660 = codesOf("3660"), c3670 = codesOf("3670");
  ASSERT_EQ(c3660.size(), 2u);
  ASSERT_EQ(c3670.size(), 2u);
  // Among the codes checked, only the second codes of 3660 and 3670 are high-impedance retry
  // codes; the first codes and 3650's code are not.
  EXPECT_FALSE(vexaautosetup::isHighImpedanceRetryCode(c3660.front()));
  EXPECT_TRUE(vexaautosetup::isHighImpedanceRetryCode(c3660.back()));
  EXPECT_FALSE(vexaautosetup::isHighImpedanceRetryCode(c3670.front()));
  EXPECT_TRUE(vexaautosetup::isHighImpedanceRetryCode(c3670.back()));
  EXPECT_FALSE(vexaautosetup::isHighImpedanceRetryCode(codesOf("3650").front()));

  // The three codes the model table does not list select records of their own models.
  int further = 0;
  for (const auto& code : vexaautosetup::models::kCodes) {
    // Rows without a model name are the codes the model table does not list; exactly three exist.
    if (code.model) continue;
    ++further;
    // Value-initialised, so every table pointer starts null before selection writes the record.
    ModelRecord record{};
    ASSERT_EQ(vexaautosetup::selectModelRecord(code.productCode, record), VI_SUCCESS);
    EXPECT_NE(record.referenceRanges, nullptr);
    EXPECT_EQ(record.otherRanges, nullptr);
  }
  EXPECT_EQ(further, 3);

  ModelRecord record{};
  // selectModelRecord copies a record: 3620R (8CH) gets the 4CH reference ranges and edge
  // triggering.
  ASSERT_EQ(vexaautosetup::selectModelRecord(codesOf("3620R (8CH)").front(), record), VI_SUCCESS);
  EXPECT_EQ(record.referenceRanges, recordOf("3620R (4CH)").referenceRanges);
  EXPECT_EQ(record.useEdgeTrigger, VI_TRUE);
  // A code of no record leaves the copy alone.
  ViInt32 largest = 0;
  for (const auto& code : vexaautosetup::models::kCodes)
    largest = std::max(largest, code.productCode);
  // 0, -1 and one above the largest listed code match no row; the call returns
  // IVI_ERROR_INVALID_VALUE and leaves the record zeroed.
  for (ViInt32 code : {0, -1, largest + 1}) {
    ModelRecord untouched{};
    EXPECT_EQ(vexaautosetup::selectModelRecord(code, untouched),
              static_cast<ViStatus>(IVI_ERROR_INVALID_VALUE))
        << std::hex << code;
    EXPECT_EQ(untouched.sampleRates, nullptr);
  }
}

}  // namespace
