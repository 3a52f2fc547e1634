// vexa_GetErrorMessage on a session answers as libvexa answers without one:
//   - it describes every code that libvexa describes without a session with the same words: the
//     codes of the installed English error-text files, and the platform layer's codes of those
//     files as they reach a caller, moved into the driver's range; walked through a
//     single-instrument session and through a two-instrument session, whose first child answers;
//   - a two-instrument session follows libvexa's size rules for the caller's buffer.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr char kCanary = '#';

// The platform layer's codes (-52000 to -52256) reach a caller moved into the driver's range,
// -52000 as 0xBFFA9400; libvexa describes them under both.
ViStatus callerCode(ViStatus code) {
  if (code > -52000 || code < -52256) return code;
  return static_cast<ViStatus>(0xBFFA9400u + static_cast<unsigned>(-52000 - code));
}

// Every code the error-text files describe, and each as a caller meets it.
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
        const auto code = static_cast<ViStatus>(std::strtoll(m[1].str().c_str(), nullptr, 0));
        codes.insert(code);
        codes.insert(callerCode(code));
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
  // Among them the codes of the driver library, of the plug-in, of the platform layer (as it
  // returns them and as they leave the driver) and of the digitizer itself.
  for (const ViStatus code :
       {static_cast<ViStatus>(0xBFFA0050u), static_cast<ViStatus>(0xBFFA0051u),
        static_cast<ViStatus>(0xBFFA917Fu), static_cast<ViStatus>(0xBFFA87B5u),
        static_cast<ViStatus>(0xBFFA8BFBu), static_cast<ViStatus>(0xFFFF34DBu),
        static_cast<ViStatus>(0xBFFA941Bu), static_cast<ViStatus>(0xBFFA9400u),
        static_cast<ViStatus>(0xBFFA9402u), static_cast<ViStatus>(0xBFFA9403u),
        static_cast<ViStatus>(0xBFFA9405u), static_cast<ViStatus>(0xBFFA9406u),
        static_cast<ViStatus>(0xBFFA9408u), static_cast<ViStatus>(0xBFFA9410u),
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

// The bufferSize arguments of the digitizer's GetErrorMessage calls from index `from` on.
std::vector<std::string> childSizes(const sim::Digitizer& digitizer, std::size_t from) {
  const auto callAt = digitizer.control<vexa_device_callAt_fn>("callAt");
  std::vector<std::string> sizes;
  for (int i = static_cast<int>(from); i < static_cast<int>(digitizer.callCount()); ++i) {
    char name[64], args[512];
    if (callAt(i, name, sizeof name, args, sizeof args) != 0) break;
    if (std::string(name) != "GetErrorMessage") continue;
    const std::string text = args;
    const std::string key = "bufferSize=";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) continue;
    sizes.push_back(text.substr(at + key.size(), text.find(';', at) - at - key.size()));
  }
  return sizes;
}

// No limit gives the whole text, a missing buffer is refused naming it, and however large a size
// the caller declares, the first child is given no more room than the text needs.
TEST_F(ErrorMessages, ASessionFollowsTheSizeRulesOfLibvexa) {
  const ViInt32 needed = vexa_GetErrorMessage(VI_NULL, kInvalidValue, 0, VI_NULL);
  ASSERT_GT(needed, 1);
  std::vector<ViChar> whole(static_cast<std::size_t>(needed));
  ASSERT_EQ(VI_SUCCESS, vexa_GetErrorMessage(VI_NULL, kInvalidValue, needed, whole.data()));
  const std::string text = whole.data();
  ASSERT_EQ(VI_SUCCESS, vexa_InitWithOptions(sim::kSim2, VI_FALSE, VI_FALSE, sim::kOptions, &vi));

  struct Case {
    const char* name;
    ViInt32 bufferSize;
    bool nullBuffer;
    ViStatus result;
  };
  for (const Case& c :
       {Case{"no limit", -1, false, VI_SUCCESS},
        Case{"declared far beyond the text", INT_MAX, false, VI_SUCCESS},
        Case{"exact", needed, false, VI_SUCCESS}, Case{"null buffer", 64, true, kNullPointer},
        Case{"null buffer, no limit", -1, true, kNullPointer}}) {
    SCOPED_TRACE(c.name);
    // Room for the text and canaries behind it: a size declared beyond it is never used.
    std::vector<ViChar> buffer(text.size() + 16, kCanary);
    const std::size_t before = digitizer.callCount();
    EXPECT_EQ(c.result, vexa_GetErrorMessage(vi, kInvalidValue, c.bufferSize,
                                             c.nullBuffer ? VI_NULL : buffer.data()));
    if (c.nullBuffer) {
      ViStatus code = 0;
      std::vector<ViChar> error(4096);
      EXPECT_EQ(VI_SUCCESS,
                vexa_GetError(vi, &code, static_cast<ViInt32>(error.size()), error.data()));
      EXPECT_EQ(kNullPointer, code);
      EXPECT_NE(std::string::npos, std::string(error.data()).find("errorMessage")) << error.data();
      continue;
    }
    EXPECT_EQ(text, std::string(buffer.data()));
    EXPECT_EQ(std::string(15, kCanary), std::string(buffer.end() - 15, buffer.end()));
    // The size first, then the text in no more room than it needs.
    EXPECT_EQ((std::vector<std::string>{"0", std::to_string(needed)}),
              childSizes(digitizer, before));
  }
}

}  // namespace
