// Error-text files: descriptions of status codes installed one directory per language under the
// errors directory (<shared dir>/errors/<English|French|German|Japanese|Korean|ChineseS>), and the
// default translator "zuxlator_default", which describes a code from these files alone.
//
// A file is read in lines of at most 1023 bytes. Line 1 must begin with <?xml version="1.0">, line
// 2 with <zudocument>; otherwise the file contributes nothing. Tags are recognised at the start of
// a line without regard to case:
//   <zuerror code="N">   starts an entry (N read like "%i": decimal, 0x hexadecimal, 0 octal)
//   </zuerror>           ends it; the lines between are the description, as stored, without the
//                        trailing CR and LF characters of the whole description
//   <zucomment> ... </zucomment>, </zudocument>
// Only regular files whose extension is exactly "txt" or "err" are read, in listing order; the
// first entry with the wanted code decides.
//
// Failures (-52006 unless noted, "zuxlator_debug" added only when the status takes the code):
//   {"debug":"Could not open status explanations file","path"}
//   {"debug":"Could not successfully read the status data!","sscanf"}
//   {"debug":"Bad explanation file. Could not find the end of the status code definition !"}
//   {"debug":"Bad explanation file. Unidentified section heading !"}  (a line starting with NUL)
//   {"debug":"open dir failed","path"} / {"zuxlator":"get file info failed","path"}, both with
//     "internal_error":{"api":"errno","code","string"}
//   -52000 {"zuxlator":"failed to allocate memory"}
//   -52005 {"qverrorsparser":"invalid language","lang"}
//   {"zuxlator_defaultTranslator":"couldn't find description for code","code","lang","ade"}
#pragma once

#include <cstdint>

#include "foundation/Status.h"
#include "foundation/zuhtl/BasicString.h"
#include "zuxlator/Xlator.h"

namespace zuxlator {

void errorsDir(zuhtl::String& out, zuerr::Status& status) noexcept;
// "English" ... "ChineseS" for 0..5; "" with -52005 otherwise.
const char* languageDirName(uint32_t language, zuerr::Status& status) noexcept;

// Each search empties the text first and then does nothing while the status holds an error.
void searchErrorFile(const char* path, int32_t code, zuhtl::String& text,
                     zuerr::Status& status) noexcept;
// Without describeFailure a directory that cannot be listed sets the code alone, for callers that
// only need to know that the search failed.
void searchDir(const char* directory, int32_t code, zuhtl::String& text, zuerr::Status& status,
               bool describeFailure = true) noexcept;
// The language directory first, then the errors directory itself; a missing language directory
// ends the search with its failure.
void searchErrorsDir(const char* errorsDirectory, int32_t code, uint32_t language,
                     zuhtl::String& text, zuerr::Status& status) noexcept;

// The static description of the default translator: the language of the word (bits 0-7), then
// English, as described above.
char* defaultGetStaticDesc(Xlator* xlator, int32_t code, uint32_t language, Allocator allocator,
                           void* context, zuerr::Status* status);

// The one default translator record and its factory (null while the status holds an error).
extern Xlator defaultXlator;
Xlator* createDefaultXlator(const char* name, const char* registrationInfo, zuerr::Status* status);

}  // namespace zuxlator
