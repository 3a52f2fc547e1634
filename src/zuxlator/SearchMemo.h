// What one translation has learnt about the error-text files and paths, so that its nested
// levels do not search again: the directories that could not be listed, the outcome of a
// directory's search for a code, expanded paths, the values of path variables and the static
// descriptions that a translator gave for a code and a language. A session keeps
// one and makes it current on its thread while it calls a translator; outside such a call there is
// none, and every search goes to the file system.
//
// Entries are allocated with malloc directly and bounded in number: a memo that cannot remember
// something simply searches again.
//
// A directory below a path variable's value is known unlisted, without trying it, when that value
// names no directory: one check of the value per translation instead of a failed listing per
// directory. Whether a translation makes that check at all follows what the process's earlier
// translations found; the check itself is never carried from one translation to the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"

namespace zuxlator {

class SearchMemo {
 public:
  SearchMemo() noexcept = default;
  ~SearchMemo();
  SearchMemo(const SearchMemo&) = delete;
  SearchMemo& operator=(const SearchMemo&) = delete;

  // The memo of the session calling a translator on this thread, or null.
  static SearchMemo* current() noexcept;

  // Makes a memo current on this thread for its lifetime.
  class Scope {
   public:
    explicit Scope(SearchMemo& memo) noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    SearchMemo* previous_;
  };

  // A directory that could not be listed, with the error it gave; also one below a path
  // variable's value that names no directory, which could not be listed either (ENOENT).
  bool unlisted(const char* directory, int* error) noexcept;
  void rememberUnlisted(const char* directory, int error) noexcept;
  // The text that a finished search of the directory for the code found (empty: none).
  bool searched(const char* directory, int32_t code, zuhtl::String& text,
                zuerr::Status& status) const noexcept;
  void rememberSearch(const char* directory, int32_t code, const zuhtl::String& text) noexcept;
  // A path as expansion left it; null when not remembered.
  const char* expanded(const char* path, size_t length, size_t* valueLength) const noexcept;
  void rememberExpansion(const char* path, size_t length, const char* value,
                         size_t valueLength) noexcept;
  // The value of a path variable (several paths name the same one); null when not remembered.
  const char* variable(const char* name, size_t* valueLength) const noexcept;
  void rememberVariable(const char* name, const char* value, size_t valueLength) noexcept;
  // The static description that the translator object gave for the code in the language word;
  // null when not remembered.
  const char* staticDesc(const void* xlator, int32_t code, uint32_t language,
                         size_t* length) const noexcept;
  void rememberStaticDesc(const void* xlator, int32_t code, uint32_t language, const char* text,
                          size_t length) noexcept;

 private:
  struct Entry {
    Entry* next;
    size_t keyLength;
    size_t valueLength;
    int32_t code;
    int error;
    char* key;  // both in the entry's own allocation
    char* value;
  };
  enum Kind { kUnlisted, kSearched, kExpanded, kVariable, kStatic, kRoot, kKinds };
  static constexpr size_t kMaxEntries = 64;

  const Entry* find(Kind kind, const char* key, size_t length, int32_t code) const noexcept;
  void add(Kind kind, const char* key, size_t length, int32_t code, int error, const char* value,
           size_t valueLength) noexcept;

  bool belowMissingRoot(const char* directory) noexcept;

  Entry* entries_[kKinds] = {};
  size_t counts_[kKinds] = {};
  bool rootCheckSkipped_ = false;  // a directory below an unchecked value was tried
  bool listedAny_ = false;         // some directory was listed to its end
};

}  // namespace zuxlator
