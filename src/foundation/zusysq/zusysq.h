// Where things are installed: the shared directory of the installed components, the common
// application-data directory, the temporary directory, and the table of standard installation
// directories, whose defaults an optional relocation library ("libzurelocations.so.0",
// get_relocated_dir) may relocate.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "foundation/zuhtl/Vector.h"

namespace zusysq {

// One standard directory: its name, its default and its current (possibly relocated) value.
struct StandardDirectory {
  zuhtl::String name;
  zuhtl::String defaultValue;
  zuhtl::String value;
};

// The table of standard directories, in table order (prefixdir, execprefixdir, bindir, ...).
class StandardDirectories {
 public:
  StandardDirectories() noexcept = default;
  StandardDirectories(const StandardDirectories&) = delete;
  StandardDirectories& operator=(const StandardDirectories&) = delete;

  std::size_t size() const noexcept { return entries_.size(); }
  const StandardDirectory& operator[](std::size_t i) const noexcept { return entries_[i]; }
  // The entry whose name is exactly name, or null.
  const StandardDirectory* find(const char* name) const noexcept;
  StandardDirectory* find(const char* name) noexcept;

  // Appends an entry (zuhtl::Vector growth). Allocation failure records zuapalerr_memoryFull.
  void append(const char* name, const char* defaultValue, zuerr::Status& status) noexcept;

 private:
  zuhtl::Vector<StandardDirectory> entries_;
};

// The process-wide table, built on first use; the build status is merged into status on every
// call, so a failed build reaches every caller.
const StandardDirectories& standardDirectories(zuerr::Status& status) noexcept;

// Builds the table (at load time), discarding the status.
void initStandardDirectories() noexcept;

// Directory functions: each does nothing when status already holds an error.
// "/var/local/ambrel".
void commonAppDataDir(zuhtl::String& out, zuerr::Status& status) noexcept;
// The value of TMPDIR, or "/tmp" when it is not set (an empty TMPDIR gives an empty text).
void tempDir(zuhtl::String& out, zuerr::Status& status) noexcept;
// The content of "/etc/ambrel/share/share.dir" without blanks around it and trailing slashes,
// or "/usr/local/ambrel/share" when the file cannot be read.
void zuSharedDir(zuhtl::String& out, zuerr::Status& status) noexcept;
// The same value as zuSharedDir.
void zuShared32Dir(zuhtl::String& out, zuerr::Status& status) noexcept;
// The current value of the table entry "multiarchlibdir".
void multiarchlibdir(zuhtl::String& out, zuerr::Status& status) noexcept;

// Reads the whole file into out (its size plus a NUL). Failures: -52006
// (zuapalerr_resourceNotFound) when it cannot be opened, -52008 (zuapalerr_osFault) when it
// cannot be read in full or measured, -52000 when out cannot be sized; each with
// "internal_error" {"api":"errno","code","string"} and "zusysq_debug" in the payload.
void readFile(const char* path, std::vector<char>& out, zuerr::Status& status) noexcept;

}  // namespace zusysq
