// Document files: what an export writes, that a failed export leaves the previous file as it was,
// that it writes where fopen("wb") would write and only what the caller may write, and what an
// import of a path that is not a readable regular file reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "RunAsUser.h"
#include "UserFiles.h"
#include "impexp/importexport/ImporterExporter.h"

namespace {

using impexp_test::MemorySession;
using impexp_test::raisedBy;

// Reads the whole file in binary, keeping every byte. A path that cannot be opened yields an empty
// string.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs ls -A, which includes hidden names but not . and .., and keeps one string per output line
// with its newline. Only the count is used, to catch temporaries left in the directory.
std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  FILE* pipe = popen(("ls -A " + directory).c_str(), "r");
  char line[512];
  while (pipe && fgets(line, sizeof line, pipe)) names.emplace_back(line);
  if (pipe) pclose(pipe);
  return names;
}

// Each test gets a fresh temporary directory and a two-device session. The session holds 2.0 for
// attribute 1250001 on DevA/0, so every export contains at least one attribute element. The
// destructor removes the directory recursively.
class Files : public ::testing::Test {
 protected:
  Files() : session({"DevA", "DevB"}, 2) {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
    // literal. It creates the directory with mode 0700.
    char pattern[] = "/tmp/impexp_test.XXXXXX";
    directory = mkdtemp(pattern);
    session.set(1250001u, "DevA/0", 2.0);
  }
  ~Files() override { (void)system(("rm -rf " + directory).c_str()); }

  std::string exportedText() {
    impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
    // A size query first, then an export into exactly that many bytes. The final NUL lets data()
    // convert to the document text.
    std::vector<char> buffer(static_cast<std::size_t>(exporter.exportBuffer(0, nullptr)));
    exporter.exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data());
    return buffer.data();
  }

  impexp_test::Raised exportTo(const std::string& path) {
    impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
    return raisedBy([&] { exporter.exportFile(path.c_str()); });
  }

  // An export to path in a child process with umask mask, as root or as user and group 65534: the
  // identity and the umask are the child's alone.
  impexp_test::Raised exportInChild(const std::string& path, bool asNobody, mode_t mask) {
    const uid_t user = asNobody ? kNobody : 0;
    // runAsUser runs the lambda in a child and returns the text it produced. The code and the
    // items are sent back as the code, a newline and the items, and are parsed here.
    const std::string text = runAsUser(user, user, mask, [&] {
      const impexp_test::Raised raised = exportTo(path);
      return std::to_string(raised.code) + "\n" + raised.items;
    });
    impexp_test::Raised raised;
    const std::size_t newline = text.find('\n');
    // If the child's text holds no newline, a default-constructed Raised is returned.
    if (newline == std::string::npos) return raised;
    // The code was printed from a signed 32-bit value, so stol reads negative codes back
    // correctly.
    raised.code = static_cast<std::int32_t>(std::stol(text.substr(0, newline)));
    raised.items = text.substr(newline + 1);
    return raised;
  }

  impexp_test::Raised importFrom(const std::string& path) {
    impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
    return raisedBy([&] { importer.importFile(path.c_str()); });
  }

  std::string directory;
  MemorySession session;
};

// The time stamp aside, two texts of one session are equal.
std::string withoutTime(std::string text) {
  // Erases the 19 time characters after the 14-character key prefix and keeps both quotes. Texts
  // exported at different moments then compare equal. Text without a stamp comes back unchanged.
  const std::size_t at = text.find("\"timeStamp\": \"");
  if (at != std::string::npos) text.erase(at + 14, 19);
  return text;
}

// The file must hold the buffer text without its terminating NUL, so its last byte is '}'. Setting
// 5.0 and then importing must bring back the 2.0 stored in the file.
TEST_F(Files, ExportWritesTheBufferTextWithoutNulAndImportReadsItBack) {
  const std::string path = directory + "/config.json";
  ASSERT_EQ(0, exportTo(path).code);
  const std::string written = contentOf(path);
  EXPECT_EQ(withoutTime(exportedText()), withoutTime(written));
  EXPECT_EQ('}', written.back());

  session.set(1250001u, "DevA/0", 5.0);
  ASSERT_EQ(0, importFrom(path).code);
  EXPECT_EQ(2.0, (session.values.at({1250001u, "DevA/0"}).real));
}

TEST_F(Files, AFailedExportLeavesThePreviousFileByteIdenticalWithItsPermissions) {
  const std::string path = directory + "/config.json";
  ASSERT_EQ(0, exportTo(path).code);
  // Changing the mode first lets the later successful export show that the new text keeps the old
  // permission bits.
  ASSERT_EQ(0, chmod(path.c_str(), 0640));
  const std::string before = contentOf(path);
  // A NaN makes the second export fail. The file must keep its earlier bytes, and the directory
  // must still hold a single entry.
  session.set(1250001u, "DevB/1", std::nan(""));
  const auto raised = exportTo(path);
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0010u), raised.code);
  EXPECT_EQ(before, contentOf(path));
  EXPECT_EQ(1u, entriesOf(directory).size());  // no temporary left

  session.set(1250001u, "DevB/1", 3.0);
  ASSERT_EQ(0, exportTo(path).code);  // replaces it, keeping its permission bits
  struct stat status = {};
  ASSERT_EQ(0, stat(path.c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
  EXPECT_NE(before, contentOf(path));
  EXPECT_EQ(1u, entriesOf(directory).size());
}

TEST_F(Files, ExportFailuresNameThePathAndTouchNothing) {
  const std::string readOnly = directory + "/ro";
  ASSERT_EQ(0, mkdir(readOnly.c_str(), 0500));
  // These are a missing parent directory, the directory itself, and the directory with a trailing
  // slash, none of which can be opened as a file. Each must raise the code with the path as the
  // only item.
  const std::string paths[] = {directory + "/missing/config.json", directory, directory + "/"};
  std::vector<std::string> all(std::begin(paths), std::end(paths));
  if (geteuid() != 0) all.push_back(readOnly + "/config.json");  // root writes anywhere
  for (const std::string& path : all) {
    const auto raised = exportTo(path);
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0004u), raised.code) << path;
    EXPECT_EQ("[" + impexp_test::usage("kUsageTypeFilePath", path) + "]", raised.items);
  }
  // The export failures left no partial or temporary file, so "ro" is the directory's only entry.
  EXPECT_EQ(1u, entriesOf(directory).size());  // only "ro"
}

std::string linkTarget(const std::string& path) {
  char target[4096] = {};
  // readlink does not add a NUL, so exactly n bytes are used. One byte of the buffer is kept back,
  // and a path that is not a link gives a marker text instead.
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  return n < 0 ? "(not a link)" : std::string(target, static_cast<std::size_t>(n));
}

// The file's text with the time stamp blanked out.
std::string documentIn(const std::string& path) { return withoutTime(contentOf(path)); }

// Every name below directory, relative to it.
std::set<std::string> namesBelow(const std::string& directory) {
  std::set<std::string> names;
  // The iterator does not follow symbolic links by default, so a link appears under its own name
  // and its target is not walked. Subdirectory entries appear as relative paths such as
  // "a/first.json".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    names.insert(entry.path().lexically_relative(directory).string());
  return names;
}

// One export per case, in a directory of its own owned by the exporting user: root, or user and
// group 65534 (uid, gid and umask are set in a child process).
struct FileCase {
  // A label shown through SCOPED_TRACE when a check fails.
  const char* what;
  bool asNobody;
  // The umask the child sets before exporting. It decides the mode of any file the export creates,
  // for example 0666 less 027 gives 0640.
  mode_t mask;
  // Prepares the directory; answers the path to export to.
  std::function<std::string(const std::string& directory)> prepare;
  bool refused;         // 0xBFFA0004 naming the path, else success
  const char* creates;  // the one name the export adds to the directory, or ""
  // Checks what the export left; document is the text it writes.
  std::function<void(const std::string& directory, const std::string& document)> check;
};

// Content placed in files beforehand, so a check can tell whether the export overwrote them.
constexpr const char* kOld = "old content";

// Each case runs in its own directory, and its prepare step builds the files and returns the path.
// After the export, the case checks the outcome and the set of names below the directory.
const FileCase kFileCases[] = {
    {"a symbolic link: its file is written, the link stays", false, 022,
     [](const std::string& d) {
       // The link target is relative. The export must follow it to file.json, and link.json must
       // stay a link naming the same target.
       writeText(d + "/file.json", kOld, 0644);
       EXPECT_EQ(0, symlink("file.json", (d + "/link.json").c_str()));
       return d + "/link.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ("file.json", linkTarget(d + "/link.json"));
       EXPECT_EQ(document, documentIn(d + "/file.json"));
     }},
    {"a chain of links into another directory", false, 022,
     [](const std::string& d) {
       // The two relative links form a chain, a/first.json to ../b/second.json and then to
       // file.json inside b. Both hops are resolved, and neither link is replaced by a regular
       // file.
       EXPECT_EQ(0, mkdir((d + "/a").c_str(), 0755));
       EXPECT_EQ(0, mkdir((d + "/b").c_str(), 0755));
       writeText(d + "/b/file.json", kOld, 0644);
       EXPECT_EQ(0, symlink("../b/second.json", (d + "/a/first.json").c_str()));
       EXPECT_EQ(0, symlink("file.json", (d + "/b/second.json").c_str()));
       return d + "/a/first.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ("../b/second.json", linkTarget(d + "/a/first.json"));
       EXPECT_EQ("file.json", linkTarget(d + "/b/second.json"));
       EXPECT_EQ(document, documentIn(d + "/b/file.json"));
     }},
    {"a dangling symbolic link: its target is created", false, 022,
     [](const std::string& d) {
       // The link points at a name that does not exist yet. The export creates made.json through
       // it with 0666 less the umask 022, which gives 0644.
       EXPECT_EQ(0, symlink("made.json", (d + "/link.json").c_str()));
       return d + "/link.json";
     },
     false, "made.json",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ("made.json", linkTarget(d + "/link.json"));
       EXPECT_EQ(document, documentIn(d + "/made.json"));
       EXPECT_EQ(0644u, statusOf(d + "/made.json").st_mode & 07777);
     }},
    {"a new file takes 0666 less the umask", true, 027,
     [](const std::string& d) { return d + "/new.json"; }, false, "new.json",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/new.json"));
       EXPECT_EQ(0640u, statusOf(d + "/new.json").st_mode & 07777);
       EXPECT_EQ(kNobody, statusOf(d + "/new.json").st_uid);
     }},
    {"a name of 250 characters", false, 022,
     [](const std::string& d) {
       // 245 characters plus ".json" make a 250-character name. The export into an existing file
       // of that name must succeed and leave no other entry.
       const std::string path = d + "/" + std::string(245, 'n') + ".json";
       writeText(path, kOld, 0644);
       return path;
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/" + std::string(245, 'n') + ".json"));
     }},
    {"a read-only file, exported by root: written, still read-only", false, 022,
     [](const std::string& d) {
       // Root writes through the 0444 mode as fopen would, and the file keeps mode 0444
       // afterwards.
       writeText(d + "/file.json", kOld, 0444);
       return d + "/file.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(0444u, statusOf(d + "/file.json").st_mode & 07777);
     }},
    {"a read-only file of the caller's own: refused, left as it was", true, 022,
     [](const std::string& d) {
       // The caller owns the file but it is read-only, so the export is refused as fopen("wb")
       // would be, and the old content stays.
       writeText(d + "/file.json", kOld, 0444, kNobody);
       return d + "/file.json";
     },
     true, "",
     [](const std::string& d, const std::string&) {
       EXPECT_EQ(kOld, contentOf(d + "/file.json"));
       EXPECT_EQ(0444u, statusOf(d + "/file.json").st_mode & 07777);
     }},
    {"another user's file, exported by root: owner, group and mode stay", false, 022,
     [](const std::string& d) {
       // Root writes a file that belongs to user and group 65534. Its owner, group and mode must
       // all be as before.
       writeText(d + "/file.json", kOld, 0640, kNobody);
       return d + "/file.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       const struct stat status = statusOf(d + "/file.json");
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(kNobody, status.st_uid);
       EXPECT_EQ(kNobody, status.st_gid);
       EXPECT_EQ(0640u, status.st_mode & 07777);
     }},
    {"root's file that the caller may write: root keeps it", true, 022,
     [](const std::string& d) {
       // A file created by the user 65534 would belong to that user. Keeping uid and gid 0
       // therefore shows that the existing file itself was written.
       writeText(d + "/file.json", kOld, 0666);
       return d + "/file.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       const struct stat status = statusOf(d + "/file.json");
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(0u, status.st_uid);
       EXPECT_EQ(0u, status.st_gid);
       EXPECT_EQ(0666u, status.st_mode & 07777);
     }},
    {"a writable file in a directory the caller may not write", true, 022,
     [](const std::string& d) {
       // The file is created first, and only then is the directory given to 65534 and made 0555.
       // No new entry can be made there, so the export must write the writable file in place.
       EXPECT_EQ(0, mkdir((d + "/ro").c_str(), 0755));
       writeText(d + "/ro/file.json", kOld, 0644, kNobody);
       EXPECT_EQ(0, chown((d + "/ro").c_str(), kNobody, kNobody));
       EXPECT_EQ(0, chmod((d + "/ro").c_str(), 0555));
       return d + "/ro/file.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/ro/file.json"));
     }},
    {"a longer file with a second hard link: both names see the new text alone", false, 022,
     [](const std::string& d) {
       // The old text is longer than the document and the file has a second name. Both names
       // showing exactly the document, with one inode and a link count of 2, shows the file was
       // truncated and written in place.
       writeText(d + "/file.json", std::string(100000, 'x'), 0644);
       EXPECT_EQ(0, link((d + "/file.json").c_str(), (d + "/other.json").c_str()));
       return d + "/file.json";
     },
     false, "",
     [](const std::string& d, const std::string& document) {
       EXPECT_EQ(document, documentIn(d + "/file.json"));
       EXPECT_EQ(document, documentIn(d + "/other.json"));
       EXPECT_EQ(2u, statusOf(d + "/file.json").st_nlink);
       EXPECT_EQ(statusOf(d + "/file.json").st_ino, statusOf(d + "/other.json").st_ino);
     }},
    {"a pipe without a reader: refused at once", false, 022,
     [](const std::string& d) {
       // With no process reading the fifo, the export must come back with a refusal rather than
       // wait, and the fifo must stay a fifo.
       EXPECT_EQ(0, mkfifo((d + "/fifo").c_str(), 0644));
       return d + "/fifo";
     },
     true, "",
     [](const std::string& d, const std::string&) {
       EXPECT_TRUE(S_ISFIFO(statusOf(d + "/fifo").st_mode));
     }},
    {"a device is written, not replaced", false, 022,
     [](const std::string&) { return std::string("/dev/null"); }, false, "",
     [](const std::string&, const std::string&) {
       EXPECT_TRUE(S_ISCHR(statusOf("/dev/null").st_mode));
     }},
    {"a device that takes no bytes: refused", false, 022,
     [](const std::string&) { return std::string("/dev/full"); }, true, "",
     [](const std::string&, const std::string&) {
       EXPECT_TRUE(S_ISCHR(statusOf("/dev/full").st_mode));
     }},
};

TEST_F(Files, ExportWritesWhereFopenWouldWriteAndWhatTheCallerMayWrite) {
  // Root is needed to run the children as root and as user 65534.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as root and as another user";
  // mkdtemp made the directory 0700. Opening it to 0755 lets a child running as 65534 reach its
  // case directory.
  ASSERT_EQ(0, chmod(directory.c_str(), 0755));
  const std::string document = withoutTime(exportedText());
  int number = 0;
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.what);
    const std::string caseDirectory = directory + "/" + std::to_string(number++);
    ASSERT_NO_FATAL_FAILURE(makeOwnedDirectory(caseDirectory, c.asNobody ? kNobody : 0));
    const std::string path = c.prepare(caseDirectory);
    // The names present before the export, plus the one the case expects it to create, must be
    // exactly the names present afterwards.
    std::set<std::string> expected = namesBelow(caseDirectory);
    if (*c.creates != '\0') expected.insert(c.creates);

    const impexp_test::Raised raised = exportInChild(path, c.asNobody, c.mask);
    if (c.refused) {
      EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0004u), raised.code);
      EXPECT_EQ("[" + impexp_test::usage("kUsageTypeFilePath", path) + "]", raised.items);
    } else {
      EXPECT_EQ(0, raised.code) << raised.items;
    }
    c.check(caseDirectory, document);
    EXPECT_EQ(expected, namesBelow(caseDirectory));  // no temporary left behind
  }
}

// The reader of a pipe gets the document.
TEST_F(Files, AnExportIntoAPipeReachesItsReader) {
  const std::string fifo = directory + "/fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // Opening the read end without blocking gives the fifo a reader, so the export's open for
  // writing does not wait for one.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  const std::string document = exportedText();
  ASSERT_LT(document.size(), 65536u);  // fits the pipe: the export returns before it is read
  EXPECT_EQ(0, exportTo(fifo).code);
  // One spare byte is requested, so read returning exactly the document size shows that nothing
  // follows it.
  std::string got(document.size() + 1, '\0');
  EXPECT_EQ(static_cast<ssize_t>(document.size()), read(reader, &got[0], got.size()));
  got.resize(document.size());
  EXPECT_EQ(withoutTime(document), withoutTime(got));
  close(reader);
  EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
}

TEST_F(Files, ImportOfWhatIsNotARegularFileReportsAReadFailure) {
  const std::string fifo = directory + "/fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const struct {
    std::string path;
    bool opens;
  } cases[] = {{directory + "/missing.json", false}, {directory, true}, {fifo, true}};
  for (const auto& c : cases) {
    session.set(1250001u, "DevA/0", 5.0);
    const auto raised = importFrom(c.path);
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0003u), raised.code) << c.path;
    const std::string path = impexp_test::usage("kUsageTypeFilePath", c.path);
    EXPECT_EQ(c.opens ? "[" + impexp_test::comment("Failed to read file") + "," + path + "]"
                      : "[" + path + "]",
              raised.items);
    EXPECT_TRUE(session.writes.empty());
  }
}

TEST_F(Files, AByteOrderMarkBeforeTheDocumentIsNotJson) {
  const std::string path = directory + "/bom.json";
  // The three bytes of a UTF-8 byte order mark come before otherwise valid exported text. The
  // import is still refused with the code given to text that does not parse, so the mark is not
  // skipped.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << exportedText();
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B6u), importFrom(path).code);
}

}  // namespace
