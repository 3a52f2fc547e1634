/*
 * Writes JSON into a fixed caller buffer by inserting text in place, and reads JSON in place by
 * returning positions into the text instead of building a tree. A buffer prepared by
 * jsonz_initBuffer keeps every byte after the text zero up to a non-zero last byte. jsonz_makeRoom
 * relies on that to test for room, shifts the tail to open a gap and adds the comma the neighbours
 * need; the insert functions fill the gap, and the add variants retry through a grower callback
 * when the buffer is too small. The cursor each writer returns is where the next insert goes. The
 * reader validates by recursive descent up to jsonz_maxDepth, reports failure in a jsonz_Value
 * with position and reason, and leaves string escapes raw until nameEquals or jsonz_unescapeString
 * decodes them.
 */
#include "jsonz/jsonz.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for any non-hex character, which callers use as the validity test.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A NUL is not blank, so the skip always stops at the end of the text.
const char* skipBlanks(const char* p) {
  while (isBlank(*p)) ++p;
  return p;
}

const char kHex[] = "0123456789abcdef";

// Writes the escaped form of text (no NUL) and returns the position after it.
char* writeEscaped(char* out, const char* text) {
  // Bytes are read unsigned so that UTF-8 bytes at 0x80 and above are copied unchanged instead of
  // being taken as control characters.
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
    const unsigned char c = *s;
    char shortForm = 0;
    switch (c) {
      case '\b': shortForm = 'b'; break;
      case '\t': shortForm = 't'; break;
      case '\n': shortForm = 'n'; break;
      case '\f': shortForm = 'f'; break;
      case '\r': shortForm = 'r'; break;
      case '"': shortForm = '"'; break;
      case '\\': shortForm = '\\'; break;
      default: break;
    }
    if (shortForm) {
      *out++ = '\\';
      *out++ = shortForm;
    } else if (c < 0x20 || c == 0x7F) {
      *out++ = '\\';
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0xF];
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  return out;
}

// Inserts `"name":` (when name is given) followed by value, escaped and quoted or verbatim.
char* insertMember(char* cursor, const char* name, const char* value, bool quoted) {
  // A null cursor from an earlier failed step passes through as null, so a chain of inserts
  // propagates the failure.
  if (!cursor || !value) return nullptr;
  // Example: name a with quoted value x needs 1+3 bytes for "a": and 1+2 for "x", so size is 7.
  const size_t valueSize = quoted ? jsonz_escapedLength(value) + 2 : std::strlen(value);
  const size_t size = valueSize + (name ? jsonz_escapedLength(name) + 3 : 0);
  // makeRoom may put a comma before the gap, so writing starts at the pointer it returns, not at
  // cursor.
  char* out = jsonz_makeRoom(cursor, size);
  if (!out) return nullptr;
  if (name) {
    *out++ = '"';
    out = writeEscaped(out, name);
    *out++ = '"';
    *out++ = ':';
  }
  if (quoted) {
    *out++ = '"';
    out = writeEscaped(out, value);
    *out++ = '"';
  } else {
    // Unquoted text is copied as it stands, without any check of its syntax.
    std::memcpy(out, value, valueSize);
    out += valueSize;
  }
  // The position just past the value is the cursor for the next insert.
  return out;
}

// After each failed insert the grower callback gets the cursor and returns the one to retry with;
// a null return ends the loop with failure.
template <class Insert>
char* withGrowth(char* cursor, jsonz_Grower grower, Insert insert) {
  while (cursor) {
    if (char* done = insert(cursor)) return done;
    if (!grower.callback) return nullptr;
    cursor = grower.callback(cursor, grower.context);
  }
  return nullptr;
}

// --- Parser ----------------------------------------------------------------------------------

void fail(jsonz_Value* v, const char* position, size_t reason) {
  v->kind = jsonz_invalid;
  v->position = position;
  v->reason = reason;
  v->nonInteger = false;
}

const char* parseValueAt(const char* p, jsonz_Value* v, int depth);

// The characters that end a run of plain characters in a string body: the quote, the backslash
// and the control characters (among them the NUL that ends the text). Long bodies, such as a JSON
// text carried escaped inside a string, are skipped a run at a time.
struct StringStops {
  // stop marks the bytes that end a plain run; escapeLetter marks the letters allowed after a
  // backslash other than u, which parseString handles separately.
  bool stop[256];
  bool escapeLetter[256];
  // Being constexpr, the table is built at compile time, so each lookup is a single index.
  constexpr StringStops() : stop(), escapeLetter() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
    for (const char* e = "\"/\\bfnrt"; *e != '\0'; ++e)
      escapeLetter[static_cast<unsigned char>(*e)] = true;
  }
};
constexpr StringStops kStringStops;

bool stopsString(char c) { return kStringStops.stop[static_cast<unsigned char>(c)]; }

// The first position at or after p that stops a run. Each character read follows one that is not
// the NUL, so nothing past the text's end is read.
const char* skipPlain(const char* p) {
  for (;; p += 4) {
    if (stopsString(p[0])) return p;
    if (stopsString(p[1])) return p + 1;
    if (stopsString(p[2])) return p + 2;
    if (stopsString(p[3])) return p + 3;
  }
}

// Escapes are checked but not decoded: v->position and v->length cover the raw body between the
// quotes, and the return is past the closing quote; for the literal "a\n" the length is 3.
const char* parseString(const char* p, jsonz_Value* v) {
  if (*p != '"') {
    fail(v, p, jsonz_reasonString);
    return nullptr;
  }
  const char* body = ++p;
  for (;;) {
    p = skipPlain(p);
    if (*p == '"') break;
    if (*p != '\\') {  // a raw control character, or the end of the text
      fail(v, p, jsonz_reasonString);
      return nullptr;
    }
    ++p;
    // A backslash at the very end is reported as an unterminated string, not as a bad escape.
    if (*p == '\0') {
      fail(v, p, jsonz_reasonString);
      return nullptr;
    }
    if (*p == 'u') {
      // The NUL test comes before the hex test, so text that ends inside the four digits is
      // reported as an unterminated string.
      for (int i = 0; i < 4; ++i) {
        ++p;
        if (*p == '\0') {
          fail(v, p, jsonz_reasonString);
          return nullptr;
        }
        if (hexValue(*p) < 0) {
          fail(v, p, jsonz_reasonEscape);
          return nullptr;
        }
      }
    } else if (!kStringStops.escapeLetter[static_cast<unsigned char>(*p)]) {
      fail(v, p, jsonz_reasonEscape);
      return nullptr;
    }
    // Steps past the escape's last character before the next run scan.
    ++p;
  }
  v->kind = jsonz_string;
  v->position = body;
  v->length = static_cast<size_t>(p - body);
  v->nonInteger = false;
  return p + 1;
}

// Records nothing on failure: a number either starts here or it does not.
const char* parseNumber(const char* p, jsonz_Value* v) {
  const char* start = p;
  if (*p == '-')
    ++p;
  else if (!isDigit(*p))
    return nullptr;
  while (isDigit(*p)) ++p;
  bool nonInteger = false;
  // A fraction or exponent sets nonInteger, which makes jsonz_getInt read the number with strtod
  // instead of as an integer.
  if (*p == '.') {
    nonInteger = true;
    ++p;
    while (isDigit(*p)) ++p;
  }
  // An e counts only when a sign or digit follows it; otherwise the number ends before it, so 1e
  // yields the number 1 and leaves e to the caller.
  if ((*p == 'e' || *p == 'E') && (p[1] == '+' || p[1] == '-' || isDigit(p[1]))) {
    nonInteger = true;
    p += 2;
    while (isDigit(*p)) ++p;
  }
  v->kind = jsonz_number;
  v->position = start;
  v->length = static_cast<size_t>(p - start);
  v->nonInteger = nonInteger;
  return p;
}

// Members are parsed through parseValueAt at depth+1; on success v holds the opening position with
// length 0, and the return is past the closing bracket. For [1,] the failure is a trailing comma
// at ], and for [1 2] a separator error at the 2.
const char* parseContainer(const char* p, jsonz_Value* v, int depth, bool isObject) {
  const char open = isObject ? '{' : '[';
  const char close = isObject ? '}' : ']';
  const size_t reason = isObject ? jsonz_reasonObject : jsonz_reasonArray;
  if (*p != open) {
    fail(v, p, reason);
    return nullptr;
  }
  const char* start = p;
  p = skipBlanks(p + 1);
  if (*p != close) {
    for (;;) {
      // Text that ends inside the container is reported with the container's own reason.
      if (*p == '\0') {
        fail(v, p, reason);
        return nullptr;
      }
      if (isObject) {
        // A name that is not a valid string leaves parseString's error in v.
        p = parseString(p, v);
        if (!p) return nullptr;
        p = skipBlanks(p);
        if (*p == '\0') {
          fail(v, p, reason);
          return nullptr;
        }
        if (*p != ':') {
          fail(v, p, jsonz_reasonColon);
          return nullptr;
        }
        p = skipBlanks(p + 1);
        if (*p == '\0') {
          fail(v, p, reason);
          return nullptr;
        }
      }
      // A nested value's error stays in v with the position where it happened.
      p = parseValueAt(p, v, depth + 1);
      if (!p) return nullptr;
      p = skipBlanks(p);
      if (*p == close) break;
      if (*p == '\0') {
        fail(v, p, reason);
        return nullptr;
      }
      if (*p != ',') {
        fail(v, p, jsonz_reasonSeparator);
        return nullptr;
      }
      p = skipBlanks(p + 1);
      if (*p == close) {
        fail(v, p, jsonz_reasonTrailingComma);
        return nullptr;
      }
    }
  }
  v->kind = isObject ? jsonz_object : jsonz_array;
  v->position = start;
  v->length = 0;
  v->nonInteger = false;
  return p + 1;
}

// The kinds are tried in the order string, number, object, array, bool, null; when all fail the
// error farthest into the text wins (the first tried among equals).
const char* parseValueAt(const char* p, jsonz_Value* v, int depth) {
  p = skipBlanks(p);
  // Only opening a container is limited; the top level is depth 1, so a container deeper than
  // jsonz_maxDepth fails before any attempt is made.
  if ((*p == '{' || *p == '[') && depth > jsonz_maxDepth) {
    fail(v, p, *p == '{' ? jsonz_reasonObject : jsonz_reasonArray);
    return nullptr;
  }
  // best starts invalid with no position, and the first error always replaces it.
  jsonz_Value best;
  fail(&best, nullptr, 0);
  bool haveError = false;
  jsonz_Value tried;
  auto keepFarthest = [&] {
    if (!haveError || tried.position > best.position) best = tried;
    haveError = true;
  };
  if (const char* end = parseString(p, &tried)) {
    *v = tried;
    return end;
  }
  keepFarthest();
  // parseNumber writes v only on success, so its failure adds no candidate error.
  if (const char* end = parseNumber(p, v)) return end;
  if (const char* end = parseContainer(p, &tried, depth, true)) {
    *v = tried;
    return end;
  }
  keepFarthest();
  if (const char* end = parseContainer(p, &tried, depth, false)) {
    *v = tried;
    return end;
  }
  keepFarthest();
  // strncmp stops at a NUL, so text that ends inside a literal does not match it.
  if (std::strncmp(p, "true", 4) == 0 || std::strncmp(p, "false", 5) == 0) {
    const bool value = *p == 't';
    v->kind = jsonz_bool;
    v->boolean = value;
    v->length = 0;
    v->nonInteger = false;
    return p + (value ? 4 : 5);
  }
  if (std::strncmp(p, "null", 4) == 0) {
    v->kind = jsonz_null;
    v->position = p;
    v->length = 0;
    v->nonInteger = false;
    return p + 4;
  }
  *v = best;
  return nullptr;
}

// Decodes one character or escape of a raw body at p (before end) into out; returns the number
// of bytes written (0 on a malformed escape or a decoded NUL) and advances p.
size_t decodeOne(const char*& p, const char* end, char out[4]) {
  if (*p != '\\') {
    out[0] = *p++;
    return 1;
  }
  // A backslash needs its escape letter before end.
  if (end - p < 2) return 0;
  const char e = p[1];
  p += 2;
  switch (e) {
    case '"': out[0] = '"'; return 1;
    case '/': out[0] = '/'; return 1;
    case '\\': out[0] = '\\'; return 1;
    case 'b': out[0] = '\b'; return 1;
    case 'f': out[0] = '\f'; return 1;
    case 'n': out[0] = '\n'; return 1;
    case 'r': out[0] = '\r'; return 1;
    case 't': out[0] = '\t'; return 1;
    case 'u': break;
    default: return 0;
  }
  // readUnit needs four hex digits before end and advances p only when all four are read.
  auto readUnit = [&](uint32_t& unit) {
    if (end - p < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hexValue(p[i]);
      if (h < 0) return false;
      unit = unit * 16 + static_cast<uint32_t>(h);
    }
    p += 4;
    return true;
  };
  uint32_t cp = 0;
  if (!readUnit(cp)) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) {
    uint32_t second = 0;
    if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return 0;
    p += 2;
    if (!readUnit(second)) return 0;
    cp = 0x10000 + ((cp - 0xD800) & 0xFFFF) * 1024 + ((second - 0xDC00) & 0xFFFF);
  }
  // A decoded NUL is refused, so the decoded text can always be NUL-terminated.
  if (cp == 0 || cp > 0x1FFFFF) return 0;
  // UTF-8 of 1 to 4 bytes, chosen by the limits 0x80, 0x800 and 0x10000; 0x1F600 from the example
  // takes the four-byte form.
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

// Compares a raw member name with a plain text after decoding the name's escapes.
bool nameEquals(const char* raw, size_t length, const char* wanted) {
  const char* p = raw;
  const char* end = raw + length;
  while (p < end) {
    char buf[4];
    const size_t n = decodeOne(p, end, buf);
    if (n == 0 || std::strncmp(wanted, buf, n) != 0) return false;
    for (size_t i = 0; i < n; ++i)
      if (wanted[i] == '\0') return false;
    wanted += n;
  }
  return *wanted == '\0';
}

// "%i" applied to the text of an integer number: a leading zero selects octal; out-of-range values
// saturate to the range of long and are then cut to 32 bits, as the C library does.
bool readIntegerText(const char* p, size_t length, int32_t* result) {
  const char* end = p + length;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  if (p == end || !isDigit(*p)) return false;
  // With a leading zero 010 reads as 8, while in 09 the digit 9 is not octal and ends the reading,
  // giving 0.
  const unsigned base = (*p == '0') ? 8 : 10;
  // A negative magnitude may reach one more than LONG_MAX, so the most negative long is
  // represented exactly.
  const uint64_t limit =
      negative ? static_cast<uint64_t>(LONG_MAX) + 1 : static_cast<uint64_t>(LONG_MAX);
  uint64_t magnitude = 0;
  bool saturated = false;
  for (; p < end && isDigit(*p); ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    if (digit >= base) break;
    // The test avoids overflowing magnitude*base+digit; once the limit is passed, magnitude stays
    // there for the remaining digits.
    if (magnitude > (limit - digit) / base) {
      saturated = true;
      magnitude = limit;
    } else if (!saturated) {
      magnitude = magnitude * base + digit;
    }
  }
  // Negation in two's complement over 64 bits, then the low 32 bits are kept; where long is 64
  // bits, 4294967297 reads as 1.
  const uint64_t asLong = negative ? (~magnitude + 1) : magnitude;
  *result = static_cast<int32_t>(static_cast<uint32_t>(asLong));
  return true;
}

int32_t truncateToInt32(double d) {
  // Values beyond the int32 range clamp; others truncate toward zero, so 3.9 gives 3 and -3.9
  // gives -3.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(d);
}

bool localeUsesDecimalComma() {
  // Formats 1.5 under the current C locale and looks at the separator, because strtod follows the
  // same locale.
  char probe[8];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  return probe[1] == ',';
}

}  // namespace

// --- Buffer and room -----------------------------------------------------------------------------

char* jsonz_initBuffer(char* buffer, size_t size, const char* text) {
  // With text, the text is copied in; without it, the buffer's own contents are used, and they
  // must be NUL-terminated within size.
  if (!buffer || size == 0) return nullptr;
  size_t length;
  if (text) {
    length = std::strlen(text);
  } else {
    length = strnlen(buffer, size);
    if (length == size) return nullptr;
  }
  // The text needs at least one byte for its NUL and one for the end mark.
  if (size < length + 2) return nullptr;
  if (text && text != buffer) std::memmove(buffer, text, length);
  // Zeroes every byte from the text's end to the second-last byte and puts a non-zero mark in the
  // last, where jsonz_makeRoom's room scan stops.
  std::memset(buffer + length, 0, size - length - 1);
  buffer[size - 1] = 'J';
  // With size 16 and text {}, bytes 2 to 14 are zeroed and the cursor is the closing brace, so the
  // first insert lands inside it; an empty text gives the buffer start.
  return length ? buffer + length - 1 : buffer;
}

// Opens an n-byte gap at the cursor by shifting the rest of the text right, adding a comma when
// the gap sits next to an existing value, and returns where the n bytes go.
char* jsonz_makeRoom(char* cursor, size_t n) {
  if (!cursor) return nullptr;
  // A cursor on an opening bracket inserts after it; any other cursor inserts before the character
  // it points at, such as a closing bracket.
  const bool afterOpening = *cursor == '{' || *cursor == '[';
  char* at = afterOpening ? cursor + 1 : cursor;
  bool comma = false;
  // A NUL cursor means the buffer is empty, which needs no comma.
  if (*cursor != '\0') {
    const char* left = at - 1;
    while (isBlank(*left)) --left;
    const char* right = skipBlanks(at);
    // Blanks are skipped on both sides, so a gap between { and } or [ and ] gets no comma.
    const bool empty = (*left == '{' && *right == '}') || (*left == '[' && *right == ']');
    comma = !empty;
  }
  const size_t total = n + (comma ? 1 : 0);
  char* nul = at + std::strlen(at);
  // Every byte after the NUL up to the sentinel is zero, so checking the next `total` bytes
  // (the sentinel stops the scan) tells whether the room suffices.
  for (size_t i = 1; i <= total; ++i)
    if (nul[i] != '\0') return nullptr;
  std::memmove(at + total, at, static_cast<size_t>(nul - at) + 1);
  // In {} with the cursor on }, inserting "a":1 (n 5) gives {"a":1}; the next insert at } finds 1
  // on its left, so a comma precedes the gap, giving {"a":1,"b":2}.
  if (!comma) return at;
  // After an opening bracket with values already following, the comma goes after the gap instead.
  if (afterOpening) {
    at[n] = ',';
    return at;
  }
  at[0] = ',';
  return at + 1;
}

// The count must agree byte for byte with writeEscaped, since insertMember sizes its gap from it.
size_t jsonz_escapedLength(const char* text) {
  size_t length = 0;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s) {
    const unsigned char c = *s;
    if (c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '"' || c == '\\')
      length += 2;
    else if (c < 0x20 || c == 0x7F)
      length += 6;
    else
      length += 1;
  }
  return length;
}

// --- Writers -------------------------------------------------------------------------------------

char* jsonz_insertString(char* cursor, const char* name, const char* value) {
  // A null value is written as an empty string.
  return insertMember(cursor, name, value ? value : "", true);
}

char* jsonz_insertInt(char* cursor, const char* name, int32_t value) {
  char number[64];
  // The number is formatted into a local buffer and inserted unquoted.
  std::snprintf(number, sizeof number, "%i", value);
  return insertMember(cursor, name, number, false);
}

char* jsonz_insertUInt(char* cursor, const char* name, uint32_t value) {
  char number[64];
  std::snprintf(number, sizeof number, "%u", value);
  return insertMember(cursor, name, number, false);
}

char* jsonz_insertUInt64(char* cursor, const char* name, uint64_t value) {
  char number[64];
  std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(value));
  return insertMember(cursor, name, number, false);
}

// Inserting {} or [] returns the position past the closing bracket; jsonz_beginObject and
// jsonz_beginArray step back onto it.
char* jsonz_insertObject(char* cursor, const char* name) {
  return insertMember(cursor, name, "{}", false);
}

char* jsonz_insertArray(char* cursor, const char* name) {
  return insertMember(cursor, name, "[]", false);
}

char* jsonz_insertRaw(char* cursor, const char* name, const char* text) {
  return insertMember(cursor, name, text, false);
}

// The add functions retry the matching insert through the grower when the buffer lacks room.
char* jsonz_addString(char* cursor, const char* name, const char* value, jsonz_Grower grower) {
  return withGrowth(cursor, grower, [&](char* c) { return jsonz_insertString(c, name, value); });
}

char* jsonz_addInt(char* cursor, const char* name, int32_t value, jsonz_Grower grower) {
  return withGrowth(cursor, grower, [&](char* c) { return jsonz_insertInt(c, name, value); });
}

char* jsonz_addUInt64(char* cursor, const char* name, uint64_t value, jsonz_Grower grower) {
  return withGrowth(cursor, grower, [&](char* c) { return jsonz_insertUInt64(c, name, value); });
}

char* jsonz_addUInt(char* cursor, const char* name, uint32_t value, jsonz_Grower grower) {
  return withGrowth(cursor, grower, [&](char* c) { return jsonz_insertUInt(c, name, value); });
}

// The value is widened to 32 bits and written by jsonz_addUInt.
char* jsonz_addUInt16(char* cursor, const char* name, uint16_t value, jsonz_Grower grower) {
  return jsonz_addUInt(cursor, name, value, grower);
}

char* jsonz_addRawText(char* cursor, const char* name, const char* text, jsonz_Grower grower) {
  // Null raw text is refused before any growth is attempted.
  if (!text) return nullptr;
  return withGrowth(cursor, grower, [&](char* c) { return jsonz_insertRaw(c, name, text); });
}

char* jsonz_beginObject(char* cursor, const char* name, jsonz_Grower grower) {
  char* after = withGrowth(cursor, grower, [&](char* c) { return jsonz_insertObject(c, name); });
  // The returned cursor is the new closing brace, so values added with it go inside the object;
  // jsonz_endObject steps past the brace to go on in the enclosing container.
  return after ? after - 1 : nullptr;
}

char* jsonz_beginArray(char* cursor, const char* name, jsonz_Grower grower) {
  char* after = withGrowth(cursor, grower, [&](char* c) { return jsonz_insertArray(c, name); });
  return after ? after - 1 : nullptr;
}

char* jsonz_endObject(char* cursor) { return cursor ? cursor + 1 : nullptr; }

char* jsonz_endArray(char* cursor) { return cursor ? cursor + 1 : nullptr; }

// --- Reader --------------------------------------------------------------------------------------

const char* jsonz_parseValue(const char* text, jsonz_Value* value) {
  jsonz_Value local;
  // value may be null when only success and the end position are wanted.
  jsonz_Value* v = value ? value : &local;
  if (!text) {
    fail(v, nullptr, jsonz_reasonNullText);
    return nullptr;
  }
  // The top-level value is at depth 1; the return is past the value, or null with the error in
  // value.
  return parseValueAt(text, v, 1);
}

// Only the top-level members of an object are searched, in order, and the first whose decoded name
// matches wins; the return is the position of its value.
const char* jsonz_findMember(const char* text, const char* name) {
  if (!text || !name) return nullptr;
  const char* p = skipBlanks(text);
  if (*p != '{') return nullptr;
  p = skipBlanks(p + 1);
  if (*p == '}') return nullptr;
  for (;;) {
    jsonz_Value member;
    p = parseString(p, &member);
    if (!p) return nullptr;
    p = skipBlanks(p);
    if (*p != ':') return nullptr;
    p = skipBlanks(p + 1);
    if (nameEquals(member.position, member.length, name)) return p;
    jsonz_Value skipped;
    // A member value that does not match is parsed at depth 2 only to find its end.
    p = parseValueAt(p, &skipped, 2);
    if (!p) return nullptr;
    p = skipBlanks(p);
    // Reaching the closing brace without a match, or any malformed input, ends the search with
    // null.
    if (*p != ',') return nullptr;
    p = skipBlanks(p + 1);
  }
}

const char* jsonz_getString(const char* text, const char* defaultValue, size_t* length,
                            const char** end) {
  // On a string, the return points at its raw body inside text, which is not NUL-terminated and
  // keeps its escapes; the length is the raw one and end is past the closing quote.
  if (text) {
    jsonz_Value v;
    const char* after = parseValueAt(text, &v, 1);
    if (after && v.kind == jsonz_string) {
      if (length) *length = v.length;
      if (end) *end = after;
      return v.position;
    }
  }
  // Otherwise defaultValue is returned with its length, and end is set to null.
  if (length) *length = defaultValue ? std::strlen(defaultValue) : 0;
  if (end) *end = nullptr;
  return defaultValue;
}

int32_t jsonz_getInt(const char* text, int32_t defaultValue, const char** end) {
  // end is written only on success, so a null end shows that defaultValue was returned.
  if (end) *end = nullptr;
  if (!text) return defaultValue;
  jsonz_Value v;
  const char* after = parseValueAt(text, &v, 1);
  if (!after || v.kind != jsonz_number) return defaultValue;
  int32_t result = 0;
  // Integer text follows the %i rules through readIntegerText; text with a fraction or exponent
  // goes through strtod and is then truncated.
  if (!v.nonInteger) {
    if (!readIntegerText(v.position, v.length, &result)) return defaultValue;
  } else {
    double d;
    char* stop = nullptr;
    if (localeUsesDecimalComma()) {
      // Under a comma locale strtod would stop at the point, so a copy of at most 63 characters
      // has its point turned into a comma.
      char copy[64];
      const size_t n = v.length < 63 ? v.length : 63;
      std::memcpy(copy, v.position, n);
      copy[n] = '\0';
      if (char* point = std::strchr(copy, '.')) *point = ',';
      d = std::strtod(copy, &stop);
      if (stop == copy) return defaultValue;
    } else {
      d = std::strtod(v.position, &stop);
      if (stop == v.position) return defaultValue;
    }
    result = truncateToInt32(d);
  }
  if (end) *end = after;
  return result;
}

// Gives the first element's position, or null for an empty array or a non-array; the element
// itself is not checked.
const char* jsonz_firstElement(const char* text) {
  if (!text) return nullptr;
  const char* p = skipBlanks(text);
  if (*p != '[') return nullptr;
  p = skipBlanks(p + 1);
  return *p == ']' || *p == '\0' ? nullptr : p;
}

// Takes the position after an element, such as jsonz_parseValue's return, and gives the next
// element, or null at the closing bracket or on anything but a comma.
const char* jsonz_nextElement(const char* afterElement) {
  if (!afterElement) return nullptr;
  const char* p = skipBlanks(afterElement);
  if (*p != ',') return nullptr;
  p = skipBlanks(p + 1);
  return *p == ']' || *p == '\0' ? nullptr : p;
}

// Counts brackets without validating and returns one past the matching close; brackets inside
// strings are skipped, and an opening and a closing bracket of either kind pair up.
const char* jsonz_readContainerEnd(const char* text) {
  if (!text || (*text != '{' && *text != '[')) return nullptr;
  int depth = 0;
  for (const char* p = text;; ++p) {
    switch (*p) {
      case '"':
        // The body a run at a time: an escape passes over the character it escapes, and a raw
        // control character, which is not checked here, over itself.
        for (p = skipPlain(p + 1); *p != '"'; p = skipPlain(p + 1)) {
          if (*p == '\0') return nullptr;
          if (*p == '\\' && p[1] != '\0') ++p;
        }
        break;
      case '{':
      case '[': ++depth; break;
      case '}':
      case ']':
        if (--depth == 0) return p + 1;
        break;
      case '\0': return nullptr;
      default: break;
    }
  }
}

// Parses the container fully and returns its closing bracket itself, one before what
// jsonz_readContainerEnd returns.
const char* jsonz_containerEnd(const char* position) {
  if (!position || (*position != '{' && *position != '[')) return nullptr;
  jsonz_Value v;
  const char* after = parseValueAt(position, &v, 1);
  return after ? after - 1 : nullptr;
}

// Decodes a raw body such as jsonz_getString returns; output needs at most length+1 bytes, since
// no escape decodes to more bytes than it takes raw (6 to at most 3, a 12-byte pair to 4).
char* jsonz_unescapeString(const char* raw, size_t length, char* output) {
  if (!raw || !output) return nullptr;
  const char* p = raw;
  const char* end = raw + length;
  char* out = output;
  while (p < end) {
    char buf[4];
    const size_t n = decodeOne(p, end, buf);
    if (n == 0) {
      *out = '\0';
      return nullptr;
    }
    // A raw NUL inside the body ends the text as a decoded NUL would.
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == '\0') {
        *out = '\0';
        return nullptr;
      }
      *out++ = buf[i];
    }
  }
  *out = '\0';
  // The return is the terminating NUL's position; every failure also terminates output at the
  // point reached.
  return out;
}
