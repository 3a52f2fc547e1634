/*
 * Tests the zu::dsc UTF-8 conversions: Utf8ToWide and Utf8ToWideLength decode, and WideToUtf8 and
 * WideToUtf8Length encode. A table of byte sequences runs as parameterized tests. Each checks that
 * the length function and the converter agree on the result and on the exception thrown. Inputs
 * sit in exactly sized heap blocks, so any over-read is caught. Further tests cover output ranges
 * and null input, every encoded form from one to six bytes, "?" above 0x7FFFFFFF, stopping before
 * a character that doesn't fit, and a round trip.
 */
#include "foundation/zu/dsc/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "dscTestSupport.h"

namespace {

using zu::dsc::Utf8ToWide;
using zu::dsc::Utf8ToWideLength;
using zu::dsc::WideToUtf8;
using zu::dsc::WideToUtf8Length;

// Input held in a heap block of exactly its size, so that a read past its end is caught by the
// address sanitizer.
struct ExactBytes {
  // Empty input still allocates one byte so data is non-null, while size stays 0 so end() equals
  // begin().
  explicit ExactBytes(const std::vector<unsigned char>& bytes)
      : size(bytes.size()), data(new char[bytes.empty() ? 1 : bytes.size()]) {
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
  }
  const char* begin() const { return data.get(); }
  const char* end() const { return data.get() + size; }
  std::size_t size;
  std::unique_ptr<char[]> data;
};

struct DecodeCase {
  const char* name;
  std::vector<unsigned char> bytes;
  std::vector<uint32_t> expected;  // when nothing is thrown
  Thrown thrown;
  int32_t line;
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, LengthAndConversionAgree) {
  const DecodeCase& c = GetParam();
  const ExactBytes input(c.bytes);
  expectThrown(c.thrown, c.line,
               [&] { EXPECT_EQ(c.expected.size(), Utf8ToWideLength(input.begin(), input.end())); });
  // One output slot per input byte is enough, since each character takes at least one byte; the
  // '#' fill shows untouched slots.
  std::vector<wchar_t> out(c.bytes.size() + 1, L'#');
  expectThrown(c.thrown, c.line, [&] {
    const std::size_t n =
        Utf8ToWide(input.begin(), input.end(), out.data(), out.data() + out.size());
    // ASSERT here returns only from the lambda, so a wrong count skips the element checks.
    ASSERT_EQ(c.expected.size(), n);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(c.expected[i], uint32_t(out[i])) << "character " << i;
  });
}

// Each row holds a name, the bytes, the expected code points, the exception kind and the line it
// must carry. Surrogates, values above 0x10FFFF and six-byte leads up to 0xFD decode. Overlong
// forms, bad continuations, 0xFE and 0xFF leads, and sequences cut short by the input's end throw.
const DecodeCase kDecodeCases[] = {
    {"Ascii", {'A', 'b', '0'}, {0x41, 0x62, 0x30}, Thrown::nothing, 0},
    {"Empty", {}, {}, Thrown::nothing, 0},
    {"TwoBytes", {0xC3, 0xA9}, {0xE9}, Thrown::nothing, 0},
    {"TwoBytesHighest", {0xDF, 0xBF}, {0x7FF}, Thrown::nothing, 0},
    {"OverlongC0", {0xC0, 0xAF}, {}, Thrown::invalidSequence, 62},
    {"OverlongC1", {0xC1, 0xBF}, {}, Thrown::invalidSequence, 62},
    {"StrayContinuation", {0x80, 0x41}, {}, Thrown::invalidSequence, 62},
    {"TwoBytesBadContinuation", {0xC3, 0x28}, {}, Thrown::invalidSequence, 62},
    {"ThreeBytesLowest", {0xE0, 0xA0, 0x80}, {0x800}, Thrown::nothing, 0},
    {"OverlongE0", {0xE0, 0x80, 0x80}, {}, Thrown::invalidSequence, 76},
    {"OverlongE0Highest", {0xE0, 0x9F, 0xBF}, {}, Thrown::invalidSequence, 76},
    {"SurrogateKept", {0xED, 0xA0, 0x80}, {0xD800}, Thrown::nothing, 0},
    {"ThreeBytesBadContinuation", {0xE2, 0x28, 0xA1}, {}, Thrown::invalidSequence, 76},
    {"FourBytes", {0xF0, 0x9F, 0x98, 0x80}, {0x1F600}, Thrown::nothing, 0},
    {"OverlongF0", {0xF0, 0x8F, 0xBF, 0xBF}, {}, Thrown::invalidSequence, 95},
    {"FourBytesBadLastContinuation", {0xF0, 0x9F, 0x98, 0xC0}, {}, Thrown::invalidSequence, 95},
    {"AboveUnicodeKept", {0xF4, 0x90, 0x80, 0x80}, {0x110000}, Thrown::nothing, 0},
    {"FourBytesHighest", {0xF7, 0xBF, 0xBF, 0xBF}, {0x1FFFFF}, Thrown::nothing, 0},
    {"SixBytesLowest", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0x4000000}, Thrown::nothing, 0},
    {"SixBytesOverlong", {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, {}, Thrown::invalidSequence, 137},
    {"SixBytesLeadFDAnySecond",
     {0xFD, 0x80, 0x80, 0x80, 0x80, 0x80},
     {0x40000000},
     Thrown::nothing,
     0},
    {"SixBytesHighest", {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0x7FFFFFFF}, Thrown::nothing, 0},
    {"SixBytesBadContinuation",
     {0xFD, 0xBF, 0xBF, 0x41, 0xBF, 0xBF},
     {},
     Thrown::invalidSequence,
     137},
    {"LeadFE", {0xFE, 0x80}, {}, Thrown::invalidSequence, 151},
    {"LeadFF", {0xFF}, {}, Thrown::invalidSequence, 151},
    {"FailureAfterGoodText", {'o', 'k', 0xC0, 0x80}, {}, Thrown::invalidSequence, 62},
    // Sequences cut short by the end of the input: never read past it.
    {"TruncatedTwo", {'a', 0xC3}, {}, Thrown::invalidSequence, 172},
    {"TruncatedThree", {0xE2, 0x82}, {}, Thrown::invalidSequence, 172},
    {"TruncatedFour", {0xF0, 0x9F, 0x98}, {}, Thrown::invalidSequence, 172},
    {"FiveByteFormIsTruncatedSix",
     {0xF8, 0x88, 0x80, 0x80, 0x80},
     {},
     Thrown::invalidSequence,
     172},
    {"TruncatedStrayContinuation", {0xBF}, {}, Thrown::invalidSequence, 172},
};

// The name generator titles each instantiated test after its row, so a failure reads as, for
// example, Cases/Utf8Decode.OverlongC0.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                           return info.param.name;
                         });

TEST(Utf8ToWide, OutputRangeRules) {
  const ExactBytes e({0xC3, 0xA9});
  wchar_t out[2] = {L'#', L'#'};
  // Exactly enough room.
  EXPECT_EQ(1u, Utf8ToWide(e.begin(), e.end(), out, out + 1));
  EXPECT_EQ(0xE9, out[0]);
  EXPECT_EQ(L'#', out[1]);
  // No room while input remains.
  expectThrown(Thrown::bufferOverflow, 303, [&] { Utf8ToWide(e.begin(), e.end(), out, out); });
  const ExactBytes two({'a', 'b'});
  // Two ASCII bytes into one slot: the first fits, and the second overflows.
  expectThrown(Thrown::bufferOverflow, 303,
               [&] { Utf8ToWide(two.begin(), two.end(), out, out + 1); });
  // Null or reversed output, even for empty input.
  expectThrown(Thrown::invalidArgument, 277,
               [&] { Utf8ToWide(e.begin(), e.end(), nullptr, nullptr); });
  expectThrown(Thrown::invalidArgument, 277,
               [&] { Utf8ToWide(e.begin(), e.begin(), out + 1, out); });
  // Null input is empty.
  EXPECT_EQ(0u, Utf8ToWide(nullptr, nullptr, out, out + 2));
  // A null begin counts as empty input, even with a non-null end.
  EXPECT_EQ(0u, Utf8ToWideLength(nullptr, e.end()));
}

struct EncodeCase {
  uint32_t value;
  std::vector<unsigned char> bytes;
};

TEST(WideToUtf8, EncodesEveryFormAndQuestionMarkBeyond) {
  const EncodeCase cases[] = {
      {0x00, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0xC2, 0x80}},
      {0xE9, {0xC3, 0xA9}},
      {0x7FF, {0xDF, 0xBF}},
      {0x800, {0xE0, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
      {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
      {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
      {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
      {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x80000000, {'?'}},
      {0xFFFFFFFF, {'?'}},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value 0x" << std::hex << c.value);
    // A terminated one-character string, because WideToUtf8Length takes only a start pointer and
    // stops at the terminator.
    const wchar_t in[2] = {static_cast<wchar_t>(c.value), 0};
    std::vector<char> out(c.bytes.size());
    // The output is sized exactly to the expected bytes, so a longer encoding would overflow
    // instead of passing.
    ASSERT_EQ(c.bytes.size(), WideToUtf8(in, in + 1, out.data(), out.data() + out.size()));
    EXPECT_EQ(0, std::memcmp(c.bytes.data(), out.data(), c.bytes.size()));
    // Skipped for 0, since the length function would take that character as the terminator.
    if (c.value != 0) {
      EXPECT_EQ(c.bytes.size(), WideToUtf8Length(in));
    }
  }
}

TEST(WideToUtf8, StopsBeforeACharacterThatDoesNotFit) {
  const wchar_t in[] = L"a\u00e9";
  char out[3] = {'#', '#', '#'};
  // Two bytes of room: 'a' takes one, and the two-byte form of U+00E9 doesn't fit in the one left.
  expectThrown(Thrown::bufferOverflow, 267, [&] { WideToUtf8(in, in + 2, out, out + 2); });
  EXPECT_EQ('a', out[0]);
  EXPECT_EQ('#', out[1]);  // the two-byte form was not started
  // With three bytes, both characters fit: 1 + 2.
  EXPECT_EQ(3u, WideToUtf8(in, in + 2, out, out + 3));
  // Null or reversed output throws InvalidArgument.
  expectThrown(Thrown::invalidArgument, 235, [&] { WideToUtf8(in, in + 2, nullptr, nullptr); });
  expectThrown(Thrown::invalidArgument, 235, [&] { WideToUtf8(in, in + 2, out + 1, out); });
  EXPECT_EQ(0u, WideToUtf8Length(nullptr));
  EXPECT_EQ(0u, WideToUtf8(nullptr, nullptr, out, out + 3));
}

TEST(Utf8, RoundTripOfMixedText) {
  // One character each of 1, 2, 3 and 4 bytes and two of 6 bytes, with a final 0 that ends
  // WideToUtf8Length's scan.
  const wchar_t text[] = {L'A', 0xE9, 0x20AC, 0x1F600, 0x4000000, 0x7FFFFFFF, 0};
  // 6 characters before the terminator.
  const std::size_t length = sizeof(text) / sizeof(text[0]) - 1;
  const std::size_t bytes = WideToUtf8Length(text);
  EXPECT_EQ(1u + 2 + 3 + 4 + 6 + 6, bytes);
  std::vector<char> utf8(bytes);
  ASSERT_EQ(bytes, WideToUtf8(text, text + length, utf8.data(), utf8.data() + bytes));
  // Decodes from an exact-size copy, so reading past the encoded bytes would be caught.
  const ExactBytes input(std::vector<unsigned char>(utf8.begin(), utf8.end()));
  ASSERT_EQ(length, Utf8ToWideLength(input.begin(), input.end()));
  std::vector<wchar_t> back(length);
  ASSERT_EQ(length, Utf8ToWide(input.begin(), input.end(), back.data(), back.data() + length));
  EXPECT_EQ(0, std::wmemcmp(text, back.data(), length));
}

}  // namespace
