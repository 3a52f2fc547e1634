// With the call-logging stand-in on, a configuration call on the simulated digitizer writes exactly
// the export frame's record of that call, under the session's resource name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigureVerticalRecord.h"
#include "SimulatedDevice.h"
#include "vexa.h"

namespace {

std::string logPath() {
  const char* p = std::getenv("VIGIL_STANDIN_LOG");
  return p != nullptr ? p : "";
}

// The log's entries without their cookie numbers; a line that starts no entry continues a text.
std::vector<std::string> entries() {
  static const char* const kinds[] = {"GetCookie ",  "Param ",      "EndParams ", "Return ",
                                      "FuncReturn ", "EndReturns ", "FreeCookie "};
  std::vector<std::string> lines;
  std::ifstream in(logPath());
  for (std::string line; std::getline(in, line);) {
    bool starts = false;
    for (const char* k : kinds) starts = starts || line.rfind(k, 0) == 0;
    if (starts || lines.empty()) {
      lines.push_back(line);
    } else {
      lines.back() += "\n" + line;
    }
  }
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::istringstream entry(line);
    std::string kind, cookie, rest;
    entry >> kind >> cookie;
    std::getline(entry, rest);
    out.push_back(kind + rest);
  }
  return out;
}

TEST(Trace, ConfigureVerticalOnScope1WritesTheFramesRecord) {
  ASSERT_FALSE(logPath().empty());
  ViSession vi = 0;
  ASSERT_EQ(vexa_InitWithOptions("Scope1", VI_FALSE, VI_FALSE, "", &vi), 0);
  std::remove(logPath().c_str());

  ASSERT_EQ(vexa_ConfigureVertical(vi, "0", 1.0, 0.0, 1, 1.0, VI_TRUE), 0);
  const std::vector<std::string> got = entries();
  const std::vector<std::string> expected = configureVerticalRecord("Scope1", vi);
  ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].compare(0, expected[i].size(), expected[i]), 0)
        << "entry " << i << ": " << got[i] << "\nexpected start: " << expected[i];
  }
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace
