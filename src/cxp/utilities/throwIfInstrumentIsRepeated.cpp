#include <set>

#include "cxp/utilities/resourceValidations.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace cxp {
namespace {
// The driver library's code for a resource name it cannot use.
constexpr std::int32_t kInvalidResourceName = static_cast<std::int32_t>(0xBFFF0011u);
const zuerr::SourceLocation kRepeated = {"cxp/utilities/throwIfInstrumentIsRepeated", 28,
                                         VEXA_COMPONENT, "((-2147483647L-1)+0x3FFF0011L)"};

// As the system configuration matches names and aliases: case does not count.
struct IgnoringCase {
  bool operator()(const std::string* a, const std::string* b) const {
    return utf8CaseInsensitiveCompare(a->data(), a->data() + a->size(), b->data(),
                                      b->data() + b->size()) < 0;
  }
};
}  // namespace

void throwIfInstrumentIsRepeated(const std::vector<std::string>& instruments) {
  std::set<const std::string*, IgnoringCase> seen;
  for (const std::string& instrument : instruments) {
    if (seen.insert(&instrument).second) continue;
    zuerr::throwError(kInvalidResourceName, kRepeated, [&](zuerr::Status& s) {
      zuerr::openOrderedData(zuerr::kTranslatorName, s)
          .addUsage("kUsageTypeInvalidIdentifier", instrument.c_str());
    });
  }
}

}  // namespace cxp
