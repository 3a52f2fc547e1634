// An intrusive red-black tree: records begin with RbNode and are allocated and freed by the
// caller; the tree never allocates. The colour lives in bit 0 of the parent word (set = black).
// The head is shaped like a node's first two words: parent word 0, root in the left-child place.
#pragma once

#include <cstdint>

struct RbNode {
  uintptr_t parentWord;  // parent (or head for the root) | black bit
  RbNode* left;
  RbNode* right;
};

struct RbTree {
  uintptr_t parentWord;  // always 0: climbing stops here
  RbNode* root;
};

// True when a orders before b.
using RbLess = bool (*)(const RbNode* a, const RbNode* b, void* user);

// Links a node that is in no tree. Equal keys are not refused: they go to the right.
void rbInsert(RbTree* tree, RbNode* node, RbLess less, void* user);
// Unlinks node from its tree and zeroes its three words; the node is not freed.
void rbErase(RbNode* node);
// The in-order neighbour (direction 1 next, 0 previous); a null node gives the first / last.
RbNode* rbStep(RbTree* tree, RbNode* node, int direction);
// The node neither less nor greater than probe, or null.
RbNode* rbFind(RbTree* tree, const RbNode* probe, RbLess less);
