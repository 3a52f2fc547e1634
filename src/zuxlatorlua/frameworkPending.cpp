// Temporary: the translator framework pieces the Lua translator calls, until the framework
// itself is in the tree (replaced by it on merge).
#include <cstring>

#include "foundation/StatusCodes.h"
#include "zuxlatorlua/XlatorFramework.h"

namespace zuxlator {

const char* languageDirName(uint32_t language, zuerr::Status& status) noexcept {
  static const char* const kNames[] = {"English",  "French", "German",
                                       "Japanese", "Korean", "ChineseS"};
  if (language < 6) return kNames[language];
  status.setCode(zuapalerr_invalidParameter);
  return "";
}
void searchDir(const char*, int32_t, zuhtl::String& text, zuerr::Status&) noexcept {
  text.erase(0, text.size());
}
void searchErrorsDir(const char*, int32_t, uint32_t, zuhtl::String& text, zuerr::Status&) noexcept {
  text.erase(0, text.size());
}

}  // namespace zuxlator

namespace zumxl {
int32_t unmapErrorCode(int32_t code) noexcept {
  return code == static_cast<int32_t>(0xBFFA9400u) ? -52000 : code;
}
}  // namespace zumxl
