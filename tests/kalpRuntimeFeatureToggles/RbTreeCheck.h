// Test fixture: integer records in an RbTree and a check of the red-black invariants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kalpRuntimeFeatureToggles/RbTree.h"

namespace rbtest {

struct IntRecord {
  RbNode node;
  int key;
  int serial;  // insertion order, to tell equal keys apart
};

inline bool lessByKey(const RbNode* a, const RbNode* b, void*) {
  return reinterpret_cast<const IntRecord*>(a)->key < reinterpret_cast<const IntRecord*>(b)->key;
}

inline bool isBlack(const RbNode* n) { return n == nullptr || (n->parentWord & 1) != 0; }
inline const RbNode* parentOf(const RbNode* n) {
  return reinterpret_cast<const RbNode*>(n->parentWord & ~uintptr_t(1));
}

// Black height of the subtree, or -1 when an invariant fails below n (a red node with a red
// child, unequal black heights, a child whose parent word does not point back).
inline int blackHeight(const RbNode* n) {
  if (n == nullptr) return 1;
  for (const RbNode* c : {n->left, n->right}) {
    if (c == nullptr) continue;
    if (parentOf(c) != n) return -1;
    if (!isBlack(n) && !isBlack(c)) return -1;
  }
  int l = blackHeight(n->left);
  int r = blackHeight(n->right);
  if (l < 0 || r < 0 || l != r) return -1;
  return l + (isBlack(n) ? 1 : 0);
}

// True when the tree is a valid red-black tree with its root linked to the head.
inline bool valid(const RbTree& tree) {
  if (tree.parentWord != 0) return false;
  if (tree.root == nullptr) return true;
  if (!isBlack(tree.root)) return false;
  if (parentOf(tree.root) != reinterpret_cast<const RbNode*>(&tree)) return false;
  return blackHeight(tree.root) > 0;
}

}  // namespace rbtest
