/*
 * Looks up an attribute method's rule for an identifier and raises the refusal for identifiers a
 * method does not accept. find binary-searches a table's sorted rule range. A caller passes the
 * result of find, null or not, to refuse. refuse then picks the error code, the source arm the
 * error names and the integer type the identifier is written with in the error's usage data.
 */
#include "source/vexaCXP/session/attributeRules.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace vexacxp {
namespace attributerules {

const Rule* find(const Table& table, uint32_t id) noexcept {
  // lower_bound needs the rules sorted by id ascending; it yields the first rule whose id is not
  // below id, or last when there is none.
  const Rule* it = std::lower_bound(table.first, table.last, id,
                                    [](const Rule& rule, uint32_t key) { return rule.id < key; });
  // Only an exact match counts: with ids {10, 20}, id 15 lands on 20 and gives null, and id 25
  // lands on last and gives null.
  return it != table.last && it->id == id ? it : nullptr;
}

namespace {

constexpr int32_t kInvalidAttribute = static_cast<int32_t>(0xBFFA000Cu);
constexpr int32_t kAttributeNotWritable = static_cast<int32_t>(0xBFFA000Du);
constexpr int32_t kAttributeNotSupported = static_cast<int32_t>(0xBFFA0012u);

// Half-open range: 1050000 is inside, 1100000 is not.
bool isInherent(uint32_t id) { return id >= 1050000 && id < 1100000; }

}  // namespace

void refuse(const Table& table, const Rule* rule, uint32_t id) {
  const bool unknown = rule == nullptr;
  const bool unwritable = !unknown && rule->kind == Kind::NotWritable;
  // A null rule gives the invalid-attribute code; otherwise Kind::NotWritable gives the
  // not-writable code and every other kind the not-supported code.
  const int32_t code =
      unknown ? kInvalidAttribute : (unwritable ? kAttributeNotWritable : kAttributeNotSupported);
  const zuerr::SourceLocation location = {
      kSourceFile, unknown ? table.unknownLine : rule->line, VEXA_COMPONENT,
      unknown ? "ivierrors::ERR_INVALID_ATTRIBUTE"
              : (unwritable ? "ivierrors::ERR_IVI_ATTR_NOT_WRITABLE"
                            : "ivierrors::ERR_ATTRIBUTE_NOT_SUPPORTED")};
  // The usage type differs by branch: id 1050001 refused as not writable is written as int32_t,
  // while the same id refused as not supported is written as int64_t.
  zuerr::throwError(code, location, [&](zuerr::Status& status) {
    zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
    if (unknown) {
      writer.addUsage("kUsageTypeAttributeId", id);
    } else if (unwritable && isInherent(id)) {
      writer.addUsage("kUsageTypeAttributeId", static_cast<int32_t>(id));
    } else {
      writer.addUsage("kUsageTypeAttributeId", static_cast<int64_t>(id));
    }
  });
}

}  // namespace attributerules
}  // namespace vexacxp
