// The session's refused and error operations on a session made by the session factory over real
// children of the simulated digitizer (DevA, DevB), its parent a simulated engine record: what
// they throw, what they record on the parent, and that they write only within the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cxp/children/Switches.h"
#include "foundation/Exception.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "source/vexaCXP/payload.h"
#include "source/vexaCXP/session/Session.h"
#include "source/vexaCXP/sessionManagement/SessionFactory.h"
#include "source/vexaCXP/sessionManagement/SessionRegistry.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

namespace {

// Expected codes that the tests compare, by equality, with thrown and recorded statuses, so a code
// the session changes shows up here as a mismatch.
constexpr ViStatus kRefused = static_cast<ViStatus>(0xBFFA8BF3u);
constexpr ViStatus kInvalidParameter = static_cast<ViStatus>(0xBFFA000Fu);
constexpr ViStatus kInvalidValue = static_cast<ViStatus>(0xBFFA0010u);
constexpr ViStatus kChildFailure = static_cast<ViStatus>(0xBFFA4321u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
// Every output buffer is filled with this before a call, so any byte that still holds it
// afterwards proves the call never wrote there.
constexpr char kCanary = '#';

// The code of what call throws; 0 when it returns.
ViStatus thrownCode(const std::function<void()>& call, std::string* payload = nullptr) {
  // Catches only zuerr::ExceptionBase; any other exception passes on to gtest and fails the test.
  try {
    call();
  } catch (const zuerr::ExceptionBase& e) {
    // The payload is written only on a throw, so after a normal return the caller's string is left
    // as it was.
    if (payload) *payload = payloadOf(e.status);
    return e.status.code;
  }
  return 0;
}

// Each test gets a fresh simulated engine record, and a session that the factory builds over DevA
// and DevB and registers under vi.
class ErrorOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the switches first gives each test the default child behaviour. The child calls
    // made while creating the session are logged too, which is why the tests compare call counts
    // before and after a call, never against zero.
    switches.reset();
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_EQ(children::ivi().Ivi_SpecificDriverNew("vexa", "Simulate=1", &vi), 0);
    vexacxp::SessionFactory factory;
    factory.create(children::vexa(), zumeld_wrapper::getZUMeldLibrary(), children::ivi(),
                   std::make_unique<miivi::IviWrapper>(vi), "DevA,DevB", VI_FALSE, VI_FALSE,
                   children::kOptions, 0, false);
    // The session is looked up in the process-wide registry by vi, so a failed creation or
    // registration shows up as the null check below.
    session = vexacxp::getSessionRegistry().get(vi);
    ASSERT_TRUE(session);
    // Clears whatever the creation left on the engine record, so that tests reading
    // record(vi).primary start from an empty record.
    children::ivi().Ivi_ClearErrorInfo(vi);
  }
  void TearDown() override {
    // The session is taken out of the registry before vi is disposed, so no entry for a disposed
    // handle is carried into the next test. Its child sessions are closed before the last
    // reference is dropped.
    session = vexacxp::takeSessionFromRegistry(vi);
    if (session) session->closeChildSessions();
    session.reset();
    switches.reset();
    children::ivi().Ivi_Dispose(vi);
    // With VI_NULL the engine clears the error information kept for the thread rather than for a
    // session, so none of it carries into the next test.
    children::ivi().Ivi_ClearErrorInfo(VI_NULL);
  }
  // Used as the total of all logged child calls, whatever the function.
  size_t childCalls() const { return switches.calls("").size(); }

  children::Switches switches;
  ViSession vi = 0;
  zuhtl::SharedPtr<vexacxp::Session> session;
};

// Each operation that is unsupported in a multi-instrument session must throw kRefused before any
// child is asked. Its payload must name the hand-coded source file, the error constant and the
// translator, and must hold no usage text.
TEST_F(ErrorOperations, RefusedOperationsCallNoChildAndWriteNothing) {
  // Both buffers are checked only after all five cases, so a write by any one case is caught.
  char driver[256], firmware[256];
  std::memset(driver, kCanary, sizeof driver);
  std::memset(firmware, kCanary, sizeof firmware);
  // 77 is only a marker, and GetStreamEndpointHandle must leave it unchanged.
  ViUInt32 writer = 77;
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"ConfigureClock",
       [&] { session->ConfigureClock("VAL_NO_SOURCE", "VAL_NO_SOURCE", "VAL_NO_SOURCE", 0); }},
      {"ConfigureClock with nothing", [&] { session->ConfigureClock(nullptr, "", nullptr, 1); }},
      {"AdjustSampleClockRelativeDelay", [&] { session->AdjustSampleClockRelativeDelay(0.0); }},
      {"GetStreamEndpointHandle", [&] { session->GetStreamEndpointHandle("s", &writer); }},
      {"revision_query", [&] { session->revision_query(driver, firmware); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count after the call must equal this one, which proves the refusal reached no child.
    const size_t before = childCalls();
    std::string payload;
    EXPECT_EQ(kRefused, thrownCode(c.call, &payload));
    EXPECT_EQ(before, childCalls());
    EXPECT_NE(std::string::npos, payload.find("\"file\":\"session/Session_HandCodedMethods\""))
        << payload;
    EXPECT_NE(std::string::npos,
              payload.find("cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession"))
        << payload;
    EXPECT_NE(std::string::npos, payload.find("\"translator\":\"mxlator_vexa\"")) << payload;
    EXPECT_EQ(std::string::npos, payload.find("usage")) << payload;
  }
  EXPECT_EQ(std::string(sizeof driver, kCanary), std::string(driver, sizeof driver));
  EXPECT_EQ(std::string(sizeof firmware, kCanary), std::string(firmware, sizeof firmware));
  EXPECT_EQ(77u, writer);
}

// A null message buffer makes the handler record kInvalidParameter on the parent's engine record
// and throw the same code from the error-handler source file.
TEST_F(ErrorOperations, ErrorHandlerWithoutAMessageBufferRecordsInvalidParameterAndThrows) {
  std::string payload;
  EXPECT_EQ(kInvalidParameter,
            thrownCode([&] { session->errorHandler(kRefused, nullptr, nullptr); }, &payload));
  EXPECT_NE(std::string::npos, payload.find("\"file\":\"error/sessionErrorHandler\"")) << payload;
  EXPECT_EQ(kInvalidParameter, children::record(vi).primary);
}

// With code 0 the handler returns 0, writes only the NUL at message[0] (message[1] keeps the
// canary) and leaves the pending kRefused on the record.
TEST_F(ErrorOperations, ErrorHandlerWithCodeZeroWritesNothingButTheTerminatorAndKeepsTheError) {
  children::setRecord(vi, kRefused, "pending");
  char message[642];
  std::memset(message, kCanary, sizeof message);
  EXPECT_EQ(0, session->errorHandler(0, const_cast<ViChar*>("x"), message));
  EXPECT_EQ('\0', message[0]);
  EXPECT_EQ(kCanary, message[1]);
  EXPECT_EQ(kRefused, children::record(vi).primary);
}

// The English words of the message's labels.
TEST_F(ErrorOperations, ErrorHandlerLabelsTheCodeAndTheSourceAndTakesThePendingError) {
  // Each case is an input code and source, paired with the exact text the message must start with.
  struct Case {
    ViStatus code;
    const char* source;
    const char* begins;
  };
  // Worked cases: 0x3FFA4004 and 1 are labelled "Warning" in hex without padding, and the negative
  // code prints 16 hex digits, sign-extended. Only a non-empty source such as "x" adds the
  // "reported by" clause; empty and null give the same head.
  for (const Case& c : {Case{0x3FFA4004, "", "Warning 3FFA4004.\n\nDescription:  \n"},
                        Case{0x3FFA4004, nullptr, "Warning 3FFA4004.\n\nDescription:  \n"},
                        Case{static_cast<ViStatus>(0xBFFA0012u), "x",
                             "Error FFFFFFFFBFFA0012 reported by x.\n\nDescription:  \n"},
                        Case{1, "", "Warning 1.\n\nDescription:  \n"}}) {
    SCOPED_TRACE(c.begins);
    // A pending error is set before every case, so each case also checks that the pending text is
    // appended and the record taken.
    children::setRecord(vi, kInvalidValue, "pending elaboration");
    char message[642];
    std::memset(message, kCanary, sizeof message);
    EXPECT_EQ(0, session->errorHandler(c.code, const_cast<ViChar*>(c.source), message));
    const std::string text(message);
    // Position 0 means the message starts with the expected head.
    EXPECT_EQ(0u, text.find(c.begins)) << text;
    // The pending error's text closes the message, and the record is cleared.
    EXPECT_NE(std::string::npos, text.find("pending elaboration", std::strlen(c.begins))) << text;
    EXPECT_EQ(0, children::record(vi).primary);
    // Byte 641, the last of the 642 bytes, must be NUL even though each text is shorter, so the
    // handler writes beyond the end of its text.
    EXPECT_EQ('\0', message[641]);
  }
}

// Once the engine record is disposed, no pending error can be read, and the handler describes the
// code itself: the head matches and more text follows it.
TEST_F(ErrorOperations, ErrorHandlerOnAGoneEngineRecordDescribesTheCodeInstead) {
  children::ivi().Ivi_Dispose(vi);
  char message[642];
  std::memset(message, kCanary, sizeof message);
  EXPECT_EQ(0, session->errorHandler(kInvalidValue, nullptr, message));
  const std::string text(message);
  const std::string head = "Error FFFFFFFFBFFA0010.\n\nDescription:  \n";
  EXPECT_EQ(0u, text.find(head)) << text;
  EXPECT_GT(text.size(), head.size()) << text;
}

// A 2000-character pending text is cut so that 641 characters and a NUL fill exactly 642 bytes. Of
// the 700-byte vector, bytes 642 to 699, which is 58 bytes, stay canary, and message[640] == 'e'
// shows the cut falls inside the pending text.
TEST_F(ErrorOperations, ErrorHandlerCutsALongPendingTextTo641Characters) {
  const std::string elaboration(2000, 'e');
  children::setRecord(vi, kInvalidValue, elaboration.c_str());
  std::vector<char> message(700, kCanary);
  EXPECT_EQ(0, session->errorHandler(kInvalidValue, nullptr, message.data()));
  EXPECT_EQ(641u, strnlen(message.data(), message.size()));
  EXPECT_EQ('e', message[640]);
  EXPECT_EQ(std::string(58, kCanary), std::string(message.begin() + 642, message.end()));
  EXPECT_EQ(0, children::record(vi).primary);
}

// With size 0 and a null buffer, GetError returns the size needed including the NUL and leaves the
// record alone. Called again with that size, it returns 0, hands back the code and text, and
// clears the record.
TEST_F(ErrorOperations, GetErrorAnswersTheSizeFirstThenTakesTheError) {
  children::setRecord(vi, kRefused, "refused here");
  ViStatus code = 1;
  const ViInt32 needed = session->GetError(&code, 0, nullptr);
  ASSERT_GT(needed, 1);
  EXPECT_EQ(kRefused, children::record(vi).primary);
  // Four canary bytes past the needed size show that the call stops at the size it reported.
  std::vector<char> text(needed + 4, kCanary);
  EXPECT_EQ(0, session->GetError(&code, needed, text.data()));
  EXPECT_EQ(kRefused, code);
  EXPECT_EQ(static_cast<size_t>(needed - 1), strnlen(text.data(), text.size()));
  EXPECT_NE(std::string::npos, std::string(text.data()).find("refused here"));
  EXPECT_EQ(0, children::record(vi).primary);
}

// Both the size query and the fill go only to DevA, the first child.
TEST_F(ErrorOperations, GetErrorMessageAsksTheFirstChildAndWritesWithinTheBuffer) {
  char whole[256] = {};
  const ViInt32 needed = session->GetErrorMessage(kInvalidValue, 0, nullptr);
  ASSERT_GT(needed, 1);
  EXPECT_EQ(0, session->GetErrorMessage(kInvalidValue, sizeof whole, whole));
  EXPECT_EQ(static_cast<size_t>(needed - 1), std::strlen(whole));
  // The size query, then the size again and the text.
  const std::vector<DigitizerCall> asked = switches.calls("GetErrorMessage");
  ASSERT_EQ(3u, asked.size());
  for (const DigitizerCall& call : asked) EXPECT_EQ("DevA", call.resource);

  // DevA's simulated GetErrorMessage can be set to leave a text of a given length without its NUL.
  struct Case {
    const char* name;
    int unterminated;  // characters DevA leaves without a NUL; -1: none
    ViInt32 bufferSize;
    bool nullBuffer;
    size_t written;  // characters before the NUL; npos: nothing written
    ViStatus thrown;
  };
  const size_t none = std::string::npos;
  // The full message length without the NUL, as implied by the size query.
  const size_t all = static_cast<size_t>(needed - 1);
  // Worked: an unterminated 40-character text with size 10 gives 9 characters and a NUL. Size 41
  // or -1 (no limit) gives all 40, and a terminated text cut to size 5 gives 4. Size 0 writes
  // nothing, and a null buffer throws kNullPointer whatever the size.
  for (const Case& c :
       {Case{"unterminated", 40, 10, false, 9, 0},
        Case{"unterminated, exact", 40, 41, false, 40, 0},
        Case{"unterminated, no limit", 40, -1, false, 40, 0}, Case{"cut", -1, 5, false, 4, 0},
        Case{"size 0", -1, 0, false, none, 0}, Case{"no limit", -1, -1, false, all, 0},
        Case{"null buffer", 40, 10, true, none, kNullPointer},
        Case{"null buffer, no limit", -1, -1, true, none, kNullPointer}}) {
    SCOPED_TRACE(c.name);
    // The value -1 turns DevA's unterminated mode off for this case.
    switches.control<vexa_device_setResourceUnterminated_fn>("setResourceUnterminated")(
        "DevA", "GetErrorMessage", c.unterminated);
    const size_t before = switches.calls("GetErrorMessage").size();
    // 160 bytes is more than any expected write, so the canary check past the terminator always
    // has bytes to look at.
    std::vector<char> buffer(160, kCanary);
    std::string payload;
    EXPECT_EQ(c.thrown, thrownCode(
                            [&] {
                              session->GetErrorMessage(kInvalidValue, c.bufferSize,
                                                       c.nullBuffer ? nullptr : buffer.data());
                            },
                            &payload));
    if (c.thrown != 0) {
      // Refused before any child is asked, naming the parameter.
      EXPECT_EQ(before, switches.calls("GetErrorMessage").size());
      // The payload must name the errorMessage parameter as the one refused.
      EXPECT_NE(std::string::npos, payload.find("\"errorMessage\"")) << payload;
    }
    // When nothing is expected to be written, the whole buffer, terminator position included, must
    // still be canary.
    if (c.written == none) {
      EXPECT_EQ(std::string(buffer.size(), kCanary), std::string(buffer.begin(), buffer.end()));
    } else {
      EXPECT_EQ(c.written, strnlen(buffer.data(), buffer.size()));
      // Exactly c.written characters plus one NUL may change, and every byte after that must keep
      // the canary.
      EXPECT_EQ(std::string(buffer.size() - 1 - c.written, kCanary),
                std::string(buffer.begin() + c.written + 1, buffer.end()));
    }
  }
}

// DevA's failure code is thrown unchanged, and the zeroed text keeps a NUL at its start.
TEST_F(ErrorOperations, GetErrorMessageThrowsTheFirstChildsFailure) {
  switches.setStatus("DevA", "GetErrorMessage", kChildFailure, "no words");
  char text[64] = {};
  EXPECT_EQ(kChildFailure,
            thrownCode([&] { session->GetErrorMessage(kInvalidValue, sizeof text, text); }));
  EXPECT_EQ('\0', text[0]);
}

}  // namespace
