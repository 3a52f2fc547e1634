/*
 * Answers installation-directory questions and reads whole files, reporting failure through a
 * zuerr::Status. A process-wide table of standard directories is built once: every default is
 * appended, then an optional relocation library may overwrite values. The status of that build is
 * kept with the table and merged into each caller's status. File reading is split in two:
 * readWhole only classifies what went wrong, and readFile turns that into a status code plus an
 * errno description and a debug payload.
 */
#include "foundation/zusysq/zusysq.h"

#include <dlfcn.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/StatusCodes.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/memory.h"
#include "foundation/zudynlib/zudynlib.h"
#include "foundation/zuhtl/err/Allocator.h"
#include "jsonz/jsonz.h"

namespace zusysq {

namespace {

const char kFile[] = "zusysq/zusysq";
const zuerr::SourceLocation kOpenFailed =
    ZUERR_SOURCE_LOCATION(kFile, 224, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kReadShort = ZUERR_SOURCE_LOCATION(kFile, 249, zuapalerr_osFault);

const char* const kDefaults[][2] = {
    {"prefixdir", "/usr"},
    {"execprefixdir", "/usr"},
    {"bindir", "/usr/bin"},
    {"sbindir", "/usr/sbin"},
    {"libdir", "/usr/lib"},
    {"lib32dir", "/usr/lib"},
    {"lib64dir", "/usr/lib64"},
    {"nativelibdir", "/usr/lib64"},
    {"multiarchlibdir", "/usr/lib/x86_64-linux-gnu"},
    {"libexecdir", "/usr/libexec"},
    {"sharedstatedir", "/var/lib"},
    {"datarootdir", "/usr/share"},
    {"datadir", "/usr/share"},
    {"sysconfdir", "/etc"},
    {"localstatedir", "/var"},
    {"runstatedir", "/var/run"},
    {"includedir", "/usr/include"},
    {"docdir", "/usr/share/doc"},
    {"initddir", "/etc/init.d"},
};

const char kRelocationLibrary[] = "libzurelocations.so.0";
// Answers above 0 with the directory in the buffer, 0 for "not relocated", below 0 for an error.
using GetRelocatedDir = int (*)(const char* name, char* buffer, std::size_t size);
constexpr std::size_t kRelocationBufferSize = 255;

// Load and symbol lookup use a local status, so an absent library leaves the defaults and puts no
// error in buildStatus. For each name, a positive answer replaces the value and 0 keeps the
// default. A negative answer sets zuapalerr_resourceNotFound, and the next iteration then stops
// the loop. If a buffer cannot be allocated, its status is copied into buildStatus and the loop
// stops. Names missing from the table are skipped.
void relocate(StandardDirectories& table, zuerr::Status& buildStatus) {
  zuerr::Status local;
  void* library = zudynlib_load(kRelocationLibrary, RTLD_NOW | RTLD_GLOBAL, local);
  auto* getRelocatedDir =
      reinterpret_cast<GetRelocatedDir>(zudynlib_getSymbol(library, "get_relocated_dir", local));
  if (getRelocatedDir != nullptr) {
    for (const auto& entry : kDefaults) {
      if (buildStatus.isError()) break;
      VEXA_NS::nZUAPAL000::tStatus record;
      auto* buffer =
          static_cast<char*>(VEXA_NS::nZUAPAL000::allocateArray(kRelocationBufferSize, record));
      if (buffer == nullptr) {
        zuerr::setFromApalStatus(record, buildStatus);
        break;
      }
      buffer[0] = '\0';
      const int result = getRelocatedDir(entry[0], buffer, kRelocationBufferSize);
      if (result > 0) {
        // The library may fill the whole buffer without a NUL: read no further than its size.
        if (StandardDirectory* directory = table.find(entry[0]))
          directory->value.assign(buffer, strnlen(buffer, kRelocationBufferSize), buildStatus);
      } else if (result < 0) {
        buildStatus.setCode(zuapalerr_resourceNotFound);
      }
      VEXA_NS::nZUAPAL000::freeArray(buffer);
    }
  }
  zudynlib_unload(library);
}

// The constructor runs the whole build, appending before relocating, so relocation only finds
// entries whose append succeeded.
struct Table {
  StandardDirectories directories;
  zuerr::Status buildStatus;

  Table() {
    for (const auto& entry : kDefaults) directories.append(entry[0], entry[1], buildStatus);
    relocate(directories, buildStatus);
  }
};

// Because the table is a function-local static, it is built on the first call, whichever static
// initialiser runs first. The language makes that build happen once, even with concurrent callers.
Table& table() {
  static Table instance;
  return instance;
}

// The table is built by the library's start-up code.
struct BuildAtLoad {
  BuildAtLoad() { initStandardDirectories(); }
} buildAtLoad;

void assignText(zuhtl::String& out, const char* text, zuerr::Status& status) {
  out.assign(text, std::strlen(text), status);
}

// Appends "internal_error" {"api":"errno","code":error,"string":its message} at the cursor and
// returns the cursor after it.
char* addErrno(char* cursor, int error, jsonz_Grower grower) {
  char message[256];
  const char* text = strerror_r(error, message, sizeof message);
  cursor = jsonz_beginObject(cursor, "internal_error", grower);
  cursor = jsonz_addString(cursor, "api", "errno", grower);
  cursor = jsonz_addInt(cursor, "code", error, grower);
  cursor = jsonz_addString(cursor, "string", text, grower);
  return jsonz_endObject(cursor);
}

enum class ReadFailure { none, open, memory, shortRead };

struct ReadResult {
  ReadFailure failure = ReadFailure::none;
  int error = 0;  // errno of the failing step
  std::size_t size = 0;
  std::size_t read = 0;
};

// Reads a whole file into out, followed by a NUL, and says how it failed without building a
// status: the shared directory is looked up at every translation that searches error files, and
// there a missing share.dir is the usual case, not an error.
ReadResult readWhole(const char* path, std::vector<char>& out) noexcept {
  ReadResult result;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    result.error = errno;
    result.failure = ReadFailure::open;
    return result;
  }
  // A file that cannot be measured (a directory, a pipe) reads as size 0 and fails below.
  long measured = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) measured = std::ftell(file);
  result.error = errno;
  std::rewind(file);
  result.size = measured > 0 ? static_cast<std::size_t>(measured) : 0;
  try {
    // The extra byte holds the closing NUL. std::vector reports allocation failure by throwing,
    // and the catch turns that into ReadFailure::memory so the function stays noexcept.
    out.assign(result.size + 1, '\0');
  } catch (const std::exception&) {
    result.failure = ReadFailure::memory;
    std::fclose(file);
    return result;
  }
  // fread runs only when the size is known. An empty file reads 0 of 0 bytes and succeeds with out
  // holding just the NUL. Example: a 10-byte file gives 11 chars, read 10, no failure.
  if (measured >= 0) {
    result.read = std::fread(out.data(), 1, result.size, file);
    result.error = errno;
  }
  // A size that could not be measured counts as a short read, so readFile reports it as
  // zuapalerr_osFault.
  if (measured < 0 || result.read < result.size) result.failure = ReadFailure::shortRead;
  out[result.size] = '\0';
  std::fclose(file);
  return result;
}

}  // namespace

// Linear search with an exact, case-sensitive strcmp; the first entry with that name wins.
const StandardDirectory* StandardDirectories::find(const char* name) const noexcept {
  for (const StandardDirectory& entry : entries_)
    if (std::strcmp(entry.name.c_str(), name) == 0) return &entry;
  return nullptr;
}

StandardDirectory* StandardDirectories::find(const char* name) noexcept {
  return const_cast<StandardDirectory*>(static_cast<const StandardDirectories*>(this)->find(name));
}

void StandardDirectories::append(const char* name, const char* defaultValue,
                                 zuerr::Status& status) noexcept {
  // value starts equal to the default, and relocation replaces only value, so defaultValue keeps
  // the table's default.
  StandardDirectory entry{zuhtl::String(name, status), zuhtl::String(defaultValue, status),
                          zuhtl::String(defaultValue, status)};
  // If growth fails, the vector is left as it was and status holds zuapalerr_memoryFull, so the
  // entry is simply absent.
  entries_.push_back(std::move(entry), status);
}

const StandardDirectories& standardDirectories(zuerr::Status& status) noexcept {
  Table& t = table();
  // Merging on every call lets an error from the one-time build reach each caller; the table is
  // returned even then.
  status.merge(t.buildStatus);
  return t.directories;
}

void initStandardDirectories() noexcept {
  zuerr::Status discarded;
  standardDirectories(discarded);
}

void commonAppDataDir(zuhtl::String& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  assignText(out, "/var/local/ambrel", status);
}

void tempDir(zuhtl::String& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  const char* tmpdir = std::getenv("TMPDIR");
  assignText(out, tmpdir != nullptr ? tmpdir : "/tmp", status);
}

void zuSharedDir(zuhtl::String& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  std::vector<char> content;
  // Any failure, including a short read, falls back to the default path and records no error.
  if (readWhole("/etc/ambrel/share/share.dir", content).failure != ReadFailure::none) {
    assignText(out, "/usr/local/ambrel/share", status);
    return;
  }
  // The content up to its first NUL, without trailing blanks and slashes and leading blanks.
  const char* first = content.data();
  // strlen stops at the first NUL, either one inside the file or the one readWhole appended.
  // Example: "  /opt/share//\n" becomes "/opt/share". A file of blanks alone gives an empty text,
  // not the default.
  const char* last = first + std::strlen(first);
  while (last > first && (std::isspace(static_cast<unsigned char>(last[-1])) || last[-1] == '/'))
    --last;
  while (first < last && std::isspace(static_cast<unsigned char>(*first))) ++first;
  out.assign(first, static_cast<std::size_t>(last - first), status);
}

void zuShared32Dir(zuhtl::String& out, zuerr::Status& status) noexcept { zuSharedDir(out, status); }

void multiarchlibdir(zuhtl::String& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  const StandardDirectories& directories = standardDirectories(status);
  // The entry exists only if its append succeeded during the build; its absence is reported as
  // zuapalerr_osFault.
  const StandardDirectory* entry = directories.find("multiarchlibdir");
  if (entry == nullptr) {
    status.setCode(zuapalerr_osFault);
    return;
  }
  out.assign(entry->value.c_str(), entry->value.size(), status);
}

void readFile(const char* path, std::vector<char>& out, zuerr::Status& status) noexcept {
  if (status.isError()) return;
  const ReadResult result = readWhole(path, out);
  if (result.failure == ReadFailure::none) return;
  if (result.failure == ReadFailure::memory) {
    zuhtl::err::recordMemoryFull(status);
    return;
  }
  // A short read implies the file was opened, so it maps to zuapalerr_osFault; a failed open maps
  // to zuapalerr_resourceNotFound.
  const bool opened = result.failure == ReadFailure::shortRead;
  if (!status.setCodeWithLocation(opened ? zuapalerr_osFault : zuapalerr_resourceNotFound,
                                  opened ? kReadShort : kOpenFailed))
    return;
  const jsonz_Grower grower = status.grower();
  // The errno object comes first. Then comes zusysq_debug with the description, plus the measured
  // size and bytes read for a short read, and finally the file name.
  char* cursor = addErrno(status.jsonAppendPoint(2), result.error, grower);
  cursor = jsonz_beginObject(cursor, "zusysq_debug", grower);
  if (opened) {
    cursor = jsonz_addString(cursor, "desc", "didn't read full content of file", grower);
    cursor = jsonz_addUInt64(cursor, "fileSize", result.size, grower);
    cursor = jsonz_addUInt64(cursor, "fread_return", result.read, grower);
  } else {
    cursor = jsonz_addString(cursor, "desc", "error opening file", grower);
  }
  jsonz_addString(cursor, "filename", path, grower);
}

}  // namespace zusysq
