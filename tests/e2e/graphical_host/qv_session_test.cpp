// The graphical host's session and error exports as the host calls them: libvexa over the
// simulated digitizer (set "simulated", with the gRPC plug-in libvexagrpc.so), the host run-time
// stand-in linked into this process, and the call-logging stand-in recording every call.
//
// "Scope1" is configured as a 3470 (libvexadmf2u.so); "Unconfigured1" is in no configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceCalls.h"
#include "DeviceControls.h"
#include "TestStatus.h"
#include "VigilLogFile.h"
#include "vexa.h"

namespace {

constexpr ViStatus kUnknownServerSession = static_cast<ViStatus>(0xBFFA4F03u);
constexpr ViStatus kWrongPassword = static_cast<ViStatus>(0xBFFA4F02u);
constexpr const char* kSim = "Simulate=1,DriverSetup=Model:3470";

class GraphicalHost : public ::testing::Test {
 protected:
  // Runs before every test so each starts from English as the host language; a test may override
  // it, as LanguageOfTheHostAndOfTheDriverSetup does with German.
  void SetUp() override {
    setenv("VEXA_QVHOST_LANGUAGE", "English", 1);
    grpc.reset();
    dmf.reset();
    // The pending error is cleared before the trace log, so whatever the clearing call itself
    // traces is wiped along with the rest.
    clearPendingError();
    vigiltest::clearLog();
  }
  // Reading VI_NULL's error is what consumes it: in ErrorsOfTheProcessWithoutASession a second
  // read finds code 0. The size of -1 and the 8192-byte buffer leave room for any pending text.
  static void clearPendingError() {
    std::vector<char> text(8192);
    ViStatus code = 0;
    (void)vexa_GetError(VI_NULL, &code, -1, text.data());
  }
  // Each control object is bound to one plug-in library and its export prefix. The tests use it to
  // set statuses, count calls, read recorded arguments and reach the library handle for dlsym.
  DeviceControls grpc{"libvexagrpc.so", "vexaGRPC_"};
  DeviceControls dmf{"libvexadmf2u.so", "vexaDMF_"};
  // One buffer for error text, shared by the tests; every call passes 256, its full size.
  char err[256] = {};
};

TEST_F(GraphicalHost, GrpcSessionIsFiledAttachedDetachedAndFetched) {
  // Hands the host's index (7) to the plug-in path; the loop below checks that the plug-in
  // received "index=7;" before any of its QV exports ran.
  SetQVRTTLSIndexHook(7);
  ViSession vi = 0;
  // Not in any configuration: the gRPC creators never search it.
  ASSERT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, nullptr, "S1", "localhost",
                                            50051, &vi, 256, err),
            0)
      << err;
  ASSERT_NE(vi, 0u);
  // A null option string reaches the plug-in as an empty quoted string, not as a null.
  EXPECT_NE(argsOf(grpc, "QVInitializeForGrpcSession").find("optionString=\"\";"),
            std::string::npos);
  // The plug-in learnt the host's index before its first graphical-host call.
  const std::vector<RecordedCall> calls = grpc.calls();
  // Both positions start at calls.size(), meaning "not found". If neither call was recorded, the
  // two values are equal and EXPECT_LT fails.
  size_t told = calls.size(), firstQv = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    // Only the first matching call counts; later ones leave told unchanged.
    if (calls[i].name == "SetQVRTTLSIndex" && calls[i].args == "index=7;" && told == calls.size())
      told = i;
    // rfind with position 0 is a prefix test: any recorded name starting with "QV".
    if (calls[i].name.rfind("QV", 0) == 0 && firstQv == calls.size()) firstQv = i;
  }
  EXPECT_LT(told, firstQv);

  ViSession v2 = 0;
  // Attaching by the server name, address and port that the creator filed yields a second handle,
  // distinct from vi.
  ASSERT_EQ(vexa_QVAttachGrpcSession("S1", "localhost", 50051, &v2, 256, err), 0) << err;
  ASSERT_NE(v2, 0u);
  EXPECT_NE(v2, vi);
  ViStatus code = -1;
  char text[256];
  EXPECT_EQ(vexa_QVGetError(v2, &code, sizeof text, text), 0);
  // The trace of a call on the attached handle names the filed session "S1" in its dummysessn
  // parameter.
  const vigiltest::TracedCallRecord onAttached = vigiltest::lastCallOf("vexa_QVGetError");
  ASSERT_NE(onAttached.param("dummysessn"), nullptr);
  EXPECT_EQ(onAttached.param("dummysessn")->data, "S1");

  // The attached handle acts on the filed session's settings.
  EXPECT_EQ(vexa_ConfigureVertical(v2, "0", 2.0, 0.5, 1, 1.0, VI_TRUE), 0);
  ASSERT_EQ(vexa_QVDetachGrpcSession(v2, 256, err), 0) << err;
  // After detaching, the attached handle is unknown, while vi keeps working below.
  EXPECT_EQ(vexa_QVGetError(v2, &code, sizeof text, text), kInvalidSession);

  // vi still works: the example's settings, then the real-valued fetch.
  ASSERT_EQ(vexa_ConfigureHorizontalTiming(vi, 1e6, 1000, 50.0, 1, VI_TRUE), 0);
  ASSERT_EQ(vexa_ConfigureTriggerImmediate(vi), 0);
  ASSERT_EQ(vexa_InitiateAcquisition(vi), 0);
  // Filled with -99 so that any sample the fetch does not write stands out.
  std::vector<ViReal64> w(1000, -99.0);
  ViInt32 n = 0;
  ViReal64 absX = 0, relX = 0, xIncrement = 0, offset = -1, gain = -1, r1 = -1, r2 = -1;
  // Arguments are channel "0", 1.0, 1000 samples and sample type 0, followed by the out-parameters
  // for count, positions, increment, offset, gain and two more reals.
  ASSERT_EQ(vexa_QVGenericFetch(vi, "0", 1.0, 1000, 0, &n, &absX, &relX, &xIncrement, &offset,
                                &gain, &r1, &r2, w.data()),
            0);
  EXPECT_EQ(n, 1000);
  EXPECT_NEAR(w[25], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(xIncrement, 1e-6);
  EXPECT_DOUBLE_EQ(absX, -0.0005);
  EXPECT_DOUBLE_EQ(gain, 1.0);
  // Another sample type is the plug-in's to refuse.
  EXPECT_LT(vexa_QVGenericFetch(vi, "0", 1.0, 1000, 7, &n, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, w.data()),
            0);

  ASSERT_EQ(vexa_QVClose(vi, 256, err), 0) << err;
  // The name is free once the session is closed.
  std::memset(err, 0, sizeof err);
  EXPECT_EQ(vexa_QVAttachGrpcSession("S1", "localhost", 50051, &v2, 256, err),
            kUnknownServerSession);
  EXPECT_STREQ(err, "No session is filed under that server session name.");
}

TEST_F(GraphicalHost, AttachTraceRecordsAndNoHandlePointer) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, "", "S1", "localhost", 50051,
                                            &vi, 256, err),
            0);
  ViSession v2 = 0;
  // Cleared after the creator so that lastCallOf finds only the attach's record.
  vigiltest::clearLog();
  ASSERT_EQ(vexa_QVAttachGrpcSession("S1", "localhost", 50051, &v2, 256, err), 0);
  vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVAttachGrpcSession");
  EXPECT_EQ(c.number, 279);
  struct Expected {
    const char* name;
    int type;
    long long element, total;
  };
  // Two dummy entries come first, then the four real arguments in order. For the strings, total is
  // the length without the terminator: "S1" gives 2 and "localhost" gives 9.
  const Expected params[] = {{"dummyerror", 14, 8, 8},        {"dummysessn", 14, 8, 8},
                             {"serverSessionName", 45, 1, 2}, {"serverAddress", 45, 1, 9},
                             {"serverPort", 1, 2, 2},         {"newVi", 36, 8, 8}};
  ASSERT_EQ(c.params.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(c.params[i].index, static_cast<int>(i));
    EXPECT_EQ(c.params[i].name, params[i].name);
    EXPECT_EQ(c.params[i].type, params[i].type) << params[i].name;
    EXPECT_EQ(c.params[i].element, params[i].element) << params[i].name;
    EXPECT_EQ(c.params[i].total, params[i].total) << params[i].name;
  }
  // The port is traced as its decimal text.
  EXPECT_EQ(c.params[4].data, "50051");
  EXPECT_EQ(c.endParams, 6);
  // Returns are the two dummies, *newVi carrying the new handle's value, and a final entry at
  // index 3.
  ASSERT_EQ(c.returns.size(), 4u);
  EXPECT_EQ(c.returns[0].name, "dummyerror");
  EXPECT_EQ(c.returns[1].name, "dummysessn");
  EXPECT_EQ(c.returns[1].data, "S1");
  EXPECT_EQ(c.returns[2].name, "*newVi");
  EXPECT_EQ(c.returns[2].type, 35);
  EXPECT_EQ(c.returns[2].element, 4);
  EXPECT_EQ(c.returns[2].data, std::to_string(v2));
  EXPECT_EQ(c.returns[3].index, 3);
  EXPECT_EQ(c.returns[3].type, 23);
  EXPECT_EQ(c.endReturns, 4);

  // With a null newVi the attach fails, and its trace drops the *newVi return: only the two
  // dummies remain, with endReturns 2.
  ASSERT_LT(vexa_QVAttachGrpcSession("S1", "localhost", 50051, nullptr, 256, err), 0);
  c = vigiltest::lastCallOf("vexa_QVAttachGrpcSession");
  ASSERT_EQ(c.returns.size(), 2u);
  EXPECT_EQ(c.returns[0].name, "dummyerror");
  EXPECT_EQ(c.returns[1].index, 1);
  EXPECT_EQ(c.endReturns, 2);
  // No "dummyintch" entry appears anywhere in the log.
  EXPECT_EQ(vigiltest::logText().find("dummyintch"), std::string::npos);
  // The attached handle is detached before the owning session is closed.
  EXPECT_EQ(vexa_QVDetachGrpcSession(v2, 256, err), 0);
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);
}

TEST_F(GraphicalHost, GrpcCreatorPassesANullNameOnAndTracesTheServerName) {
  // libvexa passes a NULL resource name on; the plug-in refuses it and opens nothing.
  using OpenSessionCount = int (*)(void);
  // The plug-in's count of open sessions, looked up by name on its library handle, shows whether
  // the refused creator opened anything.
  const auto openSessions =
      reinterpret_cast<OpenSessionCount>(dlsym(grpc.handle(), "vexaGRPC_standin_openSessionCount"));
  ASSERT_NE(openSessions, nullptr);
  const int openBefore = openSessions();
  // Preset to a nonzero value so the test can show that a failed creator leaves the caller's
  // handle alone.
  ViSession vi = 0x4321;
  EXPECT_EQ(vexa_QVInitializeForGrpcSession(nullptr, VI_FALSE, nullptr, "S2", "localhost", 1, &vi,
                                            256, err),
            kNullPointer);
  // The plug-in saw resourceName=(null): libvexa forwarded the null, and the refusal came from the
  // plug-in.
  EXPECT_NE(argsOf(grpc, "QVInitializeForGrpcSession").find("resourceName=(null);"),
            std::string::npos);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(vi, 0x4321u);
  EXPECT_EQ(openSessions(), openBefore);
  // Nothing was filed under "S2", and 0x4321 never became a handle.
  EXPECT_EQ(vexa_QVAttachGrpcSession("S2", "localhost", 1, &vi, 256, err), kUnknownServerSession);
  EXPECT_EQ(vexa_QVClose(0x4321, 256, err), kInvalidSession);

  // The session is traced under its server name, not its resource name.
  ASSERT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, nullptr, "S2", "localhost",
                                            1, &vi, 256, err),
            0);
  ViStatus code = 0;
  char text[64];
  (void)vexa_QVGetError(vi, &code, sizeof text, text);
  // The session is traced under its server name "S2", not under "Unconfigured1".
  EXPECT_EQ(vigiltest::lastCallOf("vexa_QVGetError").param("dummysessn")->data, "S2");
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);

  // No server session name: registered under "".
  ASSERT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, nullptr, nullptr,
                                            "localhost", 1, &vi, 256, err),
            0);
  (void)vexa_QVGetError(vi, &code, sizeof text, text);
  // With a null server name the session is filed under the empty name, traced with total 0.
  EXPECT_EQ(vigiltest::lastCallOf("vexa_QVGetError").param("dummysessn")->total, 0);
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);
}

TEST_F(GraphicalHost, ThrowingCreatorRegistersNothing) {
  // The plug-in's status is set to success, so the throw is the only source of failure.
  grpc.setStatus("QVInitializeForGrpcSession", 0);
  auto setThrow =
      reinterpret_cast<vexa_device_setThrow_fn>(dlsym(grpc.handle(), "vexaGRPC_standin_setThrow"));
  ASSERT_NE(setThrow, nullptr);
  setThrow("QVInitializeForGrpcSession", VEXA_DEVICE_THROW_RUNTIME_ERROR);
  ViSession vi = 0x4321;
  EXPECT_EQ(vexa_QVInitializeForGrpcSession("Unconfigured1", VI_FALSE, nullptr, "S3", "localhost",
                                            1, &vi, 256, err),
            static_cast<ViStatus>(0xBFFA0000u));
  // The thrown error is turned into a status with text in err, and vi keeps its preset value.
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(vi, 0x4321u);
  // Throwing is switched off as soon as the failing call has been checked.
  setThrow("QVInitializeForGrpcSession", VEXA_DEVICE_THROW_NOTHING);
  // Nothing was filed: the name is free.
  EXPECT_EQ(vexa_QVAttachGrpcSession("S3", "localhost", 1, &vi, 256, err), kUnknownServerSession);
}

using GetGlobalLanguage = ViInt32 (*)(void);

TEST_F(GraphicalHost, LanguageOfTheHostAndOfTheDriverSetup) {
  // Overrides SetUp's English; with no DriverSetup in the options, the host's language decides the
  // stored value, read back as 2 below.
  setenv("VEXA_QVHOST_LANGUAGE", "German", 1);
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVInitWithOptions("Scope1", VI_FALSE, VI_FALSE, nullptr, &vi, 256, err), 0) << err;
  const vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVInitWithOptions");
  ASSERT_NE(c.param("optionString"), nullptr);
  // A null option string is still traced as a parameter, one of seven.
  EXPECT_EQ(c.param("optionString")->type, 14);
  EXPECT_EQ(c.endParams, 7);
  EXPECT_NE(argsOf(dmf, "QVInitWithOptions").find("optionString=\"\";"), std::string::npos);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);

  struct Case {
    const char* options;
    ViInt32 language;
  };
  const Case cases[] = {{"Simulate=1,DriverSetup=Model:3470;Language:fr", 1},
                        {"Simulate=1,DriverSetup=Model:3470;Language:xx", 6}};
  for (const Case& k : cases) {
    // The plug-in's open is made to fail so no session needs closing, which also shows that the
    // language is stored before the open's outcome is known.
    dmf.setStatus("QVInitWithOptions", static_cast<ViStatus>(0xBFFA4001u));
    EXPECT_EQ(vexa_QVInitWithOptions("Scope1", VI_FALSE, VI_FALSE, k.options, &vi, 256, err),
              static_cast<ViStatus>(0xBFFA4001u));
    EXPECT_EQ(vexa_getGlobalLanguage(), k.language) << k.options;
  }
}

TEST_F(GraphicalHost, NullResourceNameIsRefusedAfterTheLanguageIsStored) {
  for (int calStart = 0; calStart < 2; ++calStart) {
    // Round 0 calls QVInitWithOptions with English in the environment but Language:de in
    // DriverSetup and expects 2, the value German gave above. Round 1 calls QVCalStart with French
    // and expects 1, the value fr gave above.
    setenv("VEXA_QVHOST_LANGUAGE", calStart ? "French" : "English", 1);
    ViSession vi = 0x4321;
    std::memset(err, 0, sizeof err);
    const ViStatus st = calStart ? vexa_QVCalStart(nullptr, "pw", &vi, 256, err)
                                 : vexa_QVInitWithOptions(nullptr, VI_FALSE, VI_FALSE,
                                                          "DriverSetup=Language:de", &vi, 256, err);
    EXPECT_EQ(st, kNullPointer);
    EXPECT_GT(std::strlen(err), 0u);
    // Both refusals leave the caller's handle untouched.
    EXPECT_EQ(vi, 0x4321u);
    EXPECT_EQ(vexa_getGlobalLanguage(), calStart ? 1 : 2);
  }
  // Neither refused call reached the plug-in.
  EXPECT_EQ(dmf.countOf("QVInitWithOptions") + dmf.countOf("QVCalStart"), 0);
}

TEST_F(GraphicalHost, ClosingTwiceClosesOnceAndTracesTheSession) {
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVInitWithOptions("Scope1", VI_TRUE, VI_FALSE, kSim, &vi, 256, err), 0) << err;
  // Cleared after the open, so calls[0] is the first close.
  vigiltest::clearLog();
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);
  EXPECT_EQ(vexa_QVClose(vi, 256, err), kInvalidSession);
  // The second close is refused in libvexa without reaching the plug-in, which records one close.
  EXPECT_EQ(dmf.countOf("QVClose"), 1);
  const std::vector<vigiltest::TracedCallRecord> calls = vigiltest::tracedCalls();
  ASSERT_GE(calls.size(), 2u);
  const vigiltest::TracedCallRecord& first = calls[0];
  EXPECT_EQ(first.function, "vexa_QVClose");
  EXPECT_EQ(first.number, 246);
  ASSERT_EQ(first.params.size(), 3u);
  EXPECT_EQ(first.params[0].name, "dummyerror");
  EXPECT_EQ(first.params[1].name, "dummysessn");
  // A session opened by resource name is traced under that name, "Scope1".
  EXPECT_EQ(first.params[1].data, "Scope1");
  EXPECT_EQ(first.params[2].name, "vi");
  EXPECT_EQ(first.params[2].type, 35);
  EXPECT_EQ(first.endParams, 3);
  EXPECT_EQ(first.endReturns, 2);

  // An unknown handle: its text in err, never beyond its size.
  std::memset(err, 'x', sizeof err);
  EXPECT_EQ(vexa_QVClose(0, 256, err), kInvalidSession);
  EXPECT_NE(std::strchr(err, '\0'), nullptr);
  EXPECT_GT(std::strlen(err), 0u);
  EXPECT_EQ(std::string(err).find('x'), std::string::npos);
  std::memset(err, 'x', sizeof err);
  // With size 5, at most 4 characters and the terminator are written: err[4] is the terminator and
  // err[5] keeps its 'x'.
  EXPECT_EQ(vexa_QVClose(0, 5, err), kInvalidSession);
  EXPECT_EQ(err[4], '\0');
  EXPECT_EQ(err[5], 'x');
  // A null buffer is accepted; only the status is returned.
  EXPECT_EQ(vexa_QVClose(0, 256, nullptr), kInvalidSession);

  // A plug-in close that fails: its error, and the handle is gone all the same.
  ASSERT_EQ(vexa_QVInitWithOptions("Scope1", VI_TRUE, VI_FALSE, kSim, &vi, 256, err), 0);
  // The plug-in's close fails; its status is passed back, yet the second close shows the handle
  // was released anyway.
  dmf.setStatus("QVClose", static_cast<ViStatus>(0xBFFA4003u));
  EXPECT_EQ(vexa_QVClose(vi, 256, err), static_cast<ViStatus>(0xBFFA4003u));
  EXPECT_EQ(vexa_QVClose(vi, 256, err), kInvalidSession);
}

TEST_F(GraphicalHost, CalibrationPasswordIsNeverTraced) {
  auto setPassword = reinterpret_cast<vexa_device_setCalibrationPassword_fn>(
      dlsym(dmf.handle(), "vexaDMF_standin_setCalibrationPassword"));
  ASSERT_NE(setPassword, nullptr);
  // Sets the password the plug-in accepts; it is reset to null further down, once the
  // wrong-password case has been checked.
  setPassword("hunter2");
  ViSession vi = 0;
  ASSERT_EQ(vexa_QVCalStart("Scope1", "hunter2", &vi, 256, err), 0) << err;
  const vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVCalStart");
  EXPECT_EQ(c.number, 247);
  ASSERT_EQ(c.params.size(), 5u);
  // The password is traced as a parameter with sizes 8 and 8, matching the dummy entries rather
  // than the 7 characters of the password.
  EXPECT_EQ(c.params[3].name, "password");
  EXPECT_EQ(c.params[3].type, 14);
  EXPECT_EQ(c.params[3].element, 8);
  EXPECT_EQ(c.params[3].total, 8);
  EXPECT_EQ(c.endParams, 5);
  EXPECT_EQ(vexa_QVClose(vi, 256, err), 0);

  EXPECT_EQ(vexa_QVCalStart("Scope1", "hunter3", &vi, 256, err), kWrongPassword);
  EXPECT_STREQ(err, "The calibration password is not correct.");
  setPassword(nullptr);
  // Neither the trace log nor any argument recorded by the plug-in contains "hunter", which covers
  // both passwords tried.
  EXPECT_EQ(vigiltest::logText().find("hunter"), std::string::npos);
  for (const RecordedCall& call : dmf.calls())
    EXPECT_EQ(call.args.find("hunter"), std::string::npos) << call.args;
}

TEST_F(GraphicalHost, ErrorsOfTheProcessWithoutASession) {
  // Leaves a kInvalidSession error pending on the process, which VI_NULL's error query then
  // reports.
  EXPECT_EQ(vexa_Abort(0), kInvalidSession);
  ViStatus code = 0;
  // With size 0 and a null buffer, the query returns the size the text needs, terminator included,
  // and still reports the code.
  const ViStatus needed = vexa_QVGetError(VI_NULL, &code, 0, nullptr);
  EXPECT_GT(needed, 1);
  EXPECT_EQ(code, kInvalidSession);
  // Eight spare 'x' bytes beyond the needed size show where the copy stops.
  std::vector<char> text(static_cast<size_t>(needed) + 8, 'x');
  code = 0;
  EXPECT_EQ(vexa_QVGetError(VI_NULL, &code, needed, text.data()), 0);
  EXPECT_EQ(code, kInvalidSession);
  // strlen + 1 == needed, so the returned size counts the terminator.
  EXPECT_EQ(std::strlen(text.data()) + 1, static_cast<size_t>(needed));
  // The previous read consumed the error, so a second read finds code 0.
  EXPECT_EQ(vexa_QVGetError(VI_NULL, &code, needed, text.data()), 0);
  EXPECT_EQ(code, 0);

  vigiltest::TracedCallRecord c = vigiltest::lastCallOf("vexa_QVGetError");
  EXPECT_EQ(c.param("errorCode")->type, 24);
  ASSERT_NE(c.ret("*errorCode"), nullptr);
  EXPECT_EQ(c.ret("*errorCode")->type, 3);

  // A null buffer with a nonzero size is refused.
  EXPECT_EQ(vexa_QVGetErrorMessage(VI_NULL, kInvalidSession, 5, nullptr), kNullPointer);
  char message[10];
  // A 10-byte buffer holds the 9-character message and its terminator; the trace records a total
  // of 9.
  EXPECT_EQ(vexa_QVGetErrorMessage(VI_NULL, kInvalidSession, sizeof message, message), 0);
  EXPECT_EQ(std::strlen(message), 9u);
  c = vigiltest::lastCallOf("vexa_QVGetErrorMessage");
  EXPECT_EQ(c.param("errorCode")->type, 23);
  EXPECT_EQ(c.ret("errorMessage")->total, 9);
}

}  // namespace
