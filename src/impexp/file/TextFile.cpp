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

enum class Replacement { done, impossible, failed };

// Writes data to a new file beside the regular file open as target (status) and renames it over
// that file, so that no failure leaves the old content damaged. impossible (nothing changed) where
// a rename would not keep the file as it is: other names link to it, its directory is not
// writable, or its owner and mode cannot be given to the new file.
Replacement replaceBeside(const struct stat& target, const std::string& path, const char* data,
                          std::size_t length) {
  if (!S_ISREG(target.st_mode) || target.st_nlink != 1) return Replacement::impossible;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return Replacement::impossible;
  const std::string real = resolved;
  std::free(resolved);
  struct stat named = {};
  if (::stat(real.c_str(), &named) != 0 || named.st_dev != target.st_dev ||
      named.st_ino != target.st_ino)
    return Replacement::impossible;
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
  // The file fopen("wb") would write, with its refusals, but not yet truncated: symbolic links are
  // followed (a dangling one gets its target created) and a new file gets 0666 less the umask. A
  // pipe without a reader fails at once instead of waiting for one.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) raiseWithPath(kErrWritingFile, kOpenForWriting, path, nullptr);
  struct stat status = {};
  const char* bytes = static_cast<const char*>(data);
  Replacement replacement = Replacement::failed;
  if (::fstat(descriptor, &status) == 0) replacement = replaceBeside(status, path, bytes, length);
  bool written =
      replacement == Replacement::done ||
      (replacement == Replacement::impossible && writeInPlace(descriptor, status, bytes, length));
  written = ::close(descriptor) == 0 && written;
  if (!written) raiseWithPath(kErrWritingFile, kWriteFailed, path, nullptr);
}

}  // namespace impexp
