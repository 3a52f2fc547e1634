// The language of the graphical host run-time when it is loaded in this process.
#pragma once

#include <cstdint>

namespace zumxl {

// Looks up GetLangStr and PStrCmp among the process's global symbols at every call and returns
// 1..5 when the host reports "French", "German", "Japanese", "Korean" or "ChineseS"; 0 otherwise,
// and 0 when there is no host.
uint32_t getHostLanguage() noexcept;

}  // namespace zumxl
