/*
 * Serves a Lua state's memory from a bump arena. newArenaState places the arena header at the
 * start of a first block and hands LuaArena::allocate to lua_newstate, so every allocation, resize
 * and free Lua makes goes through reallocate. Allocations are cut from the newest block, and only
 * the most recent one can shrink, grow or be freed in place. Blocks come from takeBlock and return
 * through giveBlock, which keeps standard-size blocks in a per-thread cache. Under
 * AddressSanitizer, unused and cached bytes are poisoned.
 */
#include "zuxlatorlua/LuaArena.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <lua.h>
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXA_ARENA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXA_ARENA_ASAN 1
#endif
#ifdef VEXA_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zuxlatorlua {
namespace {

constexpr size_t kAlign = 16;

// Rounds up to a multiple of 16, and the mask needs kAlign to be a power of two: aligned(20) is
// 32, aligned(32) stays 32, aligned(0) is 0.
size_t aligned(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

struct Block {
  Block* next;
  size_t size;  // the whole block, header included
};
constexpr size_t kBlockHeader = (sizeof(Block) + kAlign - 1) & ~(kAlign - 1);

// The blocks a thread keeps between translations; freed when the thread ends.
struct BlockCache {
  Block* blocks[kArenaCachedBlocks] = {};
  size_t count = 0;
  ~BlockCache() {
    // Cached blocks are poisoned whole and all of the standard size.
    for (size_t i = 0; i < count; ++i) {
      ARENA_UNPOISON(blocks[i], kArenaBlockSize);
      std::free(blocks[i]);
    }
  }
};
thread_local BlockCache tCache;

Block* takeBlock(size_t size) {
  Block* block = nullptr;
  // Only a standard-size request can reuse a cached block. A cached block is poisoned whole, so
  // only its header is unpoisoned here; each allocation unpoisons its own bytes.
  if (size == kArenaBlockSize && tCache.count > 0) {
    block = tCache.blocks[--tCache.count];
    ARENA_UNPOISON(block, kBlockHeader);
  } else {
    block = static_cast<Block*>(std::malloc(size));
    if (!block) return nullptr;
    ARENA_POISON(reinterpret_cast<char*>(block) + kBlockHeader, size - kBlockHeader);
  }
  block->next = nullptr;
  block->size = size;
  return block;
}

void giveBlock(Block* block) {
  // A block of another size, or any block once the cache holds kArenaCachedBlocks, goes back to
  // the heap.
  if (block->size == kArenaBlockSize && tCache.count < kArenaCachedBlocks) {
    ARENA_POISON(block, block->size);
    tCache.blocks[tCache.count++] = block;
    return;
  }
  ARENA_UNPOISON(block, block->size);
  std::free(block);
}

int panic(lua_State* L) {
  std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
  return 0;
}

}  // namespace

// Lives at the start of its first block.
struct LuaArena {
  Block* blocks;  // the newest first
  char* cursor;   // the next free byte of the newest block
  char* limit;    // the end of the newest block
  char* last;     // the most recent allocation, which may grow or shrink in place
  size_t used;

  void* bump(size_t size) {
    const size_t n = aligned(size);
    // A request that does not fit takes a standard block, or one just large enough for it and the
    // header: a 100000-byte request gets a block of 100000 + kBlockHeader bytes.
    if (static_cast<size_t>(limit - cursor) < n) {
      size_t want = kArenaBlockSize;
      if (n + kBlockHeader > want) want = n + kBlockHeader;
      Block* block = takeBlock(want);
      if (!block) return nullptr;
      // A large one-off block goes behind the current one, which keeps its free space.
      if (want != kArenaBlockSize && static_cast<size_t>(limit - cursor) >= kAlign) {
        // Linked behind the head, it is still released with the arena. last keeps pointing into
        // the current block, so this allocation never grows in place.
        block->next = blocks->next;
        blocks->next = block;
        char* p = reinterpret_cast<char*>(block) + kBlockHeader;
        ARENA_UNPOISON(p, size);
        used += n;
        return p;
      }
      block->next = blocks;
      blocks = block;
      cursor = reinterpret_cast<char*>(block) + kBlockHeader;
      limit = reinterpret_cast<char*>(block) + want;
    }
    char* p = cursor;
    cursor += n;
    last = p;
    used += n;
    ARENA_UNPOISON(p, size);
    return p;
  }

  void* reallocate(void* ptr, size_t oldSize, size_t newSize) {
    char* p = static_cast<char*>(ptr);
    if (newSize == 0) {
      if (p) {
        ARENA_POISON(p, oldSize);
        // Only freeing the newest allocation rewinds the cursor; any other free leaves its bytes
        // unused until release.
        if (p == last && p + aligned(oldSize) == cursor) {
          cursor = p;
          last = nullptr;
        }
      }
      return nullptr;
    }
    if (p && p == last && p + aligned(oldSize) == cursor &&
        static_cast<size_t>(limit - p) >= aligned(newSize)) {
      // The newest allocation grows or shrinks where it stands.
      ARENA_POISON(p, aligned(oldSize));
      ARENA_UNPOISON(p, newSize);
      // Example: a newest allocation of 24 bytes (aligned 32) grown to 40 bytes moves the cursor
      // from p + 32 to p + 48 and adds 16 to used.
      used = used - aligned(oldSize) + aligned(newSize);
      cursor = p + aligned(newSize);
      return p;
    }
    // A shrink that cannot move the cursor keeps its pointer, so a shrink never fails, as Lua's
    // allocator contract expects.
    if (p && newSize <= oldSize) {
      ARENA_POISON(p + newSize, oldSize - newSize);
      return p;
    }
    // Otherwise the block is copied into a fresh allocation; a null return for a non-zero size is
    // what Lua reports as out of memory.
    void* fresh = bump(newSize);
    if (!fresh) return nullptr;
    if (p) {
      std::memcpy(fresh, p, oldSize < newSize ? oldSize : newSize);
      ARENA_POISON(p, oldSize);
    }
    return fresh;
  }

  static void* allocate(void* ud, void* ptr, size_t oldSize, size_t newSize) {
    return static_cast<LuaArena*>(ud)->reallocate(ptr, oldSize, newSize);
  }

  void release() {
    // Reads the head once, and each next before giving its block back, because the arena itself
    // lives in the first block and may be cached or freed during the loop.
    Block* block = blocks;
    while (block) {
      Block* next = block->next;
      giveBlock(block);
      block = next;
    }
  }
};

lua_State* newArenaState() noexcept {
  Block* first = takeBlock(kArenaBlockSize);
  if (!first) return nullptr;
  char* start = reinterpret_cast<char*>(first) + kBlockHeader;
  ARENA_UNPOISON(start, sizeof(LuaArena));
  LuaArena* arena =
      new (start) LuaArena{first, start + aligned(sizeof(LuaArena)),
                           reinterpret_cast<char*>(first) + kArenaBlockSize, nullptr, 0};
  lua_State* L = lua_newstate(&LuaArena::allocate, arena);
  if (!L) {
    arena->release();
    return nullptr;
  }
  lua_atpanic(L, &panic);
  return L;
}

void closeArenaState(lua_State* L) noexcept {
  if (!L) return;
  void* ud = nullptr;
  // The arena pointer is read before lua_close, because lua_close still frees the state's objects
  // through the arena; the blocks are released only after that.
  lua_getallocf(L, &ud);
  lua_close(L);
  static_cast<LuaArena*>(ud)->release();
}

size_t arenaBytesUsed(lua_State* L) noexcept {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<LuaArena*>(ud)->used;
}

}  // namespace zuxlatorlua
