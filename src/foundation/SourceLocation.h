// The constant record that names a raise site: file, line, component and the error constant.
#pragma once

#include <cstdint>

#include "foundation/flavour.h"

namespace zuerr {

struct SourceLocation {
  const char* file;           // source file of the raise site, e.g. "miivi/session/SessionRegistry"
  uint64_t line;              // the site's line (a fixed constant, not __LINE__)
  const char* component;      // "vexa" / "vexacxp"; may be null
  const char* errorConstant;  // source text of the code: a qualified constant or an expression
};

// A raise site named by file and line only, without an error constant.
struct FileLineLocation {
  const char* file;       // as in SourceLocation
  uint64_t line;          // a fixed constant
  const char* component;  // may be null
};

}  // namespace zuerr

// A record of this library's component whose error constant is the source text of `code`:
//   static const zuerr::SourceLocation kLoc =
//       ZUERR_SOURCE_LOCATION("miivi/session/SessionRegistry", 64,
//       ivierrors::ERR_INVALID_SESSION_HANDLE);
#define ZUERR_SOURCE_LOCATION(file, line, code) \
  ::zuerr::SourceLocation { (file), (line), VEXA_COMPONENT, #code }
