// The opening sequence driven by each row of its table of openings, with a resolver that answers
// a fixed key and remembers what it was asked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "dvl_error_logic/nullSessionErrors.h"
#include "foundation/Exception.h"
#include "ivi_standin_control.h"
#include "miivi/session/LanguageAccessor.h"
#include "miivi/session/dvlSession.h"
#include "source/vexa_32/plugins/PluginFactory.h"
#include "source/vexa_32/vexa_implementations.h"
#include "telemetry/DelayLogger.h"

namespace {

// FixedResolver hands these keys back unchanged, and the plug-in multiton resolves kRecording to
// the plug-in the session is later checked against.
constexpr vexaPlugins::PluginKey kRecording = 3;  // libvexadmf2u.so: every function
constexpr vexaPlugins::PluginKey kLacking = 5;    // libvexa3610.so: no opening function

using Registry = miivi::SessionRegistry<dvl::Session>;
using Languages = miivi::LanguageAccessor<dvl::Session>;

// Both resolve paths return the fixed key. Only resolve() counts its calls and keeps the flags,
// the logger presence and the resource name it was handed, so tests can read what the opening
// passed. resolveForResource records nothing.
class FixedResolver : public vexa::PluginResolverInterface {
 public:
  explicit FixedResolver(vexaPlugins::PluginKey key) : key(key) {}
  vexaPlugins::PluginKey resolveForResource(miivi::OptionStringInformationInterface&,
                                            vexa::DuvidDriverSetupParser&, bool,
                                            ceipdrivertools::DelayLoggerInterface*) override {
    return key;
  }
  vexaPlugins::PluginKey resolve(miivi::OptionStringInformationInterface& info,
                                 vexa::DuvidDriverSetupParser&, bool slave, bool allowRemote,
                                 ceipdrivertools::DelayLoggerInterface* usage) override {
    ++calls;
    slaveServer = slave;
    allowRemotePlugin = allowRemote;
    hadUsageLogger = usage != nullptr;
    resourceName = info.getResourceName();
    return key;
  }
  vexaPlugins::PluginKey getGrpcPluginKey() override { return 7; }

  vexaPlugins::PluginKey key;
  int calls = 0;
  bool slaveServer = false;
  bool allowRemotePlugin = false;
  bool hadUsageLogger = false;
  std::string resourceName;
};

struct Row {
  const char* name;
  // A reference, so each row points at the library's own OpeningKind object rather than a copy.
  const vexa::OpeningKind& kind;
  bool slaveServer;
  std::uint32_t language;  // stored and registered
  bool quivera;
  const char* function;  // the stand-in's recorded name
  const char* file;
  int line;
};

// Options every row gets: the DriverSetup names SlaveServer and German.
constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470;SlaveServer:1;Language:de";

// Every row opens with kOptions, yet init expects no slave server, and init and QVInit expect
// language 0. Only the InitWithOptions and server openings are expected to take those values from
// DriverSetup.
const Row kRows[] = {
    {"init", vexa::kInitOpening, false, 0, false, "InitWithOptions",
     "source/vexa_32/vexa_implementations", 95},
    {"InitWithOptions", vexa::kInitWithOptionsOpening, true, 2, false, "InitWithOptions",
     "objects/codegen/vexa_32/wrapforge_dvl_plugin/vexa", 231},
    {"QVInit", vexa::kQvInitOpening, true, 0, true, "QVInitWithOptions",
     "source/vexa_32/vexaQV_implementations", 109},
    {"server", vexa::kServerOpening, true, 2, false, "InitWithOptions",
     "source/vexa_32/vexaRemoteDebug_implementations", 197},
};

// Each call builds a fresh factory and setup parser and a 64-byte error buffer whose size is
// passed as 64. It returns openSession's status, and any exception goes on to the caller, which
// several tests catch.
ViStatus openWith(const vexa::OpeningKind& kind, FixedResolver& resolver, const char* resource,
                  const char* options, ViSession* vi) {
  miivi::IviWrapperFactory factory;
  vexa::DuvidDriverSetupParser setup;
  char errorText[64] = {};
  const vexa::OpeningArguments arguments{resource, VI_TRUE, VI_FALSE, options, vi, 64, errorText};
  return vexa::openSession(kind, arguments, factory, setup, resolver);
}

// First in the process: the driver's once-per-process events are still to be queued.
TEST(OpeningUsageEvents, ServerOpeningQueuesNoDriverEventsTheOthersDo) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  FixedResolver resolver(kRecording);
  ViSession server = 0;
  ASSERT_EQ(openWith(vexa::kServerOpening, resolver, "Dev1", "Simulate=1", &server), 0);
  ViSession plain = 0;
  ASSERT_EQ(openWith(vexa::kInitOpening, resolver, "Dev1", "", &plain), 0);
  // The server opening leaves its session's usage queue empty, while the plain opening on the same
  // plug-in queues at least one event.
  EXPECT_EQ(Registry::instance().get(server)->getUsageLogger()->pendingCount(), 0u);
  // DRIVER_PRODUCT_VERSION at least, waiting in the session's queue until it is closed.
  EXPECT_GE(Registry::instance().get(plain)->getUsageLogger()->pendingCount(), 1u);
  EXPECT_EQ(vexa::closeSession(server, vexa::kInitOpening.notSupported), 0);
  EXPECT_EQ(vexa::closeSession(plain, vexa::kInitOpening.notSupported), 0);
}

class OpeningSequence : public ::testing::Test {
 protected:
  void SetUp() override { dmf.reset(); }
  DeviceControls dmf{"libvexadmf2u.so", "vexaDMF_"};
};

TEST_F(OpeningSequence, EachOpeningTakesItsRowOfTheTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // This reset is repeated per row because each row expects its function to have been recorded
    // exactly once.
    dmf.reset();
    // Setting the global language to 5 before each opening means the check below only passes if
    // the opening overwrote it with the row's value.
    Languages::instance().setGlobalLanguage(5);
    FixedResolver resolver(kRecording);
    // The non-zero start value is the handle the QVInit row's session ends up registered under,
    // since its function writes none.
    ViSession vi = 0x777;
    ASSERT_EQ(openWith(row.kind, resolver, "Dev1", kOptions, &vi), 0);
    EXPECT_EQ(resolver.slaveServer, row.slaveServer);
    EXPECT_TRUE(resolver.allowRemotePlugin);
    EXPECT_TRUE(resolver.hadUsageLogger);
    EXPECT_EQ(resolver.resourceName, "Dev1");
    // A wrapper created for VI_NULL reads the global language, not a session's.
    EXPECT_EQ(Languages::instance().getLanguage(*miivi::IviWrapperFactory().create(VI_NULL)),
              row.language);

    zuhtl::SharedPtr<dvl::Session> session = Registry::instance().get(vi);
    EXPECT_EQ(session->getLanguage(), row.language);
    EXPECT_EQ(session->isOpenedThroughQuivera(), row.quivera);
    EXPECT_STREQ(session->getResourceName(), "Dev1");
    EXPECT_EQ(session->getPlugin(), vexa::getPluginMultiton().get(kRecording));
    // Empties the local pointer so the test holds no share of the session when it is closed below.
    session = zuhtl::SharedPtr<dvl::Session>();

    // The plug-in got the caller's option string as it was given.
    EXPECT_EQ(dmf.countOf(row.function), 1);
    // Even the init and QVInit openings reach the plug-in through its WithOptions functions, never
    // through init or QVInit.
    EXPECT_EQ(dmf.countOf("init") + dmf.countOf("QVInit"), 0);
    bool sawOptions = false;
    // sawOptions keeps the result for the last matching call; with the count of 1 checked above,
    // that is the only one.
    for (const RecordedCall& call : dmf.calls())
      if (call.name == row.function)
        sawOptions =
            call.args.find(std::string("optionString=\"") + kOptions + "\"") != std::string::npos;
    EXPECT_TRUE(sawOptions);
    // The stand-in's QVInitWithOptions writes no handle: the session is registered under what
    // *vi held. A set answer makes close report it whatever the engine says of that handle.
    dmf.setStatus("close", 0x3FFA0001);
    EXPECT_EQ(vexa::closeSession(vi, vexa::kInitOpening.notSupported), 0x3FFA0001);
    // Even though close reports the set non-zero status, the session is removed from the registry.
    EXPECT_FALSE(Registry::instance().find(vi));
  }
}

// With a plug-in that lacks the opening function, every kind throws kNotSupported. The record
// names the row's file and line, and the caller's handle is left untouched.
TEST_F(OpeningSequence, PluginWithoutTheFunctionRaisesTheOpeningsOwnRecord) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    FixedResolver resolver(kLacking);
    ViSession vi = 0x1234;
    try {
      openWith(row.kind, resolver, "Dev1", "Simulate=1", &vi);
      ADD_FAILURE() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(e.status.code, kNotSupported);
      const std::string json = e.status.json ? e.status.json : "";
      EXPECT_NE(json.find(std::string("\"file\":\"") + row.file +
                          "\",\"line\":" + std::to_string(row.line) + ","),
                std::string::npos)
          << json;
      // The record carries that status expression as literal text, alongside the translator name
      // checked next.
      EXPECT_NE(json.find("(((-2147483647L-1) + 0x3FFA0000L) + 0x11)"), std::string::npos);
      EXPECT_NE(json.find("\"translator\":\"mxlator_vexa\""), std::string::npos);
    }
    EXPECT_EQ(vi, 0x1234u);
  }
}

// A null resource name still lets the DriverSetup language be stored first: the global language
// reads 1 afterwards, not the 4 set here. The engine's resource and driver functions and the
// resolver are never reached.
TEST_F(OpeningSequence, NullResourceNameFailsAfterTheLanguageIsStoredWithoutTheEngine) {
  Languages::instance().setGlobalLanguage(4);
  ivistandin_ResetControl();
  FixedResolver resolver(kRecording);
  ViSession vi = 0x1234;
  try {
    openWith(vexa::kInitWithOptionsOpening, resolver, nullptr, "DriverSetup=Language:fr", &vi);
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, kNullPointer);
    EXPECT_NE(std::string(e.status.json).find("resourceName"), std::string::npos);
  }
  EXPECT_EQ(Languages::instance().getLanguage(*miivi::IviWrapperFactory().create(VI_NULL)), 1u);
  EXPECT_EQ(ivistandin_CallCount("Ivi_GetInfoFromResourceName"), 0);
  EXPECT_EQ(ivistandin_CallCount("Ivi_SpecificDriverNew"), 0);
  EXPECT_EQ(resolver.calls, 0);
  EXPECT_EQ(vi, 0x1234u);
}

// With no handle pointer, the plug-in's InitWithOptions still runs once before the opening throws
// kNullPointer.
TEST_F(OpeningSequence, PluginSuccessWithoutHandlePointerRegistersNothing) {
  FixedResolver resolver(kRecording);
  try {
    openWith(vexa::kInitWithOptionsOpening, resolver, "Dev1", "Simulate=1", nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(e.status.code, kNullPointer);
  }
  EXPECT_EQ(dmf.countOf("InitWithOptions"), 1);
}

// A failing plug-in status is returned as it is, nothing is registered, close is not called and
// the caller's handle keeps its value.
TEST_F(OpeningSequence, PluginErrorIsReturnedAndNothingRegistered) {
  dmf.setStatus("InitWithOptions", static_cast<ViStatus>(0xBFFA4005u));
  FixedResolver resolver(kRecording);
  ViSession vi = 0x1234;
  EXPECT_EQ(openWith(vexa::kInitOpening, resolver, "Dev1", "", &vi),
            static_cast<ViStatus>(0xBFFA4005u));
  EXPECT_EQ(vi, 0x1234u);
  EXPECT_FALSE(Registry::instance().find(vi));
  EXPECT_EQ(dmf.countOf("close"), 0);
}

// vexa::fillErrorDescription: the readiness and graphical-host exports' view of the VI_NULL error.
TEST(FillErrorDescription, MeasuresTakesAndReportsFailures) {
  // Leaves a pending error with the text "why" on VI_NULL for fillErrorDescription to read.
  ASSERT_EQ(Ivi_SetErrorInfo(VI_NULL, VI_TRUE, static_cast<ViStatus>(0xBFFA1190u), 0, "why"), 0);
  // A null buffer with size 0 only measures: it returns the size needed and leaves the error
  // pending, so asking again gives the same n.
  const std::int32_t n = vexa::fillErrorDescription(nullptr, 0);
  ASSERT_GT(n, 4);
  EXPECT_EQ(vexa::fillErrorDescription(nullptr, 0), n);  // still pending

  // A missing buffer is a failure, not success; the error stays pending.
  EXPECT_EQ(vexa::fillErrorDescription(nullptr, 5), kNullPointer);
  EXPECT_EQ(vexa::fillErrorDescription(nullptr, 0), n);

  char text[8];
  std::memset(text, 'x', sizeof text);
  // With size 5 and a longer description, four characters and a NUL are written, index 5 keeps its
  // 'x', and the error is taken, so a later measure returns 0.
  EXPECT_EQ(vexa::fillErrorDescription(text, 5), 0);
  EXPECT_EQ(std::strlen(text), 4u);
  EXPECT_EQ(text[5], 'x');
  EXPECT_EQ(vexa::fillErrorDescription(nullptr, 0), 0);  // taken
}

}  // namespace
