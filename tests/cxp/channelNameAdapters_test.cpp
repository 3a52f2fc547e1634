// The buffer-level channel-name adapters and the UTF-8 to multibyte conversion they use. Runs in
// its own process: some cases switch the locale.
#include "cxp/utilities/channelNameAdapters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "cxp/attribute/attributeOperations.h"
#include "cxp/utilities/ChannelNameGetter.h"
#include "foundation/StatusCodes.h"
#include "zuslid/testPayload.h"
#include "zusstutf8/mbsToUtf8.h"

namespace {

using testpayload::expectFailure;
using testpayload::member;
using testpayload::thrownBy;
using testpayload::usage;

// Switches LC_CTYPE for one scope.
class Locale {
 public:
  // Keeps a copy of the current LC_CTYPE name, because the pointer setlocale returns may be
  // overwritten by the next setlocale call. If the requested locale is missing, the test fails,
  // but the old locale is still restored on destruction.
  explicit Locale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~Locale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

// One shared getter with eight names, built on first use and kept for the whole process.
const cxp::ChannelNameGetter& getter() {
  static const cxp::ChannelNameGetter g({"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3", "DuvidB/0",
                                         "DuvidB/1", "DuvidB/2", "DuvidB/3"});
  return g;
}

// The index is one-based, so 2 gives "DuvidA/1". Size 0 with a null buffer returns the length plus
// terminator, 8 + 1 = 9. A size of 4 copies 3 characters plus the terminator and still returns 9.
// A buffer that is large enough returns 0.
TEST(ChannelNameAdapters, CopyUnderTheBufferRule) {
  char buffer[32];
  EXPECT_EQ(cxp::getChannelName(getter(), 2, 0, nullptr), 9);
  EXPECT_EQ(cxp::getChannelName(getter(), 2, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "DuvidA/1");
  EXPECT_EQ(cxp::getChannelName(getter(), 2, 4, buffer), 9);
  EXPECT_STREQ(buffer, "Duv");
  EXPECT_EQ(cxp::getChannelName(getter(), 8, -1, buffer), 0) << "a negative size is a large one";
  EXPECT_STREQ(buffer, "DuvidB/3");

  // The string form uses zero-based indices. "4-7" asks for 4 names of 8 characters plus 3 commas
  // and a terminator, so 32 + 3 + 1 = 36 bytes are needed.
  EXPECT_EQ(cxp::getChannelNameFromString(getter(), "1,0", sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "DuvidA/1,DuvidA/0");
  EXPECT_EQ(cxp::getChannelNameFromString(getter(), "4-7", 0, nullptr), 36);
}

// Index 0 and index 9 fall outside the one-based range 1..8. An empty index string has its own
// code. A null buffer is refused only when the size is non-zero.
TEST(ChannelNameAdapters, Refusals) {
  char buffer[32];
  EXPECT_EQ(thrownBy([&] { cxp::getChannelName(getter(), 0, sizeof buffer, buffer); }).code,
            ivierrors::ERR_INDEX_IS_ONE_BASED);
  EXPECT_EQ(thrownBy([&] { cxp::getChannelName(getter(), 9, sizeof buffer, buffer); }).code,
            ivierrors::ERR_INDEX_IS_TOO_HIGH);
  EXPECT_EQ(thrownBy([&] { cxp::getChannelNameFromString(getter(), "", 32, buffer); }).code,
            static_cast<int32_t>(0xBFFA003Du));
  EXPECT_EQ(thrownBy([&] { cxp::getChannelName(getter(), 1, 4, nullptr); }).code,
            zumxl::kErrorNULLPtr);
  // A null index string is refused by parameter validation, naming the parameter "index".
  const testpayload::Failure absent =
      thrownBy([&] { cxp::getChannelNameFromString(getter(), nullptr, 32, buffer); });
  expectFailure(absent, ivierrors::ERR_NULL_POINTER, "ivierrors::ERR_NULL_POINTER",
                "hedera/parameterValidation/utilities", usage("kUsageTypeParameterName", "index"));
  EXPECT_EQ(member(absent.payload, "line"), "38");
}

// The name is converted from UTF-8 to the locale encoding before it is copied. In the default
// locale, the non-ASCII name fails with -52027 from the conversion. Under C.UTF-8, the same bytes
// come out unchanged.
TEST(ChannelNameAdapters, NamesLeaveInTheLocaleEncoding) {
  const cxp::ChannelNameGetter accented({"Duvid\xC3\xA9/0"});
  char buffer[32];
  const testpayload::Failure f =
      thrownBy([&] { cxp::getChannelName(accented, 1, sizeof buffer, buffer); });
  EXPECT_EQ(f.code, -52027) << "no form in the default locale";
  EXPECT_EQ(member(f.payload, "file"), "zusstutf8/mbsToUtf8");
  EXPECT_EQ(member(f.payload, "line"), "99");
  EXPECT_EQ(member(f.payload, "error_constant"), "err");

  Locale utf8("C.UTF-8");
  EXPECT_EQ(cxp::getChannelName(accented, 1, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "Duvid\xC3\xA9/0");
}

// An empty or null name counts every channel, which gives 8.
TEST(ChannelCount, SessionWideCount) {
  int32_t count = -1;
  cxp::getChannelCount(getter(), "", &count);
  EXPECT_EQ(count, 8);
  count = -1;
  cxp::getChannelCount(getter(), nullptr, &count);
  EXPECT_EQ(count, 8);

  // A null output pointer is refused before the name is examined, whatever the name is.
  for (const char* name : {"DuvidA/0", "", static_cast<const char*>(nullptr)}) {
    const testpayload::Failure f = thrownBy([&] { cxp::getChannelCount(getter(), name, nullptr); });
    expectFailure(f, ivierrors::ERR_NULL_POINTER, "ivierrors::ERR_NULL_POINTER",
                  "hedera/parameterValidation/utilities",
                  usage("kUsageTypeParameterName", "channelCount"));
  }
  // Any channel name is refused as not allowed, with the name reported as a string.
  const testpayload::Failure named =
      thrownBy([&] { cxp::getChannelCount(getter(), "DuvidA/0", &count); });
  expectFailure(named, ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED,
                "ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED", "cxp/attribute/attributeOperations",
                usage("kUsageTypeString", "DuvidA/0"));
  EXPECT_EQ(member(named.payload, "line"), "20");

  // The name is reported in UTF-8; one the locale cannot read fails its conversion.
  EXPECT_EQ(thrownBy([&] { cxp::getChannelCount(getter(), "A\xE9", &count); }).code, -52027);
  Locale utf8("C.UTF-8");
  expectFailure(thrownBy([&] { cxp::getChannelCount(getter(), "\xC3\xA9", &count); }),
                ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED, "ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED",
                "cxp/attribute/attributeOperations", usage("kUsageTypeString", "\xC3\xA9"));
}

// Null or empty input returns 0 and leaves out as it was, while ASCII input is copied as is.
TEST(Utf8ToMbs, Conversions) {
  std::string out = "kept";
  EXPECT_EQ(zusstutf8::utf8ToMbs(nullptr, 0, out), 0);
  EXPECT_EQ(zusstutf8::utf8ToMbs("", 0, out), 0);
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(zusstutf8::utf8ToMbs("abc", 1, out), 0);
  EXPECT_EQ(out, "abc");
  // Invalid UTF-8 is refused before asciiOnly is looked at, in any locale.
  for (const char* invalid :
       {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "a\xFF", "\xE2\x82"}) {
    for (const int32_t asciiOnly : {0, 1}) {
      out = "kept";
      EXPECT_EQ(zusstutf8::utf8ToMbs(invalid, asciiOnly, out), -52027) << invalid;
      EXPECT_EQ(out, "kept");
    }
  }
  // Valid non-ASCII input fails differently depending on asciiOnly: -52027 from the locale when it
  // is 0, -52002 when it is 1.
  EXPECT_EQ(zusstutf8::utf8ToMbs("\xC3\xA9", 0, out), -52027) << "no form in the default locale";
  EXPECT_EQ(zusstutf8::utf8ToMbs("\xC3\xA9", 1, out), -52002);
  // The throwing form raises the same -52027 status that utf8ToMbs returns.
  const testpayload::Failure f = thrownBy([] { zusstutf8::utf8ToMbsOrThrow("\xC0\x80", 0); });
  EXPECT_EQ(f.code, -52027);
  EXPECT_EQ(member(f.payload, "line"), "99");

  // Under C.UTF-8, input of one to four bytes per character converts to identical bytes.
  Locale utf8("C.UTF-8");
  EXPECT_EQ(zusstutf8::utf8ToMbs("x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, out), 0);
  EXPECT_EQ(out, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(zusstutf8::utf8ToMbsOrThrow("\xC3\xA9", 0), "\xC3\xA9");
}

// A result of 0 moves the cursor past the whole sequence and sets codePoint. Every non-zero result
// leaves the cursor at the start of the bytes.
TEST(Utf8ToMbs, DecodeCodePoint) {
  struct Case {
    const char* bytes;
    size_t length;
    int32_t result;
    uint32_t codePoint;
  };
  const Case cases[] = {
      {"A", 1, 0, 0x41},
      {"\xC3\xA9", 2, 0, 0xE9},
      {"\xE2\x82\xAC", 3, 0, 0x20AC},
      {"\xF4\x8F\xBF\xBF", 4, 0, 0x10FFFF},
      {"", 0, 1, 0},
      {"\xE2\x82", 2, 1, 0},
      {"\x80", 1, 2, 0},
      {"\xF8\x88\x80\x80\x80", 5, 2, 0},
      {"\xC3\x41", 2, 3, 0},
      {"\xE0\x80\xAF", 3, 4, 0},
      {"\xED\xBF\xBF", 3, 5, 0},
      {"\xF4\x90\x80\x80", 4, 5, 0},
  };
  for (const Case& c : cases) {
    const char* cursor = c.bytes;
    uint32_t codePoint = 0;
    EXPECT_EQ(zusstutf8::decodeCodePoint(cursor, c.bytes + c.length, codePoint), c.result)
        << c.bytes;
    EXPECT_EQ(cursor, c.result == 0 ? c.bytes + c.length : c.bytes);
    if (c.result == 0) {
      EXPECT_EQ(codePoint, c.codePoint);
    }
  }
}

}  // namespace
