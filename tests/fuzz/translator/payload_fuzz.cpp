// A status payload into the translator's dynamic description: any text gives a document or a
// status, never a crash. The first byte picks the language word.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "zuxlatorlua/createMxlator.h"

namespace {

void* allocate(void* block, size_t size, void*, zuerr::Status*) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

struct Holder {
  Holder() {
    zuerr::Status status;
    xlator = zumxl::createMxlator("mxlator_vexa", zumxl::mxlatorRegistrationInfo(), &status);
    if (!xlator) std::abort();
  }
  ~Holder() { xlator->destroy(xlator); }
  zuxlator::Xlator* xlator;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Holder holder;
  if (size == 0) return 0;
  const uint32_t language = data[0] & 0x0Fu;
  const uint32_t ade = (data[0] >> 4) & 0x0Fu;
  const std::string json(reinterpret_cast<const char*>(data) + 1, size - 1);
  zuerr::Status status;
  char* text = holder.xlator->getDynamicDesc(holder.xlator, json.c_str(), language | (ade << 8),
                                             "json1", &allocate, nullptr, &status);
  if ((text == nullptr) == (status.code == 0) && status.code != 0) std::abort();
  std::free(text);
  return 0;
}
