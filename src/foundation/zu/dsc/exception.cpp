/*
 * Gives each exception class its fixed message and code. The base reports a generic text and -1,
 * and each subclass overrides both, so a handler that catches Exception& gets the concrete class's
 * values through the virtual calls.
 */
#include "foundation/zu/dsc/exception.h"

namespace zu {
namespace dsc {
namespace exception {

Exception::~Exception() = default;
const char* Exception::what() const noexcept { return "unspecified exception"; }
int32_t Exception::code() const noexcept { return -1; }

const char* OutOfRange::what() const noexcept { return "Out of range"; }
// Every subclass code has its high bit set, so each one is negative as an int32_t.
int32_t OutOfRange::code() const noexcept { return static_cast<int32_t>(0x8ABC7007u); }

const char* InvalidArgument::what() const noexcept { return "Invalid argument(s)"; }
int32_t InvalidArgument::code() const noexcept { return static_cast<int32_t>(0x8ABC700Fu); }

const char* BufferOverflow::what() const noexcept { return "Buffer overflowed"; }
int32_t BufferOverflow::code() const noexcept { return static_cast<int32_t>(0x8ABC7017u); }

const char* InvalidSequence::what() const noexcept { return "Invalid UTF8 encoding sequence"; }
int32_t InvalidSequence::code() const noexcept { return static_cast<int32_t>(0x8ABC7030u); }

}  // namespace exception
}  // namespace dsc
}  // namespace zu
