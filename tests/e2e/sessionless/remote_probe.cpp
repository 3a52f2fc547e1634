// A remote-session plug-in for these tests: the three server functions, recorded as
// "Name(args);" in call order, each answering the status a test set.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "vexa_types.h"

namespace {
// One mutex guards both the call record and the answer, since the exports may run on several
// threads.
std::mutex lock;
std::string calls;
ViStatus answer = 0;

// The call is appended and the current answer is read under the same lock. A status set by
// remoteprobe_setStatus therefore applies to every later call until it is set again.
ViStatus record(const char* text) {
  std::lock_guard<std::mutex> guard(lock);
  calls += text;
  return answer;
}
}  // namespace

extern "C" {
// The pointer is ignored and this call is not recorded, so it never shows up in remoteprobe_calls.
__attribute__((visibility("default"))) ViStatus vexaRemote_SetCloseFunctionPointer(
    ViStatus (*)(ViSession)) {
  return 0;
}
__attribute__((visibility("default"))) ViStatus vexaRemote_AllocateServer(ViAddr pointer1,
                                                                          ViSession vi) {
  // snprintf cuts any text longer than the buffer, so an oversized entry is recorded truncated.
  char text[96];
  std::snprintf(text, sizeof text, "AllocateServer(%s,%lu);", pointer1 ? "ptr" : "null",
                static_cast<unsigned long>(vi));
  return record(text);
}
__attribute__((visibility("default"))) ViStatus vexaRemote_FreeServer(ViSession vi) {
  char text[64];
  std::snprintf(text, sizeof text, "FreeServer(%lu);", static_cast<unsigned long>(vi));
  return record(text);
}
__attribute__((visibility("default"))) ViStatus vexaRemote_RevokeControl(ViSession vi,
                                                                         ViAddr pointer1) {
  char text[96];
  std::snprintf(text, sizeof text, "RevokeControl(%lu,%s);", static_cast<unsigned long>(vi),
                pointer1 ? "ptr" : "null");
  return record(text);
}
// Test controls.
__attribute__((visibility("default"))) void remoteprobe_setStatus(ViStatus status) {
  std::lock_guard<std::mutex> guard(lock);
  answer = status;
}
// The returned pointer points into one static copy that the next call overwrites. Callers must
// copy the text before calling again.
__attribute__((visibility("default"))) const char* remoteprobe_calls() {
  std::lock_guard<std::mutex> guard(lock);
  static std::string copy;
  copy = calls;
  return copy.c_str();
}
}
