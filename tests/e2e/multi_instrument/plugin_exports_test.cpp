// The plug-in's own exports called as libvexa calls them, on the real libvexacxp.so: the exported
// names, the argument checks of the opening exports, the frame on handles it does not hold, the
// pending warning, and where the failures are recorded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "MultiInstrument.h"
#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidChar = static_cast<ViStatus>(0xBFFA9061u);

void* plugin() {
  static void* const library = dlopen("libvexacxp.so", RTLD_NOW | RTLD_GLOBAL);
  return library;
}
void* digitizer() {
  static void* const library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  return library;
}

// A missing export adds a test failure naming it, and a null pointer cast to F is returned.
template <class F>
F exported(const char* name) {
  void* p = dlsym(plugin(), (std::string("vexaCXP_") + name).c_str());
  if (p == nullptr) ADD_FAILURE() << "no vexaCXP_" << name;
  return reinterpret_cast<F>(p);
}

using InitWithOptions = ViStatus (*)(ViConstString, ViBoolean, ViBoolean, ViConstString,
                                     ViSession*);
using QVInitWithOptions = ViStatus (*)(ViConstString, ViBoolean, ViBoolean, ViConstString,
                                       ViSession*, ViInt32, ViChar*);
using Close = ViStatus (*)(ViSession);

struct Record {
  ViStatus primary = 0;
  std::string elaboration;
};
// Reads and clears the calling thread's record of vi (VI_NULL's for a handle the engine lacks).
Record takeRecord(ViSession vi) {
  Record r;
  ViStatus secondary = 0;
  char text[1024] = {};
  // The primary status and elaboration are kept; the secondary status is read and discarded.
  Ivi_GetErrorInfo(vi, &r.primary, &secondary, text);
  r.elaboration = text;
  return r;
}

class PluginExportsTest : public ::testing::Test {
 protected:
  // Resets both the digitizer plug-in and the engine controls, empties VI_NULL's record and counts
  // open engine sessions as the baseline for leak checks.
  void SetUp() override {
    ASSERT_NE(nullptr, plugin()) << dlerror();
    ASSERT_NE(nullptr, digitizer()) << dlerror();
    reinterpret_cast<void (*)()>(dlsym(digitizer(), "vexaDMF_standin_reset"))();
    ivistandin_ResetControl();
    (void)takeRecord(VI_NULL);
    engineSessions = ivistandin_OpenSessionCount();
  }
  // Empties VI_NULL's record so a test's leftover failure does not reach the next test.
  void TearDown() override { (void)takeRecord(VI_NULL); }

  // Makes the named export answer with the given status and elaboration for one child resource
  // only.
  void setResourceStatus(const char* resource, const char* name, ViStatus status,
                         const char* elaboration) {
    reinterpret_cast<ViStatus (*)(const char*, const char*, ViStatus, const char*)>(dlsym(
        digitizer(), "vexaDMF_standin_setResourceStatus"))(resource, name, status, elaboration);
  }

  ViInt32 engineSessions = 0;
};

TEST_F(PluginExportsTest, ExportsExactlyTheNamesOfItsTable) {
  std::ifstream table(VEXA_CXP_EXPORTS_TABLE);
  ASSERT_TRUE(table) << VEXA_CXP_EXPORTS_TABLE;
  std::set<std::string> expected;
  for (std::string line; std::getline(table, line);) {
    // Empty lines and lines starting with '#' or '@' are skipped; the name is the text before the
    // first space, prefixed with "vexaCXP_".
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    expected.insert("vexaCXP_" + line.substr(0, line.find(' ')));
  }
  ASSERT_EQ(115u, expected.size());
  // nm -D --defined-only lists the dynamic symbols the library defines, one per line as address,
  // kind and name.
  const std::string command = "nm -D --defined-only " VEXA_CXP_LIBRARY;
  FILE* nm = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, nm);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream fields(line);
    std::string address, kind, name;
    fields >> address >> kind >> name;
    // Only kinds T, W, D and B are kept: text, weak, data and bss symbols.
    if (kind == "T" || kind == "W" || kind == "D" || kind == "B") names.insert(name);
  }
  // A nonzero exit from nm fails the test before the sets are compared.
  ASSERT_EQ(0, pclose(nm));
  EXPECT_EQ(expected, names);
  // Passing a null pointer to SetCloseFunctionPointer is accepted with status 0.
  EXPECT_EQ(0, exported<ViStatus (*)(ViStatus(*)(ViSession))>("SetCloseFunctionPointer")(nullptr));
}

TEST_F(PluginExportsTest, AMissingResourceNameOrHandleIsRefusedOnTheNullHandle) {
  ViSession vi = 42;
  EXPECT_EQ(kNullPointer, exported<ViStatus (*)(ViConstString, ViBoolean, ViBoolean, ViSession*)>(
                              "init")(nullptr, VI_FALSE, VI_FALSE, &vi));
  // The refused open still writes 0 over the caller's 42.
  EXPECT_EQ(0u, vi);
  const Record record = takeRecord(VI_NULL);
  EXPECT_EQ(kNullPointer, record.primary);
  // The elaboration names the refused parameter, resourceNameMBCS.
  EXPECT_NE(std::string::npos, record.elaboration.find("resourceNameMBCS")) << record.elaboration;

  // A null handle pointer is refused as well, and no engine session is created.
  EXPECT_EQ(kNullPointer, exported<InitWithOptions>("InitWithOptions")(
                              "DuvidA,DuvidB", VI_FALSE, VI_FALSE, kOptions, nullptr));
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

TEST_F(PluginExportsTest, ANonAsciiByteIsRefusedBeforeAnyEngineRecord) {
  ViSession vi = 42;
  // A non-ASCII byte in the option string is refused before Ivi_SpecificDriverNew is ever called.
  EXPECT_EQ(kInvalidChar,
            exported<InitWithOptions>("InitWithOptions")("DuvidA,DuvidB", VI_FALSE, VI_FALSE,
                                                         "Simulate=1,DriverSetup=Model:\xC3", &vi));
  EXPECT_EQ(0u, vi);
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_SpecificDriverNew"));
  EXPECT_EQ(kInvalidChar, takeRecord(VI_NULL).primary);
}

TEST_F(PluginExportsTest, ANullOptionStringOpensAsAnEmptyOne) {
  // Without options the instruments are real: the device file puts them in two chassis.
  ViSession vi = 42;
  EXPECT_EQ(kNotInOneChassis, exported<InitWithOptions>("InitWithOptions")(
                                  "DuvidA,DuvidB", VI_FALSE, VI_FALSE, nullptr, &vi));
  EXPECT_EQ(0u, vi);
  char text[256] = "untouched";
  // The graphical-host export refuses the same way.
  EXPECT_EQ(kNotInOneChassis,
            exported<QVInitWithOptions>("QVInitWithOptions")("DuvidA,DuvidB", VI_FALSE, VI_FALSE,
                                                             nullptr, &vi, sizeof text, text));
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

TEST_F(PluginExportsTest, AFrameExportOnAHandleItDoesNotHoldIsRecordedOnThatHandle) {
  ViSession foreign = 0;
  // Created directly in the engine rather than through the plug-in, so the plug-in does not hold
  // this session.
  ASSERT_EQ(0, Ivi_SpecificDriverNew("vexa", "Simulate=1", &foreign));
  using ConfigureVertical =
      ViStatus (*)(ViSession, ViConstString, ViReal64, ViReal64, ViInt32, ViReal64, ViBoolean);
  EXPECT_EQ(kInvalidSession,
            exported<ConfigureVertical>("ConfigureVertical")(foreign, "0", 1, 0, 1, 1, VI_TRUE));
  // The refusal is recorded on the foreign handle itself, and VI_NULL's record stays empty.
  EXPECT_EQ(kInvalidSession, takeRecord(foreign).primary);
  EXPECT_EQ(0, takeRecord(VI_NULL).primary);
  // Closing it is refused the same way, and its record is someone else's: it stays.
  EXPECT_EQ(kInvalidSession, exported<Close>("close")(foreign));
  EXPECT_EQ(kInvalidSession, takeRecord(foreign).primary);
  // The plug-in's close did not dispose of the foreign session; the test disposes of it itself.
  EXPECT_EQ(engineSessions + 1, ivistandin_OpenSessionCount());
  EXPECT_EQ(0, Ivi_Dispose(foreign));
}

TEST_F(PluginExportsTest, AFrameExportOnAHandleTheEngineRejectsIsRecordedOnTheNullHandle) {
  const ViSession unknown = 0x7FFF0001;
  using ConfigureVertical =
      ViStatus (*)(ViSession, ViConstString, ViReal64, ViReal64, ViInt32, ViReal64, ViBoolean);
  // Asks the engine directly how it answers for this handle, then resets the call counts so that
  // only the export's calls are counted.
  const ViStatus expected = Ivi_LockSession(unknown, nullptr);
  ASSERT_LT(expected, 0);
  ivistandin_ResetControl();
  EXPECT_EQ(expected,
            exported<ConfigureVertical>("ConfigureVertical")(unknown, "0", 1, 0, 1, 1, VI_TRUE));
  EXPECT_EQ(expected, takeRecord(VI_NULL).primary);
  // Exactly one lock attempt and no unlock: the export stops once the lock fails.
  EXPECT_EQ(1, ivistandin_CallCount("Ivi_LockSession"));
  EXPECT_EQ(0, ivistandin_CallCount("Ivi_UnlockSession"));
}

TEST_F(PluginExportsTest, AFailedChildOpenLeavesItsCutElaborationOnTheNullHandle) {
  // 1500 characters, longer than the 1024-byte text that takeRecord reads.
  const std::string elaboration(1500, 'e');
  setResourceStatus("DuvidB", "InitWithOptions", kRefused, elaboration.c_str());
  ViSession vi = 42;
  EXPECT_EQ(kRefused, exported<InitWithOptions>("InitWithOptions")("DuvidA,DuvidB", VI_FALSE,
                                                                   VI_FALSE, kOptions, &vi));
  EXPECT_EQ(0u, vi);
  const Record record = takeRecord(VI_NULL);
  EXPECT_EQ(kRefused, record.primary);
  // The elaboration is cut to 1023 characters, the buffer less its terminator, and ends in "...":
  // substr(1017) is its last six characters.
  ASSERT_EQ(1023u, record.elaboration.size());
  EXPECT_EQ("eee...", record.elaboration.substr(1017));
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

TEST_F(PluginExportsTest, AFailedGraphicalHostOpenWritesTheNullHandlesText) {
  setResourceStatus("DuvidB", "InitWithOptions", kRefused, "refused for the test");
  auto open = exported<QVInitWithOptions>("QVInitWithOptions");
  ViSession vi = 0;
  char text[256] = "untouched";
  // With size 0 the text buffer is not written even though the open fails.
  EXPECT_EQ(kRefused, open("DuvidA,DuvidB", VI_FALSE, VI_FALSE, kOptions, &vi, 0, text));
  EXPECT_STREQ("untouched", text);
  (void)takeRecord(VI_NULL);
  // With a real size, the text carries the child's elaboration.
  EXPECT_EQ(kRefused, open("DuvidA,DuvidB", VI_FALSE, VI_FALSE, kOptions, &vi, sizeof text, text));
  EXPECT_NE(std::string::npos, std::string(text).find("refused for the test")) << text;
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

TEST_F(PluginExportsTest, AChildOpenedWithAWarningFailsTheOpenAsAnError) {
  setResourceStatus("DuvidB", "InitWithOptions", kWarning, "a warning for the test");
  ViSession vi = 42;
  // A child that opens with a warning fails the whole open with this error status, and the
  // caller's handle is zeroed.
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0000u),
            exported<InitWithOptions>("InitWithOptions")("DuvidA,DuvidB", VI_FALSE, VI_FALSE,
                                                         kOptions, &vi));
  EXPECT_EQ(0u, vi);
  // The child's warning is nested, with the child that gave it.
  const Record record = takeRecord(VI_NULL);
  EXPECT_EQ(static_cast<ViStatus>(0xBFFA0000u), record.primary);
  // The child's warning is nested in the elaboration under "Device: DuvidB".
  EXPECT_NE(std::string::npos, record.elaboration.find("Device: DuvidB")) << record.elaboration;
  EXPECT_EQ(engineSessions, ivistandin_OpenSessionCount());
}

}  // namespace
