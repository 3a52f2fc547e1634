// Feeds arbitrary bytes to the jsonz parser and readers, then edits a parsed object in place and
// checks that the result still parses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jsonz/jsonz.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void readAll(const char* text) {
  jsonz_Value v;
  const char* end = jsonz_parseValue(text, &v);
  // A parse may return null only when it also marks the value invalid.
  check(end != nullptr || v.kind == jsonz_invalid);

  size_t length = 0;
  const char* body = jsonz_getString(text, nullptr, &length);
  if (body) {
    // One byte more than the escaped length leaves room for the NUL that the unescaper must write
    // at the pointer it returns.
    std::vector<char> out(length + 1);
    if (char* nul = jsonz_unescapeString(body, length, out.data())) check(*nul == '\0');
  }
  jsonz_getInt(text, 0);
  for (const char* member : {"a", "translator", ""}) {
    if (const char* value = jsonz_findMember(text, member)) jsonz_parseValue(value, nullptr);
  }
  // The guard caps the walk at 10000 elements, so a next-element step that never advances cannot
  // hang the run.
  int guard = 0;
  for (const char* e = jsonz_firstElement(text); e && guard < 10000; ++guard)
    e = jsonz_nextElement(jsonz_parseValue(e, nullptr));
  const char* start = text;
  while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r') ++start;
  if (const char* close = jsonz_containerEnd(start)) check(*close == '}' || *close == ']');
}

// Inserts members into a parsed object, growing the buffer on demand.
struct Growing {
  std::vector<char> bytes;
  // The cursor is kept as an offset because the swap moves the bytes to a new block of twice the
  // size; the returned cursor points at the same place in the new block.
  static char* grow(char* cursor, void* context) {
    auto* self = static_cast<Growing*>(context);
    const size_t offset = static_cast<size_t>(cursor - self->bytes.data());
    std::vector<char> bigger(self->bytes.size() * 2);
    jsonz_initBuffer(bigger.data(), bigger.size(), self->bytes.data());
    self->bytes.swap(bigger);
    return self->bytes.data() + offset;
  }
};

void edit(const char* text, size_t length) {
  jsonz_Value v;
  const char* start = text;
  while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r') ++start;
  const char* end = jsonz_parseValue(start, &v);
  if (!end || v.kind != jsonz_object) return;
  // The object's own bytes plus two spare ones; later members reach the grower when the buffer is
  // full.
  Growing g{std::vector<char>(static_cast<size_t>(end - start) + 2)};
  std::memcpy(g.bytes.data(), start, static_cast<size_t>(end - start));
  jsonz_initBuffer(g.bytes.data(), g.bytes.size(), nullptr);
  const jsonz_Grower grower{&Growing::grow, &g};
  char* cursor = jsonz_containerEnd(g.bytes.data());
  check(cursor != nullptr);
  // The value is the input's last three bytes when it is longer than three, so length 10 gives
  // text + 7; shorter inputs use the whole text.
  cursor = jsonz_addString(cursor, "k\t\"", text + (length > 3 ? length - 3 : 0), grower);
  cursor = jsonz_addInt(cursor, "i", -1, grower);
  char* inner = jsonz_beginArray(g.bytes.data(), "first", grower);
  inner = jsonz_addUInt64(inner, nullptr, 7, grower);
  check(cursor != nullptr && inner != nullptr);
  jsonz_Value after;
  check(jsonz_parseValue(g.bytes.data(), &after) != nullptr && after.kind == jsonz_object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  // The appended NUL ends the text for the parser; edit then sees only the bytes before the first
  // NUL.
  text.push_back('\0');
  readAll(text.data());
  edit(text.data(), std::strlen(text.data()));
  return 0;
}
