// The session factory over real children: libvexa of the build opening the simulated digitizer,
// the IVI engine and the synchronisation library stand-ins reached through the plug-in's
// bindings, and a simulated engine record for the new handle. What create refuses, and that a
// refused create leaves no child open and nothing registered, and what a created session holds.
#include "source/vexaCXP/sessionManagement/SessionFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "cxp/children/Children.h"
#include "cxp/utilities/ChannelNameGetter.h"
#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"
#include "zusysapi_standin.h"

namespace {

// The status the create is expected to raise when the resource string names no instrument; every
// refused resource in the first test must carry it.
constexpr std::int32_t kEmptyString = static_cast<std::int32_t>(0xBFFA9085u);
// A status the simulated digitizer is told to return from one chosen call; the tests expect create
// to raise exactly this code, so the child's failure must reach the caller unchanged.
constexpr ViStatus kRefused = static_cast<ViStatus>(0xBFFA4321u);

// One entry of the simulated digitizer's call log: the function name and its arguments as one
// string, which the tests search for fragments such as "\"DuvidA\"", "resetDevice=1;" or "vi=".
struct Call {
  std::string name, args;
};

// Each test starts from a reset digitizer and a fresh engine handle vi, and records two baselines,
// the open session count and the settings search count, which expectNothingLeft compares against.
class SessionFactoryTest : public ::testing::Test {
 protected:
  // The digitizer is reset before the baselines are read, so statuses, calls and sessions left by
  // an earlier test are not counted.
  void SetUp() override {
    digitizer.reset();
    // A simulated engine record for vi, the handle a created session is registered under; because
    // it is simulated, no settings search is expected from it.
    ASSERT_EQ(children::ivi().Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi), 0);
    opened = digitizer.openSessions();
    searches = zusysStandin_searchCount();
  }
  void TearDown() override {
    // The digitizer is reset first so forced statuses do not reach the next test; then the engine
    // record is disposed and its error info cleared.
    digitizer.reset();
    children::ivi().Ivi_Dispose(vi);
    children::ivi().Ivi_ClearErrorInfo(VI_NULL);
  }

  // create for resource, raising what create raises.
  void create(const char* resource, ViUInt16 resetDevice = VI_FALSE) {
    // A fresh factory for every call; only the resource and resetDevice change between tests, and
    // the wrapper over vi is handed over as a unique_ptr.
    vexacxp::SessionFactory factory;
    factory.create(children::vexa(), zumeld_wrapper::getZUMeldLibrary(), children::ivi(),
                   std::make_unique<miivi::IviWrapper>(vi), resource, VI_FALSE, resetDevice,
                   children::kOptions, 0, false);
  }

  // Walks the digitizer's log through its "callAt" control from index 0 and keeps only the entries
  // whose name matches; both buffers start zeroed so every entry read is a terminated string.
  std::vector<Call> calls(const char* name) const {
    const auto callAt = digitizer.control<int (*)(int, char*, int, char*, int)>("callAt");
    std::vector<Call> out;
    for (int i = 0;; ++i) {
      char callName[64] = {};
      char args[512] = {};
      // A negative result marks the end of the log.
      if (callAt(i, callName, sizeof callName, args, sizeof args) < 0) break;
      if (std::string(callName) == name) out.push_back({callName, args});
    }
    return out;
  }

  // Makes the simulated digitizer answer the named function with status; the reset loop sets it
  // again after each reset.
  void setStatus(const char* name, ViStatus status) const {
    digitizer.control<ViStatus (*)(const char*, ViStatus)>("setStatus")(name, status);
  }

  // After a failed or finished create: no extra open digitizer session, no registry entry for vi,
  // and no further settings search.
  void expectNothingLeft() {
    EXPECT_EQ(opened, digitizer.openSessions());
    EXPECT_FALSE(vexacxp::getSessionRegistry().find(vi));
    EXPECT_EQ(searches, zusysStandin_searchCount());  // a simulated record asks no settings
  }

  template <class F>
  F control(const char* name) const {
    return digitizer.control<F>(name);
  }
  // The resources that close was called for, in call order.
  std::vector<std::string> closedResources() const {
    std::vector<std::string> out;
    // Reads the loaded library's DigitizerLog rather than the simulator's callAt log, so each
    // entry carries the resource name instead of a handle.
    for (const DigitizerCall& c : log.calls())
      if (c.function == "close") out.push_back(c.resource);
    return out;
  }

  children::Digitizer digitizer;
  // Members are built in declaration order, so the digitizer exists before the library is loaded
  // for this log; "vexaDMF_" is the prefix the log is given.
  DigitizerLog log{dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL), "vexaDMF_"};
  ViSession vi = 0;
  int opened = 0;
  std::uint32_t searches = 0;
};

// Three strings without an instrument: empty, a lone comma, and a comma between spaces; each must
// be refused, with the raised JSON naming that exact string as an invalid identifier.
TEST_F(SessionFactoryTest, AResourceWithoutAnInstrumentIsRefusedBeforeAnyChildOpens) {
  for (const char* resource : {"", ",", " , "}) {
    SCOPED_TRACE(std::string("\"") + resource + "\"");
    try {
      create(resource);
      ADD_FAILURE() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(kEmptyString, e.status.code);
      EXPECT_NE(std::string::npos,
                std::string(e.what()).find(std::string(R"({"type":"usage","usage":)") +
                                           R"("kUsageTypeInvalidIdentifier","value":")" + resource +
                                           "\""))
          << e.what();
    }
    // No InitWithOptions call shows the check runs before any child is opened.
    EXPECT_TRUE(calls("InitWithOptions").empty());
    expectNothingLeft();
  }
}

// With InitWithOptions refused, opening DuvidA fails, so DuvidB is never tried.
TEST_F(SessionFactoryTest, AChildThatDoesNotOpenFailsTheCreateWithNothingLeft) {
  setStatus("InitWithOptions", kRefused);
  try {
    create("DuvidA,DuvidB");
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(kRefused, e.status.code);
  }
  EXPECT_EQ(1u, calls("InitWithOptions").size());  // the first refusal stops the opening
  expectNothingLeft();
}

// Refusing GetAttributeViInt32 lets both children open and fails the create only afterwards, so
// two opens and two closes are expected.
TEST_F(SessionFactoryTest, AFailureAfterTheChildrenOpenedClosesThemInOpeningOrder) {
  // Reading the first child's channel count fails.
  setStatus("GetAttributeViInt32", kRefused);
  try {
    create("DuvidA,DuvidB");
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::ExceptionBase& e) {
    EXPECT_EQ(kRefused, e.status.code);
  }
  const std::vector<Call> opens = calls("InitWithOptions");
  const std::vector<Call> closes = calls("close");
  ASSERT_EQ(2u, opens.size());
  ASSERT_EQ(2u, closes.size());
  EXPECT_NE(std::string::npos, opens[0].args.find("\"DuvidA\"")) << opens[0].args;
  EXPECT_NE(std::string::npos, opens[1].args.find("\"DuvidB\"")) << opens[1].args;
  // The closes name the handles in opening order; the handles are the engine's, in order.
  const auto handle = [](const std::string& args) {
    // Takes the number after "vi="; std::stoul stops at the first non-digit, so "vi=7;..." gives
    // 7.
    return std::stoul(args.substr(args.find("vi=") + 3));
  };
  // The engine hands out increasing handles in opening order, so a smaller handle closed first
  // means the children close in opening order.
  EXPECT_LT(handle(closes[0].args), handle(closes[1].args)) << closes[0].args << closes[1].args;
  expectNothingLeft();
}

// Only exactly 1 is passed on as a reset: 2 and 0 must both open with "resetDevice=0;".
TEST_F(SessionFactoryTest, OnlyResetDeviceOneOpensTheChildrenWithReset) {
  // The create is stopped once the children are open.
  for (const ViUInt16 reset : {ViUInt16{2}, ViUInt16{1}, ViUInt16{0}}) {
    SCOPED_TRACE(reset);
    // The reset clears the call log of the previous round, which is why the refused status is set
    // again straight after it.
    digitizer.control<void (*)()>("reset")();
    setStatus("GetAttributeViInt32", kRefused);
    EXPECT_THROW(create("DuvidA,DuvidB", reset), zuerr::ExceptionBase);
    const std::vector<Call> opens = calls("InitWithOptions");
    ASSERT_EQ(2u, opens.size());
    EXPECT_EQ(2u, calls("close").size());
    const std::string expected = reset == 1 ? "resetDevice=1;" : "resetDevice=0;";
    for (const Call& open : opens)
      EXPECT_NE(std::string::npos, open.args.find(expected)) << open.args;
    expectNothingLeft();
  }
}

// Two different product codes, 0x1234 and 0x1235, make the children of different models; both are
// closed, DuvidA first.
TEST_F(SessionFactoryTest, ChildrenOfDifferentModelsAreRefusedAndClosedFirstToLast) {
  const auto productCode = control<vexa_device_setResourceProductCode_fn>("setResourceProductCode");
  productCode("DuvidA", 0x1234);
  productCode("DuvidB", 0x1235);
  try {
    create("DuvidA,DuvidB");
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA9178u), e.status.code);
    const std::string payload = e.what();
    EXPECT_NE(std::string::npos,
              payload.find(R"("file":"sessionManagement/SessionFactory","line":326,)"
                           R"("component":"vexacxp")"))
        << payload;
    EXPECT_NE(
        std::string::npos,
        payload.find(R"({"type":"comment","comment":"All model numbers should be the same"})"))
        << payload;
  }
  // Closing order on this refusal is opening order, unlike a finished session below.
  EXPECT_EQ((std::vector<std::string>{"DuvidA", "DuvidB"}), closedResources());
  expectNothingLeft();
}

TEST_F(SessionFactoryTest, ACreatedSessionIsRegisteredWithTheChildrensChannelsInOrder) {
  // Spaces around both names must be trimmed before the children are opened.
  create(" DuvidA , DuvidB ");
  // Both children stay open while the created session holds them.
  EXPECT_EQ(opened + 2, digitizer.openSessions());
  EXPECT_EQ(searches, zusysStandin_searchCount());
  zuhtl::SharedPtr<vexacxp::Session> session = vexacxp::getSessionRegistry().get(vi);
  ASSERT_TRUE(session);
  std::vector<std::string> names;
  // Channel indexes start at 1: 1 to 4 are DuvidA/0 to /3 and 5 to 8 are DuvidB/0 to /3, four per
  // child in resource order.
  for (ViInt32 index = 1; index <= 8; ++index) {
    char name[256] = {};
    EXPECT_EQ(0, session->GetChannelName(index, sizeof name, name));
    names.push_back(name);
  }
  EXPECT_EQ((std::vector<std::string>{"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3", "DuvidB/0",
                                      "DuvidB/1", "DuvidB/2", "DuvidB/3"}),
            names);
  // The children were opened with the trimmed names.
  EXPECT_FALSE(log.ofResource("DuvidA").empty());
  EXPECT_FALSE(log.ofResource("DuvidB").empty());
  // Taken out and its children closed, nothing of it is left.
  session = vexacxp::takeSessionFromRegistry(vi);
  session->closeChildSessions();
  // Dropping this last reference destroys the session before the nothing-left checks.
  session.reset();
  EXPECT_EQ((std::vector<std::string>{"DuvidB", "DuvidA"}), closedResources());
  expectNothingLeft();
}

// describedChannels joins names with bare commas, and an empty list gives an empty string.
TEST(DescribedChannels, EveryNameJoinedOrNothing) {
  EXPECT_EQ("A/0,A/1,B/0",
            vexacxp::describedChannels(cxp::ChannelNameGetter({"A/0", "A/1", "B/0"})));
  EXPECT_EQ("A/0", vexacxp::describedChannels(cxp::ChannelNameGetter({"A/0"})));
  EXPECT_EQ("", vexacxp::describedChannels(cxp::ChannelNameGetter({})));
}

}  // namespace
