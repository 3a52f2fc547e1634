// Runs over a private, writable /etc (see CMakeLists.txt) and without the relocation library;
// the file tests write there too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "expectedTable.h"
#include "foundation/zusysq/zusysq.h"

namespace {

// zuSharedDir and zuShared32Dir read this file under the private /etc.
const char kShareDir[] = "/etc/ambrel/share/share.dir";

// An ASSERT failure here returns from this helper only, so the calling test carries on.
void writeFile(const char* path, const std::string& content) {
  std::FILE* file = std::fopen(path, "wb");
  ASSERT_NE(nullptr, file) << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// Runs one directory function with a fresh Status, expects no error, and copies the result into a
// std::string so EXPECT_EQ can compare texts.
std::string sharedDir(void (*function)(zuhtl::String&, zuerr::Status&)) {
  zuerr::Status status;
  zuhtl::String out;
  function(out, status);
  EXPECT_EQ(0, status.code);
  return out.c_str();
}

// Without the relocation library each current value equals its default, and the lookup records no
// JSON payload.
TEST(StandardDirectories, WithoutRelocationLibraryTheTableHoldsTheDefaults) {
  expectTable(defaultDirectories());
  zuerr::Status status;
  zuhtl::String out;
  zusysq::multiarchlibdir(out, status);
  EXPECT_EQ(0, status.code);
  EXPECT_EQ(nullptr, status.json);
  EXPECT_STREQ("/usr/lib/x86_64-linux-gnu", out.c_str());
}

TEST(ZuSharedDir, ContentTrimmedOrTheFallback) {
  std::remove(kShareDir);
  // With no file, the fixed fallback is returned.
  EXPECT_EQ("/usr/local/ambrel/share", sharedDir(&zusysq::zuSharedDir));  // no file

  ASSERT_EQ(0, system("mkdir -p /etc/ambrel/share"));
  const struct {
    std::string content;
    const char* expected;
  } cases[] = {
      {"  /opt/x/share/\n", "/opt/x/share"},
      {"/opt/y", "/opt/y"},
      {" \t/opt/with inner blank//\r\n\n", "/opt/with inner blank"},
      {std::string("/opt/z/\0/ignored", 16), "/opt/z"},
      {"", ""},
      {" / //\n", ""},
  };
  // The cases show that leading and trailing blanks, tabs, CR/LF and trailing slashes are trimmed,
  // and that an embedded NUL ends the content. An empty file, or one holding only blanks and
  // slashes, yields "" rather than the fallback.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    writeFile(kShareDir, c.content);
    EXPECT_EQ(c.expected, sharedDir(&zusysq::zuSharedDir));
    // The 32-bit variant reads the same file and gives the same result.
    EXPECT_EQ(c.expected, sharedDir(&zusysq::zuShared32Dir));
  }
  std::remove(kShareDir);

  // A share.dir that cannot be read as a file counts as none.
  ASSERT_EQ(0, mkdir(kShareDir, 0700));
  EXPECT_EQ("/usr/local/ambrel/share", sharedDir(&zusysq::zuSharedDir));
  ASSERT_EQ(0, rmdir(kShareDir));
}

TEST(DirectoryFunctions, FixedValuesAndTemporaryDirectory) {
  EXPECT_EQ("/var/local/ambrel", sharedDir(&zusysq::commonAppDataDir));
  // TMPDIR is saved so it can be restored at the end, keeping later tests unaffected.
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved != nullptr ? saved : "";
  ASSERT_EQ(0, setenv("TMPDIR", "/scratch/tmp", 1));
  EXPECT_EQ("/scratch/tmp", sharedDir(&zusysq::tempDir));
  // An empty TMPDIR is returned as it is; only an unset one falls back to /tmp.
  ASSERT_EQ(0, setenv("TMPDIR", "", 1));
  EXPECT_EQ("", sharedDir(&zusysq::tempDir));
  ASSERT_EQ(0, unsetenv("TMPDIR"));
  EXPECT_EQ("/tmp", sharedDir(&zusysq::tempDir));
  if (saved != nullptr) setenv("TMPDIR", savedValue.c_str(), 1);
}

// Every listed function must leave both a negative status and its output untouched.
TEST(DirectoryFunctions, DoNothingWhenTheStatusHoldsAnError) {
  for (auto function : {&zusysq::commonAppDataDir, &zusysq::tempDir, &zusysq::zuSharedDir,
                        &zusysq::zuShared32Dir, &zusysq::multiarchlibdir}) {
    zuerr::Status status;
    status.setCode(-3);
    zuerr::Status none;
    // A separate Status lets "before" be built even though the status passed to the function
    // already holds an error.
    zuhtl::String out("before", none);
    function(out, status);
    EXPECT_EQ(-3, status.code);
    EXPECT_STREQ("before", out.c_str());
  }
}

TEST(ReadFile, AMissingFileNamesErrnoAndThePath) {
  zuerr::Status status;
  std::vector<char> out{'x'};
  zusysq::readFile("/etc/no-such-file", out, status);
  // An open failure gives code -52006 with errno and the path in the payload, and the output
  // vector keeps its old content.
  EXPECT_EQ(-52006, status.code);
  ASSERT_NE(nullptr, status.json);
  EXPECT_STREQ(
      "{\"error_constant\":\"zuapalerr_resourceNotFound\",\"file\":\"zusysq/zusysq\",\"line\":224,"
      "\"component\":\"vexa\",\"internal_error\":{\"api\":\"errno\",\"code\":2,"
      "\"string\":\"No such file or directory\"},"
      "\"zusysq_debug\":{\"desc\":\"error opening file\",\"filename\":\"/etc/no-such-file\"}}",
      status.json);
  EXPECT_EQ(std::vector<char>{'x'}, out);
}

// The read is binary, so the embedded NUL is kept and one terminating NUL is appended.
TEST(ReadFile, ReadsEveryByteAndAddsANul) {
  writeFile("/etc/content", std::string("ab\0cd", 5));
  zuerr::Status status;
  status.setCode(9);  // a warning does not stop the read
  std::vector<char> out;
  zusysq::readFile("/etc/content", out, status);
  EXPECT_EQ(9, status.code);
  EXPECT_EQ((std::vector<char>{'a', 'b', '\0', 'c', 'd', '\0'}), out);

  // Reusing out shows that earlier content is replaced. An empty file leaves only the NUL.
  writeFile("/etc/empty", "");
  zusysq::readFile("/etc/empty", out, status);
  EXPECT_EQ(std::vector<char>{'\0'}, out);

  // A negative code skips the read entirely.
  zuerr::Status failed;
  failed.setCode(-4);
  std::vector<char> untouched{'u'};
  zusysq::readFile("/etc/content", untouched, failed);
  EXPECT_EQ(-4, failed.code);
  EXPECT_EQ(std::vector<char>{'u'}, untouched);
}

// A directory path yields code -52008. Only fragments are checked because the errno value and
// fileSize are not pinned, and out has already been reset to a lone NUL.
TEST(ReadFile, AFileThatCannotBeReadInFullIsAnOsFault) {
  ASSERT_EQ(0, mkdir("/etc/a-directory", 0700));
  zuerr::Status status;
  std::vector<char> out;
  zusysq::readFile("/etc/a-directory", out, status);
  EXPECT_EQ(-52008, status.code);
  ASSERT_NE(nullptr, status.json);
  const std::string json = status.json;
  EXPECT_NE(std::string::npos, json.find("\"line\":249,"));
  EXPECT_NE(std::string::npos, json.find("\"internal_error\":{\"api\":\"errno\",\"code\":"));
  EXPECT_NE(
      std::string::npos,
      json.find("\"zusysq_debug\":{\"desc\":\"didn't read full content of file\",\"fileSize\":"));
  EXPECT_NE(std::string::npos, json.find("\"filename\":\"/etc/a-directory\"}}"));
  EXPECT_EQ(std::vector<char>{'\0'}, out);
}

}  // namespace
