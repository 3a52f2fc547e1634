// vexa_GetErrorMessage on a session describes every code that libvexa, the channel expansion
// plug-in, the engine and the digitizer return as libvexa describes it without a session: the
// codes of the installed English error-text files, walked through a single-instrument session and
// through a two-instrument session, whose first child answers.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SimSessions.h"
#include "simulated_digitizer.h"
#include "vexa.h"

namespace {

// Every code the error-text files describe.
std::set<ViStatus> describedCodes() {
  std::set<ViStatus> codes;
  const std::regex entry("^<zuerror code=\"([^\"]+)\"", std::regex::icase);
  DIR* dir = opendir(VEXA_ERROR_TEXTS_DIR);
  if (dir == nullptr) return codes;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".txt") continue;
    std::ifstream file(std::string(VEXA_ERROR_TEXTS_DIR) + "/" + name);
    std::string line;
    std::smatch m;
    while (std::getline(file, line)) {
      if (std::regex_search(line, m, entry)) {
        codes.insert(static_cast<ViStatus>(std::strtoll(m[1].str().c_str(), nullptr, 0)));
      }
    }
  }
  closedir(dir);
  return codes;
}

std::string message(ViSession vi, ViStatus code) {
  char text[1024] = "";
  EXPECT_EQ(vexa_GetErrorMessage(vi, code, sizeof text, text), VI_SUCCESS) << std::hex << code;
  return text;
}

class ErrorMessages : public sim::SessionTest<> {};

TEST_F(ErrorMessages, ASessionDescribesEveryCodeAsLibvexaDoesWithoutOne) {
  const std::set<ViStatus> codes = describedCodes();
  ASSERT_GE(codes.size(), 40u);
  // Among them the codes of the driver library, of the plug-in, of the platform layer and of the
  // digitizer itself.
  for (const ViStatus code :
       {static_cast<ViStatus>(0xBFFA0050u), static_cast<ViStatus>(0xBFFA0051u),
        static_cast<ViStatus>(0xBFFA917Fu), static_cast<ViStatus>(0xBFFA87B5u),
        static_cast<ViStatus>(0xBFFA8BFBu), static_cast<ViStatus>(0xFFFF34DBu),
        VEXA_SIM_ERROR_NO_ACQUISITION, VEXA_SIM_ERROR_NO_PERIOD, VEXA_SIM_ERROR_WRONG_PASSWORD,
        VEXA_SIM_ERROR_UNKNOWN_SERVER_SESSION, VEXA_SIM_ERROR_NAME_IN_USE}) {
    EXPECT_EQ(codes.count(code), 1u) << std::hex << code;
  }
  ViSession single = VI_NULL;
  ASSERT_EQ(vexa_InitWithOptions("DevA", VI_FALSE, VI_FALSE, sim::kOptions, &single), VI_SUCCESS);
  ASSERT_EQ(vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi), VI_SUCCESS);
  for (const ViStatus code : codes) {
    SCOPED_TRACE(testing::Message() << "0x" << std::hex << static_cast<unsigned>(code));
    const std::string expected = message(VI_NULL, code);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.find("Error description not found"), std::string::npos) << expected;
    EXPECT_EQ(message(single, code), expected);
    EXPECT_EQ(message(vi, code), expected);
  }
  EXPECT_EQ(vexa_close(single), VI_SUCCESS);
}

}  // namespace
