// The parser of the settings-file reader: lines, sections, items and continuations.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kalpRuntimeFeatureToggles/cfgInternal.h"

using namespace cfgdetail;

namespace {

// For each item whose key ends in " Line1", that item and the items directly after it whose keys
// end in " Line" plus a number other than 1 are joined in order into one value under the base key,
// and the followers are removed. Matching is by suffix only, so the followers' base names are not
// compared. A run stops at a key without such a suffix or at the next Line1. Example: "Msg Line1"
// = "ab" and "Msg Line2" = "cd" give "Msg" = "abcd".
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
    for (long k = i; k < j; ++k) strcat(value, itemAt(section, k)->value);
    release(first->key);
    release(first->value);
    first->key = base;
    first->value = value;
    // Removing from the back keeps the positions of the remaining followers valid while the loop
    // runs.
    for (long k = j - 1; k > i; --k) {
      cfgItem* gone = nullptr;
      cfgListRemove(section->items, &gone, k, 1);
      cfgDestroyItem(gone);
    }
    ++i;
  }
  return 0;
}

// A line starting with ';' is a comment. "[name]" opens or reopens a section; a header without ']'
// or with an empty name is ignored. Lines with no '=', with nothing before it, with a blank value,
// or before any section are dropped. name and key are scratch buffers at least as long as the
// line.
int processLine(cfgDocument* document, cfgSection** current, char* line, char* name, char* key) {
  const char* p = cfgSkipSpace(line);
  if (*p == ';') return 0;
  if (*p == '[') {
    const char* begin = cfgSkipSpace(p + 1);
    const char* close = strchr(begin, ']');
    if (close == nullptr) return 0;
    const char* end = trimmedEnd(begin, close);
    if (end == begin) return 0;
    memcpy(name, begin, static_cast<size_t>(end - begin));
    name[end - begin] = '\0';
    cfgSection* existing = cfgFindSection(document, name);
    if (existing) {
      *current = existing;
      return 0;
    }
    cfgSection* section = cfgCreateSection(name);
    if (section == nullptr) return cfgErrNoMemory;
    if (!cfgListInsert(document->sections, &section, 0, 1)) {
      cfgDestroySection(section);
      return cfgErrNoMemory;
    }
    *current = section;
    return 0;
  }
  if (*p == '=') return 0;
  const char* equals = strchr(p, '=');
  if (equals == nullptr) return 0;
  const char* keyEnd = trimmedEnd(p, equals);
  memcpy(key, p, static_cast<size_t>(keyEnd - p));
  key[keyEnd - p] = '\0';
  const char* value = cfgSkipSpace(equals + 1);
  if (!cfgIsNonBlank(value)) return 0;
  if (*current == nullptr) return 0;
  // A repeated key keeps its position and only takes the new value, prepared the same way
  // cfgCreateItem prepares one.
  cfgItem* existing = cfgFindItem(*current, key);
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
  char* bigger = static_cast<char*>(allocate(newSize));
  if (bigger == nullptr) return false;
  memcpy(bigger, *buffer, oldSize);
  memset(bigger + oldSize, 0, newSize - oldSize);
  release(*buffer);
  *buffer = bigger;
  return true;
}

}  // namespace

// A short read is not an error. Only zero bytes with the stream's error flag set gives cfgErrRead;
// zero bytes at end of file is returned as 0.
long cfgReadBytes(cfgLineReader* reader) {
  size_t n = fread(reader->buffer, 1, cfgBlockSize, reader->stream);
  if (n == 0 && ferror(reader->stream)) return cfgErrRead;
  reader->unread = n;
  reader->cursor = reader->buffer;
  return static_cast<long>(n);
}

// Stores at most room characters (buffer needs room + 1 bytes) and stops at '\n', '\r' or NUL,
// which ends the line and is not stored. complete is set when a terminator, or the end of the
// stream, follows stored text. end is set when the stream runs out with nothing stored. When
// neither is set, room ran out, and the next call continues the line. At a line's start, a
// terminator unlike the previous one is skipped: after "a\r", a following '\n' is not an empty
// line, but "a\n\n" gives "a" and then an empty line.
int cfgReadLine(cfgLineReader* reader, char* buffer, size_t room, int* end, int* complete) {
  *end = 0;
  *complete = 0;
  // A call that goes on with a line cut at the buffer's room has no pair half to skip.
  bool first = !reader->midLine;
  size_t stored = 0;
  while (!*complete && !*end && stored < room) {
    if (reader->unread == 0) {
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
  reader->midLine = !*complete && !*end;
  return 0;
}

// Discards any sections from an earlier parse, then reads line by line into buffers[0], while
// buffers[1] and [2] give processLine room for a section name and a key. A line longer than the
// buffer doubles every buffer, and the read continues after the stored text. For example, with 256
// bytes a 300-character line stores 255, grows to 512 and then reads the other 45. Continuations
// are joined only after all lines are read. After an error, the sections parsed so far stay in the
// document.
int cfgParse(cfgDocument* document, int (*readLine)(cfgLineReader*, char*, size_t, int*, int*),
             cfgLineReader* reader) {
  for (size_t i = cfgListCount(document->sections); i > 0; --i) {
    cfgSection* section = nullptr;
    cfgListRemove(document->sections, &section, static_cast<long>(i), 1);
    cfgDestroySection(section);
  }
  document->lastFound = nullptr;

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
    result = readLine(reader, buffers[0], size - 1, &end, &complete);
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
  if (result != 0) return result;
  for (size_t i = 1; i <= cfgListCount(document->sections); ++i) {
    result = joinContinuations(sectionAt(document, static_cast<long>(i)));
    if (result != 0) return result;
  }
  return 0;
}

// UTF-32 and UTF-16 byte-order marks give cfgErrUnsupportedEncoding, while a UTF-8 mark is
// skipped. clearerr drops the end-of-file flag that a file shorter than four bytes leaves behind.
// The seek then returns to the first text byte, so the stream must be seekable.
int cfgReadStream(cfgDocument* document, FILE* stream) {
  unsigned char head[4] = {};
  size_t got = fread(head, 1, 4, stream);
  if (got == 4 && ((head[0] == 0xFF && head[1] == 0xFE && head[2] == 0 && head[3] == 0) ||
                   (head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF)))
    return cfgErrUnsupportedEncoding;
  long start = 0;
  if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) start = 3;
  if (got >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
    return cfgErrUnsupportedEncoding;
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

// When the file cannot be opened, stat tells a missing path (cfgErrNoFile) from one that exists
// but cannot be opened (cfgErrOpen).
int cfgReadFile(cfgDocument* document, const char* path) {
  if (path == nullptr) return cfgErrNoFile;
  FILE* stream = fopen(path, "rbe");
  if (stream == nullptr) {
    struct stat info;
    return stat(path, &info) != 0 ? cfgErrNoFile : cfgErrOpen;
  }
  int result = cfgReadStream(document, stream);
  fclose(stream);
  return result;
}
