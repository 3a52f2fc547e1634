// The repeated-capability name table of one instrument: an ordered list of channel names, looked
// up by name without regard to case and by position.
#pragma once

#include <cstdint>

namespace zuslid {

class iRepCapInfo {
 public:
  static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

  // Position of name (ignoring case), kNotFound when the table does not hold it.
  virtual uint32_t indexOf(const char* name) const noexcept = 0;
  // The stored name at position, "" when the position is out of range.
  virtual const char* nameAt(uint32_t position) const noexcept = 0;
  // All names joined by ",".
  virtual const char* names() const noexcept = 0;
  // Number of names, -1 for a table that was never built.
  virtual int32_t count() const noexcept = 0;
  virtual ~iRepCapInfo() = default;
};

}  // namespace zuslid
