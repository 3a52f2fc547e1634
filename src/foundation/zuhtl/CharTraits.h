// Character operations of zuhtl strings.
#pragma once

#include <cstddef>
#include <cstring>

namespace zuhtl {

template <class C>
struct CharTraits {
  static size_t length(const C* s) noexcept {
    size_t n = 0;
    while (s[n] != C()) ++n;
    return n;
  }
  // Ranges may overlap.
  static void move(C* to, const C* from, size_t n) noexcept {
    if (n) std::memmove(to, from, n * sizeof(C));
  }
};

}  // namespace zuhtl
