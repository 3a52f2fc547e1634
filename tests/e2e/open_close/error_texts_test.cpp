// The error texts as an application reads them: for VI_NULL libvexa answers from the engine's
// pending error and the translator; for a session the plug-in answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DeviceControls.h"
#include "TestStatus.h"
#include "ivi_engine.h"
#include "vexa.h"

namespace {

// Leaves a VI_NULL error pending: the failure of vexa_close(0).
ViStatus failWithoutSession() {
  const ViStatus s = vexa_close(VI_NULL);
  EXPECT_EQ(s, kInvalidSession);
  return s;
}

// Takes whatever is pending, so that each test starts clean.
void drainPendingError() {
  std::vector<char> text(8192);
  ViStatus code = 0;
  (void)vexa_GetError(VI_NULL, &code, -1, text.data());
}

class ErrorTexts : public ::testing::Test {
 protected:
  void SetUp() override { drainPendingError(); }
};

TEST_F(ErrorTexts, SizeQueryMeasuresThePendingErrorAndTheReadTakesIt) {
  const ViStatus s = failWithoutSession();
  ViStatus code = 0;
  const ViStatus n = vexa_GetError(VI_NULL, &code, 0, nullptr);
  ASSERT_GT(n, 1);
  EXPECT_EQ(code, s);
  // A size query leaves the error pending.
  code = 0;
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 0, nullptr), n);
  EXPECT_EQ(vexa_GetError(VI_NULL, nullptr, 0, nullptr), n);

  std::vector<char> text(static_cast<size_t>(n) + 16, 'x');
  code = 0;
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, n, text.data()), 0);
  EXPECT_EQ(code, s);
  EXPECT_EQ(std::strlen(text.data()), static_cast<size_t>(n - 1));
  EXPECT_EQ(text[static_cast<size_t>(n)], 'x');

  code = 1;
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 0, nullptr), 0);
  EXPECT_EQ(code, 0);
}

TEST_F(ErrorTexts, MissingOutputsFailWithoutTakingThePendingError) {
  const ViStatus s = failWithoutSession();
  char text[256];
  ViStatus code = 0;
  EXPECT_EQ(vexa_GetError(VI_NULL, nullptr, 256, text), kNullPointer);
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 256, nullptr), kNullPointer);
  // The first error is still pending (the engine keeps a pending error over later ones).
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 256, text), 0);
  EXPECT_EQ(code, s);
}

TEST_F(ErrorTexts, ShortBufferGetsTheCutTextAndSuccess) {
  failWithoutSession();
  ViStatus code = 0;
  const ViStatus n = vexa_GetError(VI_NULL, &code, 0, nullptr);
  ASSERT_GT(n, 10);
  char text[16];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 10, text), 0);
  EXPECT_EQ(std::strlen(text), 9u);
  EXPECT_EQ(text[10], 'x');
  // The read took the error.
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, 0, nullptr), 0);
}

TEST_F(ErrorTexts, SizeQueryStaysWithinItsScratchAreaForTheLongestTexts) {
  // The engine keeps the whole elaboration; libvexa reads at most 1023 characters of it.
  const std::string elaboration(6000, 'e');
  ASSERT_EQ(Ivi_SetErrorInfo(VI_NULL, VI_TRUE, kInvalidSession, kNullPointer, elaboration.c_str()),
            0);
  ViStatus code = 0;
  const ViStatus n = vexa_GetError(VI_NULL, &code, 0, nullptr);
  EXPECT_GT(n, 1023);
  EXPECT_LE(n, 4096);
  std::vector<char> text(static_cast<size_t>(n));
  EXPECT_EQ(vexa_GetError(VI_NULL, &code, n, text.data()), 0);
  EXPECT_EQ(std::strlen(text.data()), static_cast<size_t>(n - 1));
  EXPECT_EQ(code, kInvalidSession);
}

TEST_F(ErrorTexts, ErrorMessageFollowsTheSizeRules) {
  const ViStatus n = vexa_GetErrorMessage(VI_NULL, kInvalidSession, 0, nullptr);
  ASSERT_GT(n, 5);
  ASSERT_LE(n, 256);
  std::vector<char> whole(static_cast<size_t>(n));
  EXPECT_EQ(vexa_GetErrorMessage(VI_NULL, kInvalidSession, n, whole.data()), 0);
  EXPECT_EQ(std::strlen(whole.data()), static_cast<size_t>(n - 1));

  char cut[8];
  std::memset(cut, 'x', sizeof cut);
  EXPECT_EQ(vexa_GetErrorMessage(VI_NULL, kInvalidSession, 5, cut), 0);
  EXPECT_EQ(std::string(cut), std::string(whole.data(), 4));
  EXPECT_EQ(cut[5], 'x');

  EXPECT_EQ(vexa_GetErrorMessage(VI_NULL, kInvalidSession, 5, nullptr), kNullPointer);
  // The usage item names the parameter in the text of that failure.
  std::vector<char> text(4096);
  ViStatus code = 0;
  ASSERT_EQ(vexa_GetError(VI_NULL, &code, 4096, text.data()), 0);
  EXPECT_EQ(code, kNullPointer);
  EXPECT_NE(std::string(text.data()).find("errorMessage"), std::string::npos) << text.data();

  // The language variant answers VI_NULL alike, whatever language it is given.
  std::vector<char> again(static_cast<size_t>(n));
  EXPECT_EQ(vexa_GetErrorMessageWithLanguage(VI_NULL, kInvalidSession, n, again.data(), 2), 0);
  EXPECT_STREQ(again.data(), whole.data());
}

TEST_F(ErrorTexts, ErrorMessageLeavesThePendingErrorAlone) {
  const ViStatus s = failWithoutSession();
  char text[642];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(vexa_errorHandler(VI_NULL, kInvalidSession, nullptr, text), 0);
  EXPECT_EQ(text[641], '\0');
  char message[256];
  EXPECT_EQ(vexa_GetErrorMessage(VI_NULL, kInvalidSession, 256, message), 0);
  EXPECT_STREQ(text, message);

  ViStatus code = 0;
  EXPECT_GT(vexa_GetError(VI_NULL, &code, 0, nullptr), 1);
  EXPECT_EQ(code, s);
}

TEST_F(ErrorTexts, LanguageVariantSetsTheProcessLanguageForASession) {
  DeviceControls bare("libvexa3430.so", "vexa3430_");
  ViSession vi = 0;
  ASSERT_EQ(
      vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3430", &vi), 0);
  ASSERT_EQ(vexa_getGlobalLanguage(), 0);

  char text[256];
  // An unknown handle fails before the language changes.
  EXPECT_EQ(vexa_GetErrorMessageWithLanguage(vi + 1000, kInvalidSession, 256, text, 2),
            kInvalidSession);
  EXPECT_EQ(vexa_getGlobalLanguage(), 0);
  // The plug-in lacks the function; the language is set all the same.
  EXPECT_EQ(vexa_GetErrorMessageWithLanguage(vi, kInvalidSession, 256, text, 2), kNotSupported);
  EXPECT_EQ(vexa_getGlobalLanguage(), 2);
}

TEST_F(ErrorTexts, SessionRoadAsksThePlugin) {
  DeviceControls dmf("libvexadmf2u.so", "vexaDMF_");
  ViSession vi = 0;
  ASSERT_EQ(
      vexa_InitWithOptions("Dev1", VI_TRUE, VI_FALSE, "Simulate=1,DriverSetup=Model:3470", &vi), 0);
  dmf.setStatus("GetError", 0x3FFA0042);
  char text[642] = {};
  ViStatus code = 0;
  EXPECT_EQ(vexa_GetError(vi, &code, 256, text), 0x3FFA0042);
  EXPECT_EQ(vexa_GetErrorMessage(vi, 7, 256, text), 0);
  EXPECT_EQ(vexa_errorHandler(vi, 7, nullptr, text), 0);
  EXPECT_EQ(vexa_GetErrorMessageWithLanguage(vi, 7, 256, text, 1), 0);
  EXPECT_EQ(dmf.countOf("GetError"), 1);
  EXPECT_EQ(dmf.countOf("GetErrorMessage"), 1);
  EXPECT_EQ(dmf.countOf("errorHandler"), 1);
  EXPECT_EQ(dmf.countOf("GetErrorMessageWithLanguage"), 1);
  EXPECT_EQ(vexa_close(vi), 0);
}

}  // namespace
