// The plug-in's status and text utilities: engineering notation, the file-and-line setter, the
// unsigned JSON adders, the typed ordered-data writers and the comma splitter over a string.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/OrderedDataWriter.h"
#include "foundation/Status.h"
#include "foundation/StatusCodes.h"
#include "foundation/format.h"
#include "jsonz/jsonz.h"
#include "miivi/utility/splitCommaSeparated.h"
#include "payload.h"

namespace {

// Helper that formats into a 100-byte stack buffer pre-filled with "untouched" and returns its
// text up to the first zero. size is only the length handed to formatEngineering, so passing less
// than 100 tests truncation while the helper's own buffer stays valid. If nothing were written at
// all, the result would read "untouched".
std::string engineering(double value, int precision = 6, uint64_t size = 100) {
  char buffer[100] = "untouched";
  formatEngineering(buffer, size, precision, value);
  return buffer;
}

// Each expected text has a mantissa in [1, 1000) and an exponent that is a multiple of three. For
// example, 12345.678 is 12.345678 × 10^3, giving "12.345678e3", and 0.5 is 500 × 10^-3, giving
// "500.0e-3". In these cases a whole-number mantissa prints one decimal, and any other mantissa
// prints precision digits. Negative zero prints as "0.0", and 999.9999 at precision 2 rounds to
// "1000.00" without being rescaled to e3.
TEST(FormatEngineering, ScalesToAMantissaBelowAThousand) {
  const struct {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {12345.678, 6, "12.345678e3"},
      {-0.0025, 6, "-2.500000e-3"},
      {0.5, 6, "500.0e-3"},
      {2, 6, "2.0"},
      {0, 6, "0.0"},
      {-0.0, 6, "0.0"},
      {1, 6, "1.0"},
      {0.001, 6, "1.0e-3"},
      {1000, 6, "1.0e3"},
      {-1, 6, "-1.0"},
      {999.9999, 2, "1000.00"},
      {1e-300, 6, "1.0e-300"},
      {1.7976931348623157e308, 6, "179.769313e306"},
  };
  // Streaming the value names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(c.text, engineering(c.value, c.precision)) << c.value;
}

TEST(FormatEngineering, StaysWithinTheBufferAndEndsOnInfinities) {
  // Size 5 leaves room for four characters plus the terminator, so "12.345678e3" is cut to "12.3".
  // Size 1 holds only the terminator, so the result is empty rather than "untouched".
  EXPECT_EQ("12.3", engineering(12345.678, 6, 5));
  EXPECT_EQ("", engineering(12345.678, 6, 1));
  // Infinities are written as words instead of in engineering form.
  EXPECT_EQ("Infinity", engineering(std::numeric_limits<double>::infinity()));
  EXPECT_EQ("-Infinity", engineering(-std::numeric_limits<double>::infinity()));
}

TEST(SetCodeWithFileLine, WritesTheLocationWithoutAnErrorConstant) {
  const zuerr::FileLineLocation loc{"cxp/error/DispatchStatusesHandler", 483, "vexacxp"};
  zuerr::Status fresh;
  bool written = false;
  // The literal is unsigned and above int32_t's positive range, so it is cast to the field's type.
  // The optional bool reports whether the payload was written.
  EXPECT_TRUE(fresh.setCodeWithFileLine(static_cast<int32_t>(0xBFFA87B8u), loc, &written));
  EXPECT_TRUE(written);
  EXPECT_EQ(static_cast<int32_t>(0xBFFA87B8u), fresh.code);
  EXPECT_EQ(
      "{\"file\":\"cxp/error/DispatchStatusesHandler\",\"line\":483,\"component\":\"vexacxp\"}",
      payloadOf(fresh));

  zuerr::Status noComponent;
  // A null component leaves the "component" key out of the payload entirely.
  EXPECT_TRUE(noComponent.setCodeWithFileLine(5, {"a/b", 7, nullptr}));
  EXPECT_EQ("{\"file\":\"a/b\",\"line\":7}", payloadOf(noComponent));

  // An error is never replaced: false, code and payload unchanged, the flag still set.
  zuerr::Status error;
  error.setCodeWithFileLine(-1, loc);
  const std::string before = payloadOf(error);
  written = false;
  EXPECT_FALSE(error.setCodeWithFileLine(-2, {"other", 1, "vexacxp"}, &written));
  EXPECT_TRUE(written);
  EXPECT_EQ(-1, error.code);
  EXPECT_EQ(before, payloadOf(error));
  EXPECT_FALSE(error.setCodeWithFileLine(0, loc));
}

// A status whose buffer manager refuses to grow past the first buffer.
bool smallOnly(zuerr::Status* status, uint32_t size) {
  // Any request above 512 bytes fails; smaller ones go to the default reallocation, so only a
  // payload that fits in the first buffer succeeds.
  if (size > 512) return false;
  return zuerr::Status::defaultReallocJson(status, size);
}

// The 600-character file name cannot fit under smallOnly's 512-byte limit. The code is still
// stored and the call returns true, while written reports false: setting the code and writing the
// payload succeed or fail separately.
TEST(SetCodeWithFileLine, ReportsAPayloadThatCannotBeWritten) {
  zuerr::Status s;
  s.reallocJson = &smallOnly;
  const std::string longFile(600, 'f');
  bool written = true;
  EXPECT_TRUE(s.setCodeWithFileLine(-7, {longFile.c_str(), 1, "vexacxp"}, &written));
  EXPECT_FALSE(written);
  EXPECT_EQ(-7, s.code);
}

// Each jsonz_add call returns the cursor after the field it wrote, so calls chain. The output
// shows the 32-bit and 16-bit maxima written in full, with no sign and no truncation.
TEST(JsonzUnsigned, WritesFullRangesAndGrows) {
  zuerr::Status s;
  char* c = s.jsonAppendPoint(2);
  c = jsonz_addUInt(c, "u32", 4294967295u, s.grower());
  c = jsonz_addUInt16(c, "u16", 65535, s.grower());
  ASSERT_NE(nullptr, c);
  EXPECT_EQ("{\"u32\":4294967295,\"u16\":65535}", payloadOf(s));

  // Growth: a name longer than the first buffer.
  const std::string name(2000, 'n');
  // A 2000-character name exceeds the first buffer; the grower reallocates the payload, so a
  // non-null cursor comes back.
  EXPECT_NE(nullptr, jsonz_addUInt(s.jsonAppendPoint(2), name.c_str(), 1, s.grower()));
  EXPECT_TRUE(payloadHas(s, "\"" + name + "\":1}"));

  // A buffer that cannot grow gives null and keeps what was there.
  zuerr::Status fixed;
  fixed.reallocJson = &smallOnly;
  c = jsonz_addUInt(fixed.jsonAppendPoint(2), "a", 1, fixed.grower());
  // The same name fails under smallOnly's limit and also with a null grower; both return null and
  // leave "{\"a\":1}" as it was.
  EXPECT_EQ(nullptr, jsonz_addUInt16(c, name.c_str(), 2, fixed.grower()));
  EXPECT_EQ(nullptr, jsonz_addUInt(c, name.c_str(), 2, jsonz_Grower{nullptr, nullptr}));
  EXPECT_EQ("{\"a\":1}", payloadOf(fixed));
  // A null cursor gives null, so once one step of a chain fails, the later steps write nothing.
  EXPECT_EQ(nullptr, jsonz_addUInt(nullptr, "a", 1, s.grower()));
}

// Builds the expected usage entry for key "k", with value as raw JSON text (quoted by the caller
// when the writer uses a string) and type as value_type.
std::string item(const char* value, const char* type) {
  return std::string("{\"type\":\"usage\",\"usage\":\"k\",\"value\":") + value +
         ",\"value_type\":\"" + type + "\"}";
}

// Each case writes one entry and expects it to be the whole ordered_data array. The cases show
// that uint16_t is reported as uint32_t, that int64_t and floating values are written as quoted
// strings, that doubles use the engineering notation above with NaN as "NaN", and that elaboration
// text has its quotes escaped.
TEST(OrderedDataWriters, TypedUsagesEmptyElaborationAndComment) {
  const struct {
    void (*write)(zuerr::OrderedDataWriter&);
    std::string expected;
  } cases[] = {
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", int32_t{-5}); }, item("-5", "int32_t")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", uint32_t{4294967295u}); },
       item("4294967295", "uint32_t")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", uint16_t{1}); }, item("1", "uint32_t")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", int64_t{-9223372036854775807 - 1}); },
       item("\"-9223372036854775808\"", "int64_t")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", 12345.678); },
       item("\"12.345678e3\"", "float")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", std::nan("")); },
       item("\"NaN\"", "float")},
      {[](zuerr::OrderedDataWriter& w) { w.addUsage("k", std::numeric_limits<double>::max()); },
       item("\"179.769313e306\"", "float")},
      {[](zuerr::OrderedDataWriter& w) {
         w.addUsage("k", std::numeric_limits<double>::infinity());
       },
       item("\"Infinity\"", "float")},
      {[](zuerr::OrderedDataWriter& w) {
         w.addUsage("k", -std::numeric_limits<double>::infinity());
       },
       item("\"-Infinity\"", "float")},
      {[](zuerr::OrderedDataWriter& w) { w.addEmpty(); }, "{\"type\":\"empty\"}"},
      {[](zuerr::OrderedDataWriter& w) { w.addElaboration("text \"q\""); },
       "{\"type\":\"elaboration\",\"usage\":\"text \\\"q\\\"\"}"},
      {[](zuerr::OrderedDataWriter& w) { w.addComment("Buffer is null"); },
       "{\"type\":\"comment\",\"comment\":\"Buffer is null\"}"},
  };
  for (const auto& c : cases) {
    zuerr::Status s;
    // Each case starts from a fresh status holding a file-line payload, so the expected text ends
    // with the array followed by the two closing braces checked below.
    s.setCodeWithFileLine(-1, {"f", 1, "vexacxp"});
    zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, s);
    c.write(w);
    // A null cursor would mean the entry could not be written.
    ASSERT_NE(nullptr, w.cursor) << c.expected;
    EXPECT_TRUE(payloadHas(s, "\"ordered_data\":[" + c.expected + "]}}")) << payloadOf(s);
  }
}

// Each writer method returns the writer, so calls chain and their entries appear in call order.
TEST(OrderedDataWriters, ChainInCallOrderAndStopOnceTheBufferIsFull) {
  zuerr::Status s;
  s.setCodeWithFileLine(-1, {"f", 1, "vexacxp"});
  zuerr::openOrderedData(zuerr::kTranslatorName, s)
      .addUsage("kUsageTypeDevice", "PXI1Slot2")
      .addEmpty()
      .addElaboration("failed");
  EXPECT_TRUE(payloadHas(s,
                         "\"ordered_data\":[{\"type\":\"usage\",\"usage\":\"kUsageTypeDevice\","
                         "\"value\":\"PXI1Slot2\",\"value_type\":\"string\"},{\"type\":\"empty\"},"
                         "{\"type\":\"elaboration\",\"usage\":\"failed\"}]}}"))
      << payloadOf(s);

  zuerr::Status fixed;
  fixed.reallocJson = &smallOnly;
  fixed.setCodeWithFileLine(-1, {"f", 1, "vexacxp"});
  zuerr::OrderedDataWriter w = zuerr::openOrderedData(zuerr::kTranslatorName, fixed);
  const std::string big(600, 'x');
  // The 600-character elaboration overflows smallOnly's 512-byte limit, so the cursor becomes null
  // there. The following addUsage then writes nothing, which is why "later" is absent.
  w.addUsage("k", int32_t{1}).addElaboration(big.c_str()).addUsage("later", 2.0);
  EXPECT_EQ(nullptr, w.cursor);
  EXPECT_FALSE(payloadHas(fixed, "later"));
}

// Fields are trimmed of surrounding spaces, and empty fields (between ",," and after the trailing
// comma) are dropped. Earlier contents of result are replaced, not appended to, and the call
// returns its first argument by reference. An empty string leaves the vector empty.
TEST(SplitCommaSeparated, StringObjectDropsEmptyFieldsAndReplacesTheResult) {
  std::vector<std::string> result = {"old"};
  const std::string text = " PXI1Slot2 ,, PXI1Slot3,";
  EXPECT_EQ(&result, &splitCommaSeparated(result, text));
  EXPECT_EQ((std::vector<std::string>{"PXI1Slot2", "PXI1Slot3"}), result);
  splitCommaSeparated(result, std::string());
  EXPECT_TRUE(result.empty());
}

}  // namespace
