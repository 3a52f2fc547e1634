// The name-table constructor on any list: every name is non-empty, free of blanks and commas,
// found again by its own text (at its position or an earlier one that matches ignoring case), and
// the joined text is the names with commas.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzSupport.h"
#include "zuslid/RepCapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using channelfuzz::check;
  const std::string text(reinterpret_cast<const char*>(data), size);
  zuerr::Status status;
  zuslid::RepCapInfo table(text.c_str(), status);
  check(status.code == 0);
  const int32_t count = table.count();
  check(count >= 0);
  std::string joined;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = table.nameAt(static_cast<uint32_t>(i));
    check(*name != '\0' && std::strpbrk(name, " ,") == nullptr);
    check(table.indexOf(name) <= static_cast<uint32_t>(i));
    if (i) joined += ',';
    joined += name;
  }
  check(joined == table.names());
  check(*table.nameAt(static_cast<uint32_t>(count)) == '\0');
  return 0;
}
