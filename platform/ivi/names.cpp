// Logical names of the stand-in engine (read from the file named by VEXA_IVI_LOGICAL_NAMES) and
// the interchange-check warnings of a session.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ivi_standin_control.h"
#include "ivi_standin_impl.h"
#include "standin.h"

namespace ivistandin {
namespace {

void copyFixed(const std::string &text, ViChar out[256]) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Looks `name` up in the logical-name file; true with its resource and options when found.
bool findLogicalName(const std::string &name, std::string &resource, std::string &options) {
  const char *path = std::getenv("VEXA_IVI_LOGICAL_NAMES");
  if (!path || !*path) return false;
  std::ifstream file(path);
  std::string line;
  const std::string wanted = lower(trim(name));
  while (std::getline(file, line)) {
    const std::string row = trim(line);
    if (row.empty() || row[0] == '#') continue;
    const size_t a = row.find('|');
    if (a == std::string::npos) continue;
    const size_t b = row.find('|', a + 1);
    if (lower(trim(row.substr(0, a))) != wanted) continue;
    resource = trim(row.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
    options = b == std::string::npos ? std::string() : trim(row.substr(b + 1));
    return true;
  }
  return false;
}

ViStatus queueWarning(ViSession vi, const char *warning) {
  if (!warning) return IVI_ERROR_NULL_POINTER;
  return withSession(vi, [&](Session &s) {
    s.interchangeWarnings.emplace_back(warning);
    return VI_SUCCESS;
  });
}

}  // namespace

namespace impl {

ViStatus Ivi_GetInfoFromResourceName(ViConstString resourceName, ViConstString optionString,
                                     ViChar newResourceName[256], ViChar newOptionString[256],
                                     ViBoolean *isLogicalName) {
  return guarded([&]() -> ViStatus {
    if (!resourceName || !newResourceName || !newOptionString || !isLogicalName)
      return IVI_ERROR_NULL_POINTER;
    const std::string given = optionString ? optionString : "";
    std::string resource, options;
    if (findLogicalName(resourceName, resource, options)) {
      if (!trim(given).empty()) options = options.empty() ? given : options + "," + given;
      copyFixed(resource, newResourceName);
      copyFixed(options, newOptionString);
      *isLogicalName = VI_TRUE;
    } else {
      copyFixed(resourceName, newResourceName);
      copyFixed(given, newOptionString);
      *isLogicalName = VI_FALSE;
    }
    return VI_SUCCESS;
  });
}

// A warning stays queued until it is read whole: a size query or a buffer too small leaves it.
ViStatus Ivi_GetNextInterchangeCheckString(ViSession vi, ViInt32 bufferSize,
                                           ViChar interchangeWarning[]) {
  return withSession(vi, [&](Session &s) -> ViStatus {
    const std::string next =
        s.interchangeWarnings.empty() ? std::string() : s.interchangeWarnings.front();
    const ViStatus st = copyOut(next, bufferSize, interchangeWarning);
    if (st == VI_SUCCESS && bufferSize != 0 && !s.interchangeWarnings.empty())
      s.interchangeWarnings.pop_front();
    return st;
  });
}

ViStatus Ivi_ClearInterchangeWarnings(ViSession vi) {
  return withSession(vi, [](Session &s) {
    s.interchangeWarnings.clear();
    return VI_SUCCESS;
  });
}

// The stand-in keeps no interchange-check state besides the queue, which a reset leaves alone.
ViStatus Ivi_ResetInterchangeCheck(ViSession vi) {
  return withSession(vi, [](Session &) { return VI_SUCCESS; });
}

ViStatus Ivi_LogInterchangeWarning(ViSession vi, ViConstString warning) {
  return queueWarning(vi, warning);
}

}  // namespace impl
}  // namespace ivistandin

extern "C" __attribute__((visibility("default"))) ViStatus ivistandin_QueueInterchangeWarning(
    ViSession vi, ViConstString warning) {
  return ivistandin::queueWarning(vi, warning);
}
