// sysapicpp::ComRef: one counted reference to a COM-style interface, released at the end of its
// scope. It takes over a reference the holder already owns (an interface returned through an out
// parameter or by QueryInterface); it never adds one itself.
#pragma once

namespace sysapicpp {

template <class I>
class ComRef {
 public:
  ComRef() noexcept = default;
  explicit ComRef(I* owned) noexcept : p_(owned) {}
  ComRef(ComRef&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) reset(other.detach());
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { reset(); }

  I* get() const noexcept { return p_; }
  I* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // The address an out parameter writes its new reference to; a reference held before is
  // released first, so none leaks.
  I** out() noexcept {
    reset();
    return &p_;
  }
  // Releases the reference held and takes over owned.
  void reset(I* owned = nullptr) noexcept {
    I* old = p_;
    p_ = owned;
    if (old) old->Release();
  }
  // Hands the reference over to the caller.
  I* detach() noexcept {
    I* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  I* p_ = nullptr;
};

}  // namespace sysapicpp
