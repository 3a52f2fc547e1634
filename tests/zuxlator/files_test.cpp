// Error-text files: the reader, the directory search, and the default translator over a scratch
// errors directory (share.dir is pointed at it, in a private mount namespace).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/StatusCodes.h"
#include "shareDir.h"
#include "zuxlator/errorFiles.h"

namespace fs = std::filesystem;

namespace {

// A status with no JSON gives an empty string, so the find checks below fail cleanly instead of
// reading through a null pointer.
std::string json(const zuerr::Status& s) { return s.json ? s.json : ""; }

// Both header lines must come before an entry: the "no header" and "only one header line" cases
// find nothing.
const std::string kHeader = "<?xml version=\"1.0\">\n<zudocument>\n";

// Missing parent directories are created first, which the nested path sub.txt/inner.txt relies on.
void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps CR LF endings exactly as written, which the "several lines, CR LF" case
  // checks for.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string entry(const std::string& code, const std::string& text) {
  return "<zuerror code=\"" + code + "\">\n" + text + "\n</zuerror>\n";
}

class ErrorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart, and remove_all clears anything left
    // from an earlier run.
    root = fs::temp_directory_path() / ("vexa_errorfiles_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Searches one file holding content for code.
  std::string search(const std::string& content, int32_t code) {
    // Every call overwrites the same file, truncating what the previous case wrote.
    const fs::path path = root / "one.txt";
    writeFile(path, content);
    zuhtl::String text;
    zuxlator::searchErrorFile(path.c_str(), code, text, status);
    // status belongs to the fixture and is shared by every call, so callers reset status.code
    // before each case.
    return text.c_str();
  }

  fs::path root;
  zuerr::Status status;
};

TEST_F(ErrorFiles, ReadsTheFirstEntryWithTheCode) {
  // Long enough that the case relies on one line being read in several pieces and joined.
  const std::string longLine(3000, 'x');
  // The code attribute is read as decimal, as hexadecimal after 0x and as octal after a leading 0.
  // 0xBFFA0000 is 3220832256, which wraps to 3220832256 - 4294967296 = -1074135040. Tag names
  // match in either case. The first entry with the code decides even when its text is empty.
  // Nothing after </zudocument> is found.
  struct Case {
    const char* what;
    std::string content;
    int32_t code;
    std::string expected;
  } cases[] = {
      {"decimal", kHeader + entry("7", "seven") + entry("-52000", "memory") + "</zudocument>\n",
       -52000, "memory"},
      {"hexadecimal", kHeader + entry("0x10", "sixteen"), 16, "sixteen"},
      {"octal", kHeader + entry("010", "eight"), 8, "eight"},
      {"wrapped hexadecimal", kHeader + entry("0xBFFA0000", "ivi"), -1074135040, "ivi"},
      {"several lines, CR LF", kHeader + "<zuerror code=\"5\">\r\nline1\r\nline2\r\n</zuerror>\r\n",
       5, "line1\r\nline2"},
      {"no entity decoding", kHeader + entry("5", "a &amp; <b>"), 5, "a &amp; <b>"},
      {"tags in upper case",
       "<?XML VERSION=\"1.0\">\n<ZUDOCUMENT>\n<ZUERROR CODE=\"5\">\nup\n</ZUERROR>\n", 5, "up"},
      {"comment skipped",
       kHeader + "<zucomment>\n<zuerror code=\"5\">\nhidden\n</zuerror>\n</zucomment>\n" +
           entry("5", "shown"),
       5, "shown"},
      {"first entry decides even when empty",
       kHeader + "<zuerror code=\"5\">\n</zuerror>\n" + entry("5", "second"), 5, ""},
      {"after the document end", kHeader + "</zudocument>\n" + entry("5", "late"), 5, ""},
      {"long line read in chunks", kHeader + entry("5", longLine), 5, longLine},
      {"end tag inside a long line",
       kHeader + "<zuerror code=\"5\">\n" + std::string(1023, 'y') + "</zuerror>\n", 5,
       std::string(1023, 'y')},
      {"no header", entry("5", "x"), 5, ""},
      {"only one header line", "<?xml version=\"1.0\">\n" + entry("5", "x"), 5, ""},
      {"empty file", "", 5, ""},
      {"code absent", kHeader + entry("6", "six"), 5, ""},
      {"text on the tag line ignored", kHeader + "<zuerror code=\"5\"> tail\nbody\n</zuerror> x\n",
       5, "body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A missing entry is not an error: every case here expects code 0 even when the text comes
    // back empty.
    status.code = 0;
    EXPECT_EQ(search(c.content, c.code), c.expected);
    EXPECT_EQ(status.code, 0) << json(status);
  }
}

// Each bad file gives empty text and resourceNotFound, with its reason in the status JSON. The
// sscanf member shows the scan result: 0 for letters and -1 when the line ends right after the
// quote.
TEST_F(ErrorFiles, BadFilesFailWithTheirReason) {
  struct Case {
    const char* what;
    std::string content;
    const char* expected;
  } cases[] = {
      {"unreadable code", kHeader + "<zuerror code=\"abc\">\nx\n</zuerror>\n",
       R"("zuxlator_debug":{"debug":"Could not successfully read the status data!","sscanf":0})"},
      {"nothing after the tag", kHeader + "<zuerror code=\"\n",
       R"("debug":"Could not successfully read the status data!","sscanf":-1})"},
      {"entry without an end", kHeader + "<zuerror code=\"5\">\nlost\n",
       R"("zuxlator_debug":{"debug":"Bad explanation file. Could not find the end of the status code definition !"})"},
      {"line starting with NUL", kHeader + std::string("\0junk\n", 6) + entry("5", "x"),
       R"("zuxlator_debug":{"debug":"Bad explanation file. Unidentified section heading !"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    status.code = 0;
    EXPECT_EQ(search(c.content, 5), "");
    EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
    EXPECT_NE(json(status).find(c.expected), std::string::npos) << json(status);
  }
  // A file that cannot be opened fails in the same way and names its path in the JSON.
  status.code = 0;
  zuhtl::String text;
  const std::string missing = (root / "missing.txt").string();
  zuxlator::searchErrorFile(missing.c_str(), 5, text, status);
  EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
  EXPECT_NE(json(status).find(R"("debug":"Could not open status explanations file","path":")" +
                              missing + "\""),
            std::string::npos)
      << json(status);
}

TEST_F(ErrorFiles, DirectoryReadsOnlyTxtAndErrFiles) {
  const fs::path dir = root / "English";
  writeFile(dir / "X.TXT", kHeader + entry("5", "upper"));
  writeFile(dir / "x.text", kHeader + entry("5", "text"));
  writeFile(dir / "x.txt.bak", kHeader + entry("5", "backup"));
  writeFile(dir / "sub.txt" / "inner.txt", kHeader + entry("5", "inner"));
  writeFile(dir / "x.err", kHeader + entry("5", "err"));
  zuhtl::String text;
  zuxlator::searchDir(dir.c_str(), 5, text, status);
  EXPECT_EQ(status.code, 0) << json(status);
  EXPECT_STREQ(text.c_str(), "err");
  // text still holds "err" from the first search, yet it comes back empty for the absent code 6,
  // so a miss clears the earlier text.
  zuxlator::searchDir(dir.c_str(), 6, text, status);
  EXPECT_EQ(status.code, 0);
  EXPECT_STREQ(text.c_str(), "");
}

TEST_F(ErrorFiles, DirectoryFailures) {
  fs::create_directories(root / "links");
  // The link points nowhere, so the file-info step on it fails with errno 2 while the directory
  // itself opens.
  fs::create_symlink(root / "nowhere.txt", root / "links" / "dangling.txt");
  const std::string links = (root / "links").string();
  const std::string missing = (root / "missing").string();
  // An empty path and a 5000-character path each fail with their own errno code in the JSON.
  const std::string tooLong(5000, 'd');
  struct Case {
    std::string directory;
    std::string expected;
  } cases[] = {
      {links, R"("internal_error":{"api":"errno","code":2,"string":"No such file or directory"},)"
              R"("zuxlator_debug":{"zuxlator":"get file info failed","path":")" +
                  links + "\"}"},
      {missing, R"("internal_error":{"api":"errno","code":2,"string":"No such file or directory"},)"
                R"("zuxlator_debug":{"debug":"open dir failed","path":")" +
                    missing + "\"}"},
      {"", R"("code":22,)"},
      {tooLong, R"("code":36,)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A fresh status for each case keeps one case's JSON out of the next case's find.
    zuerr::Status local;
    zuhtl::String text;
    zuxlator::searchDir(c.directory.c_str(), 5, text, local);
    EXPECT_EQ(local.code, zuapalerr_resourceNotFound);
    EXPECT_NE(json(local).find(c.expected), std::string::npos) << json(local);
  }
}

TEST_F(ErrorFiles, LanguageDirectoryNames) {
  const char* names[] = {"English", "French", "German", "Japanese", "Korean", "ChineseS"};
  // Indices 0 to 5 map, in order, to the six language directory names.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_STREQ(zuxlator::languageDirName(i, status), names[i]);
  EXPECT_EQ(status.code, 0);
  // Index 6 is one past the table: it gives an empty name and invalidParameter, with the index in
  // the JSON.
  EXPECT_STREQ(zuxlator::languageDirName(6, status), "");
  EXPECT_EQ(status.code, zuapalerr_invalidParameter);
  EXPECT_NE(json(status).find(R"("zuxlator_debug":{"qverrorsparser":"invalid language","lang":6})"),
            std::string::npos)
      << json(status);
}

// The default translator over <root>/errors, with share.dir pointing at root.
class DefaultTranslator : public ErrorFiles {
 protected:
  void SetUp() override {
    ErrorFiles::SetUp();
    // share.dir now points at the scratch root, so the default translator reads root/errors
    // instead of an installed tree.
    ASSERT_TRUE(testing_share::pointShareDirAt(root.string()));
    writeFile(root / "errors" / "English" / "x.txt",
              kHeader + entry("1", "english one") + entry("2", "english two"));
    writeFile(root / "errors" / "German" / "x.txt", kHeader + entry("1", "deutsch eins"));
    // common.txt lies directly in errors, outside every language directory, and code 3 is found
    // through it for both languages below.
    writeFile(root / "errors" / "common.txt", kHeader + entry("3", "common three"));
  }

  std::string describe(int32_t code, uint32_t language) {
    // The returned block goes back to defaultAllocator with size 0 once it has been copied, and
    // this happens even when it is null.
    char* text = zuxlator::defaultGetStaticDesc(&zuxlator::defaultXlator, code, language,
                                                &zuxlator::defaultAllocator, nullptr, &status);
    const std::string result = text ? text : "<null>";
    zuxlator::defaultAllocator(text, 0, nullptr, nullptr);
    return result;
  }
};

// Language 2 is German in the name table: code 1 comes from German, while code 2, which German
// lacks, comes from English. 0x302 also reaches German, and 9, beyond the table, still gets the
// English text.
TEST_F(DefaultTranslator, LooksInTheLanguageThenFallsBackToEnglish) {
  struct Case {
    int32_t code;
    uint32_t language;
    const char* expected;
  } cases[] = {
      {1, 2, "deutsch eins"},     {2, 2, "english two"},  {1, 1, "english one"},
      {3, 1, "common three"},     {3, 2, "common three"}, {1, 0, "english one"},
      {1, 0x302, "deutsch eins"}, {2, 9, "english two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(describe(c.code, c.language), c.expected);
    EXPECT_EQ(status.code, 0) << json(status);
  }
}

// The result is null, and the JSON carries code 4 together with the lang and ade values derived
// from the input 0x302.
TEST_F(DefaultTranslator, UnknownCodeIsReportedWithTheDevelopmentEnvironment) {
  EXPECT_EQ(describe(4, 0x302), "<null>");
  EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
  EXPECT_NE(
      json(status).find(
          R"("zuxlator_debug":{"zuxlator_defaultTranslator":"couldn't find description for code","code":4,"lang":0,"ade":3})"),
      std::string::npos)
      << json(status);
}

TEST_F(DefaultTranslator, BrokenEnglishDirectoryIsReported) {
  // The dangling a.txt only matters once the English directory is listed. Code 1 is found in
  // German first, while code 4 misses German, so the fallback reaches the link.
  fs::create_symlink(root / "nowhere", root / "errors" / "English" / "a.txt");
  EXPECT_EQ(describe(1, 2), "deutsch eins");
  status.code = 0;
  // A code that is not in the English directory makes its listing reach the link.
  EXPECT_EQ(describe(4, 2), "<null>");
  EXPECT_EQ(status.code, zuapalerr_resourceNotFound);
  EXPECT_NE(json(status).find(R"("zuxlator":"get file info failed")"), std::string::npos)
      << json(status);
}

}  // namespace
