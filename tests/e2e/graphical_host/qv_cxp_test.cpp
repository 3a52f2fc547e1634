// A multi-instrument session ("DevA,DevB") on the simulated digitizer built under the channel
// expansion plug-in's 115 names: each graphical-host export on the session answers 0xBFFA0011
// exactly when its name is not among the names of api/vexacxp_exports.api.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "vexa.h"

namespace {

// Reads the table named by VEXA_CXP_EXPORTS_TABLE. With the variable unset, the empty path fails
// to open and the set comes back empty, which the count check then reports. Lines before the first
// line starting with "@table" are ignored.
std::set<std::string> channelExpansionNames() {
  std::set<std::string> names;
  const char* path = std::getenv("VEXA_CXP_EXPORTS_TABLE");
  std::ifstream in(path != nullptr ? path : "");
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@table", 0) == 0) {
      inTable = true;
      continue;
    }
    // Blank lines and lines starting with '#' inside the table are skipped.
    if (!inTable || line.empty() || line[0] == '#') continue;
    // The name is the text before the first space, or the whole line when there is none, since
    // find then returns npos; repeated names collapse in the set.
    names.insert(line.substr(0, line.find(' ')));
  }
  return names;
}

struct SessionExport {
  const char* name;  // table name
  std::function<ViStatus(ViSession)> call;
};

TEST(ChannelExpansionSession, HostExportsFollowTheExportedNames) {
  const std::set<std::string> names = channelExpansionNames();
  // The count must match the 115 names the plug-in is built under; an unreadable table fails here
  // first.
  ASSERT_EQ(names.size(), 115u);
  DeviceControls cxp("libvexacxp.so", "vexaCXP_");
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("DevA,DevB", VI_FALSE, VI_FALSE,
                                 "Simulate=1,DriverSetup=Model:3470", &vi),
            0);
  // Static storage lets the capture-free lambdas below use these buffers without capturing them.
  static ViReal64 host[256];
  static ViInt32 count;
  static ViReal64 r[8];
  static ViUInt32 offset;
  const std::vector<SessionExport> exports = {
      {"QVGetError",
       [](ViSession v) {
         ViStatus c;
         return vexa_QVGetError(v, &c, 0, nullptr);
       }},
      {"QVGetErrorMessage", [](ViSession v) { return vexa_QVGetErrorMessage(v, 0, 0, nullptr); }},
      {"QVGenericFetchSelfAlloc",
       [](ViSession v) { return vexa_QVGenericFetchSelfAlloc(v, "0", 1, 1, 0, host, host); }},
      {"QVGenericFetchWDT",
       [](ViSession v) {
         return vexa_QVGenericFetchWDT(v, "0", 1, 1, 0, &count, r, r, r, r, r, r, r, host);
       }},
      {"QVGenericReadWDT_TS",
       [](ViSession v) {
         return vexa_QVGenericReadWDT_TS(v, "0", 1, 1, 0, 0, &count, r, r, r, r, r, r, r, host);
       }},
      {"QVGenericFetch",
       [](ViSession v) {
         return vexa_QVGenericFetch(v, "0", 1, 1, 0, &count, r, r, r, r, r, r, r, host);
       }},
      {"QVGenericMultiFetch",
       [](ViSession v) {
         return vexa_QVGenericMultiFetch(v, "0", 1, 1, 0, &count, r, r, r, r, r, r, r, host);
       }},
      {"QVGenericFetchCluster",
       [](ViSession v) { return vexa_QVGenericFetchCluster(v, "0", 1, 1, 0, 0, host, host); }},
      {"QVGenericMultiFetchSelfAlloc3D",
       [](ViSession v) {
         return vexa_QVGenericMultiFetchSelfAlloc3D(v, "0", 1, 1, 0, host, host);
       }},
      {"QVSingleFetchMeasurement",
       [](ViSession v) { return vexa_QVSingleFetchMeasurement(v, "0", 1, 4, r); }},
      {"QVGenericFetchArrayMeasurement",
       [](ViSession v) {
         return vexa_QVGenericFetchArrayMeasurement(v, "0", 1, 1, 1, &count, r, r, r, r, r, r, r,
                                                    host);
       }},
      {"QVDirectDMAFetchBinary",
       [](ViSession v) { return vexa_QVDirectDMAFetchBinary(v, "0", 1, 1, 8, 1, 2, &offset); }},
      {"QVDirectDMAMultiFetchBinary",
       [](ViSession v) { return vexa_QVDirectDMAMultiFetchBinary(v, "0", 1, 1, 8, 1, 2, 3); }},
      {"QVGenericFetchWDT_Info",
       [](ViSession v) { return vexa_QVGenericFetchWDT_Info(v, "0", 1, 1, 0, 0, host, host); }},
  };
  for (const SessionExport& e : exports) {
    // A name the plug-in has answers a warning of its own, so it is never taken for missing.
    cxp.setStatus(e.name, 1);
    const bool missing = names.count(e.name) == 0;
    EXPECT_EQ(e.call(vi) == kNotSupported, missing) << e.name;
    // A present name must reach the plug-in exactly once, since each export runs once in this loop
    // and counts are not reset between exports; a missing name never reaches it.
    EXPECT_EQ(cxp.countOf(e.name), missing ? 0 : 1) << e.name;
  }
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace
