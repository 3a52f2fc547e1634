// getErrorMessage over an error accessor whose description a test chooses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestStatus.h"
#include "dvl_error_logic/getErrorMessage.h"
#include "foundation/Exception.h"

namespace {

// A test accessor whose describeErrorCode copies a chosen text into the description and records
// the language, code and flags it was given, so a test can check what getErrorMessage passed down.
// The other overrides return 0 or do nothing, so only the description path is exercised.
class FixedDescriptions : public miivi::ErrorAccessorInterface {
 public:
  explicit FixedDescriptions(std::string text) : text(std::move(text)) {}
  void describeErrorCode(std::uint32_t language, ViStatus code, ViChar description[256],
                         std::uint32_t flags) override {
    lastLanguage = language;
    lastCode = code;
    lastFlags = flags;
    // strncpy copies at most 255 characters. A text shorter than that is copied with its
    // terminator, but a text of 255 or more gets no terminator from this call.
    std::strncpy(description, text.c_str(), 255);
  }
  std::int32_t getError(std::uint32_t, miivi::IviWrapperInterface&, bool, ViStatus*, std::int32_t,
                        ViChar[], std::uint32_t) override {
    return 0;
  }
  void getErrorMessageForNullSession(std::uint32_t, miivi::IviWrapperFactoryInterface&, ViStatus,
                                     std::int32_t, ViChar[], std::uint32_t) override {}
  std::int32_t getErrorDescription(std::uint32_t, miivi::IviWrapperInterface&, bool, ViStatus*,
                                   std::int32_t, ViChar[], std::uint32_t) override {
    return 0;
  }

  std::string text;
  // Starting at 99 rather than 0 means a check for language 0 or 3 fails unless describeErrorCode
  // actually ran with that value.
  std::uint32_t lastLanguage = 99;
  ViStatus lastCode = 0;
  std::uint32_t lastFlags = 0;
};

// For the 40-character text, size 0 returns the size needed (40 plus the terminator, 41) and
// writes nothing. A size from 1 to 41 writes size minus one characters and a NUL; for example,
// size 10 gives nine 'd's with the NUL at index 9. Size 100 or -1 writes all 40.
TEST(GetErrorMessage, CopiesByTheSizeRules) {
  const std::string text(40, 'd');
  const struct {
    ViInt32 size;
    std::int32_t result;
    size_t written;  // characters before the NUL
  } cases[] = {
      {0, 41, 0}, {1, 0, 0}, {10, 0, 9}, {40, 0, 39}, {41, 0, 40}, {100, 0, 40}, {-1, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    FixedDescriptions errors(text);
    char buffer[128];
    // Filling with 'x' first makes any byte written past the terminator show up as a changed
    // character.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(getErrorMessage(errors, 3, -17, c.size, buffer), c.result);
    EXPECT_EQ(errors.lastLanguage, 3u);
    EXPECT_EQ(errors.lastCode, -17);
    EXPECT_EQ(errors.lastFlags, 0x40000000u);
    if (c.size == 0) {
      EXPECT_EQ(buffer[0], 'x');
      continue;
    }
    EXPECT_EQ(std::strlen(buffer), c.written);
    EXPECT_EQ(buffer[c.written + 1], 'x');  // nothing past the terminating zero
  }
}

// The 400-character text reaches getErrorMessage as 255 characters through describeErrorCode's
// copy limit, so measuring with size 0 asks for 256 (255 plus the terminator), and size -1 takes
// all 255.
TEST(GetErrorMessage, LongestDescriptionIs255Characters) {
  FixedDescriptions errors(std::string(400, 'l'));
  EXPECT_EQ(getErrorMessage(errors, 0, -1, 0, nullptr), 256);
  char buffer[300];
  EXPECT_EQ(getErrorMessage(errors, 0, -1, -1, buffer), 0);
  EXPECT_EQ(std::strlen(buffer), 255u);
}

// Both a positive size and -1 with no buffer throw instead of returning a status, and the thrown
// record names the errorMessage parameter.
TEST(GetErrorMessage, MissingBufferNamesTheParameter) {
  FixedDescriptions errors("text");
  for (ViInt32 size : {5, -1}) {
    SCOPED_TRACE(size);
    try {
      getErrorMessage(errors, 0, -1, size, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(e.status.code, kNullPointer);
      const std::string json = e.status.json;
      EXPECT_NE(json.find("\"file\":\"dvl_error_logic/getErrorMessage\""), std::string::npos)
          << json;
      EXPECT_NE(json.find("{\"type\":\"usage\",\"usage\":\"kUsageTypeParameterName\","
                          "\"value\":\"errorMessage\",\"value_type\":\"string\"}"),
                std::string::npos)
          << json;
    }
  }
}

}  // namespace
