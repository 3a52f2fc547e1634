// The two compatibility exports that answer VI_NULL in libvexa, in a process that has opened no
// session and loaded no plug-in: clearing VI_NULL's error information and describing a code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ProcessError.h"
#include "TestStatus.h"
#include "ivi_engine.h"
#include "ivi_standin_control.h"
#include "vexa.h"

namespace {

TEST(NullSessionAnswers, ClearErrorClearsWhatTheEngineKeepsForNoSession) {
  ivistandin_ResetControl();
  ASSERT_EQ(Ivi_SetErrorInfo(VI_NULL, VI_TRUE, static_cast<ViStatus>(0xBFFA4001u), 0, "old"), 0);
  EXPECT_EQ(vexa_ClearError(VI_NULL), 0);
  EXPECT_EQ(ivistandin_CallCount("Ivi_ClearErrorInfo"), 1);
  EXPECT_EQ(takeProcessError(), 0);
}

TEST(NullSessionAnswers, EngineAnswersOfTheClearAreReturnedAndKeptForNoSession) {
  struct Case {
    ViStatus engine;
  } const cases[] = {{0x3FFA0005}, {static_cast<ViStatus>(0xBFFA000Fu)}};
  for (const Case& c : cases) {
    ASSERT_EQ(ivistandin_ForceNextResult("Ivi_ClearErrorInfo", c.engine), 0);
    EXPECT_EQ(vexa_ClearError(VI_NULL), c.engine);
    // A warning is set as VI_NULL's error; an error is recorded for VI_NULL by the frame.
    EXPECT_EQ(takeProcessError(), c.engine) << std::hex << c.engine;
  }
}

TEST(NullSessionAnswers, OtherErrorExportsHaveNoAnswerForNoSession) {
  EXPECT_EQ(vexa_ClearErrorInfo(VI_NULL), kInvalidSession);
  ViInt32 code = 7;
  ViChar message[256] = "untouched";
  EXPECT_EQ(vexa_error_query(VI_NULL, &code, message), kInvalidSession);
  EXPECT_EQ(code, 7);
  EXPECT_STREQ(message, "untouched");
  ViStatus primary = 0, secondary = 0;
  EXPECT_EQ(vexa_GetErrorInfo(VI_NULL, &primary, &secondary, message), kInvalidSession);
}

TEST(NullSessionAnswers, ErrorMessageDescribesTheCodeWithinTheBuffer) {
  const ViStatus codes[] = {kInvalidSession, static_cast<ViStatus>(0xBFFA0011u), 0x3FFA0005,
                            static_cast<ViStatus>(0xBFFA4F00u)};
  for (const ViStatus code : codes) {
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(vexa_error_message(VI_NULL, code, buffer), 0) << std::hex << code;
    const size_t length = strnlen(buffer, 256);
    EXPECT_LT(length, 256u) << std::hex << code;
    EXPECT_GT(length, 0u) << std::hex << code;
    EXPECT_EQ(buffer[256], 'x');  // nothing written past the 256 bytes
  }
}

TEST(NullSessionAnswers, ErrorMessageWithoutABufferIsANullPointer) {
  ASSERT_EQ(vexa_ClearError(VI_NULL), 0);
  EXPECT_EQ(vexa_error_message(VI_NULL, kInvalidSession, nullptr), kNullPointer);
  EXPECT_EQ(takeProcessError(), kNullPointer);
}

}  // namespace
