// Feeds arbitrary bytes as an error-text file to the reader and checks what it may answer: a text
// only without failure, never ending in CR or LF, and only the reader's own failure code.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/StatusCodes.h"
#include "zuxlator/errorFiles.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const std::string& scratchPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vexa_errorfile_fuzz_" +
           std::to_string(getpid()) + ".txt";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratchPath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  for (int32_t code : {0, 5, 16, -52000, -1074135040}) {
    zuerr::Status status;
    zuhtl::String text;
    zuxlator::searchErrorFile(path.c_str(), code, text, status);
    check(status.code == 0 || status.code == zuapalerr_resourceNotFound ||
          status.code == zuapalerr_memoryFull);
    if (status.isError()) check(text.empty());
    if (!text.empty()) {
      const char last = text.c_str()[text.size() - 1];
      check(last != '\r' && last != '\n');
    }
  }
  std::remove(path.c_str());
  return 0;
}
