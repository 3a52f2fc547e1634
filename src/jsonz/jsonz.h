// jsonz: edits and reads JSON text in place, inside one fixed-size buffer, without a tree.
//
// Buffer layout: the JSON text, its terminating NUL, zero bytes, and the sentinel 'J' in the last
// byte. The zero bytes between the NUL and the sentinel are the free room that insertions use.
//
// A cursor is a position inside the text:
//   '{' or '['  insert as the first member/element of that container;
//   '}' or ']'  insert as the last member/element;
//   ','         insert after the member/element that precedes it;
//   the NUL     append at the very end, without separator.
// A null cursor means nothing can be written; every writer passes it through.
#pragma once

#include <cstddef>
#include <cstdint>

// {callback, context}: moves the text into a larger buffer and returns the relocated cursor, or
// null when it cannot. A null callback never grows.
struct jsonz_Grower {
  char* (*callback)(char* cursor, void* context);
  void* context;
};

enum jsonz_type : int32_t {
  jsonz_invalid = 0,
  jsonz_null = 1,
  jsonz_bool = 2,
  jsonz_number = 3,
  jsonz_string = 4,
  jsonz_array = 5,
  jsonz_object = 6,
};

// Failure reasons of the parser (kind jsonz_invalid).
enum : size_t {
  jsonz_reasonNullText = 1,       // the text pointer is null
  jsonz_reasonString = 2,         // string expected or malformed (also: text ends in a string)
  jsonz_reasonObject = 3,         // object expected, text ends inside an object, or nested too deep
  jsonz_reasonArray = 4,          // array expected, text ends inside an array, or nested too deep
  jsonz_reasonColon = 5,          // member name not followed by a colon
  jsonz_reasonSeparator = 6,      // neither comma nor closing bracket after a member/element
  jsonz_reasonEscape = 7,         // malformed escape sequence
  jsonz_reasonTrailingComma = 8,  // a comma followed by the closing bracket
};

// Containers nested deeper than this fail with jsonz_reasonObject / jsonz_reasonArray at the
// opening bracket that goes too deep, so that no input can exhaust the stack.
constexpr int jsonz_maxDepth = 256;

struct jsonz_Value {
  jsonz_type kind;
  union {
    const char* position;  // first character; a string's body; an error's position
    bool boolean;          // the value of a bool
  };
  union {
    size_t length;  // length of a number's text or of a string's raw (escaped) body
    size_t reason;  // the failure reason of an invalid value
  };
  bool nonInteger;  // a number with a fraction or an exponent
};

// --- Buffer and room -------------------------------------------------------------------------

// Copies text into buffer (a null text keeps the buffer's current text), zero-fills the rest and
// writes the sentinel. Returns the cursor at the text's last character, or null when size is below
// the text length plus 2.
char* jsonz_initBuffer(char* buffer, size_t size, const char* text);

// Opens n bytes (plus a separating comma where one is needed) at the cursor and returns where the
// caller writes its n bytes, or null when the free room is too small (the text is then unchanged).
char* jsonz_makeRoom(char* cursor, size_t n);

// Length of text after JSON escaping.
size_t jsonz_escapedLength(const char* text);

// --- Writers that fail when there is no room ---------------------------------------------------
// Each returns the position right after the inserted text, or null. A null name writes the value
// alone (an array element). A null string value is written as an empty string.

char* jsonz_insertString(char* cursor, const char* name, const char* value);
char* jsonz_insertInt(char* cursor, const char* name, int32_t value);
char* jsonz_insertUInt(char* cursor, const char* name, uint32_t value);
char* jsonz_insertUInt64(char* cursor, const char* name, uint64_t value);
char* jsonz_insertObject(char* cursor, const char* name);
char* jsonz_insertArray(char* cursor, const char* name);
// The text verbatim, for nested JSON. A null text writes nothing and gives null.
char* jsonz_insertRaw(char* cursor, const char* name, const char* text);

// --- Growing writers -------------------------------------------------------------------------
// Retry the writer above after growing the buffer until it fits or the grower gives up.

char* jsonz_addString(char* cursor, const char* name, const char* value, jsonz_Grower grower);
char* jsonz_addInt(char* cursor, const char* name, int32_t value, jsonz_Grower grower);
char* jsonz_addUInt64(char* cursor, const char* name, uint64_t value, jsonz_Grower grower);
// "%u" of the value; the 16-bit form widens without sign.
char* jsonz_addUInt(char* cursor, const char* name, uint32_t value, jsonz_Grower grower);
char* jsonz_addUInt16(char* cursor, const char* name, uint16_t value, jsonz_Grower grower);
char* jsonz_addRawText(char* cursor, const char* name, const char* text, jsonz_Grower grower);
// Result: the cursor at the new container's closing bracket, ready for its members.
char* jsonz_beginObject(char* cursor, const char* name, jsonz_Grower grower);
char* jsonz_beginArray(char* cursor, const char* name, jsonz_Grower grower);
// The cursor advanced past the closing bracket it points at; null stays null.
char* jsonz_endObject(char* cursor);
char* jsonz_endArray(char* cursor);

// The forms over a string object (anything with c_str()).
template <class StringObject>
char* jsonz_addStringRef(char* cursor, const char* name, const StringObject& value,
                         jsonz_Grower grower) {
  return jsonz_addString(cursor, name, value.c_str(), grower);
}
template <class StringObject>
char* jsonz_addRaw(char* cursor, const char* name, const StringObject& text, jsonz_Grower grower) {
  return jsonz_addRawText(cursor, name, text.c_str(), grower);
}

// --- Reader ----------------------------------------------------------------------------------

// Parses one value (leading blanks skipped). Returns the position after it, or null with the
// failure in *value.
const char* jsonz_parseValue(const char* text, jsonz_Value* value);

// Position of the value of the member `name` of the object at text (not nested ones), or null.
const char* jsonz_findMember(const char* text, const char* name);
inline char* jsonz_findMember(char* text, const char* name) {
  return const_cast<char*>(jsonz_findMember(static_cast<const char*>(text), name));
}

// The raw (still escaped) body of the string value at text with its length, and the position past
// its closing quote in *end. For anything else: the default, its length (0 for null), a null end.
const char* jsonz_getString(const char* text, const char* defaultValue, size_t* length,
                            const char** end = nullptr);

// The number at text as int32 ("%i" semantics for integers, truncation toward zero otherwise), or
// the default with a null end.
int32_t jsonz_getInt(const char* text, int32_t defaultValue, const char** end = nullptr);

// Array iteration: the first element of the array at text (null when no array or empty), then
// the next element after the position that follows an element (null at the end).
const char* jsonz_firstElement(const char* text);
const char* jsonz_nextElement(const char* afterElement);

// The position after the container opened at text, in a text that has already been read without
// error: only strings and brackets are looked at, nothing is checked (a raw control character in a
// string passes). Null when text opens none, or when the text ends first.
const char* jsonz_readContainerEnd(const char* text);

// Position of the bracket that closes the container opened at position, or null.
const char* jsonz_containerEnd(const char* position);
inline char* jsonz_containerEnd(char* position) {
  return const_cast<char*>(jsonz_containerEnd(static_cast<const char*>(position)));
}

// Decodes a raw string body of the given length into output (length + 1 bytes suffice). Returns
// the position of the NUL written at the end, or null on a malformed escape or a decoded NUL.
char* jsonz_unescapeString(const char* raw, size_t length, char* output);
