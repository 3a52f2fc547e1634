/*
 * Implements insertion, removal, in-order stepping and lookup for an intrusive red-black tree
 * whose nodes keep their parent pointer and colour in one word. The root's parent word points at
 * the RbTree itself with the black bit set, so climbing code stops when it meets a word of 0 and
 * replaceChild can rewrite the root through the head like any other child link. rbInsert walks
 * down with the caller's ordering, links the node as a leaf and lets insertFixup recolour and
 * rotate. rbErase splices out the node, or its in-order successor in its place, and runs
 * eraseFixup only when a black node left the tree.
 */
#include "kalpRuntimeFeatureToggles/RbTree.h"

namespace {

// Bit 0 set means black; masking it off gives back the pointer, which works because nodes and
// heads are aligned to at least 2 bytes.
constexpr uintptr_t kBlack = 1;

RbNode* parentOf(const RbNode* n) { return reinterpret_cast<RbNode*>(n->parentWord & ~kBlack); }
// The head is recognised by its parent word, which is always 0.
bool isHead(const RbNode* p) { return *reinterpret_cast<const uintptr_t*>(p) == 0; }
// A null child counts as black, like the empty leaves of a red-black tree.
bool isRed(const RbNode* n) { return n != nullptr && (n->parentWord & kBlack) == 0; }
bool isBlack(const RbNode* n) { return !isRed(n); }
void setBlack(RbNode* n) { n->parentWord |= kBlack; }
void setRed(RbNode* n) { n->parentWord &= ~kBlack; }
void setParent(RbNode* n, RbNode* p) {
  // Only the pointer bits change; the node keeps its own colour bit.
  n->parentWord = reinterpret_cast<uintptr_t>(p) | (n->parentWord & kBlack);
}
RbNode*& child(RbNode* n, int side) { return side ? n->right : n->left; }

void replaceChild(RbNode* parent, RbNode* oldChild, RbNode* newChild) {
  // The root's parent is the head, whose second word is the root field, so the root link is
  // rewritten there.
  if (isHead(parent))
    reinterpret_cast<RbTree*>(parent)->root = newChild;
  else if (parent->left == oldChild)
    parent->left = newChild;
  else
    parent->right = newChild;
}

// Rotates x down to the side `side`; its child on the other side takes its place.
void rotate(RbNode* x, int side) {
  // For side 0 (a left rotation) y is x's right child: y's left subtree moves under x as its right
  // child, y takes x's place under p, and x becomes y's left child.
  RbNode* y = child(x, 1 - side);
  RbNode* p = parentOf(x);
  child(x, 1 - side) = child(y, side);
  if (child(y, side)) setParent(child(y, side), x);
  setParent(y, p);
  replaceChild(p, x, y);
  child(y, side) = x;
  setParent(x, y);
}

// Restores the rules after a red node is linked at z. A red uncle moves the red up to the
// grandparent and repeats from there; otherwise one or two rotations end the loop.
void insertFixup(RbNode* z) {
  for (;;) {
    RbNode* p = parentOf(z);
    if (isHead(p)) {
      setBlack(z);
      return;
    }
    if (isBlack(p)) return;
    RbNode* g = parentOf(p);  // a red parent is never the root
    int side = (p == g->left) ? 0 : 1;
    RbNode* uncle = child(g, 1 - side);
    if (isRed(uncle)) {
      setBlack(p);
      setBlack(uncle);
      setRed(g);
      z = g;
      continue;
    }
    // z sits on the inner side, so p is rotated first; the old parent becomes z and the red pair
    // now lies on the outer side.
    if (z == child(p, 1 - side)) {
      rotate(p, side);
      z = p;
      p = parentOf(z);
    }
    // p takes g's place, black with two red children, so black heights stay as they were before
    // the insertion.
    setBlack(p);
    setRed(g);
    rotate(g, 1 - side);
    return;
  }
}

// x carries one missing black and may be null, so its parent is passed separately. The loop ends
// when x is red or x is the root (its parent is the head).
void eraseFixup(RbNode* x, RbNode* parent) {
  while (isBlack(x) && !isHead(parent)) {
    int side = (x == parent->left) ? 0 : 1;
    RbNode* w = child(parent, 1 - side);  // a black deficit always has a sibling
    // A red sibling is rotated above the parent, so the new sibling is black and the cases below
    // apply.
    if (isRed(w)) {
      setBlack(w);
      setRed(parent);
      rotate(parent, side);
      w = child(parent, 1 - side);
    }
    // Both of the sibling's children are black: the sibling turns red and the deficit moves up one
    // level.
    if (isBlack(w->left) && isBlack(w->right)) {
      setRed(w);
      x = parent;
      parent = parentOf(x);
      continue;
    }
    // The far child is black: a rotation of the sibling makes the red near child the new sibling,
    // with a red far child.
    if (isBlack(child(w, 1 - side))) {
      setBlack(child(w, side));
      setRed(w);
      rotate(w, 1 - side);
      w = child(parent, 1 - side);
    }
    // The sibling takes the parent's colour while keeping its own parent pointer bits.
    w->parentWord = (w->parentWord & ~kBlack) | (parent->parentWord & kBlack);
    setBlack(parent);
    setBlack(child(w, 1 - side));
    rotate(parent, side);
    return;
  }
  // A red node, or the root, absorbs the missing black by turning black.
  if (x) setBlack(x);
}

}  // namespace

// Descends from the root with less, links the node as a leaf and rebalances.
void rbInsert(RbTree* tree, RbNode* node, RbLess less, void* user) {
  node->left = node->right = nullptr;
  if (tree->root == nullptr) {
    tree->root = node;
    // The first node becomes a black root whose parent word points at the tree, so climbing from
    // it meets the head.
    node->parentWord = reinterpret_cast<uintptr_t>(tree) | kBlack;
    return;
  }
  RbNode* at = tree->root;
  for (;;) {
    // Ties go right, so a node equal to ones already in the tree comes after them in order.
    int side = less(node, at, user) ? 0 : 1;
    if (child(at, side) == nullptr) {
      child(at, side) = node;
      setParent(node, at);
      break;
    }
    at = child(at, side);
  }
  insertFixup(node);
}

// When the node has two children its in-order successor s, the leftmost node of the right subtree,
// takes its place and colour; the colour that really left the tree is then s's. x is the child
// that moved into the gap (maybe null) and xParent its new parent.
void rbErase(RbNode* node) {
  RbNode* x;
  RbNode* xParent;
  bool removedBlack;
  if (node->left && node->right) {
    RbNode* s = node->right;
    while (s->left) s = s->left;
    removedBlack = isBlack(s);
    x = s->right;
    // s is the node's own right child, so s keeps its right subtree and x stays under s.
    if (parentOf(s) == node) {
      xParent = s;
    } else {
      xParent = parentOf(s);
      xParent->left = x;
      if (x) setParent(x, xParent);
      s->right = node->right;
      setParent(s->right, s);
    }
    s->left = node->left;
    setParent(s->left, s);
    replaceChild(parentOf(node), node, s);
    s->parentWord = node->parentWord;  // the node's parent and colour
  } else {
    x = node->left ? node->left : node->right;
    xParent = parentOf(node);
    removedBlack = isBlack(node);
    replaceChild(xParent, node, x);
    if (x) setParent(x, xParent);
  }
  // Removing a red node changes no black height, so no rebalancing is needed.
  if (removedBlack) eraseFixup(x, xParent);
  // With the colour bit cleared, a later rbInsert of this node links it red, because setParent
  // keeps that bit.
  node->parentWord = 0;
  node->left = node->right = nullptr;
}

// Direction 1 gives the successor: the leftmost node of the right subtree, or else the first
// ancestor reached from its left side. A null node starts at the root and runs all the way to the
// 1 - d side, so direction 1 yields the smallest node and 0 the largest.
RbNode* rbStep(RbTree* tree, RbNode* node, int direction) {
  int d = direction ? 1 : 0;
  RbNode* n;
  if (node == nullptr) {
    n = tree->root;
    if (n == nullptr) return nullptr;
  } else if (child(node, d)) {
    n = child(node, d);
  } else {
    n = node;
    for (;;) {
      RbNode* p = parentOf(n);
      if (isHead(p)) return nullptr;
      // n is on p's 1 - d side, so p is the neighbour; climbing past the root means there is none.
      if (child(p, 1 - d) == n) return p;
      n = p;
    }
  }
  while (child(n, 1 - d)) n = child(n, 1 - d);
  return n;
}

// Calls less with a null user, so an ordering used here must not need its user argument. Among
// equal nodes it returns whichever the descent meets first.
RbNode* rbFind(RbTree* tree, const RbNode* probe, RbLess less) {
  RbNode* n = tree->root;
  while (n) {
    if (less(probe, n, nullptr))
      n = n->left;
    else if (less(n, probe, nullptr))
      n = n->right;
    else
      return n;
  }
  return nullptr;
}
