// A reader of INI-style settings files: named sections of key = value items. Names compare
// without case and surrounding white space; a repeated header continues its section, a repeated
// key replaces the value; one pair of enclosing double quotes is removed from values; items
// "K Line1", "K Line2" ... are joined into one item K. Memory comes from the status core's
// allocation, so tests can make it fail.
//
// Results: 0 read; -3 UTF-16/UTF-32 byte-order mark; -12 out of memory; -22 no path or no file;
// -5001 exists but does not open; -5002 read error; -1 seek failure; -5024 not a boolean.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int cfgErrUnsupportedEncoding = -3;
constexpr int cfgErrNoMemory = -12;
constexpr int cfgErrNoFile = -22;
constexpr int cfgErrOpen = -5001;
constexpr int cfgErrRead = -5002;
constexpr int cfgErrSeek = -1;
constexpr int cfgErrNotBoolean = -5024;

constexpr size_t cfgBlockSize = 2084;

// A growable array of fixed-size elements. Positions count from 1; -1 is the first and 0 the
// last element (for insertion 0 and count + 1 append, -1 prepends).
struct cfgList {
  size_t elementSize;
  size_t count;
  size_t capacity;
  unsigned char* data;
};

cfgList* cfgListCreate(size_t elementSize);
void cfgListDestroy(cfgList* list);
size_t cfgListCount(const cfgList* list);
int cfgListInsert(cfgList* list, const void* source, long position, long n);
int cfgListGet(const cfgList* list, void* destination, long position, long n);
int cfgListRemove(cfgList* list, void* destination, long position, long n);
void* cfgListAt(const cfgList* list, long position);
long cfgListFind(const cfgList* list, const void* key, long start,
                 int (*comparison)(const void* key, const void* element));

struct cfgItem {
  char* key;
  char* value;
};

struct cfgSection {
  char* name;
  cfgList* items;  // of cfgItem*
};

struct cfgDocument {
  cfgList* sections;  // of cfgSection*
  cfgSection* lastFound;
};

struct cfgLineReader {
  FILE* stream;
  long (*fill)(cfgLineReader* reader);
  unsigned char buffer[cfgBlockSize];
  size_t unread;
  const unsigned char* cursor;
  int lastTerminator;
  int midLine;  // the previous call stopped inside a line
};

cfgDocument* cfgCreateDocument();
void cfgDestroyDocument(cfgDocument* document);
int cfgReadFile(cfgDocument* document, const char* path);
int cfgReadStream(cfgDocument* document, FILE* stream);
int cfgHasItem(cfgDocument* document, const char* section, const char* key);
int cfgGetString(cfgDocument* document, const char* section, const char* key, const char** out);
int cfgGetBoolean(cfgDocument* document, const char* section, const char* key, int* out);

// Inner operations, exposed for tests.
long cfgReadBytes(cfgLineReader* reader);
int cfgReadLine(cfgLineReader* reader, char* buffer, size_t room, int* end, int* complete);
int cfgParse(cfgDocument* document, int (*readLine)(cfgLineReader*, char*, size_t, int*, int*),
             cfgLineReader* reader);
cfgSection* cfgFindSection(cfgDocument* document, const char* name);
cfgItem* cfgFindItem(cfgSection* section, const char* key);
int cfgHasSection(cfgDocument* document, const char* name);
int cfgCompareNoCase(const char* a, const char* b);
const char* cfgSkipSpace(const char* text);
char* cfgTrimmedCopy(const char* text);
char* cfgDuplicate(const char* text);
int cfgIsNonBlank(const char* text);
void cfgStripQuotes(char* value);
// found = 1 when key's first " Line" is followed by digits to its end; base (room for strlen(key)
// + 1 bytes) receives the text before it.
void cfgParseLineSuffix(const char* key, int* found, long* number, char* base);
cfgSection* cfgCreateSection(const char* name);
cfgItem* cfgCreateItem(const char* key, const char* value);
void cfgDestroySection(cfgSection* section);
void cfgDestroyItem(cfgItem* item);
