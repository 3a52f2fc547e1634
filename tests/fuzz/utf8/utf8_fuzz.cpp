// Fuzzes the UTF-8 decoder: counting and converting agree on every input, neither reads past
// the input (the input lies in a buffer of exactly its size), and text made only of one- to
// four-byte and 0xFC/0xFD six-byte forms encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/zu/dsc/exception.h"
#include "foundation/zu/dsc/utf8.h"

namespace {

// The exception code, or 0 for none, and the result.
struct Outcome {
  int32_t code = 0;
  int32_t line = 0;
  std::size_t count = 0;
};

template <class Call>
Outcome run(Call call) {
  Outcome outcome;
  try {
    outcome.count = call();
  } catch (const zu::dsc::exception::Exception& e) {
    outcome.code = e.code();
    outcome.line = e.line();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> input(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(input.get(), data, size);
  const char* begin = input.get();
  const char* end = begin + size;

  std::vector<wchar_t> wide(size + 1);
  const Outcome counted = run([&] { return zu::dsc::Utf8ToWideLength(begin, end); });
  const Outcome converted =
      run([&] { return zu::dsc::Utf8ToWide(begin, end, wide.data(), wide.data() + wide.size()); });
  if (counted.code != converted.code || counted.line != converted.line ||
      counted.count != converted.count)
    std::abort();
  if (converted.code != 0) return 0;

  bool reencodable = true;
  for (std::size_t i = 0; i < size; ++i)
    if (static_cast<uint8_t>(begin[i]) >= 0xF8 && static_cast<uint8_t>(begin[i]) < 0xFC)
      reencodable = false;
  std::vector<char> bytes(size + 1);  // never empty: a null output range is refused
  const std::size_t written = zu::dsc::WideToUtf8(wide.data(), wide.data() + converted.count,
                                                  bytes.data(), bytes.data() + size);
  if (reencodable && (written != size || std::memcmp(bytes.data(), begin, size) != 0)) std::abort();
  return 0;
}
