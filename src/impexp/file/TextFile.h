// Whole-text reads and writes of document files.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstddef>
#include <string>

namespace impexp {

class TextFileReaderInterface {
 public:
  virtual std::string read() = 0;
  virtual ~TextFileReaderInterface() = default;
};

// Opens the file at construction (0xBFFA0003 with the path when it cannot). Only a regular file is
// read: a directory, a pipe or a device fails the read with 0xBFFA0003 "Failed to read file", and
// opening never waits for a pipe's writer.
class TextFileReader : public TextFileReaderInterface, private boost::noncopyable {
 public:
  explicit TextFileReader(const char* path);
  ~TextFileReader() override;
  // The bytes as they are, without translation.
  std::string read() override;

 private:
  std::string path;
  int file;
};

class TextFileWriterInterface {
 public:
  virtual void write(const void* data, std::size_t length) = 0;
  virtual ~TextFileWriterInterface() = default;
};

// Writes the file that fopen(path, "wb") would write, and only where fopen would succeed (else
// 0xBFFA0004 with the path, nothing changed). A regular file that no other name links to, in a
// directory the caller may write, is replaced as a whole by a new file beside it that takes its
// owner, group and mode: any failure leaves the old content. Otherwise (hard links, a read-only
// directory, an owner the caller cannot give, a pipe or a device) the bytes are written in place.
// A regular file is written only while the path names it: when another writer renamed a file over
// the path or removed it after the open, the path is opened again, a few times at most, and then
// 0xBFFA0004. Success means the document is at the path. A failed write removes the file that the
// call itself created.
class TextFileWriter : public TextFileWriterInterface, private boost::noncopyable {
 public:
  explicit TextFileWriter(const char* path) : path(path) {}
  void write(const void* data, std::size_t length) override;

 private:
  std::string path;
};

}  // namespace impexp
