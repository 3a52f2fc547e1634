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

// Replaces the file at path as a whole: the bytes go to a new file beside it, which is then renamed
// over the target (keeping an existing target's permission bits). The target is never truncated
// or left half written: any failure (0xBFFA0004 with the path) leaves it as it was and removes the
// new file.
class TextFileWriter : public TextFileWriterInterface, private boost::noncopyable {
 public:
  explicit TextFileWriter(const char* path) : path(path) {}
  void write(const void* data, std::size_t length) override;

 private:
  std::string path;
};

}  // namespace impexp
