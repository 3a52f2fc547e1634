// Red-black tree operation sequences from arbitrary bytes, checked against a model after each
// step: the invariants hold, the order is the model's, every record is freed once.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "../../kalpRuntimeFeatureToggles/RbTreeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using rbtest::IntRecord;
  RbTree tree{0, nullptr};
  std::vector<std::unique_ptr<IntRecord>> live;
  std::multiset<int> model;
  // At most 128 operations; the full check runs after each of the first 32 and then every 8th,
  // so one input stays cheap under the sanitizers.
  if (size > 256) size = 256;
  for (size_t i = 0; i + 1 < size; i += 2) {
    uint8_t op = data[i] % 4, arg = data[i + 1];
    if (op <= 1 || live.empty()) {
      live.push_back(std::make_unique<IntRecord>(
          IntRecord{{0, nullptr, nullptr}, arg % 32, static_cast<int>(i)}));
      rbInsert(&tree, &live.back()->node, &rbtest::lessByKey, nullptr);
      model.insert(arg % 32);
    } else if (op == 2) {
      size_t k = arg % live.size();
      rbErase(&live[k]->node);
      if (live[k]->node.parentWord || live[k]->node.left || live[k]->node.right) __builtin_trap();
      model.erase(model.find(live[k]->key));
      live.erase(live.begin() + static_cast<long>(k));
    } else {
      IntRecord probe{{0, nullptr, nullptr}, arg % 32, 0};
      RbNode* hit = rbFind(&tree, &probe.node, &rbtest::lessByKey);
      if ((hit != nullptr) != (model.count(arg % 32) != 0)) __builtin_trap();
    }
    if ((i < 64 || i % 16 == 0) && !rbtest::valid(tree)) __builtin_trap();
  }
  if (!rbtest::valid(tree)) __builtin_trap();
  std::vector<int> order;
  for (RbNode* n = rbStep(&tree, nullptr, 1); n; n = rbStep(&tree, n, 1))
    order.push_back(reinterpret_cast<IntRecord*>(n)->key);
  if (order != std::vector<int>(model.begin(), model.end())) __builtin_trap();
  // Step-then-erase empties the tree.
  RbNode* n = rbStep(&tree, nullptr, 1);
  while (n) {
    RbNode* next = rbStep(&tree, n, 1);
    rbErase(n);
    n = next;
  }
  if (tree.root != nullptr) __builtin_trap();
  return 0;
}
