/*
 * Decodes and encodes text one sequence at a time. The public converters walk their input with
 * checkedLength, which sizes a sequence from its lead byte and rejects one that would run past
 * end, then decode, which validates the continuation bytes and assembles the value. In the other
 * direction, encodedLength sizes the output first, so WideToUtf8 can stop before writing a
 * sequence that does not fit. Errors throw at once, so characters already written stay in the
 * output.
 */
#include "foundation/zu/dsc/utf8.h"

#include <cstdint>

#include "foundation/zu/dsc/exception.h"

namespace zu {
namespace dsc {

namespace {

const char kFile[] = "zu/dsc/utf8";

// Throw-site lines of the decoder, one per form, and of the range checks.
constexpr int32_t kLineTwoBytes = 62;
constexpr int32_t kLineThreeBytes = 76;
constexpr int32_t kLineFourBytes = 95;
constexpr int32_t kLineSixBytes = 137;
constexpr int32_t kLineBadLead = 151;
constexpr int32_t kLinePastEnd = 172;
constexpr int32_t kLineWideOutput = 235;
constexpr int32_t kLineWideOverflow = 267;
constexpr int32_t kLineUtf8Output = 277;
constexpr int32_t kLineUtf8Overflow = 303;

[[noreturn]] void invalidSequence(int32_t line) { throw exception::InvalidSequence(line, kFile); }

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Number of bytes of the sequence that a lead byte starts. Leads 0x80 to 0xC1 count as two-byte
// forms and fail when decoded; leads above 0xFD fail here.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  // Leads 0xF8 to 0xFD all take the six-byte form, with no five-byte form.
  if (lead <= 0xFD) return 6;
  invalidSequence(kLineBadLead);
}

// Length of the sequence at p, checked against the bytes that remain before end.
std::size_t checkedLength(const unsigned char* p, const unsigned char* end) {
  const std::size_t length = sequenceLength(*p);
  // end - p is the number of bytes left, so a sequence cut off at end throws instead of reading
  // past it.
  if (length > static_cast<std::size_t>(end - p)) invalidSequence(kLinePastEnd);
  return length;
}

// Decodes one sequence of the given length (from checkedLength: all its bytes are readable).
uint32_t decode(const unsigned char* p, std::size_t length) {
  switch (length) {
    case 1: return p[0];
    case 2:
      // Rejecting leads below 0xC2 drops both stray continuation bytes and overlong forms; C3 A9
      // gives (3 << 6) | 0x29 = 0xE9.
      if (p[0] < 0xC2 || !isContinuation(p[1])) invalidSequence(kLineTwoBytes);
      return (uint32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3:
      // An E0 lead needs a second byte of at least 0xA0, and an F0 lead (below) one of at least
      // 0x90, otherwise the value fits a shorter form.
      if (!isContinuation(p[1]) || !isContinuation(p[2]) || (p[0] == 0xE0 && p[1] < 0xA0))
        invalidSequence(kLineThreeBytes);
      return (uint32_t(p[0] & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    case 4:
      if (!isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]) ||
          (p[0] == 0xF0 && p[1] < 0x90))
        invalidSequence(kLineFourBytes);
      return (uint32_t(p[0] & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) |
             (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    default: {
      for (std::size_t i = 1; i < 6; ++i)
        if (!isContinuation(p[i])) invalidSequence(kLineSixBytes);
      // A lead other than 0xFD also needs a second byte above 0x83.
      if (p[0] != 0xFD && p[1] <= 0x83) invalidSequence(kLineSixBytes);
      return (uint32_t(p[0] & 0x01) << 30) | (uint32_t(p[1] & 0x3F) << 24) |
             (uint32_t(p[2] & 0x3F) << 18) | (uint32_t(p[3] & 0x3F) << 12) |
             (uint32_t(p[4] & 0x3F) << 6) | (p[5] & 0x3F);
    }
  }
}

std::size_t encodedLength(uint32_t value) {
  if (value < 0x80) return 1;
  if (value < 0x800) return 2;
  if (value < 0x10000) return 3;
  if (value < 0x200000) return 4;
  if (value < 0x4000000) return 5;
  if (value < 0x80000000) return 6;
  // Values from 0x80000000 up take one byte because encode writes a single "?" for them.
  return 1;  // written as "?"
}

// Writes the encodedLength(value) bytes of value at out.
void encode(uint32_t value, unsigned char* out) {
  const std::size_t length = encodedLength(value);
  if (value >= 0x80000000) {
    out[0] = '?';
    return;
  }
  if (length == 1) {
    out[0] = static_cast<unsigned char>(value);
    return;
  }
  static const unsigned char kLeadMarks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  // Fills continuation bytes from the last one back, six bits each, leaving the top bits for the
  // lead; 0xE9 gives out[1] = 0xA9, then value 3, so out[0] = 0xC0 | 3 = 0xC3.
  for (std::size_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<unsigned char>(0x80 | (value & 0x3F));
    value >>= 6;
  }
  out[0] = static_cast<unsigned char>(kLeadMarks[length] | value);
}

}  // namespace

std::size_t Utf8ToWideLength(const char* begin, const char* end) {
  if (begin == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(begin);
  const auto* last = reinterpret_cast<const unsigned char*>(end);
  std::size_t count = 0;
  while (p < last) {
    const std::size_t length = checkedLength(p, last);
    // The result is discarded, but decoding validates the sequence, so this count throws exactly
    // where Utf8ToWide would.
    decode(p, length);
    p += length;
    ++count;
  }
  return count;
}

std::size_t Utf8ToWide(const char* begin, const char* end, wchar_t* outBegin, wchar_t* outEnd) {
  if (outBegin == nullptr || outEnd < outBegin)
    throw exception::InvalidArgument(kLineUtf8Output, kFile);
  if (begin == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(begin);
  const auto* last = reinterpret_cast<const unsigned char*>(end);
  wchar_t* out = outBegin;
  // Stops when either side runs out; input left over after that means the output was too small.
  while (p < last && out < outEnd) {
    const std::size_t length = checkedLength(p, last);
    *out++ = static_cast<wchar_t>(decode(p, length));
    p += length;
  }
  if (p < last) throw exception::BufferOverflow(kLineUtf8Overflow, kFile);
  return static_cast<std::size_t>(out - outBegin);
}

std::size_t WideToUtf8Length(const wchar_t* text) {
  if (text == nullptr) return 0;
  std::size_t bytes = 0;
  // Counts up to the terminating 0 only, without any end bound.
  for (; *text != 0; ++text) bytes += encodedLength(static_cast<uint32_t>(*text));
  return bytes;
}

std::size_t WideToUtf8(const wchar_t* begin, const wchar_t* end, char* outBegin, char* outEnd) {
  if (outBegin == nullptr || outEnd < outBegin)
    throw exception::InvalidArgument(kLineWideOutput, kFile);
  if (begin == nullptr) return 0;
  auto* out = reinterpret_cast<unsigned char*>(outBegin);
  const auto* outLast = reinterpret_cast<const unsigned char*>(outEnd);
  const wchar_t* p = begin;
  for (; p < end; ++p) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a 32-bit wide character, not a char
    const uint32_t value = static_cast<uint32_t>(*p);
    const std::size_t length = encodedLength(value);
    // Stops before a sequence that would not fit completely, so no partial sequence is left in the
    // output.
    if (length > static_cast<std::size_t>(outLast - out)) break;
    encode(value, out);
    out += length;
  }
  // Any unconsumed input means the output filled first; the bytes already written remain.
  if (p < end) throw exception::BufferOverflow(kLineWideOverflow, kFile);
  return static_cast<std::size_t>(out - reinterpret_cast<unsigned char*>(outBegin));
}

}  // namespace dsc
}  // namespace zu
