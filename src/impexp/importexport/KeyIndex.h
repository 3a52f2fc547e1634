// An open-addressed table from attribute keys to positions in a list that its user keeps: the
// position of the first item added with each key. It holds the keys' hashes, not the keys; the
// user's keyAt(position) gives the key at a position for the comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "impexp/importexport/AttributeKey.h"

namespace impexp {

// FNV-1a over the bytes and then a number: the texts hashed here are short names.
inline std::size_t hashOf(std::string_view text, std::uint32_t number = 0) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  hash = (hash ^ number) * 1099511628211ull;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

struct AttributeKeyHash {
  std::size_t operator()(const AttributeKey& key) const noexcept {
    return hashOf(key.channel, key.id);
  }
};

class KeyIndex {
 public:
  static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

  // Room for count keys without growing.
  void reserve(std::size_t count) {
    std::size_t wanted = 64;
    while (wanted < 2 * count) wanted *= 2;
    if (wanted > slots.size()) rehash(wanted);
  }

  // The position of key's first item, or kMissing.
  template <class KeyAt>
  std::size_t find(const AttributeKey& key, KeyAt&& keyAt) const {
    if (slots.empty()) return kMissing;
    const std::size_t hash = AttributeKeyHash()(key);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.position == kMissing) return kMissing;
      if (slot.hash == hash && keyAt(slot.position) == key) return slot.position;
    }
  }

  // Records position for key unless key has a position already; returns key's position.
  template <class KeyAt>
  std::size_t insert(const AttributeKey& key, std::size_t position, KeyAt&& keyAt) {
    if (2 * (used + 1) > slots.size()) rehash(slots.empty() ? 64 : 2 * slots.size());
    const std::size_t hash = AttributeKeyHash()(key);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    for (; slots[i].position != kMissing; i = (i + 1) & mask)
      if (slots[i].hash == hash && keyAt(slots[i].position) == key) return slots[i].position;
    slots[i] = Slot{hash, position};
    ++used;
    return position;
  }

 private:
  struct Slot {
    std::size_t hash;
    std::size_t position;  // kMissing: free
  };

  void rehash(std::size_t count) {
    std::vector<Slot> grown(count, Slot{0, kMissing});
    const std::size_t mask = count - 1;
    for (const Slot& slot : slots) {
      if (slot.position == kMissing) continue;
      std::size_t i = slot.hash & mask;
      while (grown[i].position != kMissing) i = (i + 1) & mask;
      grown[i] = slot;
    }
    slots.swap(grown);
  }

  std::vector<Slot> slots;  // a power of two of them, at most half used
  std::size_t used = 0;
};

}  // namespace impexp
