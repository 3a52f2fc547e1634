// Every model the simulated digitizer offers can be auto-set up: a session opened as the model has
// every attribute that auto-setup reads, resets or writes, and takes every vertical range and
// every sample rate of the model's auto-setup record, as the plug-in builds the records.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "SimulatedPlugin.h"
#include "autosetup_models/ModelTable.h"
#include "device_standin.h"
#include "ivi_engine.h"
#include "simulated_digitizer.h"
#include "source/vexaCXP/startup/AutoSetupRecords.h"
#include "vexa.h"

namespace {

// The attributes auto-setup's code names (scanned from its sources when the test is built).
const ViAttr kAutoSetupAttributes[] = {
#define VEXA_AUTOSETUP_ATTRIBUTE(id) id,
#include "autosetup_attributes.inc"
#undef VEXA_AUTOSETUP_ATTRIBUTE
};

std::vector<ViReal64> coerced(IviRangeTablePtr table) {
  std::vector<ViReal64> values;
  ViInt32 n = 0;
  if (table == nullptr || Ivi_GetRangeTableNumEntries(table, &n) != VI_SUCCESS) return values;
  for (ViInt32 i = 0; i < n; ++i) {
    ViReal64 value = 0;
    Ivi_GetViReal64EntryFromIndex(i, table, nullptr, nullptr, &value, nullptr, nullptr);
    values.push_back(value);
  }
  return values;
}

std::string text(ViSession vi, ViAttr id) {
  char value[256] = "";
  EXPECT_EQ(VEXA_SIM_FN(GetAttributeViString)(vi, "", id, sizeof value, value), 0) << id;
  return value;
}

TEST(SimulatedModels, EveryModelHasWhatAutoSetupReadsResetsAndWrites) {
  plugin().fn<vexa_device_reset_fn>("standin_reset")();
  const vexaautosetup::ModelRecords* records = vexacxp::startup::autoSetupModelRecords();
  ASSERT_NE(records, nullptr);
  std::set<std::string> models;
  for (const auto& code : vexaautosetup::models::kCodes) {
    if (code.model != nullptr) models.insert(code.model);
  }
  std::size_t served = 0;
  for (const std::string& model : models) {
    SCOPED_TRACE(model);
    ViSession vi = VI_NULL;
    const std::string options = "Simulate=1,DriverSetup=Model:" + model;
    ASSERT_EQ(VEXA_SIM_FN(InitWithOptions)("Dev1", VI_FALSE, VI_FALSE, options.c_str(), &vi), 0);
    // A row hidden from the lookup by name opens as the default model.
    ViInt32 productCode = 0;
    ASSERT_EQ(VEXA_SIM_FN(GetAttributeViInt32)(vi, "", VEXA_ATTR_PRODUCT_CODE, &productCode), 0);
    const vexaautosetup::ModelRecord* record = records->find(productCode);
    if (text(vi, VEXA_ATTR_MODEL) == model && record != nullptr) {
      ++served;
      for (ViAttr id : kAutoSetupAttributes) {
        ViInt32 flags = 0;
        ViBoolean available = VI_FALSE;
        EXPECT_EQ(VEXA_SIM_FN(GetAttributeFlags)(vi, id, &flags, &available), 0) << id;
        EXPECT_EQ(available, VI_TRUE) << id;
      }
      for (IviRangeTablePtr table : {record->referenceRanges, record->otherRanges}) {
        for (ViReal64 range : coerced(table)) {
          EXPECT_EQ(VEXA_SIM_FN(CheckAttributeViReal64)(vi, "0", VEXA_ATTR_VERTICAL_RANGE, range),
                    0)
              << range << " V";
        }
      }
      for (ViReal64 rate : coerced(record->sampleRates)) {
        EXPECT_EQ(VEXA_SIM_FN(CheckAttributeViReal64)(vi, "", VEXA_ATTR_MIN_SAMPLE_RATE, rate), 0)
            << rate << " S/s";
      }
      // Auto-setup's final rate is at most the maximum real-time rate, looked up in the table.
      if (record->sampleRates != nullptr) {
        ViReal64 fastest = 0;
        ASSERT_EQ(VEXA_SIM_FN(GetAttributeViReal64)(vi, "", VEXA_ATTR_MAXIMUM_REAL_TIME_SAMPLE_RATE,
                                                    &fastest),
                  0);
        ViReal64 chosen = 0;
        EXPECT_EQ(Ivi_GetViReal64EntryFromValue(fastest, record->sampleRates, nullptr, nullptr,
                                                &chosen, nullptr, nullptr, nullptr),
                  VI_SUCCESS)
            << fastest << " S/s";
      }
    }
    EXPECT_EQ(VEXA_SIM_FN(close)(vi), 0);
  }
  // Every model name the lookup sees, but the one no record serves.
  EXPECT_GE(served, 30u);
  plugin().fn<vexa_device_reset_fn>("standin_reset")();
}

}  // namespace
