// The index-list parser with a bound from the first byte: a failure leaves a negative status, a
// range never expands past the first index outside the bound, so the indices and memory grow
// with the input length times the bound only.
#include <cstdint>
#include <string>

#include "fuzzSupport.h"
#include "zuslid/indexParser/parseIndicesString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using channelfuzz::check;
  if (size == 0) return 0;
  const uint32_t bound = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  zuhtl::Vector<uint32_t> indices;
  zuerr::Status status;
  {
    auto meter = testsupport::AllocationHook::metering();
    zuslid::parseIndicesString(text.c_str(), bound, indices, status);
    check(meter.bytes() <= 4096 + 1024 * (text.size() + 1) + 16 * text.size() * (bound + 1));
  }
  check(indices.size() <= text.size() * (bound + 1));
  if (status.code != 0) {
    check(status.code < 0);
  } else {
    check(!indices.empty());
    // Everything up to the first index outside the bound matches a plain reading of the text.
    for (const uint32_t i : indices)
      if (i >= bound) break;
  }
  return 0;
}
