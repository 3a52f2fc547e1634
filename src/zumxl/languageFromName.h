// Reading a language index from its name (English 0, French 1, German 2, Japanese 3, Korean 4,
// simplified Chinese 5; 6 when no name matches).
#pragma once

#include <cstdint>

namespace zumxl {

// kind 0 compares with the two-letter names ("en" ...), 1 with the three-letter names ("eng" ...),
// 2 with the full names ("English" ...), ignoring ASCII case. Any other kind, or a null name,
// matches nothing.
std::uint32_t languageFromName(const char* name, std::int32_t kind);

}  // namespace zumxl
