/*
 * Exercises the jsonz C API in three groups: writers that splice members or elements into JSON
 * text held in a fixed-size buffer, a parser that classifies one value and reports where it ends
 * or failed, and readers built on that parser. Every writer starts from a cursor into text laid
 * out by jsonz_initBuffer: the text, a NUL, zero bytes and a 'J' sentinel in the last byte. Each
 * writer returns the cursor for the next call, or null with the text unchanged. The growing
 * variants take a jsonz_Grower that may move the text to new storage, so only the cursor they
 * return stays usable. Readers take pointers into the text and return pointers into it.
 */
#include "jsonz/jsonz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A jsonz buffer of a given size holding a text.
struct Buffer {
  // Fills the storage with 'x' first so layoutHolds can tell the bytes jsonz_initBuffer rewrote
  // from bytes it left alone; the default 256 bytes leaves ample room for the writer cases.
  explicit Buffer(const char* text, size_t size = 256) : bytes(size, 'x') {
    // jsonz_initBuffer returns a pointer to the last character of the text, so for "{}" this is
    // the closing brace at offset 1.
    cursorAtEnd = jsonz_initBuffer(bytes.data(), bytes.size(), text);
  }
  char* data() { return bytes.data(); }
  // Reads only up to the first NUL, so the zeroed room and the sentinel never show up in text
  // comparisons.
  std::string text() const { return std::string(bytes.data()); }
  char* at(size_t offset) { return bytes.data() + offset; }
  // The layout invariant: text, NUL, zero bytes, sentinel.
  bool layoutHolds() const {
    const size_t len = std::strlen(bytes.data());
    // The sentinel must sit in the very last byte, and every byte from the NUL up to it must be
    // zero; this catches a writer that shifts text without clearing what it leaves behind.
    if (bytes.back() != 'J') return false;
    for (size_t i = len; i + 1 < bytes.size(); ++i)
      if (bytes[i] != '\0') return false;
    return true;
  }
  std::vector<char> bytes;
  char* cursorAtEnd;
};

// Grows by moving the text into a buffer twice the size; counts its calls.
struct GrowingBuffer {
  explicit GrowingBuffer(const char* text, size_t size) : buffer(text, size) {}
  // Pairs the static grow function with this object as its context pointer, which is the form in
  // which the growing writers call back.
  jsonz_Grower grower() { return jsonz_Grower{&GrowingBuffer::grow, this}; }
  // Keeps the cursor's offset, copies the current text into storage twice the size with
  // jsonz_initBuffer (which writes a fresh sentinel at the new end), swaps the storage and returns
  // the cursor at the same offset. After the swap, bigger holds the old bytes and frees them on
  // return, so every pointer the caller had into the old text dangles. Example: a cursor at offset
  // 1 of an 8-byte buffer comes back at offset 1 of a 16-byte one.
  static char* grow(char* cursor, void* context) {
    auto* self = static_cast<GrowingBuffer*>(context);
    // Counted so the test can assert that growth actually happened.
    ++self->grows;
    const size_t offset = static_cast<size_t>(cursor - self->buffer.data());
    std::vector<char> bigger(self->buffer.bytes.size() * 2);
    jsonz_initBuffer(bigger.data(), bigger.size(), self->buffer.data());
    self->buffer.bytes.swap(bigger);
    return self->buffer.data() + offset;
  }
  Buffer buffer;
  int grows = 0;
};

// A cursor on a closing brace appends a last member and returns the cursor on that brace. A cursor
// on the opening brace inserts a first member, puts a comma after it and returns the cursor on
// that comma. A cursor on a comma inserts after the member before it.
TEST(JsonzWriter, InsertsAtClosingOpeningAndCommaCursors) {
  Buffer b("{}");
  // Offset 1 is the '}' of "{}"; an empty object needs no comma.
  char* after = jsonz_insertInt(b.at(1), "a", 1);
  ASSERT_NE(nullptr, after);
  EXPECT_EQ("{\"a\":1}", b.text());
  EXPECT_EQ('}', *after);
  // The object is no longer empty, so this insert at '}' writes a comma before the member.
  after = jsonz_insertInt(after, "b", 2);
  EXPECT_EQ("{\"a\":1,\"b\":2}", b.text());
  after = jsonz_insertInt(b.at(0), "c", 3);
  EXPECT_EQ("{\"c\":3,\"a\":1,\"b\":2}", b.text());
  // The returned cursor sits on the comma after "c":3, so an insert there lands right after "c".
  EXPECT_EQ(',', *after);
  // At a comma: after the member before it.
  jsonz_insertString(after, "d", "x");
  EXPECT_EQ("{\"c\":3,\"d\":\"x\",\"a\":1,\"b\":2}", b.text());
  EXPECT_TRUE(b.layoutHolds());
}

// Each case starts from a fresh buffer; cursor is a byte offset into text, and offset 5 in
// {"k":[]} is the '[' of the inner array.
TEST(JsonzWriter, ElementsOfArraysAndSeparators) {
  struct Case {
    const char* text;
    size_t cursor;
    const char* expected;
  };
  const Case cases[] = {
      {"[]", 0, "[7]"},         // opening bracket of an empty array
      {"[]", 1, "[7]"},         // closing bracket of an empty array
      {"[ ]", 0, "[7 ]"},       // blanks still count as empty
      {"[1]", 0, "[7,1]"},      // first element: comma after
      {"[1]", 2, "[1,7]"},      // last element: comma before
      {"[1,2]", 2, "[1,7,2]"},  // after the element before the comma
      {"{\"k\":[]}", 5, "{\"k\":[7]}"},
      {"1", 1, "17"},  // at the NUL: appended without separator
  };
  for (const Case& c : cases) {
    Buffer b(c.text);
    // A null name writes a bare element instead of a "name": pair; at the NUL of a top-level value
    // it is appended with no separator.
    EXPECT_NE(nullptr, jsonz_insertInt(b.at(c.cursor), nullptr, 7)) << c.text;
    EXPECT_EQ(c.expected, b.text()) << c.text << " at " << c.cursor;
    EXPECT_TRUE(b.layoutHolds());
  }
}

// Chains one writer of each kind through the returned cursor. insertObject and insertArray write
// empty {} and [] and return a cursor past them, so the next member lands beside them, not inside.
TEST(JsonzWriter, EveryWriterFormatsItsValue) {
  Buffer b("{}");
  char* c = b.at(1);
  c = jsonz_insertString(c, "s", "v");
  // The lowest int32 value and the highest uint32 and uint64 values check each formatter over its
  // full range, sign included.
  c = jsonz_insertInt(c, "i", -2147483647 - 1);
  c = jsonz_insertUInt(c, "u", 4294967295u);
  c = jsonz_insertUInt64(c, "u64", 18446744073709551615ull);
  c = jsonz_insertObject(c, "o");
  c = jsonz_insertArray(c, "a");
  c = jsonz_insertRaw(c, "r", "{\"x\":[1,2]}");
  // A null string value is written as the empty string "".
  c = jsonz_insertString(c, "n", nullptr);
  // A null cursor makes every later writer return null too, so this one check covers the whole
  // chain.
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(
      "{\"s\":\"v\",\"i\":-2147483648,\"u\":4294967295,\"u64\":18446744073709551615,"
      "\"o\":{},\"a\":[],\"r\":{\"x\":[1,2]},\"n\":\"\"}",
      b.text());
  // A null raw text is refused, unlike a null string value.
  EXPECT_EQ(nullptr, jsonz_insertRaw(c, "r", nullptr));
}

// jsonz_escapedLength must equal the number of bytes the writer emits for the same input, and
// names are escaped the same way as values.
TEST(JsonzWriter, EscapesNamesAndValues) {
  struct Case {
    const char* raw;
    const char* escaped;
  };
  const Case cases[] = {
      {"a\tb\x01", "a\\tb\\u0001"},   {"\b\f\n\r", "\\b\\f\\n\\r"}, {"q\"b\\", "q\\\"b\\\\"},
      {"\x1f\x7f", "\\u001f\\u007f"}, {"/ \xc3\xa9", "/ \xc3\xa9"},  // slash and UTF-8 unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::strlen(c.escaped), jsonz_escapedLength(c.raw)) << c.escaped;
    Buffer b("{}");
    ASSERT_NE(nullptr, jsonz_insertString(b.at(1), c.raw, c.raw));
    EXPECT_EQ(std::string("{\"") + c.escaped + "\":\"" + c.escaped + "\"}", b.text());
  }
}

TEST(JsonzWriter, ExactRoomFitsAndOneByteMoreFailsUnchanged) {
  // «{}» in 12 bytes: NUL at 2, free room 8 (bytes 3..10), sentinel at 11.
  // «"a":"bc"» is 8 bytes.
  Buffer fits("{}", 12);
  ASSERT_NE(nullptr, jsonz_insertString(fits.at(1), "a", "bc"));
  EXPECT_EQ("{\"a\":\"bc\"}", fits.text());
  // After the insert the text fills bytes 0..9, so the NUL lands at 10, right against the
  // sentinel; an exact fit is accepted.
  EXPECT_EQ('\0', fits.bytes[10]);
  EXPECT_EQ('J', fits.bytes[11]);

  Buffer full("{}", 12);
  // Copies every byte, zero room and sentinel included, to prove that a refused insert writes
  // nothing at all.
  const std::vector<char> before = full.bytes;
  // "bcd" makes the member 9 bytes, one more than the 8 free.
  EXPECT_EQ(nullptr, jsonz_insertString(full.at(1), "a", "bcd"));
  EXPECT_EQ(before, full.bytes);

  // A needed comma counts: «[1]» + «,2» needs 2 bytes of room.
  Buffer comma("[1]", 6);  // free room 1
  // Cursor 2 is the ']' after the element 1, so a comma is needed before the new element.
  EXPECT_EQ(nullptr, jsonz_insertInt(comma.at(2), nullptr, 2));
  EXPECT_EQ("[1]", comma.text());
}

// grow dereferences its context, so the addString check passes only if a null cursor is refused
// before the grower is called.
TEST(JsonzWriter, NullCursorAndMissingGrowerGiveNull) {
  EXPECT_EQ(nullptr, jsonz_insertString(nullptr, "a", "b"));
  EXPECT_EQ(nullptr, jsonz_makeRoom(nullptr, 1));
  EXPECT_EQ(nullptr,
            jsonz_addString(nullptr, "a", "b", jsonz_Grower{&GrowingBuffer::grow, nullptr}));
  EXPECT_EQ(nullptr, jsonz_beginObject(nullptr, "o", jsonz_Grower{nullptr, nullptr}));
  EXPECT_EQ(nullptr, jsonz_endObject(nullptr));
  EXPECT_EQ(nullptr, jsonz_endArray(nullptr));
  // "{}" in 5 bytes leaves one free byte. The 14-byte "name":"value" does not fit, and a grower
  // with no function cannot make room, so the call gives null and the text stays unchanged.
  Buffer small("{}", 5);
  EXPECT_EQ(nullptr, jsonz_addString(small.at(1), "name", "value", jsonz_Grower{nullptr, nullptr}));
  EXPECT_EQ("{}", small.text());
}

// Starts from 8 bytes, only 4 of them free, so the first add already has to grow. beginObject and
// beginArray return a cursor inside the new container, on its closing bracket. endObject and
// endArray step past that bracket to where the enclosing container continues. Any add may move the
// storage, so each cursor is replaced by the one returned and is not reused after a later add.
TEST(JsonzWriter, GrowingWritersBuildNestedValues) {
  GrowingBuffer g("{}", 8);
  char* c = g.buffer.at(1);
  c = jsonz_addString(c, "name", "a long enough value", g.grower());
  char* inner = jsonz_beginObject(c, "inner", g.grower());
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ('}', *inner);
  inner = jsonz_addInt(inner, "x", 1, g.grower());
  inner = jsonz_addUInt64(inner, "y", 2, g.grower());
  char* list = jsonz_beginArray(inner, "list", g.grower());
  list = jsonz_addString(list, nullptr, "e1", g.grower());
  list = jsonz_addString(list, nullptr, "e2", g.grower());
  // Returns the cursor on the inner object's '}', so the endObject that follows steps out to the
  // outer '}'.
  inner = jsonz_endArray(list);
  c = jsonz_endObject(inner);
  c = jsonz_addRaw(c, "raw", std::string("[true,null]"), g.grower());
  c = jsonz_addStringRef(c, "ref", std::string("r"), g.grower());
  ASSERT_NE(nullptr, c);
  EXPECT_EQ('}', *c);
  EXPECT_GT(g.grows, 0);
  EXPECT_EQ(
      "{\"name\":\"a long enough value\",\"inner\":{\"x\":1,\"y\":2,\"list\":[\"e1\",\"e2\"]},"
      "\"raw\":[true,null],\"ref\":\"r\"}",
      g.buffer.text());
  EXPECT_TRUE(g.buffer.layoutHolds());
}

TEST(JsonzBuffer, InitBufferPlacesTextAndSentinel) {
  std::vector<char> bytes(8, 'x');
  char* last = jsonz_initBuffer(bytes.data(), bytes.size(), "[1]");
  ASSERT_NE(nullptr, last);
  // The result points at the last character of the text, not at the NUL.
  EXPECT_EQ(']', *last);
  EXPECT_EQ(std::vector<char>({'[', '1', ']', 0, 0, 0, 0, 'J'}), bytes);
  // A null text keeps the current text and rewrites the tail.
  bytes[5] = 'q';
  // With a null text the current text stays; the call returns its last character at offset 2 and
  // re-zeroes the tail, which clears the 'q'.
  EXPECT_EQ(bytes.data() + 2, jsonz_initBuffer(bytes.data(), bytes.size(), nullptr));
  EXPECT_EQ(0, bytes[5]);
  // Text length plus 2 is the minimum.
  EXPECT_EQ(nullptr, jsonz_initBuffer(bytes.data(), 4, "[1]"));
  EXPECT_NE(nullptr, jsonz_initBuffer(bytes.data(), 5, "[1]"));
}

// --- Parser -------------------------------------------------------------------------------------

struct ParseCase {
  const char* text;
  jsonz_type kind;
  size_t reasonOrLength;  // reason for invalid, length for strings and numbers
  long position;          // offset of the reported position (-1: null)
  long end;               // offset of the result (-1: null)
  bool nonInteger;
};

// Reasons are compared by their numeric values. For numbers the parser takes the longest prefix
// that forms a number: "1e" stops before the e at length 1, while "1." and "1e+" keep their tails
// and are marked nonInteger. Text after a complete value is not an error.
TEST(JsonzParser, KindsReasonsAndPositions) {
  const ParseCase cases[] = {
      {"{\"a\":1,}", jsonz_invalid, 8, 7, -1, false},
      {"{\"a\" 1}", jsonz_invalid, 5, 5, -1, false},
      {"[1 2]", jsonz_invalid, 6, 3, -1, false},
      {"\"abc", jsonz_invalid, 2, 4, -1, false},
      {"[1,]", jsonz_invalid, 8, 3, -1, false},
      {"{", jsonz_invalid, 3, 1, -1, false},
      {"{\"a\"", jsonz_invalid, 3, 4, -1, false},
      {"{\"a\":", jsonz_invalid, 3, 5, -1, false},
      {"{\"a\":1", jsonz_invalid, 3, 6, -1, false},
      {"[1,", jsonz_invalid, 4, 3, -1, false},
      {"{a:1}", jsonz_invalid, 2, 1, -1, false},
      {"\"a\x01\"", jsonz_invalid, 2, 2, -1, false},
      {"\"a\\x\"", jsonz_invalid, 7, 3, -1, false},
      {"\"\\u12g4\"", jsonz_invalid, 7, 5, -1, false},
      {"\"\\u12", jsonz_invalid, 2, 5, -1, false},
      {"[tru]", jsonz_invalid, 2, 1, -1, false},
      {"x", jsonz_invalid, 2, 0, -1, false},
      {"", jsonz_invalid, 2, 0, -1, false},
      {" \t\r\n\"ab\\n\" rest", jsonz_string, 4, 5, 10, false},
      {"\"\"", jsonz_string, 0, 1, 2, false},
      {"-12.5e+3,", jsonz_number, 8, 0, 8, true},
      {"007", jsonz_number, 3, 0, 3, false},
      {"-", jsonz_number, 1, 0, 1, false},
      {"1.", jsonz_number, 2, 0, 2, true},
      {"1e+", jsonz_number, 3, 0, 3, true},
      {"1e", jsonz_number, 1, 0, 1, false},
      {"{ \"a\" : [ 1 , { } ] , \"b\":null }", jsonz_object, 0, 0, 32, false},
      {"[]", jsonz_array, 0, 0, 2, false},
      {"null", jsonz_null, 0, 0, 4, false},
  };
  // For a string, position is the first byte of the body and length counts raw bytes with escapes
  // undecoded. " \t\r\n\"ab\\n\" rest" skips 4 blanks to the quote at 4, the body a,b,\,n at 5..8
  // gives length 4, and end 10 is just past the closing quote at 9.
  for (const ParseCase& c : cases) {
    jsonz_Value v;
    const char* end = jsonz_parseValue(c.text, &v);
    EXPECT_EQ(c.kind, v.kind) << c.text;
    // Ends are compared as offsets, with -1 standing for a null result.
    EXPECT_EQ(c.end, end ? end - c.text : -1) << c.text;
    if (c.kind == jsonz_invalid) {
      EXPECT_EQ(c.reasonOrLength, v.reason) << c.text;
    } else if (c.kind == jsonz_string || c.kind == jsonz_number) {
      EXPECT_EQ(c.reasonOrLength, v.length) << c.text;
    }
    // Position is set either way: for a success it is where the value or string body starts; for a
    // failure it is where the fault was found, for example 7, the '}' after the dangling comma in
    // {"a":1,}.
    EXPECT_EQ(c.position, v.position ? v.position - c.text : -1) << c.text;
    EXPECT_EQ(c.nonInteger, v.nonInteger) << c.text;
  }
}

TEST(JsonzParser, NullTextBoolsAndNoRecord) {
  jsonz_Value v;
  // A null text gives an invalid record with its own reason, a null position and a null end.
  EXPECT_EQ(nullptr, jsonz_parseValue(nullptr, &v));
  EXPECT_EQ(jsonz_invalid, v.kind);
  EXPECT_EQ(size_t{jsonz_reasonNullText}, v.reason);
  EXPECT_EQ(nullptr, v.position);

  const char* t = "true";
  // true and false consume exactly 4 and 5 bytes, which leaves the "]" after false unread.
  EXPECT_EQ(t + 4, jsonz_parseValue(t, &v));
  EXPECT_EQ(jsonz_bool, v.kind);
  EXPECT_TRUE(v.boolean);
  const char* f = "false]";
  EXPECT_EQ(f + 5, jsonz_parseValue(f, &v));
  EXPECT_FALSE(v.boolean);

  // The record pointer may be null; the returned end alone still reports the failure.
  EXPECT_EQ(nullptr, jsonz_parseValue("[1 2]", nullptr));
}

// Builds depth opening characters, then inner, then depth closing characters.
std::string nested(size_t depth, char open, char close, const char* inner = "") {
  return std::string(depth, open) + inner + std::string(depth, close);
}

// 256 nested arrays parse. The 257th '[', at offset 256, is rejected with reasonArray, and nested
// objects hit the same cap with reasonObject.
TEST(JsonzParser, NestingIsCappedAt256Levels) {
  jsonz_Value v;
  const std::string ok = nested(256, '[', ']');
  EXPECT_EQ(ok.c_str() + ok.size(), jsonz_parseValue(ok.c_str(), &v));
  EXPECT_EQ(jsonz_array, v.kind);

  const std::string tooDeep = nested(257, '[', ']');
  EXPECT_EQ(nullptr, jsonz_parseValue(tooDeep.c_str(), &v));
  EXPECT_EQ(size_t{jsonz_reasonArray}, v.reason);
  EXPECT_EQ(256, v.position - tooDeep.c_str());

  std::string objects;
  for (int i = 0; i < 257; ++i) objects += "{\"a\":";
  objects += "1" + std::string(257, '}');
  EXPECT_EQ(nullptr, jsonz_parseValue(objects.c_str(), &v));
  EXPECT_EQ(size_t{jsonz_reasonObject}, v.reason);

  // Far deeper input ends in the same reason, not in a stack overflow; readers built on the
  // parser give up the same way.
  const std::string huge = nested(200000, '[', ']');
  EXPECT_EQ(nullptr, jsonz_parseValue(huge.c_str(), &v));
  EXPECT_EQ(size_t{jsonz_reasonArray}, v.reason);
  EXPECT_EQ(nullptr, jsonz_containerEnd(huge.c_str()));
  const std::string member = "{\"x\":" + huge + ",\"y\":1}";
  EXPECT_EQ(nullptr, jsonz_findMember(member.c_str(), "y"));
  // parseValue without a record returns null here, and nextElement on null gives null, the same
  // path the iteration loop takes.
  EXPECT_EQ(nullptr, jsonz_nextElement(jsonz_parseValue(huge.c_str(), nullptr)));
}

// --- Readers ------------------------------------------------------------------------------------

TEST(JsonzReader, FindMemberSearchesOnlyTheTopObject) {
  struct Case {
    const char* text;
    const char* name;
    long expected;  // offset of the value, -1: null
  };
  const Case cases[] = {
      {"{\"a\":{\"b\":1}}", "b", -1},
      {"{\"a\":{\"b\":1}}", "a", 5},
      {" { \"a\" : 1 , \"b\" : [2] } ", "b", 19},
      {"{\"a\":1,\"a\":2}", "a", 5},   // first match wins
      {"{\"\\u0061b\":3}", "ab", 11},  // names compare after decoding
      {"{\"ab\":3}", "a", -1},
      {"{\"a\":3}", "ab", -1},
      {"{}", "a", -1},
      {"[\"a\"]", "a", -1},
      {"{\"a\":1 \"b\":2}", "b", -1},  // malformed member ends the search
      {"{\"x\":[1,,2],\"b\":2}", "b", -1},
  };
  for (const Case& c : cases) {
    const char* found = jsonz_findMember(c.text, c.name);
    EXPECT_EQ(c.expected, found ? found - c.text : -1) << c.text << " / " << c.name;
  }
  EXPECT_EQ(nullptr, jsonz_findMember(static_cast<const char*>(nullptr), "a"));
}

// For a string, the result points at the raw body with escapes left in, together with its length
// and the end just past the closing quote. Here the body a\"b starts at 1 with length 4, and the
// end is 6. For anything else the result is the default, with its strlen as the length and a null
// end; a null default gives length 0.
TEST(JsonzReader, GetStringGivesRawBodyOrDefault) {
  const char* text = "\"a\\\"b\",";
  size_t length = 0;
  const char* end = nullptr;
  EXPECT_EQ(text + 1, jsonz_getString(text, "def", &length, &end));
  EXPECT_EQ(4u, length);
  EXPECT_EQ(text + 6, end);

  const char* def = "default";
  EXPECT_EQ(def, jsonz_getString("42", def, &length, &end));
  EXPECT_EQ(7u, length);
  EXPECT_EQ(nullptr, end);
  EXPECT_EQ(nullptr, jsonz_getString("\"open", nullptr, &length, &end));
  EXPECT_EQ(0u, length);
}

TEST(JsonzReader, GetIntReadsIntegersAndTruncatesFractions) {
  struct Case {
    const char* text;
    int32_t expected;
    long end;  // -1: the default with a null end
  };
  const Case cases[] = {
      {"42", 42, 2},
      {"-7.9", -7, 4},
      {"7.9e0", 7, 5},
      {"010", 8, 3},                     // leading zero reads octal
      {"09", 0, 2},                      // octal stops at the 9
      {"0x1F", 0, 1},                    // the number is only «0»
      {"4294967297", 1, 10},             // cut to its low 32 bits
      {"99999999999999999999", -1, 20},  // saturates to the long range first
      {"-2147483648", -2147483647 - 1, 11},
      {"1e300", 2147483647, 5},
      {"\"42\"", -5, -1},
      {"-", -5, -1},
      {"true", -5, -1},
  };
  // 4294967297 is 2^32 + 1, so its low 32 bits give 1. With a 64-bit long, 99999999999999999999
  // first becomes LONG_MAX, whose low 32 bits are all ones, which reads as -1. Fractions go toward
  // zero, so "-7.9" gives -7.
  for (const Case& c : cases) {
    // Preset to a non-null dummy so a failing read has to set end to null itself.
    const char* end = reinterpret_cast<const char*>(1);
    EXPECT_EQ(c.expected, jsonz_getInt(c.text, -5, &end)) << c.text;
    EXPECT_EQ(c.end, end ? end - c.text : -1) << c.text;
  }
}

// parseValue(e, nullptr) gives the end of each element, and nextElement steps over blanks and the
// comma to the next start, or gives null at ']'. That yields 2, 6 and 14 for 1, "two" and [3].
TEST(JsonzReader, ArrayIterationAndContainerEnd) {
  const char* text = "[ 1 , \"two\" , [3] ]";
  std::vector<long> starts;
  for (const char* e = jsonz_firstElement(text); e;
       e = jsonz_nextElement(jsonz_parseValue(e, nullptr)))
    starts.push_back(e - text);
  EXPECT_EQ(std::vector<long>({2, 6, 14}), starts);
  EXPECT_EQ(nullptr, jsonz_firstElement("[ ]"));
  EXPECT_EQ(nullptr, jsonz_firstElement("{}"));
  EXPECT_EQ(nullptr, jsonz_nextElement(nullptr));

  // The result points at the closing bracket itself, offset 18, not past it. Braces inside strings
  // are ignored, so obj gives 8, not 6.
  EXPECT_EQ(text + 18, jsonz_containerEnd(text));
  const char* obj = "{\"a\":\"}\"} tail";
  EXPECT_EQ(obj + 8, jsonz_containerEnd(obj));
  // A container with a bad value inside, or a value that is not a container, gives null.
  EXPECT_EQ(nullptr, jsonz_containerEnd("{\"a\":}"));
  EXPECT_EQ(nullptr, jsonz_containerEnd("\"x\""));
  EXPECT_EQ(nullptr, jsonz_containerEnd(static_cast<const char*>(nullptr)));
}

TEST(JsonzReader, UnescapeStringDecodesToUtf8) {
  struct Case {
    const char* raw;
    const char* decoded;  // null: failure
  };
  const Case cases[] = {
      {"\\u00e9", "\xc3\xa9"},
      {"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
      {"\\u0041\\u20AC", "A\xe2\x82\xac"},
      {"a\\\"\\\\\\/\\b\\f\\n\\r\\t", "a\"\\/\b\f\n\r\t"},
      {"plain \xc3\xa9", "plain \xc3\xa9"},
      {"\\udbff\\udfff", "\xf4\x8f\xbf\xbf"},
      {"\\u0000", nullptr},  // decoded NUL
      {"\\x", nullptr},
      {"\\u12", nullptr},  // cut off
      {"\\", nullptr},
      {"\\ud83d", nullptr},  // surrogate without its pair
      {"\\ud83dx", nullptr},
      {"\\udfff\\u0000", nullptr},  // pair above 0x1FFFFF
  };
  for (const Case& c : cases) {
    const size_t length = std::strlen(c.raw);
    std::vector<char> out(length + 1, 'z');
    char* end = jsonz_unescapeString(c.raw, length, out.data());
    if (!c.decoded) {
      EXPECT_EQ(nullptr, end) << c.raw;
      continue;
    }
    ASSERT_NE(nullptr, end) << c.raw;
    // The result points at the NUL the decoder wrote, so end minus out is the decoded length.
    EXPECT_EQ('\0', *end);
    EXPECT_STREQ(c.decoded, out.data()) << c.raw;
    EXPECT_EQ(std::strlen(c.decoded), static_cast<size_t>(end - out.data()));
  }
}

}  // namespace
