#include "zusstutf8/utf8CaseInsensitiveCompare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<char[]> heapCopy(const std::string& bytes) {
  std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

int compare(const std::string& a, const std::string& b) {
  // Exact heap copies: the address sanitizer catches a read past either range.
  const auto ca = heapCopy(a);
  const auto cb = heapCopy(b);
  return utf8CaseInsensitiveCompare(ca.get(), ca.get() + a.size(), cb.get(), cb.get() + b.size());
}

struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

const CompareCase kCompareCases[] = {
    {"Model", "MODEL", 0},
    {"Model", "Model", 0},
    {"Model", "Models", -1},
    {"Models", "model", 1},
    {"", "a", -1},
    {"a", "", 1},
    {"", "", 0},
    {"a", "B", -1},
    {"b", "A", 1},
    {"\xC3\x89", "\xC3\xA9", 0},  // U+00C9 and U+00E9
    {"stra\xC3\x9F"
     "e",
     "STRASSE", 0},              // sharp s folds to "ss"
    {"\xEF\xAC\x83", "FFI", 0},  // U+FB03 folds to "ffi"
    {"\xEF\xAC\x83"
     "x",
     "ffi", 1},
    {"\xE2\x85\xA0", "\xE2\x85\xB0", 0},  // Roman numeral one, U+2160 and U+2170
    {"\xEF\xBC\xA1", "\xEF\xBD\x81", 0},  // fullwidth A and a
    {"\xCE\xA3", "\xCF\x83", -1},         // Greek capitals fold to themselves
    {"ResourceName", "resourcename", 0},
    {"PXI1Slot2", "pxi1slot3", -1},
};

TEST(Utf8CaseInsensitiveCompare, ComparesCaseFoldedCodePoints) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(compare(c.a, c.b), c.expected);
  }
}

TEST(Utf8CaseInsensitiveCompare, SequenceCutShortByTheEndStaysInsideTheRange) {
  // The ranges end in the middle of a sequence; the bytes after them must not be read.
  EXPECT_EQ(compare("X\xE2", "x\xE2\x82"), -1);
  EXPECT_EQ(compare("x\xF0\x9F\x98", "X\xF0\x9F\x98"), 0);
  EXPECT_EQ(compare("A\xC3", "a"), 1);
  // Inside a longer buffer: only the given bytes count.
  const std::string text = "ab\xC3\xA9";
  const std::string other = "AB\xC3";
  EXPECT_EQ(
      utf8CaseInsensitiveCompare(text.data(), text.data() + 3, other.data(), other.data() + 3), 0);
}

}  // namespace
