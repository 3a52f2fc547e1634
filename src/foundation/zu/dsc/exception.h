// Exceptions of the zu::dsc utilities (text conversion, time, wide strings).
//
// Unlike the rest of the foundation, zu::dsc reports failures by throwing. Each exception
// carries the file and line of its throw site; `code` gives a 32-bit code of its own that
// never becomes a driver status code.
#pragma once

#include <cstdint>
#include <exception>

namespace zu {
namespace dsc {
namespace exception {

class Exception : public std::exception {
 public:
  Exception(int32_t line, const char* file) noexcept : line_(line), file_(file) {}
  ~Exception() override;
  const char* what() const noexcept override;  // "unspecified exception"
  virtual int32_t code() const noexcept;       // -1

  int32_t line() const noexcept { return line_; }
  const char* file() const noexcept { return file_; }

 private:
  int32_t line_;
  const char* file_;
};

// "Out of range", 0x8ABC7007
class OutOfRange : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t code() const noexcept override;
};

// "Invalid argument(s)", 0x8ABC700F
class InvalidArgument : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t code() const noexcept override;
};

// "Buffer overflowed", 0x8ABC7017
class BufferOverflow : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t code() const noexcept override;
};

// "Invalid UTF8 encoding sequence", 0x8ABC7030
class InvalidSequence : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t code() const noexcept override;
};

}  // namespace exception
}  // namespace dsc
}  // namespace zu
