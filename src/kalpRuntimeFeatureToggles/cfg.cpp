/*
 * Reads INI-style text into a document of named sections holding key/value items, all kept as
 * pointer arrays in cfgList, whose positions are 1-based with -1 for the first and 0 for the last.
 * cfgReadFile and cfgReadStream check the byte order mark, then cfgParse pulls lines through a
 * cfgLineReader, hands each one to processLine, and afterwards merges "Key Line1", "Key Line2",
 * ... items with joinContinuations. Lookups compare case-insensitively and ignore surrounding
 * blanks, and the document caches the last section found. Every block comes from zuerr's allocator
 * and goes back to it.
 */
#include "kalpRuntimeFeatureToggles/cfg.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/MemoryHook.h"

namespace {

// Never asks for zero bytes, so an empty request still gets a distinct block.
void* allocate(size_t n) { return zuerr::allocateMemory(n != 0 ? n : 1); }
void release(void* p) { zuerr::freeMemory(p); }

bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
// ASCII letters only; bytes above 127 pass unchanged.
unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// A heap copy of [begin, end).
char* copyRange(const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  char* copy = static_cast<char*>(allocate(n + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, begin, n);
  copy[n] = '\0';
  return copy;
}

// Moves end back over trailing blanks, never past begin.
const char* trimmedEnd(const char* begin, const char* end) {
  while (end > begin && isSpace(static_cast<unsigned char>(end[-1]))) --end;
  return end;
}

// Position rules of cfgList: -1 the first, 0 the last; returns a 0-based index or -1.
long indexOf(const cfgList* list, long position) {
  // Example with count 3: -1 gives 0, 0 gives 2, 2 gives 1, and 4 or -2 give -1.
  if (list == nullptr || list->count == 0) return -1;
  long count = static_cast<long>(list->count);
  if (position == -1) return 0;
  if (position == 0) return count - 1;
  if (position < 1 || position > count) return -1;
  return position - 1;
}

cfgSection* sectionAt(const cfgDocument* d, long position) {
  // The element stored in the list is itself a section pointer, so the slot is read through a
  // pointer to a pointer.
  return *static_cast<cfgSection**>(cfgListAt(d->sections, position));
}
cfgItem* itemAt(const cfgSection* s, long position) {
  return *static_cast<cfgItem**>(cfgListAt(s->items, position));
}

// Finds each item whose key ends in " Line1" and appends to it the values of the items that follow
// it with any other line number, up to the next item without a suffix or with number 1. Example:
// "Msg Line1"="ab", "Msg Line2"="cd" become one item "Msg"="abcd".
int joinContinuations(cfgSection* section) {
  long i = 1;
  while (i <= static_cast<long>(cfgListCount(section->items))) {
    cfgItem* first = itemAt(section, i);
    int found = 0;
    long number = 0;
    // The base is never longer than the key it is cut from.
    char* base = static_cast<char*>(allocate(strlen(first->key) + 1));
    if (base == nullptr) return cfgErrNoMemory;
    cfgParseLineSuffix(first->key, &found, &number, base);
    // Only a " Line1" key starts a group; other items are stepped over.
    if (!found || number != 1) {
      release(base);
      ++i;
      continue;
    }
    long j = i + 1;
    size_t length = strlen(first->value);
    for (; j <= static_cast<long>(cfgListCount(section->items)); ++j) {
      int f = 0;
      long n = 0;
      cfgParseLineSuffix(itemAt(section, j)->key, &f, &n, nullptr);
      if (!f || n == 1) break;
      length += strlen(itemAt(section, j)->value);
    }
    char* value = static_cast<char*>(allocate(length + 1));
    if (value == nullptr) {
      release(base);
      return cfgErrNoMemory;
    }
    value[0] = '\0';
    // The loop above summed every part's length, so the concatenation fits in length + 1 bytes.
    for (long k = i; k < j; ++k) strcat(value, itemAt(section, k)->value);
    release(first->key);
    release(first->value);
    first->key = base;
    first->value = value;
    // Removing from the last joined item backwards keeps the positions of those not yet removed
    // valid.
    for (long k = j - 1; k > i; --k) {
      cfgItem* gone = nullptr;
      cfgListRemove(section->items, &gone, k, 1);
      cfgDestroyItem(gone);
    }
    ++i;
  }
  return 0;
}

// name and key are scratch buffers as large as line, so any part of the line copied into them
// fits. A ';' line is a comment; lines that are neither a header nor key=value, or that have a
// blank value, are dropped without error.
int processLine(cfgDocument* document, cfgSection** current, char* line, char* name, char* key) {
  const char* p = cfgSkipSpace(line);
  if (*p == ';') return 0;
  if (*p == '[') {
    const char* begin = cfgSkipSpace(p + 1);
    // The name runs to the first ']'; anything after it is ignored, and a header with no ']' or an
    // empty name is skipped.
    const char* close = strchr(begin, ']');
    if (close == nullptr) return 0;
    const char* end = trimmedEnd(begin, close);
    if (end == begin) return 0;
    memcpy(name, begin, static_cast<size_t>(end - begin));
    name[end - begin] = '\0';
    cfgSection* existing = cfgFindSection(document, name);
    // A repeated header reopens the earlier section, so its later items merge into it.
    if (existing) {
      *current = existing;
      return 0;
    }
    cfgSection* section = cfgCreateSection(name);
    if (section == nullptr) return cfgErrNoMemory;
    // Position 0 appends, so sections keep the order of the file.
    if (!cfgListInsert(document->sections, &section, 0, 1)) {
      cfgDestroySection(section);
      return cfgErrNoMemory;
    }
    *current = section;
    return 0;
  }
  if (*p == '=') return 0;
  const char* equals = strchr(p, '=');
  // A line that starts with '=' has no key and one without '=' has no value; both are skipped.
  if (equals == nullptr) return 0;
  const char* keyEnd = trimmedEnd(p, equals);
  memcpy(key, p, static_cast<size_t>(keyEnd - p));
  key[keyEnd - p] = '\0';
  const char* value = cfgSkipSpace(equals + 1);
  if (!cfgIsNonBlank(value)) return 0;
  // Items before the first section header have nowhere to go and are dropped.
  if (*current == nullptr) return 0;
  cfgItem* existing = cfgFindItem(*current, key);
  // A repeated key in the same section keeps one item and takes the later value, trimmed and
  // unquoted as cfgCreateItem would do.
  if (existing) {
    char* copy = cfgTrimmedCopy(value);
    if (copy == nullptr) return cfgErrNoMemory;
    cfgStripQuotes(copy);
    release(existing->value);
    existing->value = copy;
    return 0;
  }
  cfgItem* item = cfgCreateItem(key, value);
  if (item == nullptr) return cfgErrNoMemory;
  if (!cfgListInsert((*current)->items, &item, 0, 1)) {
    cfgDestroyItem(item);
    return cfgErrNoMemory;
  }
  return 0;
}

// Grows a buffer to newSize, keeping its text.
bool growBuffer(char** buffer, size_t oldSize, size_t newSize) {
  // The new tail is zero-filled and the old block released, so on failure the caller still owns
  // the old buffer unchanged.
  char* bigger = static_cast<char*>(allocate(newSize));
  if (bigger == nullptr) return false;
  memcpy(bigger, *buffer, oldSize);
  memset(bigger + oldSize, 0, newSize - oldSize);
  release(*buffer);
  *buffer = bigger;
  return true;
}

}  // namespace

// --- cfgList ---------------------------------------------------------------------------------

cfgList* cfgListCreate(size_t elementSize) {
  // No element storage yet; the first insertion allocates it.
  cfgList* list = static_cast<cfgList*>(allocate(sizeof(cfgList)));
  if (list == nullptr) return nullptr;
  list->elementSize = elementSize;
  list->count = 0;
  list->capacity = 0;
  list->data = nullptr;
  return list;
}

void cfgListDestroy(cfgList* list) {
  if (list == nullptr) return;
  release(list->data);
  release(list);
}

size_t cfgListCount(const cfgList* list) { return list ? list->count : 0; }

// Position -1 inserts at the front, 0 or count + 1 appends, and 1..count inserts before that
// element. Example: count 3, position 2, n 1 gives index 1, and elements 2 and 3 move up one slot.
// Returns 1, or 0 with the list unchanged on a bad position or failed allocation.
int cfgListInsert(cfgList* list, const void* source, long position, long n) {
  if (list == nullptr || n <= 0) return 0;
  long count = static_cast<long>(list->count);
  long index;
  if (position == -1)
    index = 0;
  else if (position == 0 || position == count + 1)
    index = count;
  else if (position >= 1 && position <= count)
    index = position - 1;
  else
    return 0;
  size_t needed = list->count + static_cast<size_t>(n);
  if (needed > list->capacity) {
    // Capacity starts at 4 and doubles, but never below what this insertion needs.
    size_t capacity = list->capacity < 4 ? 4 : list->capacity * 2;
    if (capacity < needed) capacity = needed;
    unsigned char* data = static_cast<unsigned char*>(allocate(capacity * list->elementSize));
    if (data == nullptr) return 0;
    if (list->data) memcpy(data, list->data, list->count * list->elementSize);
    release(list->data);
    list->data = data;
    list->capacity = capacity;
  }
  size_t e = list->elementSize;
  unsigned char* at = list->data + static_cast<size_t>(index) * e;
  memmove(at + static_cast<size_t>(n) * e, at, (list->count - static_cast<size_t>(index)) * e);
  // A null source leaves the new slots zero-filled.
  if (source)
    memcpy(at, source, static_cast<size_t>(n) * e);
  else
    memset(at, 0, static_cast<size_t>(n) * e);
  list->count = needed;
  return 1;
}

int cfgListGet(const cfgList* list, void* destination, long position, long n) {
  long index = indexOf(list, position);
  // The whole run of n elements from position must lie inside the list.
  if (index < 0 || n <= 0 || index + n > static_cast<long>(list->count)) return 0;
  memcpy(destination, list->data + static_cast<size_t>(index) * list->elementSize,
         static_cast<size_t>(n) * list->elementSize);
  return 1;
}

int cfgListRemove(cfgList* list, void* destination, long position, long n) {
  long index = indexOf(list, position);
  if (index < 0 || n <= 0 || index + n > static_cast<long>(list->count)) return 0;
  size_t e = list->elementSize;
  unsigned char* at = list->data + static_cast<size_t>(index) * e;
  if (destination) memcpy(destination, at, static_cast<size_t>(n) * e);
  // The tail after the removed run slides down to close the gap; destination may be null when the
  // elements are not wanted.
  memmove(at, at + static_cast<size_t>(n) * e, (list->count - static_cast<size_t>(index + n)) * e);
  list->count -= static_cast<size_t>(n);
  return 1;
}

void* cfgListAt(const cfgList* list, long position) {
  long index = indexOf(list, position);
  if (index < 0) return nullptr;
  return list->data + static_cast<size_t>(index) * list->elementSize;
}

// Returns the 1-based position of the first element from start on for which comparison gives 0, or
// 0 when none matches or start is out of range. Start follows the position rules, so -1 searches
// the whole list.
long cfgListFind(const cfgList* list, const void* key, long start,
                 int (*comparison)(const void* key, const void* element)) {
  long from = indexOf(list, start);
  if (from < 0) return 0;
  for (long i = from; i < static_cast<long>(list->count); ++i)
    if (comparison(key, list->data + static_cast<size_t>(i) * list->elementSize) == 0) return i + 1;
  return 0;
}

// --- Texts -----------------------------------------------------------------------------------

const char* cfgSkipSpace(const char* text) {
  while (text && isSpace(static_cast<unsigned char>(*text))) ++text;
  // A null text comes back null.
  return text;
}

char* cfgTrimmedCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const char* begin = cfgSkipSpace(text);
  return copyRange(begin, trimmedEnd(begin, begin + strlen(begin)));
}

char* cfgDuplicate(const char* text) {
  if (text == nullptr) return nullptr;
  return copyRange(text, text + strlen(text));
}

int cfgIsNonBlank(const char* text) {
  if (text == nullptr) return 0;
  for (; *text; ++text)
    if (!isSpace(static_cast<unsigned char>(*text))) return 1;
  return 0;
}

void cfgStripQuotes(char* value) {
  if (value == nullptr) return;
  size_t n = strlen(value);
  // Only a quote at both ends is removed: "\"ab\"" becomes ab, a lone quote stays, and a value of
  // two quotes becomes empty.
  if (n >= 2 && value[0] == '"' && value[n - 1] == '"') {
    memmove(value, value + 1, n - 2);
    value[n - 2] = '\0';
  }
}

// Leading blanks are skipped and, once one side ends, the other may hold only blanks, so "  Ceip "
// equals "CEIP". A null orders before any text and two nulls are equal.
int cfgCompareNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return (a == b) ? 0 : (a == nullptr ? -1 : 1);
  a = cfgSkipSpace(a);
  b = cfgSkipSpace(b);
  for (;; ++a, ++b) {
    if (*a == '\0' || *b == '\0') {
      if (*a == '\0' && !cfgIsNonBlank(b)) return 0;
      if (*b == '\0' && !cfgIsNonBlank(a)) return 0;
      return *a == '\0' ? -1 : 1;
    }
    unsigned char ca = upper(static_cast<unsigned char>(*a));
    unsigned char cb = upper(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// Looks for the first " Line" in key and requires digits up to the end: "Name Line12" gives number
// 12 and base "Name", while "A Line2x" finds nothing. A number beyond the range of long is
// refused. base, when given, needs room for the whole key.
void cfgParseLineSuffix(const char* key, int* found, long* number, char* base) {
  *found = 0;
  if (key == nullptr) return;
  const char* at = strstr(key, " Line");
  if (at == nullptr) return;
  const char* digits = at + 5;
  if (*digits == '\0') return;
  for (const char* d = digits; *d; ++d)
    if (*d < '0' || *d > '9') return;
  errno = 0;
  long value = strtol(digits, nullptr, 10);
  if (errno == ERANGE) return;
  *found = 1;
  *number = value;
  if (base) {
    memcpy(base, key, static_cast<size_t>(at - key));
    base[at - key] = '\0';
  }
}

// --- Records ---------------------------------------------------------------------------------

cfgSection* cfgCreateSection(const char* name) {
  cfgSection* section = static_cast<cfgSection*>(allocate(sizeof(cfgSection)));
  if (section == nullptr) return nullptr;
  // The section name is stored trimmed, and the list holds item pointers whose records the section
  // owns.
  section->name = cfgTrimmedCopy(name);
  // The list holds pointers to items, so its element size is that of a pointer.
  section->items = cfgListCreate(sizeof(cfgItem*));  // NOLINT(bugprone-sizeof-expression)
  if (section->name == nullptr || section->items == nullptr) {
    release(section->name);
    cfgListDestroy(section->items);
    release(section);
    return nullptr;
  }
  return section;
}

cfgItem* cfgCreateItem(const char* key, const char* value) {
  cfgItem* item = static_cast<cfgItem*>(allocate(sizeof(cfgItem)));
  if (item == nullptr) return nullptr;
  item->key = cfgTrimmedCopy(key);
  item->value = cfgTrimmedCopy(value);
  // If any of the three blocks could not be allocated, all are released and no item is returned.
  if (item->key == nullptr || item->value == nullptr) {
    release(item->key);
    release(item->value);
    release(item);
    return nullptr;
  }
  cfgStripQuotes(item->value);
  return item;
}

void cfgDestroyItem(cfgItem* item) {
  if (item == nullptr) return;
  release(item->key);
  release(item->value);
  release(item);
}

void cfgDestroySection(cfgSection* section) {
  if (section == nullptr) return;
  // Items are destroyed from the last position down to 1.
  for (size_t i = cfgListCount(section->items); i > 0; --i)
    cfgDestroyItem(itemAt(section, static_cast<long>(i)));
  cfgListDestroy(section->items);
  release(section->name);
  release(section);
}

cfgDocument* cfgCreateDocument() {
  cfgDocument* document = static_cast<cfgDocument*>(allocate(sizeof(cfgDocument)));
  if (document == nullptr) return nullptr;
  // The list holds pointers to sections.
  document->sections = cfgListCreate(sizeof(cfgSection*));  // NOLINT(bugprone-sizeof-expression)
  // No cached section yet; cfgFindSection fills this in.
  document->lastFound = nullptr;
  if (document->sections == nullptr) {
    release(document);
    return nullptr;
  }
  return document;
}

void cfgDestroyDocument(cfgDocument* document) {
  if (document == nullptr) return;
  for (size_t i = cfgListCount(document->sections); i > 0; --i)
    cfgDestroySection(sectionAt(document, static_cast<long>(i)));
  cfgListDestroy(document->sections);
  release(document);
}

// --- Reading ---------------------------------------------------------------------------------

long cfgReadBytes(cfgLineReader* reader) {
  // Returns the byte count, 0 at end of input, and cfgErrRead only when nothing was read and the
  // stream reports an error.
  size_t n = fread(reader->buffer, 1, cfgBlockSize, reader->stream);
  if (n == 0 && ferror(reader->stream)) return cfgErrRead;
  reader->unread = n;
  reader->cursor = reader->buffer;
  return static_cast<long>(n);
}

// Stores bytes into buffer until a NUL, CR or LF, the end of input, or room bytes; buffer needs
// room + 1 bytes for the closing NUL. *end is set only when the input is exhausted before any byte
// was stored; a last line with no terminator counts as complete.
int cfgReadLine(cfgLineReader* reader, char* buffer, size_t room, int* end, int* complete) {
  *end = 0;
  *complete = 0;
  // A call that goes on with a line cut at the buffer's room has no pair half to skip.
  bool first = !reader->midLine;
  size_t stored = 0;
  while (!*complete && !*end && stored < room) {
    if (reader->unread == 0) {
      // A negative fill result is a read error; 0 means the input has ended.
      long got = reader->fill(reader);
      if (got < 0) {
        buffer[stored] = '\0';
        return cfgErrRead;
      }
      if (got == 0) {
        if (stored == 0)
          *end = 1;
        else
          *complete = 1;
        continue;
      }
    }
    unsigned char c = *reader->cursor;
    if (c != '\0' && c != '\n' && c != '\r') {
      buffer[stored++] = static_cast<char>(c);
    } else if (first && c != reader->lastTerminator) {
      // the second half of a CR LF or LF CR pair
    } else {
      reader->lastTerminator = c;
      *complete = 1;
    }
    ++reader->cursor;
    --reader->unread;
    first = false;
  }
  buffer[stored] = '\0';
  // A line cut at room is marked mid-line, so the next call continues it without skipping a
  // terminator.
  reader->midLine = !*complete && !*end;
  return 0;
}

int cfgParse(cfgDocument* document, int (*readLine)(cfgLineReader*, char*, size_t, int*, int*),
             cfgLineReader* reader) {
  // Sections from an earlier read are destroyed first, and the cache is cleared because it would
  // point at one of them.
  for (size_t i = cfgListCount(document->sections); i > 0; --i) {
    cfgSection* section = nullptr;
    cfgListRemove(document->sections, &section, static_cast<long>(i), 1);
    cfgDestroySection(section);
  }
  document->lastFound = nullptr;

  // The line, name and key buffers always share one size, so processLine can copy any part of a
  // line into name or key.
  size_t size = 256;
  char* buffers[4] = {};
  int result = 0;
  for (char*& b : buffers) {
    b = static_cast<char*>(allocate(size));
    if (b == nullptr) result = cfgErrNoMemory;
  }
  cfgSection* current = nullptr;
  int end = 0;
  while (result == 0 && !end) {
    int complete = 0;
    // Room is size - 1 to leave space for the NUL.
    result = readLine(reader, buffers[0], size - 1, &end, &complete);
    // The line did not fit: all buffers double and reading goes on after the stored text. With
    // size 256, 255 bytes are stored, the size becomes 512 and the next call may add 256, for at
    // most 511.
    while (result == 0 && !complete && !end) {
      size_t stored = strlen(buffers[0]);
      for (char*& b : buffers)
        if (!growBuffer(&b, size, size * 2)) result = cfgErrNoMemory;
      if (result != 0) break;
      size_t old = size;
      size *= 2;
      result = readLine(reader, buffers[0] + stored, old, &end, &complete);
    }
    if (result == 0) result = processLine(document, &current, buffers[0], buffers[1], buffers[2]);
  }
  for (char* b : buffers) release(b);
  // On an error the sections read so far stay in the document; continuations are joined only after
  // a whole read.
  if (result != 0) return result;
  for (size_t i = 1; i <= cfgListCount(document->sections); ++i) {
    result = joinContinuations(sectionAt(document, static_cast<long>(i)));
    if (result != 0) return result;
  }
  return 0;
}

int cfgReadStream(cfgDocument* document, FILE* stream) {
  unsigned char head[4] = {};
  size_t got = fread(head, 1, 4, stream);
  // The UTF-32 marks are tested before the shorter UTF-16 ones, which share their first two bytes.
  if (got == 4 && ((head[0] == 0xFF && head[1] == 0xFE && head[2] == 0 && head[3] == 0) ||
                   (head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF)))
    return cfgErrUnsupportedEncoding;
  long start = 0;
  // A UTF-8 mark is skipped by seeking past its 3 bytes.
  if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) start = 3;
  if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
    return cfgErrUnsupportedEncoding;
  // The 4-byte probe may have hit the end of a short stream; the flags are cleared and the stream
  // is rewound, so it must be seekable.
  clearerr(stream);
  if (fseek(stream, start, SEEK_SET) != 0) return cfgErrSeek;
  cfgLineReader* reader = static_cast<cfgLineReader*>(allocate(sizeof(cfgLineReader)));
  if (reader == nullptr) return cfgErrNoMemory;
  reader->stream = stream;
  reader->fill = &cfgReadBytes;
  reader->unread = 0;
  reader->cursor = reader->buffer;
  reader->lastTerminator = 0;
  reader->midLine = 0;
  int result = cfgParse(document, &cfgReadLine, reader);
  release(reader);
  return result;
}

int cfgReadFile(cfgDocument* document, const char* path) {
  if (path == nullptr) return cfgErrNoFile;
  // The 'e' in the mode asks glibc for close-on-exec.
  FILE* stream = fopen(path, "rbe");
  if (stream == nullptr) {
    struct stat info;
    // When the file cannot be opened, stat tells a missing path (cfgErrNoFile) from one that
    // exists but did not open (cfgErrOpen).
    return stat(path, &info) != 0 ? cfgErrNoFile : cfgErrOpen;
  }
  int result = cfgReadStream(document, stream);
  fclose(stream);
  return result;
}

// --- Lookups ---------------------------------------------------------------------------------

cfgSection* cfgFindSection(cfgDocument* document, const char* name) {
  if (document == nullptr) return nullptr;
  // The cached section is checked first, so repeated lookups of one section skip the scan.
  if (document->lastFound && cfgCompareNoCase(document->lastFound->name, name) == 0)
    return document->lastFound;
  for (size_t i = 1; i <= cfgListCount(document->sections); ++i) {
    cfgSection* section = sectionAt(document, static_cast<long>(i));
    if (cfgCompareNoCase(section->name, name) == 0) {
      document->lastFound = section;
      return section;
    }
  }
  return nullptr;
}

cfgItem* cfgFindItem(cfgSection* section, const char* key) {
  if (section == nullptr) return nullptr;
  for (size_t i = 1; i <= cfgListCount(section->items); ++i) {
    cfgItem* item = itemAt(section, static_cast<long>(i));
    if (cfgCompareNoCase(item->key, key) == 0) return item;
  }
  return nullptr;
}

int cfgHasSection(cfgDocument* document, const char* name) {
  return cfgFindSection(document, name) != nullptr;
}

int cfgHasItem(cfgDocument* document, const char* section, const char* key) {
  return cfgFindItem(cfgFindSection(document, section), key) != nullptr;
}

// *out points at the item's own value, so it is valid only while that item keeps it.
int cfgGetString(cfgDocument* document, const char* section, const char* key, const char** out) {
  *out = nullptr;
  cfgItem* item = cfgFindItem(cfgFindSection(document, section), key);
  if (item == nullptr) return 0;
  *out = item->value;
  return 1;
}

// Returns 1 with *out set for "True" or "False" in any case and with surrounding blanks, 0 when
// the item is missing or blank, and cfgErrNotBoolean for any other text; only a 1 writes *out.
int cfgGetBoolean(cfgDocument* document, const char* section, const char* key, int* out) {
  const char* value = nullptr;
  if (!cfgGetString(document, section, key, &value)) return 0;
  if (!cfgIsNonBlank(value)) return 0;
  if (cfgCompareNoCase(value, "True") == 0) {
    *out = 1;
    return 1;
  }
  if (cfgCompareNoCase(value, "False") == 0) {
    *out = 0;
    return 1;
  }
  return cfgErrNotBoolean;
}
