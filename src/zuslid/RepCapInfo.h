// A name table built once from a list text such as "0,1,...,63,VAL_EXTERNAL,TRIG" and only read
// afterwards; a built table may be shared between threads. The list is cut at blanks and commas
// (runs count as one); tabs and other white space belong to the names. A table whose construction
// failed (the status says why) answers as an unbuilt table: count -1, no names.
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "foundation/zuhtl/Vector.h"
#include "zuslid/iRepCapInfo.h"

namespace zuslid {

class RepCapInfo : public iRepCapInfo {
 public:
  RepCapInfo(const char* nameList, zuerr::Status& status) noexcept;
  RepCapInfo(const RepCapInfo&) = delete;
  RepCapInfo& operator=(const RepCapInfo&) = delete;

  uint32_t indexOf(const char* name) const noexcept override;
  const char* nameAt(uint32_t position) const noexcept override;
  const char* names() const noexcept override;
  int32_t count() const noexcept override;

 private:
  int32_t count_ = 0;
  zuhtl::String joined_;
  zuhtl::Vector<zuhtl::String> names_;
  bool built_ = false;
};

}  // namespace zuslid
