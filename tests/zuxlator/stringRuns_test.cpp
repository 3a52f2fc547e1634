// The layout's JSON reader skips the plain characters of a string a run at a time. Every string
// body built from the pieces below, at every offset against the run width, must read exactly as
// the rules applied one character at a time: the same end, length, failure position and reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jsonz/jsonz.h"

namespace {

struct Reading {
  bool ok;
  size_t end;     // offset after the closing quote
  size_t where;   // body length, or the failure's offset
  size_t reason;  // for a failure
};

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The string rules one character at a time, from the opening quote at text[0].
Reading readByCharacter(const char* text) {
  const char* p = text + 1;
  auto failAt = [&](const char* at, size_t reason) {
    return Reading{false, 0, static_cast<size_t>(at - text), reason};
  };
  while (*p != '"') {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20) return failAt(p, jsonz_reasonString);
    if (c == '\\') {
      ++p;
      if (*p == '\0') return failAt(p, jsonz_reasonString);
      if (*p == 'u') {
        for (int i = 0; i < 4; ++i) {
          ++p;
          if (*p == '\0') return failAt(p, jsonz_reasonString);
          if (!isHex(*p)) return failAt(p, jsonz_reasonEscape);
        }
      } else if (std::strchr("\"/\\bfnrt", *p) == nullptr) {
        return failAt(p, jsonz_reasonEscape);
      }
    }
    ++p;
  }
  return Reading{true, static_cast<size_t>(p + 1 - text), static_cast<size_t>(p - text - 1), 0};
}

Reading readWithReader(const char* text) {
  jsonz_Value v;
  const char* end = jsonz_parseValue(text, &v);
  if (end == nullptr) {
    EXPECT_EQ(v.kind, jsonz_invalid);
    return Reading{false, 0, static_cast<size_t>(v.position - text), v.reason};
  }
  EXPECT_EQ(v.kind, jsonz_string);
  EXPECT_EQ(v.position, text + 1);
  return Reading{true, static_cast<size_t>(end - text), v.length, 0};
}

TEST(LayoutReaderStrings, RunsReadAsSingleCharacters) {
  // Plain text, the characters that stop a run, good and bad escapes, and pieces cut short by the
  // end of the text.
  const std::vector<std::string> pieces = {"a",       "\xc3\xa9", "\x7f", "\"",           "\\\"",
                                           "\\\\",    "\\/",      "\\n",  "\\t",          "\\u00e9",
                                           "\\u12G4", "\\x",      "\\",   "\\u1",         "\x01",
                                           "\x1f",    "\t",       "\n",   "{\\\"a\\\":1}"};
  size_t compared = 0;
  for (const std::string& first : pieces) {
    for (const std::string& second : pieces) {
      for (size_t before = 0; before < 6; ++before) {
        for (size_t between = 0; between < 5; ++between) {
          for (const char* tail : {"\"", "\",1", ""}) {
            const std::string text =
                "\"" + std::string(before, 'b') + first + std::string(between, 'c') + second + tail;
            const Reading expected = readByCharacter(text.c_str());
            const Reading got = readWithReader(text.c_str());
            SCOPED_TRACE(text);
            EXPECT_EQ(got.ok, expected.ok);
            EXPECT_EQ(got.end, expected.end);
            EXPECT_EQ(got.where, expected.where);
            EXPECT_EQ(got.reason, expected.reason);
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, pieces.size() * pieces.size() * 6 * 5 * 3);
}

// The end of a container in a text read before looks only at strings and brackets: for every
// text the reader accepts it is the reader's end, whatever a string holds at whatever offset; a
// text cut short has none, and nothing past its end is read.
TEST(LayoutReaderStrings, ContainerEndsOfATextReadBefore) {
  const std::vector<std::string> bodies = {"a", "\\\"", "\\\\",    "]",
                                           "}", "[{",   "\\u00e9", "\\\\\\\"]"};
  size_t compared = 0;
  for (const std::string& body : bodies) {
    for (size_t before = 0; before < 5; ++before) {
      const std::string text = std::string(before, 'b') + body;
      for (const std::string& container :
           {"[\"" + text + "\"]", "{\"" + text + "\":[\"" + text + "\",{}],\"n\":1}",
            "[[],{\"a\":[\"" + text + "\"]}, \"" + text + "\" ]"}) {
        SCOPED_TRACE(container);
        const std::string withTail = container + ",\"tail\"";
        jsonz_Value v;
        const char* end = jsonz_parseValue(withTail.c_str(), &v);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(jsonz_readContainerEnd(withTail.c_str()), end);
        for (size_t cut = 1; cut < container.size(); ++cut)
          EXPECT_EQ(jsonz_readContainerEnd(container.substr(0, cut).c_str()), nullptr);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, bodies.size() * 5 * 3);
  // Nothing is checked: a raw control character inside a string is passed over like any other.
  const std::string raw = "{\"a\tb\x01\":[\"\n]\"]},";
  EXPECT_EQ(jsonz_readContainerEnd(raw.c_str()), raw.c_str() + raw.size() - 1);
  EXPECT_EQ(jsonz_readContainerEnd("\"[]\""), nullptr);
  EXPECT_EQ(jsonz_readContainerEnd(nullptr), nullptr);
}

// A JSON text carried escaped in a member before the one looked for, as a translator's "debug"
// items carry the rest of the input, is skipped to the member after it.
TEST(LayoutReaderStrings, MemberAfterALongEscapedString) {
  std::string rest;
  for (int i = 0; i < 200; ++i) rest += "{\\\"k\\\":\\\"v\\\\\\/" + std::to_string(i) + "\\\"},";
  const std::string document =
      "{\"debug\":[{\"key\":\"rest\",\"value\":\"[" + rest + "1]\"}],\"dynamic\":[\"x\"]}";
  const char* dynamic = jsonz_findMember(document.c_str(), "dynamic");
  ASSERT_NE(dynamic, nullptr);
  EXPECT_STREQ(dynamic, "[\"x\"]}");
  const char* debug = jsonz_findMember(document.c_str(), "debug");
  ASSERT_NE(debug, nullptr);
  const char* value = jsonz_findMember(jsonz_firstElement(debug), "value");
  size_t length = 0;
  ASSERT_NE(jsonz_getString(value, nullptr, &length), nullptr);
  EXPECT_EQ(length, rest.size() + 3);
}

}  // namespace
