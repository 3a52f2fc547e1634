/*
 * Tests the intrusive red-black tree, whose records embed an RbNode as their first member so a
 * node pointer casts back to its IntRecord. rbInsert places a node using a caller's less-than
 * function, and rbErase unlinks a node without being given the tree. rbStep walks in order,
 * forward with direction 1 and backward with 0, and a null node starts it at the first or last
 * node. rbFind returns a node whose key compares equal. After changes, rbtest::valid checks
 * colours, black heights, parent links and the head link, and the order is compared with standard
 * containers.
 */
#include "kalpRuntimeFeatureToggles/RbTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "RbTreeCheck.h"

namespace {

using rbtest::IntRecord;
using rbtest::lessByKey;

// Valid only because node is the first member of IntRecord and so shares the record's address.
IntRecord* record(RbNode* n) { return reinterpret_cast<IntRecord*>(n); }

// Starting from null gives the first node in the given direction; each step returns the neighbour,
// and null after the last one.
std::vector<int> inOrder(RbTree& tree, int direction = 1) {
  std::vector<int> keys;
  for (RbNode* n = rbStep(&tree, nullptr, direction); n; n = rbStep(&tree, n, direction))
    keys.push_back(record(n)->key);
  return keys;
}

TEST(RbTree, FirstInsertionIsTheBlackRootLinkedToTheHead) {
  // A head with a zero parent word and a null root is an empty tree, so stepping either way gives
  // null.
  RbTree tree{0, nullptr};
  EXPECT_EQ(rbStep(&tree, nullptr, 1), nullptr);
  EXPECT_EQ(rbStep(&tree, nullptr, 0), nullptr);
  IntRecord r{{0, nullptr, nullptr}, 5, 0};
  rbInsert(&tree, &r.node, &lessByKey, nullptr);
  EXPECT_EQ(tree.root, &r.node);
  // The root's parent word holds the head's address with bit 0 set, which rbtest::isBlack reads as
  // black; the head's own word stays 0.
  EXPECT_EQ(r.node.parentWord, reinterpret_cast<uintptr_t>(&tree) | 1);
  EXPECT_EQ(tree.parentWord, 0u);
  // Erasing the only node empties the tree and clears all three fields of the node, so a zero
  // parent word marks a node that is in no tree.
  rbErase(&r.node);
  EXPECT_EQ(tree.root, nullptr);
  EXPECT_EQ(r.node.parentWord, 0u);
  EXPECT_EQ(r.node.left, nullptr);
  EXPECT_EQ(r.node.right, nullptr);
}

// Random insertions and erasures, checked against std::multiset after every step.
TEST(RbTree, RandomInsertsAndErasesKeepTheInvariantsAndTheOrder) {
  for (unsigned seed : {1u, 7u, 42u, 1234u}) {
    std::mt19937 random(seed);
    RbTree tree{0, nullptr};
    std::vector<std::unique_ptr<IntRecord>> live;
    std::multiset<int> model;
    for (int step = 0; step < 3000; ++step) {
      // Inserts about two times in three, and always when nothing is live; keys in 0..199 make
      // repeats common, so the equal-key paths get exercised.
      bool insert = live.empty() || random() % 3 != 0;
      if (insert) {
        live.push_back(std::make_unique<IntRecord>(
            IntRecord{{0, nullptr, nullptr}, static_cast<int>(random() % 200), step}));
        rbInsert(&tree, &live.back()->node, &lessByKey, nullptr);
        model.insert(live.back()->key);
      } else {
        size_t i = random() % live.size();
        // Erase takes only the node and reaches the tree through its parent links.
        rbErase(&live[i]->node);
        EXPECT_EQ(live[i]->node.parentWord, 0u);
        // erase(find(...)) removes one copy of the key, matching the single node erased;
        // erase(key) would remove all copies.
        model.erase(model.find(live[i]->key));
        live.erase(live.begin() + static_cast<long>(i));
      }
      ASSERT_TRUE(rbtest::valid(tree)) << "seed " << seed << " step " << step;
    }
    std::vector<int> expected(model.begin(), model.end());
    EXPECT_EQ(inOrder(tree), expected);
    std::vector<int> backwards(expected.rbegin(), expected.rend());
    EXPECT_EQ(inOrder(tree, 0), backwards);
  }
}

TEST(RbTree, EqualKeysGoRightAndFollowInInsertionOrder) {
  RbTree tree{0, nullptr};
  std::vector<IntRecord> records;
  for (int i = 0; i < 20; ++i) records.push_back(IntRecord{{0, nullptr, nullptr}, i % 3, i});
  // lessByKey(new, existing) is false for equal keys, so a new node descends right of every equal
  // one, and equal keys come out in insertion order.
  for (auto& r : records) rbInsert(&tree, &r.node, &lessByKey, nullptr);
  ASSERT_TRUE(rbtest::valid(tree));
  int lastKey = -1, lastSerial = -1;
  for (RbNode* n = rbStep(&tree, nullptr, 1); n; n = rbStep(&tree, n, 1)) {
    if (record(n)->key == lastKey) {
      EXPECT_GT(record(n)->serial, lastSerial);
    }
    lastKey = record(n)->key;
    lastSerial = record(n)->serial;
  }
  // The second of two equal records is the first one's in-order successor.
  RbTree pair{0, nullptr};
  IntRecord a{{0, nullptr, nullptr}, 9, 0}, b{{0, nullptr, nullptr}, 9, 1};
  rbInsert(&pair, &a.node, &lessByKey, nullptr);
  rbInsert(&pair, &b.node, &lessByKey, nullptr);
  EXPECT_EQ(a.node.right, &b.node);
  EXPECT_EQ(rbStep(&pair, &a.node, 1), &b.node);
}

TEST(RbTree, StepStopsAtBothEndsAndFindAnswersOnlyEqualKeys) {
  RbTree tree{0, nullptr};
  std::vector<IntRecord> records;
  for (int k : {50, 20, 80, 10, 30, 70, 90}) records.push_back({{0, nullptr, nullptr}, k, 0});
  for (auto& r : records) rbInsert(&tree, &r.node, &lessByKey, nullptr);
  RbNode* first = rbStep(&tree, nullptr, 1);
  RbNode* last = rbStep(&tree, nullptr, 0);
  EXPECT_EQ(record(first)->key, 10);
  EXPECT_EQ(record(last)->key, 90);
  EXPECT_EQ(rbStep(&tree, first, 0), nullptr);
  EXPECT_EQ(rbStep(&tree, last, 1), nullptr);
  struct Case {
    int key;
    bool found;
  } cases[] = {{10, true}, {30, true}, {90, true}, {5, false}, {55, false}, {95, false}};
  for (const Case& c : cases) {
    IntRecord probe{{0, nullptr, nullptr}, c.key, 0};
    // The probe only needs a key; keys that fall between or beyond the stored keys find nothing.
    RbNode* hit = rbFind(&tree, &probe.node, &lessByKey);
    EXPECT_EQ(hit != nullptr, c.found) << c.key;
    if (hit) {
      EXPECT_EQ(record(hit)->key, c.key);
    }
  }
}

// The caches empty a tree by stepping to the next record before erasing and freeing the current
// one: every record must be freed exactly once, and the walk must never touch a freed record.
TEST(RbTree, StepThenEraseFreesEveryRecordOnce) {
  RbTree tree{0, nullptr};
  std::mt19937 random(99);
  std::map<IntRecord*, int> freed;
  for (int i = 0; i < 500; ++i) {
    auto* r = new IntRecord{{0, nullptr, nullptr}, static_cast<int>(random() % 100), i};
    freed[r] = 0;
    rbInsert(&tree, &r->node, &lessByKey, nullptr);
  }
  RbNode* n = rbStep(&tree, nullptr, 1);
  while (n) {
    // The successor is taken before the erase, because erasing clears n's links and n is freed
    // right after.
    RbNode* next = rbStep(&tree, n, 1);
    rbErase(n);
    ASSERT_TRUE(rbtest::valid(tree));
    ++freed[record(n)];
    delete record(n);
    n = next;
  }
  EXPECT_EQ(tree.root, nullptr);
  for (const auto& f : freed) EXPECT_EQ(f.second, 1);
}

}  // namespace
