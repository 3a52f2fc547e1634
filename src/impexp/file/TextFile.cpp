#include "impexp/file/TextFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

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

std::atomic<unsigned> temporaryCount{0};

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
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
    temporary = directory;
    temporary.append(".").append(base).append(".").append(std::to_string(::getpid()));
    temporary.append(".").append(std::to_string(temporaryCount.fetch_add(1))).append(".tmp");
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0 || base.empty()) {
    if (descriptor >= 0) {
      ::close(descriptor);
      ::unlink(temporary.c_str());
    }
    raiseWithPath(kErrWritingFile, kOpenForWriting, path, nullptr);
  }
  struct stat target = {};
  bool written = writeAll(descriptor, static_cast<const char*>(data), length);
  if (written && ::stat(path.c_str(), &target) == 0) {
    written = S_ISREG(target.st_mode) && ::fchmod(descriptor, target.st_mode & 07777) == 0;
  }
  written = ::close(descriptor) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    raiseWithPath(kErrWritingFile, kWriteFailed, path, nullptr);
  }
}

}  // namespace impexp
