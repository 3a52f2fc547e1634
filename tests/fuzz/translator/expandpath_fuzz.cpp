// Any path through the path expansion: it ends, and a "$" is left only where a variable would
// refer to itself or the expansion failed.
#include <cstdint>
#include <cstdlib>

#include "zuxlatorlua/utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool selfReferring = setenv("TMPDIR", "$_tempDir/$_zuSharedDir/t", 1) == 0;
  (void)selfReferring;
  zuerr::Status status;
  zuhtl::String path;
  const char* text = reinterpret_cast<const char*>(data);
  path.append(text, text + size, status);
  zuxlatorlua::expandPath(path, status);
  if (status.code != 0 && status.code != -52005) std::abort();
  return 0;
}
