#include "zumxl/hostLanguage.h"

#include <dlfcn.h>

namespace zumxl {
namespace {

// Length-prefixed strings of the host: one length byte, then the characters.
using GetLangStrFn = int32_t (*)(unsigned char* buffer);
using PStrCmpFn = int32_t (*)(const unsigned char* a, const unsigned char* b);

const unsigned char kFrench[] =
    "\x06"
    "French";
const unsigned char kGerman[] =
    "\x06"
    "German";
const unsigned char kJapanese[] =
    "\x08"
    "Japanese";
const unsigned char kKorean[] =
    "\x06"
    "Korean";
const unsigned char kChinese[] =
    "\x08"
    "ChineseS";

}  // namespace

uint32_t getHostLanguage() noexcept {
  void* program = dlopen(nullptr, RTLD_NOW);
  if (program == nullptr) return 0;
  const auto getLangStr = reinterpret_cast<GetLangStrFn>(dlsym(program, "GetLangStr"));
  const auto pStrCmp = reinterpret_cast<PStrCmpFn>(dlsym(program, "PStrCmp"));
  dlclose(program);
  if (getLangStr == nullptr || pStrCmp == nullptr) return 0;
  // Zero-filled, so that a host that writes nothing reads as the empty name.
  unsigned char name[256] = {};
  getLangStr(name);
  const unsigned char* const kNames[5] = {kFrench, kGerman, kJapanese, kKorean, kChinese};
  for (uint32_t i = 0; i < 5; ++i)
    if (pStrCmp(name, kNames[i]) == 0) return i + 1;
  return 0;
}

}  // namespace zumxl
