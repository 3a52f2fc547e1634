// Document files: what an export writes, that a failed export leaves the previous file as it was,
// and what an import of a path that is not a readable regular file reports.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "impexp/importexport/ImporterExporter.h"

namespace {

using impexp_test::MemorySession;
using impexp_test::raisedBy;

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  FILE* pipe = popen(("ls -A " + directory).c_str(), "r");
  char line[512];
  while (pipe && fgets(line, sizeof line, pipe)) names.emplace_back(line);
  if (pipe) pclose(pipe);
  return names;
}

class Files : public ::testing::Test {
 protected:
  Files() : session({"DevA", "DevB"}, 2) {
    char pattern[] = "/tmp/impexp_test.XXXXXX";
    directory = mkdtemp(pattern);
    session.set(1250001u, "DevA/0", 2.0);
  }
  ~Files() override { (void)system(("rm -rf " + directory).c_str()); }

  std::string exportedText() {
    impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
    std::vector<char> buffer(static_cast<std::size_t>(exporter.exportBuffer(0, nullptr)));
    exporter.exportBuffer(static_cast<std::int32_t>(buffer.size()), buffer.data());
    return buffer.data();
  }

  impexp_test::Raised exportTo(const std::string& path) {
    impexp::ImporterExporter exporter(session.list, session.rows, session, session.description);
    return raisedBy([&] { exporter.exportFile(path.c_str()); });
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
  const std::size_t at = text.find("\"timeStamp\": \"");
  if (at != std::string::npos) text.erase(at + 14, 19);
  return text;
}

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
  ASSERT_EQ(0, chmod(path.c_str(), 0640));
  const std::string before = contentOf(path);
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
  const std::string paths[] = {directory + "/missing/config.json", directory, directory + "/"};
  std::vector<std::string> all(std::begin(paths), std::end(paths));
  if (geteuid() != 0) all.push_back(readOnly + "/config.json");  // root writes anywhere
  for (const std::string& path : all) {
    const auto raised = exportTo(path);
    EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0004u), raised.code) << path;
    EXPECT_EQ("[" + impexp_test::usage("kUsageTypeFilePath", path) + "]", raised.items);
  }
  EXPECT_EQ(1u, entriesOf(directory).size());  // only "ro"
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
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << exportedText();
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B6u), importFrom(path).code);
}

}  // namespace
