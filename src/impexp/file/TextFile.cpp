#include "impexp/file/TextFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "impexp/importexport/errors.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kOpenForReading = {"impexp/file/TextFileReader", 20, VEXA_COMPONENT,
                                               "ivierrors::ERR_READING_FILE"};
const zuerr::SourceLocation kReadFailed = {"impexp/file/TextFileReader", 46, VEXA_COMPONENT,
                                           "ivierrors::ERR_READING_FILE"};
const zuerr::SourceLocation kOpenForWriting = {"impexp/file/TextFileWriter", 25, VEXA_COMPONENT,
                                               "ivierrors::ERR_WRITING_FILE"};
const zuerr::SourceLocation kWriteFailed = {"impexp/file/TextFileWriter", 44, VEXA_COMPONENT,
                                            "ivierrors::ERR_WRITING_FILE"};

[[noreturn]] void raiseWithPath(std::int32_t code, const zuerr::SourceLocation& location,
                                const std::string& path, const char* comment) {
  raise(code, location, [&](zuerr::OrderedDataWriter& writer) {
    if (comment != nullptr) writer.addComment(comment);
    writer.addUsage(kUsageFilePath, path.c_str());
  });
}

// Writes all of data to descriptor; false on any failure.
bool writeAll(int descriptor, const char* data, std::size_t length) {
  while (length != 0) {
    const ssize_t written = ::write(descriptor, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// How often an export opens the path again when the path no longer names the file it opened
// (another writer renamed a file over it or removed it) before it gives up.
constexpr int kOpenAttempts = 8;

// A descriptor open for writing, and whether that open made the file.
struct OpenedFile {
  int descriptor;
  bool created;
};

// Opens the file fopen("wb") would write, with its refusals, but without truncating it: symbolic
// links are followed (a dangling one gets its target created) and a new file gets 0666 less the
// umask. A pipe without a reader fails at once instead of waiting for one. descriptor is -1 when
// the file cannot be opened.
OpenedFile openForWriting(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
  const int existing = ::open(path.c_str(), kFlags);
  if (existing >= 0 || errno != ENOENT) return {existing, false};
  const int made = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (made >= 0 || errno != EEXIST) return {made, made >= 0};
  // A dangling link, whose target is created, or a file that has just appeared: not known to be
  // this export's own.
  return {::open(path.c_str(), kFlags | O_CREAT, 0666), false};
}

enum class Naming { same, changed, unknown };

// Whether path still names the file whose status is opened; real gets path with every link
// resolved. changed when the path or one of its directories went away or names another file.
Naming namingOf(const std::string& path, const struct stat& opened, std::string& real) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  struct stat named = {};
  if (resolved != nullptr) {
    real = resolved;
    std::free(resolved);
    if (::stat(real.c_str(), &named) == 0)
      return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino ? Naming::same
                                                                            : Naming::changed;
  }
  return errno == ENOENT || errno == ENOTDIR ? Naming::changed : Naming::unknown;
}

enum class Replacement { done, impossible, failed };

// Writes data to a new file beside the regular file open as target (status), whose path with
// every link resolved is real, and renames it over that file, so that no failure leaves the old
// content damaged. impossible (nothing changed) where a rename would not keep the file as it is:
// its directory is not writable, or its owner and mode cannot be given to the new file.
Replacement replaceBeside(const struct stat& target, const std::string& real, const char* data,
                          std::size_t length) {
  // A short name, whatever the length of the file's own.
  std::string temporary = real.substr(0, real.rfind('/') + 1) + ".vexa.XXXXXX";
  const int descriptor = ::mkostemp(&temporary[0], O_CLOEXEC);
  if (descriptor < 0) return Replacement::impossible;
  struct stat created = {};
  const bool kept = ::fstat(descriptor, &created) == 0 &&
                    ((created.st_uid == target.st_uid && created.st_gid == target.st_gid) ||
                     ::fchown(descriptor, target.st_uid, target.st_gid) == 0) &&
                    ::fchmod(descriptor, target.st_mode & 07777) == 0;
  Replacement result = Replacement::impossible;
  if (kept) {
    result = writeAll(descriptor, data, length) && ::fsync(descriptor) == 0 ? Replacement::done
                                                                            : Replacement::failed;
  }
  if (::close(descriptor) != 0 && result == Replacement::done) result = Replacement::failed;
  if (result == Replacement::done && ::rename(temporary.c_str(), real.c_str()) != 0)
    result = Replacement::impossible;
  if (result != Replacement::done) ::unlink(temporary.c_str());
  return result;
}

// Writes data into the file open as descriptor: a regular file from its start and then cut to
// the length, anything else (a pipe, a device) as a stream.
bool writeInPlace(int descriptor, const struct stat& status, const char* data, std::size_t length) {
  if (::fcntl(descriptor, F_SETFL, 0) != 0) return false;  // blocking writes from here
  if (!writeAll(descriptor, data, length)) return false;
  return !S_ISREG(status.st_mode) || ::ftruncate(descriptor, static_cast<off_t>(length)) == 0;
}

enum class Outcome { written, pathChanged, unverified, failed };

// Writes data to the file open as descriptor (status gets its status), found at path. A regular
// file is written only while path names it: replaced where a rename keeps it as it is, else
// written in place, as it is where other names link to it.
Outcome writeOpened(const std::string& path, int descriptor, struct stat& status, const char* data,
                    std::size_t length) {
  if (::fstat(descriptor, &status) != 0) return Outcome::failed;
  if (S_ISREG(status.st_mode)) {
    std::string real;
    const Naming naming = namingOf(path, status, real);
    if (naming == Naming::changed) return Outcome::pathChanged;
    if (naming == Naming::unknown) return Outcome::unverified;
    const Replacement replacement =
        status.st_nlink == 1 ? replaceBeside(status, real, data, length) : Replacement::impossible;
    if (replacement == Replacement::done) return Outcome::written;
    if (replacement == Replacement::failed) return Outcome::failed;
  }
  return writeInPlace(descriptor, status, data, length) ? Outcome::written : Outcome::failed;
}

// Removes the file that this export created at path (status), as long as path still names it.
void removeCreated(const std::string& path, const struct stat& status) {
  struct stat named = {};
  if (::lstat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev &&
      named.st_ino == status.st_ino)
    ::unlink(path.c_str());
}

}  // namespace

TextFileReader::TextFileReader(const char* path)
    : path(path), file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
  if (file < 0) raiseWithPath(kErrReadingFile, kOpenForReading, this->path, nullptr);
}

TextFileReader::~TextFileReader() { ::close(file); }

std::string TextFileReader::read() {
  struct stat status = {};
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
    raiseWithPath(kErrReadingFile, kReadFailed, path, "Failed to read file");
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(file, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) raiseWithPath(kErrReadingFile, kReadFailed, path, "Failed to read file");
    got += static_cast<std::size_t>(n);
  }
  return text;
}

void TextFileWriter::write(const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const OpenedFile opened = openForWriting(path);
    if (opened.descriptor < 0) raiseWithPath(kErrWritingFile, kOpenForWriting, path, nullptr);
    struct stat status = {};
    Outcome outcome = writeOpened(path, opened.descriptor, status, bytes, length);
    if (::close(opened.descriptor) != 0 && outcome == Outcome::written) outcome = Outcome::failed;
    if (outcome == Outcome::written) return;
    // Another writer renamed a file over the path or removed it since the open: open it again.
    if (outcome == Outcome::pathChanged) continue;
    if (opened.created) removeCreated(path, status);
    raiseWithPath(kErrWritingFile, outcome == Outcome::failed ? kWriteFailed : kOpenForWriting,
                  path, nullptr);
  }
  raiseWithPath(kErrWritingFile, kOpenForWriting, path, nullptr);
}

}  // namespace impexp
