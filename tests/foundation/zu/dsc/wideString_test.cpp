/*
 * Checks the counted wide-string helpers, the owning handle CzuBStr built on them, the StringBase
 * text that copies from such a handle, the 32-bit count conversion and the shared C locale. A
 * counted string is one block: a 32-bit character count, then the characters, then a terminating
 * zero, with the handle pointing past the count word. foreignCountedString builds that layout by
 * hand, so tests can give CzuBStr a block it did not allocate and see it take ownership.
 */
#include "foundation/zu/dsc/wideString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "dscTestSupport.h"
#include "foundation/zu/dsc/cLocale.h"

namespace {

// What the system configuration library does to hand a text to the driver: one malloc block,
// count word first, the handle pointing at the characters.
wchar_t* foreignCountedString(const wchar_t* text) {
  const uint32_t count = static_cast<uint32_t>(std::wcslen(text));
  // The size assumes a four-byte wchar_t: four bytes per character plus one word for the count and
  // one for the final zero, so "serial 42" needs 9 * 4 + 8 = 44 bytes.
  auto* block = static_cast<uint32_t*>(std::malloc(count * 4 + 8));
  block[0] = count;
  auto* characters = reinterpret_cast<wchar_t*>(block + 1);
  // Copying count + 1 characters brings the terminating zero along.
  std::wmemcpy(characters, text, count + 1);
  return characters;
}

TEST(WideString, LayoutIsCountWordCharactersAndZero) {
  wchar_t* s = allocWideString(L"h\u00e9llo");
  ASSERT_NE(nullptr, s);
  // Steps back one 32-bit word from the character pointer to read the count stored in front of it.
  const auto* word = reinterpret_cast<const uint32_t*>(s) - 1;
  EXPECT_EQ(5u, *word);
  EXPECT_EQ(5u, wideStringLength(s));
  EXPECT_EQ(0, std::wcscmp(L"h\u00e9llo", s));
  EXPECT_EQ(0, s[5]);
  freeWideString(s);

  wchar_t* empty = allocWideString(L"");
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0u, wideStringLength(empty));
  EXPECT_EQ(0, empty[0]);
  freeWideString(empty);

  // All three helpers accept null: no block is made, the length is 0, and the free returns
  // normally.
  EXPECT_EQ(nullptr, allocWideString(nullptr));
  EXPECT_EQ(0u, wideStringLength(nullptr));
  freeWideString(nullptr);
}

TEST(CzuBStr, OwnsDuplicatesAndHandsOver) {
  CzuBStr empty;
  EXPECT_EQ(nullptr, empty.get());
  EXPECT_EQ(0u, empty.length());

  const wchar_t raw[] = L"Dev1";
  // With false the handle takes its own copy, which is why its pointer differs from the caller's
  // array.
  CzuBStr copy(raw, false);
  ASSERT_NE(nullptr, copy.get());
  EXPECT_NE(raw, copy.get());
  EXPECT_EQ(4u, copy.length());

  CzuBStr second(copy);
  EXPECT_NE(copy.get(), second.get());
  EXPECT_EQ(0, std::wcscmp(L"Dev1", second.get()));

  // A text made by the other side of the interface is taken over and freed with the handle.
  CzuBStr taken(foreignCountedString(L"serial 42"), true);
  // 9 matches both the count word and the characters of the block the handle adopted.
  EXPECT_EQ(9u, taken.length());

  // Assignment copies into a new block rather than sharing, so each handle frees only its own.
  second = taken;
  EXPECT_EQ(0, std::wcscmp(L"serial 42", second.get()));
  EXPECT_NE(taken.get(), second.get());

  // The caller now owns the block and must release it with freeWideString; the handle is left
  // empty.
  wchar_t* detached = second.detach();
  EXPECT_EQ(nullptr, second.get());
  EXPECT_EQ(9u, wideStringLength(detached));
  freeWideString(detached);
}

TEST(CzuBStr, SelfAssignmentKeepsTheText) {
  CzuBStr s(L"abc", false);
  const CzuBStr& alias = s;
  // Assigning through a reference to itself must not free the block before reading from it.
  s = alias;
  ASSERT_NE(nullptr, s.get());
  EXPECT_EQ(0, std::wcscmp(L"abc", s.get()));
}

TEST(CzuBStr, OutReleasesAHeldTextBeforeItIsFilled) {
  CzuBStr s(L"old", false);
  // out() releases the held text and exposes the emptied slot, so a callee filling it leaks
  // nothing and the handle owns the result.
  wchar_t** slot = s.out();
  EXPECT_EQ(nullptr, *slot);
  *slot = foreignCountedString(L"new");  // as an output parameter is filled
  EXPECT_EQ(0, std::wcscmp(L"new", s.get()));
  EXPECT_EQ(3u, s.length());
}

using WideText = zu::dsc::StringBase<wchar_t, char, wchar_t>;

TEST(StringBase, AssignsCopiesAndKeepsTheFinalZero) {
  WideText empty;
  EXPECT_EQ(0u, empty.size());
  EXPECT_STREQ(L"", empty.data());

  CzuBStr source(L"channel", false);
  // The text takes its own copy of the handle's seven characters.
  WideText s(source);
  EXPECT_EQ(7u, s.size());
  EXPECT_STREQ(L"channel", s.data());

  s = L"a much longer text than before";
  EXPECT_EQ(30u, s.size());
  EXPECT_STREQ(L"a much longer text than before", s.data());

  s = s.data();  // own text: no change
  EXPECT_STREQ(L"a much longer text than before", s.data());

  // The source lies inside the destination: 16 characters into the 30-character text is "xt than
  // before", 14 long, and the result shows it was read whole before being overwritten.
  s = s.data() + 16;  // a tail of its own text
  EXPECT_STREQ(L"xt than before", s.data());
  EXPECT_EQ(14u, s.size());

  // Null empties the text, but data() still returns a zero-terminated empty string.
  s = static_cast<const wchar_t*>(nullptr);
  EXPECT_EQ(0u, s.size());
  EXPECT_STREQ(L"", s.data());
}

TEST(NumericCast, CountsAbove32BitsThrowOutOfRange) {
  EXPECT_EQ(0xFFFFFFFFu, zu::dsc::toUint32(0xFFFFFFFFu));
  // 1 << 32 is one past the 32-bit range, so the conversion throws out_of_range instead of
  // truncating.
  expectThrown(Thrown::outOfRange, 67, [] { zu::dsc::toUint32(std::size_t(1) << 32); });
}

TEST(CLocale, IsOneClassicLocale) {
  const std::locale& first = zu::dsc::cLocale();
  // Both calls return the same object, and its name is the classic "C".
  EXPECT_EQ(&first, &zu::dsc::cLocale());
  EXPECT_EQ("C", first.name());
}

}  // namespace
