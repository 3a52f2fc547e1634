// The run-time bindings against stand-ins on the loader path: a libvexa built from the binding
// table without some names (OMITTED, comma-separated; FIRST_OMITTED the first of them in table
// order), the IVI engine stand-in (also linked) and the synchronisation library stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "TestStatus.h"
#include "bindings_probes.h"
#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "ivi_standin_control.h"
#include "payload.h"
#include "zumeld_standin.h"

namespace {

std::set<std::string> omitted() {
  std::set<std::string> names;
  std::stringstream list(OMITTED);
  std::string name;
  while (std::getline(list, name, ',')) names.insert(name);
  return names;
}

// The first call binds libvexa and reports the first missing name once; this test runs first.
TEST(Bindings, A_FirstVexaCallReportsTheFirstMissingNameOnce) {
  try {
    vexa_wrapper::getVexaLibrary();
    FAIL() << "no exception for a libvexa without " << OMITTED;
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(zuapalerr_invalidParameter, e.status.code);
    EXPECT_TRUE(payloadHas(e.status,
                           "\"zudynlib_debug\":{\"debug\":\"failed to get symbol\","
                           "\"zudynlib_symbol\":\"" FIRST_OMITTED "\"}"))
        << payloadOf(e.status);
    EXPECT_TRUE(payloadHas(e.status, "\"internal_error\":{\"api\":\"dlerror\",\"string\":"))
        << payloadOf(e.status);
  }
  const vexa_wrapper::VexaLibraryInterface& lib = vexa_wrapper::getVexaLibrary();
  EXPECT_EQ(&lib, &vexa_wrapper::getVexaLibrary());
  for (const std::string& name : omitted()) {
    bool available = true;
    if (name == "vexa_GetOpenSessionsInformation")
      available = lib.isAvailable_vexa_GetOpenSessionsInformation();
    else if (name == "vexa_GetChannelName")
      available = lib.isAvailable_vexa_GetChannelName();
    else if (name == "vexa_ConfigureVertical")
      available = lib.isAvailable_vexa_ConfigureVertical();
    EXPECT_FALSE(available) << name;
  }
  EXPECT_TRUE(lib.isAvailable_vexa_init());
  EXPECT_TRUE(lib.isAvailable_InitializeSessionForServer());
}

std::map<std::string, long long> results;
void record(const char* name, long long result) { results[name] = result; }
void nothing(const char*) {}

// Every operation reaches the function of its own name; a missing one calls nothing and answers
// "function not supported".
TEST(Bindings, EveryVexaOperationCallsItsOwnName) {
  const vexa_wrapper::VexaLibraryInterface& lib = vexa_wrapper::getVexaLibrary();
  results.clear();
  probeEvery(lib, &nothing, &record);
  ASSERT_EQ(vexa_wrapper::kFunctionCount, results.size());
  const std::set<std::string> missing = omitted();
  for (std::size_t i = 0; i < vexa_wrapper::kFunctionCount; ++i) {
    const char* name = vexa_wrapper::kFunctionNames[i];
    const long long expected =
        missing.count(name) ? kNotSupported : 0x1000 + static_cast<long long>(i);
    EXPECT_EQ(expected, results[name]) << name << " at " << i;
  }
}

void force(const char* name) { ivistandin_ForceNextResult(name, 0); }

TEST(Bindings, EveryEngineOperationCallsItsOwnName) {
  const ivi_wrapper::IVILibraryInterface& lib = ivi_wrapper::getIVILibrary();
  ivistandin_ResetControl();
  probeEvery(lib, &force, [](const char*, long long) {});
  for (std::size_t i = 0; i < ivi_wrapper::kFunctionCount; ++i)
    EXPECT_EQ(1, ivistandin_CallCount(ivi_wrapper::kFunctionNames[i]))
        << ivi_wrapper::kFunctionNames[i];
  ivistandin_ResetControl();
}

// The engine opened by name is the one the process links: a handle made through the link is
// known through the binding.
TEST(Bindings, EngineBindingSharesTheLinkedEngine) {
  ViSession vi = 0;
  ASSERT_EQ(0, Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi));
  const ivi_wrapper::IVILibraryInterface& lib = ivi_wrapper::getIVILibrary();
  EXPECT_EQ(&lib, &ivi_wrapper::getIVILibrary());
  EXPECT_EQ(0, lib.Ivi_ValidateSession(vi));
  EXPECT_EQ(VI_TRUE, lib.Ivi_Simulating(vi));
  EXPECT_EQ(0, Ivi_Dispose(vi));
  EXPECT_NE(0, lib.Ivi_ValidateSession(vi));
}

TEST(Bindings, SynchronisationLibraryIsLoadedOnceAndAnswersItsScript) {
  const zumeld_wrapper::ZUMeldLibraryInterface& lib = zumeld_wrapper::getZUMeldLibrary();
  EXPECT_EQ(&lib, &zumeld_wrapper::getZUMeldLibrary());
  EXPECT_EQ(1, zumeldstandin_LoadCount());
  zumeldstandin_Reset();

  ViSession handles[2] = {7, 9};
  ASSERT_EQ(0, zumeldstandin_ScriptStatus("zuMeld_Initiate", -5, 1));
  EXPECT_EQ(-5, lib.zuMeld_Initiate(2, handles));
  // Unscripted, Initiate initiates each handle through the libvexa of the process; the test
  // libvexa answers 0x1000 + 25 from vexa_InitiateAcquisition, the first non-zero status.
  EXPECT_EQ(0x1000 + 25, lib.zuMeld_Initiate(2, handles));
  EXPECT_EQ(2, zumeldstandin_CallCount("zuMeld_Initiate"));
  EXPECT_EQ(0, lib.zuMeld_Initiate(0, handles));

  EXPECT_EQ(0, lib.zuMeld_Synchronize(2, handles, 0.25));
  ViSession seen[4] = {};
  ViReal64 minTime = 0;
  EXPECT_EQ(2, zumeldstandin_LastCall("zuMeld_Synchronize", seen, 4, &minTime, nullptr));
  EXPECT_EQ(7, seen[0]);
  EXPECT_EQ(9, seen[1]);
  EXPECT_EQ(0.25, minTime);
  EXPECT_EQ(kNotSupported, lib.zuMeld_WaitUntilDone());
  EXPECT_EQ(kNotSupported, lib.zuMeld_GetAttributeViReal64());
  zumeldstandin_Reset();
}

}  // namespace
