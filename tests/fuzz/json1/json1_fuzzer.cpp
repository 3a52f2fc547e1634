// Feeds a status payload and a json1 document (the input split at its first NUL byte) to the
// readable-text layout, through a local translator "fuzz" that answers the document as its
// dynamic description. Checks that a final failure is reported in the status and in the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zumxl/translateErrorStatus.h"
#include "zuxlator/registrations.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string gDocument;

char* copyOut(const std::string& text, zuxlator::Allocator allocator, void* context,
              zuerr::Status* status) {
  char* block = static_cast<char*>(allocator(nullptr, text.size() + 1, context, status));
  if (block != nullptr) std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

char* staticDesc(zuxlator::Xlator*, int32_t, uint32_t, zuxlator::Allocator allocator, void* context,
                 zuerr::Status* status) {
  return copyOut("static", allocator, context, status);
}

char* dynamicDesc(zuxlator::Xlator*, const char*, uint32_t, const char*,
                  zuxlator::Allocator allocator, void* context, zuerr::Status* status) {
  return copyOut(gDocument, allocator, context, status);
}

zuxlator::Xlator gXlator = {32, [](zuxlator::Xlator*) {}, &staticDesc, &dynamicDesc};

zuxlator::Xlator* create(const char*, const char*, zuerr::Status* status) {
  return status->isError() ? nullptr : &gXlator;
}

const zuxlator::LocalRegistrationEntry kFuzz("fuzz", "{}", &create);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string payload = input.substr(0, split);
  gDocument = split == std::string::npos ? std::string("{}") : input.substr(split + 1);
  gDocument = gDocument.c_str();  // a text ends at its NUL
  for (uint32_t flags : {15u, 2u}) {
    zuerr::Status in;
    in.setCode(-1);
    in.setJson(payload.c_str());
    zuerr::Status status;
    zuhtl::String text;
    zumxl::translateErrorStatus(in, 0, flags, text, status);
    check(status.code <= 0);
    if (status.isError()) check(status.json != nullptr && std::strstr(text.c_str(), status.json));
  }
  return 0;
}
