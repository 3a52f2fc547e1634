// The process-wide toggles: one configuration per process (TOGGLE_CASE), over a private, empty
// /var/local.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kalpRuntimeFeatureToggles/RuntimeFeatureToggles.h"

namespace {

struct Case {
  const char* name;
  const char* file;  // null: no file
  bool first;
  bool later;
};

const Case kCases[] = {
    {"nofile", nullptr, true, true},
    {"off", "[vexaCEIP]\nValue=False\n", false, false},
    {"emptyquotes", "[vexaCEIP]\nValue=\"\"\n", true, true},
    {"utf16", "\xFE\xFF[vexaCEIP]\nValue=False\n", true, true},
};

TEST(FeatureToggles, CeipAnswersTheSameOnEveryCall) {
  const char* which = std::getenv("TOGGLE_CASE");
  ASSERT_NE(which, nullptr);
  const Case* c = nullptr;
  for (const Case& k : kCases)
    if (std::strcmp(k.name, which) == 0) c = &k;
  ASSERT_NE(c, nullptr) << which;
  if (c->file) {
    mkdir("/var/local/ambrel", 0755);
    mkdir("/var/local/ambrel/systemsettings", 0755);
    FILE* f = std::fopen("/var/local/ambrel/systemsettings/vexa_features.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c->file, f);
    std::fclose(f);
  }
  auto& toggles = vexa::getRuntimeFeatureToggles();
  EXPECT_EQ(&toggles, &vexa::getRuntimeFeatureToggles());
  EXPECT_EQ(toggles.isCEIPEnabled(), c->first);
  // A change of the file takes effect only in the next process.
  unlink("/var/local/ambrel/systemsettings/vexa_features.ini");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(toggles.isCEIPEnabled(), c->later);
  toggles.reload();
  EXPECT_TRUE(toggles.isCEIPEnabled());  // no file any more: the default
}

}  // namespace
