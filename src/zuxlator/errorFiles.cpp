/*
 * Finds the description of a status code in error-text files and serves it as the static
 * description of the default translator. defaultGetStaticDesc resolves the errors directory and
 * calls searchErrorsDir, first for the requested language and then for English. searchErrorsDir
 * tries the language subdirectory and then the errors directory itself. searchDir lists one
 * directory, consults the current SearchMemo, and hands each regular .txt or .err file to
 * searchErrorFile, which scans the file line by line for the entry. Each stage empties its output
 * text first, does nothing once the status holds an error, and stops at the first non-empty
 * result. The text found is copied into a block from the caller's allocator.
 */
#include "zuxlator/errorFiles.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/MemoryHook.h"
#include "foundation/SourceLocation.h"
#include "foundation/StatusCodes.h"
#include "foundation/zusysq/zusysq.h"
#include "jsonz/jsonz.h"
#include "zuxlator/SearchMemo.h"
#include "zuxlator/registrations.h"

namespace zuxlator {
namespace {

const char kFile[] = "zuxlator/qverrorsparser";
const zuerr::SourceLocation kBadLanguage =
    ZUERR_SOURCE_LOCATION(kFile, 58, zuapalerr_invalidParameter);
const zuerr::SourceLocation kCannotOpen =
    ZUERR_SOURCE_LOCATION(kFile, 97, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kBadCode =
    ZUERR_SOURCE_LOCATION(kFile, 131, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoEnd = ZUERR_SOURCE_LOCATION(kFile, 152, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kBadHeading =
    ZUERR_SOURCE_LOCATION(kFile, 188, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoListing = ZUERR_SOURCE_LOCATION(kFile, 224, zuapalerr_memoryFull);
const zuerr::SourceLocation kOpenDir =
    ZUERR_SOURCE_LOCATION(kFile, 236, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kFileInfo =
    ZUERR_SOURCE_LOCATION(kFile, 262, zuapalerr_resourceNotFound);
const zuerr::SourceLocation kNoDescription =
    ZUERR_SOURCE_LOCATION("zuxlator/defaultTranslator", 71, zuapalerr_resourceNotFound);

// Indexed by the low byte of the language word; index 0, English, is also the fallback in
// defaultGetStaticDesc.
const char* const kLanguageDirs[6] = {"English",  "French", "German",
                                      "Japanese", "Korean", "ChineseS"};

// The tags and how many of their characters are compared.
struct Tag {
  const char* text;
  size_t compared;
};
// Only 19 characters are compared, which stops before the closing '>', so a first line that
// carries further attributes still matches; every other tag is compared in full.
const Tag kXml = {"<?xml version=\"1.0\">", 19};
const Tag kDocument = {"<zudocument>", 12};
const Tag kDocumentEnd = {"</zudocument>", 13};
// The opening quote is part of the comparison, so the code text starts right after these 15
// characters.
const Tag kEntry = {"<zuerror code=\"", 15};
const Tag kEntryEnd = {"</zuerror>", 10};
const Tag kComment = {"<zucomment>", 11};
const Tag kCommentEnd = {"</zucomment>", 12};

bool startsWith(const char* line, const Tag& tag) {
  return strncasecmp(line, tag.text, tag.compared) == 0;
}

// fgets keeps at most 1023 characters, so a longer line reaches the parser as several pieces, and
// each piece is tested against the tags as if it were a line.
const size_t kLineBytes = 1024;  // 1023 characters and the NUL
const size_t kMaxPath = 4095;
const size_t kMaxName = 255;

// Records -52006 with "zuxlator_debug":{"debug": text} and an optional text member.
void recordFileError(zuerr::Status& status, const zuerr::SourceLocation& location,
                     const char* debug, const char* key, const char* value) {
  // When the status does not take the code, no details are added, so they are never attached to a
  // different error.
  if (!status.setCodeWithLocation(zuapalerr_resourceNotFound, location)) return;
  const jsonz_Grower grower = status.grower();
  char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
  cursor = jsonz_addString(cursor, "debug", debug, grower);
  if (key != nullptr) jsonz_addString(cursor, key, value, grower);
}

// -52006 with "internal_error":{"api":"errno","code","string"} and "zuxlator_debug":{key: debug,
// "path"}.
void recordErrno(zuerr::Status& status, const zuerr::SourceLocation& location, int error,
                 const char* key, const char* debug, const char* path) {
  if (!status.setCodeWithLocation(zuapalerr_resourceNotFound, location)) return;
  char message[256];
  // The result is used as a text pointer, which may point into message or elsewhere; when it is
  // null or empty, "string" is left out.
  const char* text = strerror_r(error, message, sizeof message);
  const jsonz_Grower grower = status.grower();
  char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "internal_error", grower);
  cursor = jsonz_addString(cursor, "api", "errno", grower);
  cursor = jsonz_addInt(cursor, "code", error, grower);
  if (text != nullptr && *text != '\0') cursor = jsonz_addString(cursor, "string", text, grower);
  cursor = jsonz_endObject(cursor);
  cursor = jsonz_beginObject(cursor, "zuxlator_debug", grower);
  cursor = jsonz_addString(cursor, key, debug, grower);
  jsonz_addString(cursor, "path", path, grower);
}

// The "%i" conversion of the entry code: 1 when read, 0 when no integer follows, -1 when nothing
// but blanks follows. Values wrap to 32 bits.
int readCode(const char* text, int32_t* code) {
  // Skips the same blanks that "%i" skips and keeps the sign apart, then parses the magnitude with
  // base 0, so "0x1F" gives 31 and "017" gives 15. A minus is applied in unsigned arithmetic: "-5"
  // gives 0 - 5 = 4294967291, which is -5 as int32_t. Parsing stops at the closing quote.
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  if (*p == '\0') return -1;
  const char* digits = p;
  if (*digits == '+' || *digits == '-') ++digits;
  if (*digits < '0' || *digits > '9') return 0;
  errno = 0;
  char* end = nullptr;
  const unsigned long long magnitude = std::strtoull(digits, &end, 0);
  const uint32_t low = static_cast<uint32_t>(magnitude);
  *code = static_cast<int32_t>(*p == '-' ? 0u - low : low);
  return 1;
}

// Only trailing CR and LF characters are removed, so "abc\r\n\n" becomes "abc" while leading and
// inner line ends stay.
void trimTrailingLineEnds(zuhtl::String& text) {
  size_t end = text.size();
  while (end > 0 && (text.c_str()[end - 1] == '\r' || text.c_str()[end - 1] == '\n')) --end;
  text.erase(end, text.size() - end);
}

// Compares the text after the last dot, with case: "a.txt" and "b.tar.err" pass, while "a.TXT" and
// a name with no dot do not.
bool hasErrorTextExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && (std::strcmp(dot + 1, "txt") == 0 || std::strcmp(dot + 1, "err") == 0);
}

}  // namespace

void errorsDir(zuhtl::String& out, zuerr::Status& status) noexcept {
  zusysq::zuShared32Dir(out, status);
  out.append("/errors", status);
}

// Returns "" on failure so that building the path in searchErrorsDir still works; the caller
// checks the status before using that path.
const char* languageDirName(uint32_t language, zuerr::Status& status) noexcept {
  if (language < 6) return kLanguageDirs[language];
  if (status.setCodeWithLocation(zuapalerr_invalidParameter, kBadLanguage)) {
    const jsonz_Grower grower = status.grower();
    char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
    cursor = jsonz_addString(cursor, "qverrorsparser", "invalid language", grower);
    jsonz_addUInt64(cursor, "lang", language, grower);
  }
  return "";
}

void searchErrorFile(const char* path, int32_t code, zuhtl::String& text,
                     zuerr::Status& status) noexcept {
  // The text is emptied even when the status already holds an error, so a failed search never
  // leaves an earlier result behind.
  text.erase(0, text.size());
  if (status.isError()) return;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    recordFileError(status, kCannotOpen, "Could not open status explanations file", "path", path);
    return;
  }
  char line[kLineBytes];
  auto next = [&]() { return std::fgets(line, sizeof line, file) != nullptr; };
  // A file whose first two lines are not the XML and document headings is skipped without an
  // error, and so is an empty file.
  if (!next() || !startsWith(line, kXml) || !next() || !startsWith(line, kDocument)) {
    std::fclose(file);
    return;
  }
  bool more = next();
  // The scan runs until </zudocument> or the end of the file; reaching the end without that tag is
  // not an error, and the text stays empty.
  while (more && !startsWith(line, kDocumentEnd)) {
    if (startsWith(line, kEntry)) {
      int32_t entryCode = 0;
      const int read = readCode(line + kEntry.compared, &entryCode);
      // Both "no integer" (0) and "only blanks" (-1) end the scan of this file with this error,
      // and the value is reported under "sscanf".
      if (read != 1) {
        if (status.setCodeWithLocation(zuapalerr_resourceNotFound, kBadCode)) {
          const jsonz_Grower grower = status.grower();
          char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
          cursor = jsonz_addString(cursor, "debug", "Could not successfully read the status data!",
                                   grower);
          jsonz_addInt(cursor, "sscanf", read, grower);
        }
        break;
      }
      // Entries that do not match are still read through to their end tag, so their lines are
      // never taken for headings.
      const bool wanted = entryCode == code;
      bool ended = false;
      while (next()) {
        if (startsWith(line, kEntryEnd)) {
          ended = true;
          break;
        }
        // Lines are appended with their own line ends, so a description keeps its inner line
        // breaks.
        if (wanted) text.append(line, status);
      }
      if (!ended) {
        recordFileError(status, kNoEnd,
                        "Bad explanation file. Could not find the end of the status code "
                        "definition !",
                        nullptr, nullptr);
        // The partial text of the wanted entry is dropped, so an unterminated entry yields
        // nothing.
        text.erase(0, text.size());
        break;
      }
      // The first matching entry ends the search; later entries with the same code, in this file
      // or in others, are never read.
      if (wanted) {
        trimTrailingLineEnds(text);
        if (status.isError()) text.erase(0, text.size());
        break;
      }
    } else if (startsWith(line, kComment)) {
      while (next() && !startsWith(line, kCommentEnd)) {
      }
    } else if (line[0] == '\0') {
      recordFileError(status, kBadHeading, "Bad explanation file. Unidentified section heading !",
                      nullptr, nullptr);
      break;
    }
    more = next();
  }
  std::fclose(file);
}

void searchDir(const char* directory, int32_t code, zuhtl::String& text, zuerr::Status& status,
               bool describeFailure) noexcept {
  text.erase(0, text.size());
  if (status.isError()) return;
  // The entry path is built in a record of its own, allocated without throwing.
  char* path = static_cast<char*>(zuerr::allocateMemory(kMaxPath + 1));
  // The kMaxPath + 1 bytes hold a path of up to 4095 bytes plus its NUL.
  if (path == nullptr) {
    if (status.setCodeWithLocation(zuapalerr_memoryFull, kNoListing)) {
      const jsonz_Grower grower = status.grower();
      char* cursor = jsonz_beginObject(status.jsonAppendPoint(2), "zuxlator_debug", grower);
      jsonz_addString(cursor, "zuxlator", "failed to allocate memory", grower);
    }
    return;
  }
  const size_t dirLength = directory ? std::strlen(directory) : 0;
  // The nested levels of one translation search the same directories again.
  SearchMemo* memo = dirLength > 0 ? SearchMemo::current() : nullptr;
  // When the memo answers for this directory and code, its answer stands and no listing is made.
  if (memo && memo->searched(directory, code, text, status)) {
    zuerr::freeMemory(path);
    return;
  }
  DIR* listing = nullptr;
  int error = ENOENT;
  // Empty and over-long directory names fail without a call to opendir, each with its own errno
  // value.
  if (dirLength == 0) {
    error = EINVAL;
  } else if (dirLength > kMaxPath) {
    error = ENAMETOOLONG;
  } else if (!memo || !memo->unlisted(directory, &error)) {
    listing = opendir(directory);
    if (listing == nullptr && memo) memo->rememberUnlisted(directory, error);
  }
  if (listing == nullptr) {
    if (describeFailure)
      recordErrno(status, kOpenDir, error, "debug", "open dir failed", directory ? directory : "");
    else
      status.setCode(zuapalerr_resourceNotFound);
    zuerr::freeMemory(path);
    return;
  }
  // Entries come in readdir order, "." and ".." included; those two are directories and fail the
  // S_ISREG test.
  while (const dirent* entry = readdir(listing)) {
    const size_t nameLength = std::strlen(entry->d_name);
    struct stat info;
    int failure = 0;
    // With a 4000-byte directory name, a 95-byte entry name needs 4000 + 1 + 95 = 4096 > 4095
    // bytes and fails. A 94-byte name fits exactly, with its NUL in the last byte.
    if (nameLength > kMaxName || dirLength + 1 + nameLength > kMaxPath) {
      failure = ENAMETOOLONG;
    } else {
      std::memcpy(path, directory, dirLength);
      path[dirLength] = '/';
      std::memcpy(path + dirLength + 1, entry->d_name, nameLength + 1);
      // stat follows symbolic links, so a link to a regular .txt file is read like the file
      // itself.
      if (stat(path, &info) != 0) failure = errno;
    }
    // Any entry that cannot be examined ends the whole directory search with an error, even when a
    // later file would hold the code.
    if (failure != 0) {
      recordErrno(status, kFileInfo, failure, "zuxlator", "get file info failed", directory);
      break;
    }
    if (!S_ISREG(info.st_mode) || !hasErrorTextExtension(entry->d_name)) continue;
    searchErrorFile(path, code, text, status);
    // The scan stops at the first file that yields text or fails; a file that merely lacks the
    // code lets it go on.
    if (status.isError() || !text.empty()) break;
  }
  closedir(listing);
  zuerr::freeMemory(path);
  // Empty results are remembered as well; searches that ended in an error are not.
  if (memo && !status.isError()) memo->rememberSearch(directory, code, text);
}

void searchErrorsDir(const char* errorsDirectory, int32_t code, uint32_t language,
                     zuhtl::String& text, zuerr::Status& status) noexcept {
  text.erase(0, text.size());
  if (status.isError()) return;
  // A bad language sets the error here, and the check after the path is built returns before any
  // listing.
  const char* name = languageDirName(language, status);
  zuhtl::String languageDir(errorsDirectory, status);
  languageDir.append("/", status);
  languageDir.append(name, status);
  if (status.isError()) return;
  searchDir(languageDir.c_str(), code, text, status);
  if (!status.isError() && text.empty()) searchDir(errorsDirectory, code, text, status);
}

char* defaultGetStaticDesc(Xlator* /*xlator*/, int32_t code, uint32_t language, Allocator allocator,
                           void* context, zuerr::Status* status) {
  // A null status is replaced by a local one, so the failure details are lost and only the null
  // return reports them.
  zuerr::Status ignored;
  zuerr::Status& out = status != nullptr ? *status : ignored;
  if (out.isError()) return nullptr;
  zuhtl::String directory;
  errorsDir(directory, out);
  if (out.isError()) return nullptr;
  // A language word of 0x0203 selects 3 (Japanese) here; bits 8-11 (here 2) appear only as "ade"
  // in the not-found report.
  uint32_t lang = language & 0xFF;
  zuhtl::String text;
  for (;;) {
    // Each attempt uses a fresh status. A failure in the requested language, such as a missing
    // directory or a language number like 7, does not block the English retry.
    zuerr::Status scratch;
    searchErrorsDir(directory.c_str(), code, lang, text, scratch);
    if (scratch.isError()) {
      if (lang != 0) {
        lang = 0;
        continue;
      }
      // Only a failure of the English search reaches the caller.
      out.merge(scratch);
      return nullptr;
    }
    if (text.empty() && lang != 0) {
      lang = 0;
      continue;
    }
    break;
  }
  if (!text.empty()) {
    // The block holds the text and its NUL; when allocation fails, null is returned along with
    // whatever the allocator recorded.
    char* block = static_cast<char*>(allocator(nullptr, text.size() + 1, context, &out));
    if (out.isError() || block == nullptr) return nullptr;
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
  }
  // This is reached only after the English search, so "lang" in this report is always 0; "ade"
  // keeps the original bits 8-11.
  if (out.setCodeWithLocation(zuapalerr_resourceNotFound, kNoDescription)) {
    const jsonz_Grower grower = out.grower();
    char* cursor = jsonz_beginObject(out.jsonAppendPoint(2), "zuxlator_debug", grower);
    cursor = jsonz_addString(cursor, "zuxlator_defaultTranslator",
                             "couldn't find description for code", grower);
    cursor = jsonz_addInt(cursor, "code", code, grower);
    cursor = jsonz_addUInt64(cursor, "lang", lang, grower);
    jsonz_addUInt64(cursor, "ade", (language >> 8) & 0xF, grower);
  }
  return nullptr;
}

namespace {
// The record is static, so destroying it has nothing to free.
void destroyNothing(Xlator*) {}
}  // namespace

// getDynamicDesc is null, so this translator offers only static descriptions.
Xlator defaultXlator = {32, &destroyNothing, &defaultGetStaticDesc, nullptr};

// Every call returns the same static record, and the name and registration info are ignored.
Xlator* createDefaultXlator(const char* /*name*/, const char* /*registrationInfo*/,
                            zuerr::Status* status) {
  if (status != nullptr && status->isError()) return nullptr;
  return &defaultXlator;
}

namespace {
// A namespace-scope object, built during static initialisation from the name "zuxlator_default",
// the registration text "{}" and the factory.
const LocalRegistrationEntry kDefaultRegistration("zuxlator_default", "{}", &createDefaultXlator);
}  // namespace

}  // namespace zuxlator
