// A process that hosts the graphical environment's language functions and answers "German": the
// texts of calls without a session come in German until an opening makes the language English.
// The translator's German text of an invalid handle is this directory's German/vexa.txt; the
// English one is the installed platform/share/errors/English/vexa.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "SimulatedDevice.h"
#include "vexa.h"

using namespace simulated;

// The host's language functions, found by libvexa in the process; texts are length-prefixed.
extern "C" __attribute__((visibility("default"))) int32_t GetLangStr(unsigned char* buffer) {
  std::memcpy(buffer, "\x06German", 7);
  return 0;
}
extern "C" __attribute__((visibility("default"))) int32_t PStrCmp(const unsigned char* a,
                                                                  const unsigned char* b) {
  const int n = a[0] < b[0] ? a[0] : b[0];
  const int c = std::memcmp(a + 1, b + 1, static_cast<size_t>(n));
  return c != 0 ? c : a[0] - b[0];
}

namespace {

std::string nullSessionError() {
  ViStatus code = 0;
  char text[1024] = "";
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, sizeof text, text), 0);
  EXPECT_EQ(code, kInvalidSession);
  return text;
}

TEST(HostLanguage, TextsWithoutASessionAreGermanUntilAnOpeningSetsEnglish) {
  EXPECT_EQ(vexa_Abort(0), kInvalidSession);
  const std::string german = nullSessionError();
  EXPECT_EQ(german.rfind("Das Session-Handle ist ungültig.", 0), 0u) << german;

  ViSession vi = 0;
  ASSERT_EQ(vexa_init("Scope1", VI_FALSE, VI_FALSE, &vi), 0);
  EXPECT_EQ(vexa_Abort(0), kInvalidSession);
  const std::string english = nullSessionError();
  EXPECT_EQ(english.rfind("The session handle is not valid.", 0), 0u) << english;
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace
