/*
 * Checks the output layer's replaceable hooks: a text writer that receives each finished text and
 * a vsnprintf-style formatter used for formatted output. The Hooks fixture installs capturing
 * versions before each test and puts back the previous ones afterwards, using the old hook that
 * setTextWriter and setFormatter return. Through these hooks the tests follow tracePrintf,
 * formatText, the console trace destination, the process trace and ordered-data payload items.
 * They also check the prefix formatUnsigned writes for each base.
 */
#include "foundation/zuapal/output.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/OrderedDataWriter.h"
#include "foundation/flavour.h"
#include "foundation/zuapal/trace.h"

namespace {

namespace apal = VEXA_NS::nZUAPAL000;

// Every text handed to the writer hook, in order; SetUp clears it.
std::vector<std::string> written;
void captureText(const char* text) { written.emplace_back(text); }

// Counts formatter calls so tests can see which paths format through the hook.
int formatterCalls = 0;
int countingFormatter(char* buffer, std::size_t size, const char* format, va_list arguments) {
  ++formatterCalls;
  return std::vsnprintf(buffer, size, format, arguments);
}

// Installs the capturing writer and counting formatter for one test.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    written.clear();
    formatterCalls = 0;
    previousWriter_ = apal::setTextWriter(&captureText);
    previousFormatter_ = apal::setFormatter(&countingFormatter);
  }
  void TearDown() override {
    // Restoring the saved hooks keeps later tests writing through whatever was installed before
    // this one.
    apal::setTextWriter(previousWriter_);
    apal::setFormatter(previousFormatter_);
  }

 private:
  apal::tTextWriter previousWriter_ = nullptr;
  apal::tFormatter previousFormatter_ = nullptr;
};

TEST_F(Hooks, TracePrintfFormatsThroughTheHookIntoAtMost511Characters) {
  apal::tracePrintf("%s=%d", "count", 42);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ("count=42", written[0]);
  EXPECT_EQ(1, formatterCalls);

  // 600 characters come out as 511, so tracePrintf formats into a bounded buffer and passes on
  // only what fits.
  const std::string longText(600, 'y');
  apal::tracePrintf("%s", longText.c_str());
  ASSERT_EQ(2u, written.size());
  EXPECT_EQ(std::string(511, 'y'), written[1]);

  char buffer[16];
  EXPECT_EQ(5, apal::formatText(buffer, sizeof buffer, "%lu", 12345ul));
  EXPECT_STREQ("12345", buffer);
  // Two calls come from tracePrintf and one from formatText, giving 3.
  EXPECT_EQ(3, formatterCalls);
}

TEST_F(Hooks, NullRestoresTheDefaults) {
  // Null installs the default and returns the hook it replaced, so the following set returns the
  // default: writeStderr for text and vsnprintf for formatting.
  EXPECT_EQ(&captureText, apal::setTextWriter(nullptr));
  EXPECT_EQ(&apal::writeStderr, apal::setTextWriter(&captureText));
  EXPECT_EQ(&countingFormatter, apal::setFormatter(nullptr));
  EXPECT_EQ(static_cast<apal::tFormatter>(&std::vsnprintf), apal::setFormatter(&countingFormatter));
}

TEST_F(Hooks, ConsoleDestinationWritesThroughTracePrintf) {
  apal::tConsoleTraceDestination& console = apal::consoleTraceDestination();
  EXPECT_EQ(&console, &apal::consoleTraceDestination());
  console.write("whole text");
  console.writeN("abcdef", 3);
  // The count stops at the text's terminating zero, so "ab" with 10 writes "ab", and a count of 0
  // still writes one empty text.
  console.writeN("ab", 10);
  console.writeN("abc", 0);
  ASSERT_EQ(4u, written.size());
  EXPECT_EQ("whole text", written[0]);
  EXPECT_EQ("abc", written[1]);
  EXPECT_EQ("ab", written[2]);
  EXPECT_EQ("", written[3]);
  EXPECT_STREQ("zusdbg_printf", console.name());
  EXPECT_TRUE(console.isAvailable());
  console.flush();
  console.close();
  // flush and close write nothing, so the count stays at 4.
  EXPECT_EQ(4u, written.size());

  char full[32];
  // " --destination apal" has 19 characters; describe returns 20, counting the terminating zero,
  // whatever the buffer size. A 5-byte buffer gets four characters and the zero, and size 0 leaves
  // the byte untouched.
  EXPECT_EQ(20u, console.describe(full, sizeof full));
  EXPECT_STREQ(" --destination apal", full);
  char small[5] = {'#', '#', '#', '#', '#'};
  EXPECT_EQ(20u, console.describe(small, sizeof small));
  EXPECT_STREQ(" --d", small);
  char none = '#';
  EXPECT_EQ(20u, console.describe(&none, 0));
  EXPECT_EQ('#', none);
}

TEST_F(Hooks, ProcessTraceIsBoundToTheConsoleAndEnabled) {
  apal::tTrace& trace = apal::processTrace();
  EXPECT_TRUE(trace.isEnabled());
  // The process trace writes through the console destination, so its text reaches the capture
  // hook.
  EXPECT_EQ(static_cast<apal::iTraceDestination*>(&apal::consoleTraceDestination()),
            &trace.destination());
  trace.write("traced");
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ("traced", written[0]);
}

TEST_F(Hooks, PayloadItemsFormatTheirNumbersThroughTheHook) {
  zuerr::Status status;
  status.setCode(-1);
  // The number 254 is turned into text through the formatter hook, exactly once, and appears in
  // the JSON as a quoted string.
  zuerr::openOrderedData(zuerr::kTranslatorName, status)
      .addUsage("kUsageTypeMaxLength", uint64_t(254));
  EXPECT_EQ(1, formatterCalls);
  ASSERT_NE(nullptr, status.json);
  EXPECT_NE(nullptr, std::strstr(status.json, "\"value\":\"254\""));
}

TEST(FormatUnsigned, BasesAndPrefixes) {
  const struct {
    uint64_t value;
    unsigned base;
    const char* text;
  } cases[] = {
      {15, 8, "8#17"},
      {255, 16, "0xFF"},
      {0, 16, "0x0"},
      {0, 10, "0"},
      {18446744073709551615ull, 10, "18446744073709551615"},
      {18446744073709551615ull, 2,
       "2#1111111111111111111111111111111111111111111111111111111111111111"},
      {35, 36, "36#Z"},
      {5, 1, ""},
      {5, 37, ""},
  };
  // Base 10 has no prefix, base 16 uses 0x with capital digits, and other bases are written as
  // base#digits; bases 1 and 37 give an empty text. The returned pointer is the end of the written
  // text, at its zero.
  for (const auto& c : cases) {
    char out[80];
    char* end = apal::formatUnsigned(out, c.value, c.base);
    EXPECT_STREQ(c.text, out);
    EXPECT_EQ(out + std::char_traits<char>::length(c.text), end);
  }
}

}  // namespace
