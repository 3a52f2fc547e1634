// With the graphical host stand-in linked (VEXA_TEST_HOST=1) the host's language name decides;
// without it the answer is always 0.
#include "zumxl/hostLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

bool withHost() {
  const char* host = std::getenv("VEXA_TEST_HOST");
  // Only the exact value "1" counts as a linked host; an unset variable or any other value means
  // there is none.
  return host != nullptr && std::strcmp(host, "1") == 0;
}

struct Case {
  const char* name;
  uint32_t expected;
};

// Only exact names map. Changed case, extra or missing letters, the empty name and unknown names
// all give 0, the same as English.
const Case kCases[] = {
    {"English", 0}, {"French", 1},  {"German", 2}, {"Japanese", 3}, {"Korean", 4},  {"ChineseS", 5},
    {"german", 0},  {"Germany", 0}, {"Germ", 0},   {"", 0},         {"Klingon", 0},
};

TEST(HostLanguage, FollowsTheHostsLanguageName) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The variable is reset before each query, so every call must read the current environment.
    ASSERT_EQ(setenv("VEXA_QVHOST_LANGUAGE", c.name, 1), 0);
    EXPECT_EQ(zumxl::getHostLanguage(), withHost() ? c.expected : 0u);
  }
}

TEST(HostLanguage, LongNamesAreCutByTheHostNotTheDriver) {
  const std::string name(400, 'x');
  ASSERT_EQ(setenv("VEXA_QVHOST_LANGUAGE", name.c_str(), 1), 0);
  // A 400-character name matches nothing, so the answer is 0 whether or not a host is linked.
  EXPECT_EQ(zumxl::getHostLanguage(), 0u);
}

}  // namespace
