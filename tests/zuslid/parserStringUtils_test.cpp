/*
 * Tests the parser string helpers: trim, toBool, four integer conversions and readToken. Each
 * takes a zuerr::Status; bad input makes it return false or 0 and record ERR_BAD_OPTION_VALUE from
 * the parserStringUtils unit with no ordered items, checked through testpayload::expectFailure. A
 * status that already holds an error makes every helper return at once with its arguments and the
 * earlier payload unchanged. Text turns a std::string into a zuslid::String for the duration of
 * one call.
 */
#include "zuslid/utilities/parserStringUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "foundation/StatusCodes.h"
#include "testPayload.h"

namespace {

using testpayload::expectFailure;
using testpayload::kNoItems;

const char* const kParserUnit = "zuslid/utilities/parserStringUtils";
const char* const kConstant = "ivierrors::ERR_BAD_OPTION_VALUE";

// Replaces the content of s by text.
void set(zuslid::String& s, const std::string& text) {
  zuerr::Status status;
  s.assign(text.data(), text.size(), status);
  EXPECT_EQ(status.code, 0);
}

// A string holding text, for the duration of one expression.
struct Text {
  // The conversion to const String& lets a temporary Text be passed straight to the helpers; it
  // lives until the end of the full expression.
  explicit Text(const std::string& text) { set(s, text); }
  operator const zuslid::String&() const { return s; }
  zuslid::String s;
};

// An empty String gives an empty std::string without reading data().
std::string text(const zuslid::String& s) {
  return std::string(s.length() == 0 ? "" : s.data(), s.length());
}

// An error already recorded by someone else, to show that the functions leave it alone.
void presetError(zuerr::Status& status) {
  // A code and location unlike any helper's, so a helper that overwrote the status would change
  // the payload compared below.
  static const zuerr::SourceLocation location =
      ZUERR_SOURCE_LOCATION("tests/earlier", 7, zuapalerr_osFault);
  zuerr::recordError(status, zuapalerr_osFault, location);
}

// Only space, tab, CR and LF are removed, and only at the ends: "\vx" and "x\f" keep their
// vertical tab and form feed, inner tabs stay, and an all-space string becomes empty.
TEST(ParserStringTrim, RemovesSpaceTabAndLineEndsOnly) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {" \t x \r\n", "x"}, {"\vx", "\vx"},         {"x\f", "x\f"}, {"   ", ""}, {"", ""},
      {"a b", "a b"},      {"\n\ra\tb\t", "a\tb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    zuerr::Status status;
    zuslid::String s;
    set(s, c.in);
    zuslid::trim(s, status);
    EXPECT_EQ(text(s), c.out);
    EXPECT_EQ(s.length(), c.out.size());
    EXPECT_EQ(status.code, 0);
  }
}

// 1, 0, true, false, VI_TRUE and VI_FALSE in any case; the rejected inputs show that no trimming,
// prefix match or leading zero is allowed.
TEST(ParserStringToBool, AcceptsSixSpellingsIgnoringCase) {
  const struct {
    const char* in;
    bool value;
  } accepted[] = {{"1", true},       {"VI_TRUE", true}, {"true", true},      {"TRUE", true},
                  {"vi_true", true}, {"0", false},      {"VI_FALSE", false}, {"Vi_False", false},
                  {"false", false},  {"FaLsE", false}};
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.in);
    zuerr::Status status;
    EXPECT_EQ(zuslid::toBool(Text(c.in), status), c.value);
    EXPECT_EQ(status.code, 0);
  }
  for (const char* in : {"yes", "2", "", " 1", "truex", "VI_TRU", "01"}) {
    SCOPED_TRACE(in);
    zuerr::Status status;
    EXPECT_FALSE(zuslid::toBool(Text(in), status));
    expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kConstant, kParserUnit,
                  kNoItems);
  }
}

template <typename T>
struct Accepted {
  const char* in;
  T value;
};

// Accepted inputs must convert with code 0; each rejected one must return T(0) and record
// ERR_BAD_OPTION_VALUE with no items.
template <typename T>
void expectConversions(T (*convert)(const zuslid::String&, zuerr::Status&),
                       std::initializer_list<Accepted<T>> accepted,
                       std::initializer_list<const char*> rejected) {
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.in);
    zuerr::Status status;
    EXPECT_EQ(convert(Text(c.in), status), c.value);
    EXPECT_EQ(status.code, 0);
  }
  for (const char* in : rejected) {
    SCOPED_TRACE(in);
    zuerr::Status status;
    EXPECT_EQ(convert(Text(in), status), T(0));
    expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kConstant, kParserUnit,
                  kNoItems);
  }
}

// Decimal digits only: no sign, not even "-0", no hexadecimal, no spaces. Leading zeros are
// accepted ("007" is 7), but values above 2^64 - 1 fail even with leading zeros.
TEST(ParserStringToInteger, UnsignedSixtyFourBit) {
  expectConversions<std::uint64_t>(
      zuslid::toUInt64,
      {{"0", 0},
       {"007", 7},
       {"4294967296", 4294967296u},
       {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()}},
      {"", "-", "-0", "-1", "+1", "0x10", "1 ", " 1", "1a", "1.5",
       // Above 2^64 - 1: rejected, never wrapped around.
       "18446744073709551616", "18446744073709551617", "18446744073709551625",
       "99999999999999999999", "000000000000000000000000018446744073709551616",
       "1000000000000000000000000000000000001"});
}

// "18446744073709551617" is 2^64 + 1, which wraps to 1 in 64-bit arithmetic; it must still be
// rejected.
TEST(ParserStringToInteger, UnsignedThirtyTwoBit) {
  expectConversions<std::uint32_t>(
      zuslid::toUInt32, {{"0", 0}, {"4294967295", 4294967295u}},
      {"4294967296", "+1", "0x10", "1 ", "-0", "", "18446744073709551617"});
}

// One leading minus is allowed but no plus; -9223372036854775807 is accepted while
// -9223372036854775808 is rejected.
TEST(ParserStringToInteger, SignedSixtyFourBit) {
  expectConversions<std::int64_t>(zuslid::toInt64,
                                  {{"-5", -5},
                                   {"0", 0},
                                   {"-0", 0},
                                   {"9223372036854775807", 9223372036854775807},
                                   {"-9223372036854775807", -9223372036854775807}},
                                  {"-", "", "--5", "-+5", "+5", "-9223372036854775808",
                                   "9223372036854775808", "-18446744073709551617", "5-"});
}

// Here the minimum -2147483648 is accepted; 4294967295 fits in 32 unsigned bits but is out of
// range for this type.
TEST(ParserStringToInteger, SignedThirtyTwoBit) {
  expectConversions<std::int32_t>(
      zuslid::toInt32,
      {{"-2147483648", std::numeric_limits<std::int32_t>::min()},
       {"2147483647", 2147483647},
       {"-3", -3}},
      {"2147483648", "-2147483649", "-18446744073709551615", "4294967295", "x"});
}

// An empty input, a minus, a plus and an overflow all report the same line member, so the set
// holds one entry.
TEST(ParserStringToInteger, EveryUnsignedRejectionComesFromOneSite) {
  std::set<std::string> lines;
  for (const char* in : {"", "-1", "+1", "18446744073709551617"}) {
    zuerr::Status status;
    zuslid::toUInt64(Text(in), status);
    lines.insert(testpayload::member(testpayload::of(status).payload, "line"));
  }
  EXPECT_EQ(lines.size(), 1u);
}

// After the preset error every helper returns false or 0, trim leaves " x " as it is, readToken
// leaves position at 0, and code and payload equal those recorded before.
TEST(ParserStringFunctions, DoNothingOnAnEarlierError) {
  zuerr::Status status;
  presetError(status);
  const testpayload::Failure before = testpayload::of(status);
  zuslid::String s;
  set(s, " x ");
  zuslid::trim(s, status);
  EXPECT_EQ(text(s), " x ");
  EXPECT_FALSE(zuslid::toBool(Text("1"), status));
  EXPECT_EQ(zuslid::toUInt64(Text("5"), status), 0u);
  EXPECT_EQ(zuslid::toUInt32(Text("x"), status), 0u);
  EXPECT_EQ(zuslid::toInt64(Text("-5"), status), 0);
  EXPECT_EQ(zuslid::toInt32(Text("5"), status), 0);
  std::size_t position = 0;
  zuslid::String token;
  set(token, "old");
  EXPECT_FALSE(zuslid::readToken(Text("a:b"), position, 3, ':', token, status));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(status.code, before.code);
  EXPECT_EQ(testpayload::of(status).payload, before.payload);
}

// readToken reads from position to the first stop byte before end, trims the token and moves
// position past the stop byte, or to end if none is found. For " Model : 3410 ;x" from 8, bytes 8
// to 13 are " 3410 ", trimmed to "3410", and ';' at 14 gives 15.
TEST(ParserStringReadToken, ReadsTrimmedTokensUpToTheStopByte) {
  const struct {
    std::string in;
    std::size_t position;
    std::size_t end;  // npos: the whole text
    char stop;
    std::string token;
    std::size_t next;
  } cases[] = {
      {"a:b", 0, std::string::npos, ':', "a", 2},
      {"a:b", 2, std::string::npos, ';', "b", 3},
      {" Model : 3410 ;x", 8, std::string::npos, ';', "3410", 15},
      {"aXb", 0, std::string::npos, 'x', "a", 2},  // the stop byte matches either case
      {"a:b", 0, 1, ':', "a", 1},                  // a stop byte at the end does not count
      {"ab:c", 0, 2, ':', "ab", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const Text s(c.in);
    // npos in the table stands for the whole text's length.
    const std::size_t end = c.end == std::string::npos ? c.in.size() : c.end;
    std::size_t position = c.position;
    zuslid::String token;
    set(token, "old");
    zuerr::Status status;
    EXPECT_TRUE(zuslid::readToken(s, position, end, c.stop, token, status));
    EXPECT_EQ(text(token), c.token);
    EXPECT_EQ(position, c.next);
    EXPECT_EQ(status.code, 0);
  }
}

// " " before ':' trims to an empty token, which fails with ERR_BAD_OPTION_VALUE, leaves position
// at 0 and empties the token.
TEST(ParserStringReadToken, EmptyTokenFailsAndEndIsNoError) {
  const Text s(" : x");
  std::size_t position = 0;
  zuslid::String token;
  set(token, "old");
  zuerr::Status status;
  EXPECT_FALSE(zuslid::readToken(s, position, s.s.length(), ':', token, status));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(token.length(), 0u);
  expectFailure(testpayload::of(status), ivierrors::ERR_BAD_OPTION_VALUE, kConstant, kParserUnit,
                kNoItems);

  zuerr::Status fine;
  // 4 is the length of " : x", so nothing is left to read: readToken returns false without an
  // error, which marks the end of input.
  position = 4;
  set(token, "old");
  EXPECT_FALSE(zuslid::readToken(s, position, s.s.length(), ':', token, fine));
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(token.length(), 0u);
  EXPECT_EQ(fine.code, 0);
}

}  // namespace
