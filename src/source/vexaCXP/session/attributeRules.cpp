#include "source/vexaCXP/session/attributeRules.h"

#include <algorithm>

namespace vexacxp {
namespace attributerules {

const Rule* find(const Table& table, uint32_t id) noexcept {
  const Rule* it = std::lower_bound(table.first, table.last, id,
                                    [](const Rule& rule, uint32_t key) { return rule.id < key; });
  return it != table.last && it->id == id ? it : nullptr;
}

}  // namespace attributerules
}  // namespace vexacxp
