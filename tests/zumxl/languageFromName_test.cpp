/*
 * Checks that languageFromName matches a whole name, ignoring case, against the list for its kind.
 * Kind 0 takes two-letter codes, kind 1 three-letter codes and kind 2 full names. A match gives 0
 * to 5, in the order English, French, German, Japanese, Korean, Chinese. A name of another kind, a
 * prefix, trailing text, an empty or null name, or any other kind gives 6.
 */
#include "zumxl/languageFromName.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  std::int32_t kind;
  std::uint32_t expected;
};

const Case kCases[] = {
    {"EN", 0, 0},
    {"fr", 0, 1},
    {"De", 0, 2},
    {"jP", 0, 3},
    {"ko", 0, 4},
    {"CH", 0, 5},
    {"eng", 1, 0},
    {"FRA", 1, 1},
    {"deu", 1, 2},
    {"jpn", 1, 3},
    {"kor", 1, 4},
    {"chs", 1, 5},
    {"english", 2, 0},
    {"FRENCH", 2, 1},
    {"German", 2, 2},
    {"japanese", 2, 3},
    {"Korean", 2, 4},
    {"chineses", 2, 5},
    // No match: another kind's name, a prefix, trailing text, nothing, other kinds.
    {"en", 1, 6},
    {"eng", 0, 6},
    {"English", 0, 6},
    {"e", 0, 6},
    {"en ", 0, 6},
    {"xx", 0, 6},
    {"", 0, 6},
    {"Chinese", 2, 6},
    {"en", 3, 6},
    {"en", -1, 6},
};

TEST(LanguageFromName, MatchesTheNamesOfItsKindIgnoringCase) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(zumxl::languageFromName(c.name, c.kind), c.expected);
  }
  EXPECT_EQ(zumxl::languageFromName(nullptr, 0), 6u);
}

}  // namespace
