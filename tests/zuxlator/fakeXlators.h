// Translators registered locally in the test executables, to drive sessions and the layout.
//
//   "fake"           static description "S<code>"; fails with -52006 for kFailingCode. Dynamic
//                    description: the payload's "json1" member as it stands, "{}" without one;
//                    "json1text" gives the document as a string (it may be malformed);
//                    fails with -52005 when the payload has a "fail_dynamic" member.
//   "fake1".."fake5" the same as "fake".
//   "fake_bare"      neither description.
//   "fake_null"      its factory answers no translator and no error.
//   "fake_error"     its factory fails with -52005.
// Every creation, release and description call is counted or logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

constexpr int32_t kFailingCode = -52005;

struct Counters {
  int created = 0;
  int destroyed = 0;
  int nullFactoryCalls = 0;
  std::vector<std::string> calls;    // "S<code>" / "D"
  std::vector<bool> debugItemsRead;  // what each dynamic description was told
};

Counters& counters();
void reset();

}  // namespace fake
