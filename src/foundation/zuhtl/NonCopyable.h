#pragma once

namespace zuhtl {

// Base that forbids copying of T.
template <class T>
class NonCopyableT {
 protected:
  NonCopyableT() noexcept = default;
  ~NonCopyableT() = default;

 public:
  NonCopyableT(const NonCopyableT&) = delete;
  NonCopyableT& operator=(const NonCopyableT&) = delete;
};

}  // namespace zuhtl
