/*
 * Checks the settings-file parser through its C interface: each test makes a fresh document, feeds
 * it text through a stream or a file, and reads items back by section and key. The parse cases
 * cover headers, keys, quoting, line terminators, byte-order marks and the joining of numbered "
 * Line" continuation keys. Further tests cover boolean reads, case-blind comparison, file-reading
 * results, failure at each allocation through the hook from AllocationHook.h, and the generic
 * cfgList that holds a document's sections and a section's items.
 */
#include "kalpRuntimeFeatureToggles/cfg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AllocationHook.h"

namespace {

// Ties a document to a scope so that it is destroyed even when an ASSERT leaves the test early.
struct Document {
  cfgDocument* d = cfgCreateDocument();
  ~Document() { cfgDestroyDocument(d); }
};

// Returns cfgReadStream's result, or 999 when no stream could be opened, so the caller's
// comparison with 0 fails. fmemopen reads the string's own bytes with the given length, so
// embedded NULs reach the parser.
int parse(cfgDocument* d, const std::string& text) {
  // fmemopen of an empty buffer is refused: read an empty file through a real stream instead.
  FILE* f = text.empty() ? tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (f == nullptr) return 999;
  int result = cfgReadStream(d, f);
  // For tmpfile, closing the stream also removes the temporary file.
  fclose(f);
  return result;
}

std::string value(cfgDocument* d, const char* section, const char* key) {
  const char* out = nullptr;
  return cfgGetString(d, section, key, &out) ? std::string(out) : std::string("<none>");
}

// One file, one lookup: the text the parser gives for (section, key).
struct ParseCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* expected;  // "<none>" when there is no such item
};

// Each case parses into a fresh document and looks up one key. Names are trimmed and compared
// without case, so " SEC" and "key " find "[ sEc ]" and "KeY". A key ending in " Line1" starts a
// run stored under its base name, and each following numbered " LineN" key is appended, so "T
// Line1=ab", "T Line2=cd" and "T Line3=ef" give T=abcdef. A number followed by more text, or one
// that overflows, leaves an ordinary key.
TEST(SettingsParser, ParsesValuesAsTheFileFormatSays) {
  const ParseCase cases[] = {
      {"plain", "[S]\nk=v\n", "S", "k", "v"},
      {"no final terminator", "[S]\nk=v", "S", "k", "v"},
      {"names ignore case and blanks", "[ sEc ]\n  KeY  =  a b  \n", " SEC", "key ", "a b"},
      {"header text after the bracket", "[ vexaCEIP ] x\nValue=1\n", "vexaCEIP", "Value", "1"},
      {"further equals signs stay", "[S]\na=b=c\n", "S", "a", "b=c"},
      {"empty value ignored", "[S]\nk=\n", "S", "k", "<none>"},
      {"blank value ignored", "[S]\nk=   \n", "S", "k", "<none>"},
      {"line starting with equals ignored", "[S]\n=v\n", "S", "", "<none>"},
      {"line without equals ignored", "[S]\njust text\n", "S", "just text", "<none>"},
      {"comment", "[S]\n ; k=v\n", "S", "; k", "<none>"},
      {"semicolon inside a value", "[S]\nk=a;b\n", "S", "k", "a;b"},
      {"key before any header ignored", "k=v\n[S]\n", "S", "k", "<none>"},
      {"header without bracket ignored", "[S\nk=v\n", "S", "k", "<none>"},
      {"empty header ignored", "[S]\n[ ]\nk=v\n", "S", "k", "v"},
      {"header with equals is no key", "[S]\n[T=1\nk=v\n", "S", "[T", "<none>"},
      {"repeated header continues", "[S]\na=1\n[T]\nb=2\n[s]\nc=3\n", "S", "c", "3"},
      {"repeated key: later wins", "[S]\nk=1\nK=2\n", "S", "k", "2"},
      {"quotes stripped", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
      {"single double quote stays", "[S]\nk=\"\n", "S", "k", "\""},
      {"single quotes stay", "[S]\nk='x'\n", "S", "k", "'x'"},
      {"two quotes give an empty value", "[S]\nk=\"\"\n", "S", "k", ""},
      {"CR LF", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
      {"CR", "[S]\rk=v\rj=w\r", "S", "j", "w"},
      {"LF CR", "[S]\n\rk=v\n\rj=w\n\r", "S", "j", "w"},
      {"NUL ends a line", std::string("[S]\0k=v\0", 8), "S", "k", "v"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
      {"continuation run", "[S]\nT Line1=ab\nT Line2=cd\nT Line3=ef\n", "S", "T", "abcdef"},
      {"continuation numbers out of sequence", "[S]\nT Line1=a\nU Line7=b\n", "S", "T", "ab"},
      {"follower outside a run unchanged", "[S]\nT Line2=cd\n", "S", "T Line2", "cd"},
      {"run of one takes its base", "[S]\nT Line1=ab\nx=1\n", "S", "T", "ab"},
      {"repeated first line: later wins", "[S]\nT Line1=a\nT Line1=b\n", "S", "T", "b"},
      {"run ends at a new first line", "[S]\nA Line1=a\nA Line2=b\nB Line1=c\n", "S", "B", "c"},
      {"digits must run to the end", "[S]\nT Line1x=ab\n", "S", "T Line1x", "ab"},
      {"first Line decides", "[S]\nT Linex Line1=ab\n", "S", "T Linex Line1", "ab"},
      {"overflowing number is no suffix", "[S]\nT Line99999999999999999999=ab\n", "S",
       "T Line99999999999999999999", "ab"},
  };
  // The ASSERT ends the whole test at the first parse failure, because lookups on a failed parse
  // would say nothing. Every message carries the case name.
  for (const ParseCase& c : cases) {
    Document doc;
    ASSERT_EQ(parse(doc.d, c.text), 0) << c.what;
    EXPECT_EQ(value(doc.d, c.section, c.key), c.expected) << c.what;
  }
}

// The second assignment, written in other case, replaces the value but keeps the key text from its
// first line. "s" finds section S because names ignore case. Each list element is a pointer to a
// cfgItem.
TEST(SettingsParser, RepeatedKeyKeepsTheKeyAsFirstWritten) {
  Document doc;
  ASSERT_EQ(parse(doc.d, "[S]\nKey=1\nKEY=2\n"), 0);
  cfgSection* s = cfgFindSection(doc.d, "s");
  ASSERT_NE(s, nullptr);
  // One item only: the repeated key updated the item rather than adding a second one.
  ASSERT_EQ(cfgListCount(s->items), 1u);
  EXPECT_STREQ((*static_cast<cfgItem**>(cfgListAt(s->items, 1)))->key, "Key");
  EXPECT_EQ(cfgListCount(doc.d->sections), 1u);
}

// An empty stream, a single character and a lone 0xFF byte all parse with success. The two- and
// four-byte byte-order marks stop the read with cfgErrUnsupportedEncoding.
TEST(SettingsParser, ByteOrderMarksAndEmptyInputs) {
  struct Case {
    std::string text;
    int result;
  } cases[] = {
      {"", 0},
      {"x", 0},
      {"\xFF\xFE[S]\nk=v\n", cfgErrUnsupportedEncoding},
      {"\xFE\xFF[S]\nk=v\n", cfgErrUnsupportedEncoding},
      {std::string("\xFF\xFE\0\0", 4), cfgErrUnsupportedEncoding},
      {std::string("\0\0\xFE\xFF", 4), cfgErrUnsupportedEncoding},
      {"\xFF", 0},
  };
  for (const Case& c : cases) {
    Document doc;
    // The case's length is streamed instead of its text, because several cases hold NUL or
    // non-text bytes.
    EXPECT_EQ(parse(doc.d, c.text), c.result) << c.text.size();
    if (c.result != 0) {
      // A refused encoding must leave the document without any section.
      EXPECT_EQ(cfgListCount(doc.d->sections), 0u);
    }
  }
}

// Lines longer than the first buffers, and lines that fill them exactly, whatever terminator
// follows, must neither be cut nor run into the next line.
TEST(SettingsParser, LongLinesOfAnyLengthParseWhole) {
  // The lengths sit just below, at and above several sizes, and each is paired with all four
  // terminators, including the two-byte ones.
  for (size_t length : {200, 253, 254, 255, 256, 300, 509, 510, 511, 5000, 70000}) {
    for (const char* eol : {"\n", "\r\n", "\r", "\n\r"}) {
      std::string v(length, 'x');
      std::string line = "k=" + v;
      // The long line comes first so that no earlier terminator is known yet.
      std::string text = "[S]" + std::string(eol) + line + eol + "j=2" + eol;
      // The same check for a header: a section name of length characters, followed by one key.
      std::string first = "[" + std::string(length, 'S') + "]" + eol + "k=1" + eol;
      Document doc;
      ASSERT_EQ(parse(doc.d, text), 0);
      // k must keep all length characters, and j must still be read as its own line, so nothing
      // was cut or merged.
      EXPECT_EQ(value(doc.d, "S", "k"), v) << length;
      EXPECT_EQ(value(doc.d, "S", "j"), "2") << length;
      Document header;
      ASSERT_EQ(parse(header.d, first), 0);
      EXPECT_EQ(value(header.d, std::string(length, 'S').c_str(), "k"), "1") << length;
    }
  }
}

// A 300-character base name makes the joined key long. The Line1 and Line2 values must still come
// out as "abcd" under the base name alone.
TEST(SettingsParser, ContinuationJoinOfLongKeysStaysInBounds) {
  std::string base(300, 'K');
  Document doc;
  ASSERT_EQ(parse(doc.d, "[S]\n" + base + " Line1=ab\n" + base + " Line2=cd\n"), 0);
  EXPECT_EQ(value(doc.d, "S", base.c_str()), "abcd");
}

// cfgGetBoolean returns 1 and sets out for true or false in any case, after trimming and quote
// removal. Any other text, including "True;x", gives cfgErrNotBoolean. An empty value or a missing
// key gives 0, and in both cases out is left untouched.
TEST(SettingsParser, BooleansAndTheirFailures) {
  struct Case {
    const char* line;
    int result;
    int out;  // -1: left unchanged
  } cases[] = {
      {"v=TRUE", 1, 1},
      {"v= true ", 1, 1},
      {"v=\"False\"", 1, 0},
      {"v=false", 1, 0},
      {"v=yes", cfgErrNotBoolean, -1},
      {"v=1", cfgErrNotBoolean, -1},
      {"v=True;x", cfgErrNotBoolean, -1},
      {"v=\"\"", 0, -1},
      {"w=True", 0, -1},
  };
  for (const Case& c : cases) {
    Document doc;
    ASSERT_EQ(parse(doc.d, std::string("[S]\n") + c.line + "\n"), 0);
    int out = -1;
    EXPECT_EQ(cfgGetBoolean(doc.d, "S", "v", &out), c.result) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
  // On an empty document, a missing section gives 0 from the boolean read and from cfgHasItem
  // alike.
  Document doc;
  int out = -1;
  EXPECT_EQ(cfgGetBoolean(doc.d, "nosection", "v", &out), 0);
  EXPECT_EQ(cfgHasItem(doc.d, "nosection", "v"), 0);
}

// cfgCompareNoCase trims blanks, tabs included, ignores case and gives -1, 0 or 1 in these cases.
// A null string sorts before any string, two nulls are equal, and "" equals " \t".
TEST(SettingsParser, ComparisonIgnoresCaseAndSurroundingBlanks) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"abc", "ABC", 0},     {"  abc", "abc  ", 0}, {"abc", "abd", -1}, {"abd", "abc", 1},
      {"ab", "abc", -1},     {"abc", "ab", 1},      {nullptr, "a", -1}, {"a", nullptr, 1},
      {nullptr, nullptr, 0}, {"", " \t", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cfgCompareNoCase(c.a, c.b), c.result)
        << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

// A null path and a path that cannot be opened both give cfgErrNoFile. A real file with a UTF-8
// mark, CR LF endings and a quoted value parses normally.
TEST(SettingsParser, ReadFileResults) {
  Document doc;
  EXPECT_EQ(cfgReadFile(doc.d, nullptr), cfgErrNoFile);
  EXPECT_EQ(cfgReadFile(doc.d, "/nonexistent/dir/file.ini"), cfgErrNoFile);
  // mkstemp replaces the trailing XXXXXX in place, so the path must be a writable array. unlink
  // removes the file at the end.
  char path[] = "/tmp/vexa_cfg_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char text[] = "\xEF\xBB\xBF[A]\r\nx = \"1\"\r\n";
  // sizeof text counts the terminating NUL, so one byte less is written.
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  close(fd);
  EXPECT_EQ(cfgReadFile(doc.d, path), 0);
  // Section and key are looked up in other case than written, and the quotes around 1 are gone.
  EXPECT_EQ(value(doc.d, "a", "X"), "1");
  // A directory opens but cannot be read.
  Document dir;
  EXPECT_EQ(cfgReadFile(dir.d, "/tmp"), cfgErrRead);
  unlink(path);
}

// Every allocation of a parse can fail; each failure must give -12 with no leak and no crash
// (the sanitizer build checks the leaks), and a later parse of the same document must succeed.
TEST(SettingsParser, OutOfMemoryAtAnyPointGivesMinusTwelve) {
  // The text holds a plain item, a continuation run, a second section, a 600-character value and a
  // repeated key, so allocations of several kinds occur during the parse.
  const std::string text =
      "[S]\nk=v\nT Line1=ab\nT Line2=cd\n[U]\nx=" + std::string(600, 'y') + "\nx=z\n";
  int failures = 0;
  // Rounds with a growing allowance make the parse fail at different points. The loop ends at the
  // first round whose parse succeeds, and 400 bounds the number of rounds.
  for (int allowed = 0; allowed < 400; ++allowed) {
    Document doc;
    ASSERT_NE(doc.d, nullptr);
    int result;
    {
      // The hook lives only inside this block, so the retry below allocates normally.
      auto failing = testsupport::AllocationHook::failingAfter(allowed);
      result = parse(doc.d, text);
    }
    if (result == 0) break;
    ++failures;
    EXPECT_EQ(result, cfgErrNoMemory) << allowed;
    // The same document, left as the failed parse made it, must accept a full parse and still give
    // the joined continuation.
    EXPECT_EQ(parse(doc.d, text), 0);
    EXPECT_EQ(value(doc.d, "S", "T"), "abcd");
  }
  // More than five failing rounds shows that failures at several points were exercised, so the
  // test did not pass vacuously.
  EXPECT_GT(failures, 5);
  auto none = testsupport::AllocationHook::failingAfter(0);
  // With no allocation allowed, document creation reports failure by returning null.
  EXPECT_EQ(cfgCreateDocument(), nullptr);
}

// Positions are 1-based, with -1 naming the front and 0 the back. Inserting 4 at -1 puts it before
// 1, and inserting at count+1 (5) appends. Position 7 and a count of 0 are refused with 0. A null
// source inserts at position 2 an element that reads as 0. cfgListAt(0) gives the last element,
// and removing at 0 drops it, leaving 4 0 1 2 3.
TEST(SettingsParser, ListPositions) {
  cfgList* list = cfgListCreate(sizeof(int));
  int values[] = {1, 2, 3};
  ASSERT_EQ(cfgListInsert(list, values, 0, 3), 1);  // 1 2 3
  int four = 4, zero = 0;
  ASSERT_EQ(cfgListInsert(list, &four, -1, 1), 1);  // 4 1 2 3
  ASSERT_EQ(cfgListInsert(list, &zero, 5, 1), 1);   // 4 1 2 3 0
  EXPECT_EQ(cfgListInsert(list, &zero, 7, 1), 0);
  EXPECT_EQ(cfgListInsert(list, &zero, 1, 0), 0);
  ASSERT_EQ(cfgListInsert(list, nullptr, 2, 1), 1);  // 4 0 1 2 3 0
  std::vector<int> all(cfgListCount(list));
  ASSERT_EQ(cfgListGet(list, all.data(), 1, static_cast<long>(all.size())), 1);
  EXPECT_EQ(all, (std::vector<int>{4, 0, 1, 2, 3, 0}));
  EXPECT_EQ(*static_cast<int*>(cfgListAt(list, -1)), 4);
  EXPECT_EQ(*static_cast<int*>(cfgListAt(list, 0)), 0);
  EXPECT_EQ(cfgListAt(list, 7), nullptr);
  int removed = 0;
  ASSERT_EQ(cfgListRemove(list, &removed, 0, 1), 1);
  EXPECT_EQ(cfgListCount(list), 5u);
  auto equal = [](const void* k, const void* e) {
    return *static_cast<const int*>(k) == *static_cast<const int*>(e) ? 0 : 1;
  };
  int two = 2;
  // cfgListFind returns the 1-based position of the first element from the start onward for which
  // the comparator gives 0, or 0 when none does. Here 2 is found at 4, and 4, which sits at 1, is
  // not found from position 2.
  EXPECT_EQ(cfgListFind(list, &two, -1, equal), 4);
  EXPECT_EQ(cfgListFind(list, &four, 2, equal), 0);
  cfgListDestroy(list);
  // A null list counts as empty.
  EXPECT_EQ(cfgListCount(nullptr), 0u);
}

}  // namespace
