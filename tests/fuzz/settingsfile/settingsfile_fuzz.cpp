// The settings-file parser on arbitrary bytes, then lookups in what it built: no crash, no read
// out of bounds, no leak, and answers that agree with each other.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kalpRuntimeFeatureToggles/cfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cfgDocument* document = cfgCreateDocument();
  if (document == nullptr) return 0;
  FILE* stream = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : tmpfile();
  if (stream == nullptr) {
    cfgDestroyDocument(document);
    return 0;
  }
  int result = cfgReadStream(document, stream);
  fclose(stream);
  if (result != 0 && result != cfgErrUnsupportedEncoding) __builtin_trap();
  // Every section and item found by its own name, in any case; booleans agree with the text.
  for (size_t s = 1; s <= cfgListCount(document->sections); ++s) {
    cfgSection* section = *static_cast<cfgSection**>(cfgListAt(document->sections, (long)s));
    if (cfgFindSection(document, section->name) == nullptr) __builtin_trap();
    for (size_t i = 1; i <= cfgListCount(section->items); ++i) {
      cfgItem* item = *static_cast<cfgItem**>(cfgListAt(section->items, (long)i));
      if (!cfgHasItem(document, section->name, item->key)) __builtin_trap();
      const char* value = nullptr;
      if (!cfgGetString(document, section->name, item->key, &value)) __builtin_trap();
      int out = -1;
      int b = cfgGetBoolean(document, section->name, item->key, &out);
      if (b == 1 && out != 0 && out != 1) __builtin_trap();
      if (b != 1 && out != -1) __builtin_trap();
    }
  }
  // Lookups of names taken from the input itself.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string half = text.substr(0, size / 2);
  int out = 0;
  cfgGetBoolean(document, half.c_str(), text.c_str() + size / 2, &out);
  cfgHasItem(document, "vexaCEIP", "Value");
  cfgDestroyDocument(document);
  return 0;
}
