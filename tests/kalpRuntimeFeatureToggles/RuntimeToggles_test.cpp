// Runs in a private mount namespace with an empty /var/local, so the settings file at its fixed
// path is the test's own.
#include "kalpRuntimeFeatureToggles/includes/RuntimeToggles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AllocationHook.h"
#include "foundation/StatusCodes.h"

namespace {

using runtime_toggles::RuntimeToggles;
using runtime_toggles::SystemSettingsAccessor;
using runtime_toggles::tStatus;
using Toggles = RuntimeToggles<bool, bool, 6>;

// The fixed path the accessor reads; the first test checks getSettingsFilePath against it.
const char* const kPath = "/var/local/ambrel/systemsettings/vexa_features.ini";
// The file name carried by statuses raised inside the RuntimeToggles header.
const char* const kUnit = "kalpRuntimeFeatureToggles/includes/RuntimeToggles";

// Writes in binary with an explicit size so NUL bytes and byte-order marks reach the file intact;
// mkdir failing on an existing directory is ignored.
void writeSettings(const std::string& bytes) {
  mkdir("/var/local/ambrel", 0755);
  mkdir("/var/local/ambrel/systemsettings", 0755);
  FILE* f = fopen(kPath, "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

void removeSettings() { unlink(kPath); }

struct Answer {
  int64_t code;
  uint64_t line;
  bool out;
};

// out starts as the opposite of the default, so a call that leaves out alone can be told apart
// from one that writes the default.
Answer ask(Toggles& toggles, const char* name, bool defaultValue) {
  tStatus status;
  bool out = !defaultValue;
  toggles.get(name, defaultValue, out, status);
  return {status.code, status.line, out};
}

struct Case {
  const char* what;
  const char* file;  // null: no file
  size_t size;       // 0: strlen
  Answer first;
  bool later;  // the answer of every later call, with no error
};

// Each case builds a new accessor and reader, so each case reads its own file. The first answer
// may carry an error together with the default; every later call answers from what the first call
// stored, with no error. Per the cases, the header matches in any case, blanks and quotes around
// the value are dropped, only true or True gives true, and a later Value line replaces an earlier
// one.
TEST(RuntimeToggles, FirstAndLaterAnswersForEachSettingsFile) {
  static const char kJunk[] = "\0\0[vexa\0CEIP]\x01\xFF\nValue=False";
  const Case cases[] = {
      {"no file", nullptr, 0, {-22, 1278, true}, true},
      {"off", "[vexaCEIP]\nValue=False\n", 0, {0, 0, false}, false},
      {"off, other spellings", "[VEXACEIP]\n value = \"False\" \n", 0, {0, 0, false}, false},
      {"on", "[vexaCEIP]\nValue=true\n", 0, {0, 0, true}, true},
      {"a number", "[vexaCEIP]\nValue=0\n", 0, {0, 0, false}, false},
      {"a word", "[vexaCEIP]\nValue=On\n", 0, {0, 0, false}, false},
      {"True with a remark", "[vexaCEIP]\nValue=True;x\n", 0, {0, 0, false}, false},
      {"nothing after equals", "[vexaCEIP]\nValue=\n", 0, {-52006, 1226, true}, true},
      {"no section", "[other]\nValue=False\n", 0, {-52006, 1226, true}, true},
      {"key before the header", "Value=False\n[vexaCEIP]\n", 0, {-52006, 1226, true}, true},
      {"two Value lines", "[vexaCEIP]\nValue=False\nValue=True\n", 0, {0, 0, true}, true},
      {"UTF-16 mark", "\xFF\xFE[vexaCEIP]\nValue=False\n", 0, {-3, 1278, true}, true},
      {"two quotes", "[vexaCEIP]\nValue=\"\"\n", 0, {-52003, 1084, true}, true},
      {"NULs and junk", kJunk, sizeof kJunk - 1, {-52006, 1226, true}, true},
  };
  for (const Case& c : cases) {
    if (c.file)
      writeSettings(std::string(c.file, c.size ? c.size : strlen(c.file)));
    else
      removeSettings();
    tStatus construction;
    SystemSettingsAccessor accessor(construction);
    Toggles toggles("vexa", accessor, construction);
    ASSERT_EQ(construction.code, 0);
    Answer first = ask(toggles, "CEIP", true);
    EXPECT_EQ(first.code, c.first.code) << c.what;
    EXPECT_EQ(first.out, c.first.out) << c.what;
    if (first.code != 0) {
      EXPECT_EQ(first.line, c.first.line) << c.what;
    }
    for (int i = 0; i < 2; ++i) {
      Answer later = ask(toggles, "CEIP", true);
      EXPECT_EQ(later.code, 0) << c.what;
      EXPECT_EQ(later.out, c.later) << c.what;
    }
    EXPECT_EQ(std::string(accessor.getSettingsFilePath()), kPath);
  }
  removeSettings();
}

// A reader keeps its answers and the parsed document, so rewriting the file changes nothing until
// unload. set changes the answer at once, and after unload the next get reads the file again.
TEST(RuntimeToggles, AnswersStayUntilReloadAndTheFileIsReadOnce) {
  writeSettings("[vexaCEIP]\nValue=False\n[vexaOther]\nValue=True\n");
  tStatus construction;
  SystemSettingsAccessor accessor(construction);
  Toggles toggles("vexa", accessor, construction);
  EXPECT_FALSE(ask(toggles, "CEIP", true).out);
  writeSettings("[vexaCEIP]\nValue=True\n");
  EXPECT_FALSE(ask(toggles, "CEIP", true).out);
  // Another name is answered from the document parsed before the change.
  EXPECT_TRUE(ask(toggles, "Other", false).out);
  tStatus status;
  toggles.set("CEIP", true, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(ask(toggles, "CEIP", false).out);
  toggles.reload(status);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(ask(toggles, "CEIP", false).out);
  writeSettings("[vexaCEIP]\nValue=False\n");
  toggles.unload(status);
  EXPECT_FALSE(ask(toggles, "CEIP", true).out);
  removeSettings();
}

// Two readers over one accessor share the parsed document, so b still sees the old value after the
// file changed. Once both are destroyed the accessor's file cache and owner trees are empty, and c
// parses the file again.
TEST(RuntimeToggles, ReadersShareOneDocumentUntilTheLastLetsGo) {
  writeSettings("[vexaCEIP]\nValue=False\n");
  tStatus construction;
  SystemSettingsAccessor accessor(construction);
  {
    Toggles a("vexa", accessor, construction);
    Toggles b("vexa", accessor, construction);
    EXPECT_FALSE(ask(a, "CEIP", true).out);
    writeSettings("[vexaCEIP]\nValue=True\n");
    EXPECT_FALSE(ask(b, "CEIP", true).out);  // the cached document
  }
  EXPECT_EQ(accessor.getFileCache().root, nullptr);
  EXPECT_EQ(accessor.getFileOwners().root, nullptr);
  Toggles c("vexa", accessor, construction);
  EXPECT_TRUE(ask(c, "CEIP", false).out);  // read anew
  removeSettings();
}

TEST(RuntimeToggles, BadNamesAndFailedConstruction) {
  writeSettings("[vexaCEIP]\nValue=False\n");
  tStatus construction;
  SystemSettingsAccessor accessor(construction);
  Toggles toggles("vexa", accessor, construction);
  tStatus status;
  bool out = true;
  // An empty name view is refused with invalidParameter and leaves out untouched, and so is a
  // reader built with an empty prefix.
  toggles.get(std::string_view(), true, out, status);
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_EQ(status.line, 1232u);
  EXPECT_TRUE(out);
  Toggles empty("", accessor, construction);
  Answer a = ask(empty, "CEIP", true);
  EXPECT_EQ(a.code, zuapalerr_invalidParameter);
  EXPECT_TRUE(a.out);
  // A name is used up to its NUL.
  EXPECT_FALSE(ask(toggles, "CEIP\0junk", true).out);

  tStatus failed;
  failed.setCode(-52003, "vexa", "zuapal/quarks/synchronization", 588);
  // An accessor built on an already failed status keeps that status and has no mutex. A reader
  // over it copies the error into its own status, and its get then leaves both out and the status
  // untouched.
  SystemSettingsAccessor broken(failed);
  EXPECT_EQ(broken.getMutex(), nullptr);
  EXPECT_EQ(broken.getStatus().code, -52003);
  EXPECT_EQ(broken.getStatus().line, 307u);
  tStatus fresh;
  Toggles over(("vexa"), broken, fresh);
  EXPECT_EQ(fresh.code, -52003);
  EXPECT_EQ(fresh.line, 662u);
  EXPECT_EQ(over.constructionStatus().line, 663u);
  EXPECT_STREQ(fresh.file, kUnit);
  tStatus untouched;
  out = false;
  over.get("CEIP", true, out, untouched);
  EXPECT_FALSE(out);  // a reader that failed to build leaves out alone
  EXPECT_EQ(untouched.code, 0);
  // A reader given an input status that already holds an error also reports a construction
  // failure.
  Toggles late("vexa", accessor, failed);
  EXPECT_EQ(late.constructionStatus().line, 660u);
  removeSettings();
}

// An allocation failure at any point gives an error code (so the caller answers the default);
// nothing leaks (checked by the sanitizer build) and a later reader works.
TEST(RuntimeToggles, OutOfMemoryGivesTheDefault) {
  writeSettings("[vexaCEIP]\nValue=False\n");
  int failures = 0;
  // allowed is the number of allocations the hook lets succeed during the get. Raising it one step
  // at a time reaches each failure point in turn, and the loop stops at the first get that
  // succeeds.
  for (int allowed = 0; allowed < 100; ++allowed) {
    tStatus construction;
    SystemSettingsAccessor accessor(construction);
    Toggles toggles("vexa", accessor, construction);
    Answer a;
    {
      // The hook lives only in this block, so construction and the assertions allocate normally.
      auto failing = testsupport::AllocationHook::failingAfter(allowed);
      a = ask(toggles, "CEIP", true);
    }
    if (a.code == 0) {
      EXPECT_FALSE(a.out);
      break;
    }
    ++failures;
    EXPECT_TRUE(a.code == zuapalerr_memoryFull || a.code == -12 ||
                a.code == zuapalerr_softwareFaultAPALInternalUseOnly)
        << a.code;
  }
  // More than three distinct failure points must have been hit before a get succeeded.
  EXPECT_GT(failures, 3);
  // A fresh reader after all the failures still reads the file, so no failed attempt left shared
  // state behind.
  tStatus construction;
  SystemSettingsAccessor accessor(construction);
  Toggles toggles("vexa", accessor, construction);
  Answer a = ask(toggles, "CEIP", true);
  EXPECT_EQ(a.code, 0);
  EXPECT_FALSE(a.out);
  removeSettings();
}

// Eight threads alternate between two readers sharing one accessor, read two names and reload
// every 50 rounds. Any answer that differs from the file is counted atomically, and the count must
// stay zero.
TEST(RuntimeToggles, ConcurrentReadersAgree) {
  writeSettings("[vexaCEIP]\nValue=False\n[vexaB]\nValue=True\n");
  tStatus construction;
  SystemSettingsAccessor accessor(construction);
  Toggles a("vexa", accessor, construction);
  Toggles b("vexa", accessor, construction);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      Toggles& mine = (t % 2) ? a : b;
      for (int i = 0; i < 200; ++i) {
        if (ask(mine, "CEIP", true).out) ++wrong;
        if (!ask(mine, "B", false).out) ++wrong;
        if (i % 50 == 0) {
          tStatus s;
          mine.reload(s);
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  removeSettings();
}

}  // namespace
