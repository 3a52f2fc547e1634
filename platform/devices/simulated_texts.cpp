// The simulated digitizer's error texts and error record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace sim {

// Answers the simulated digitizer's error queries by turning a status code into text and handing
// it out through the caller-sized buffer rules of copyText. A size of zero asks for the needed
// length, a negative size means the buffer is large enough, and a short buffer gets a terminated
// prefix. GetError and errorHandler read the session's pending error through the engine's
// IVI_ATTR_PRIMARY_ERROR and IVI_ATTR_ERROR_ELABORATION attributes and append the elaboration to
// describe's text. answerText passes each answer through the resource's switch, so an
// "unterminated" setting replaces normal copying. error_message and the QV functions forward to
// GetError or GetErrorMessage.
ViStatus copyText(const std::string& text, ViInt32 bufferSize, ViChar* buffer) {
  // Clamps the length including the NUL to the largest ViInt32, so the returned size cannot wrap
  // negative.
  const auto needed = static_cast<ViInt32>(std::min<size_t>(text.size() + 1, 0x7FFFFFFF));
  // A zero size is a size query: the needed length comes back and buffer is never touched, so it
  // may be null.
  if (bufferSize == 0) return needed;
  if (buffer == nullptr) return IVI_ERROR_NULL_POINTER;
  // A negative size is taken to mean the buffer is large enough, so the whole text and its NUL are
  // copied.
  if (bufferSize < 0 || bufferSize >= needed) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
  }
  // A short buffer gets a terminated prefix: "abc" into size 3 writes "ab" and a NUL, then returns
  // 4, the size that would hold it all.
  std::memcpy(buffer, text.data(), static_cast<size_t>(bufferSize) - 1);
  buffer[bufferSize - 1] = '\0';
  return needed;
}

namespace {

// A text answer under the "unterminated" switch: n characters, no NUL (simulated_digitizer.h).
ViStatus unterminated(std::string text, int n, ViInt32 bufferSize, ViChar* buffer) {
  // Pads with '.' or cuts, so the answer is exactly n characters whatever the real text was.
  text.resize(static_cast<size_t>(n), '.');
  if (bufferSize == 0) return n + 1;
  if (buffer == nullptr) return IVI_ERROR_NULL_POINTER;
  // Writes at most bufferSize characters, or all n when the size is negative; no NUL is ever
  // added.
  const int written = bufferSize < 0 ? n : std::min(n, static_cast<int>(bufferSize));
  std::memcpy(buffer, text.data(), static_cast<size_t>(written));
  // Success only when the buffer had room beyond the n characters; otherwise n + 1, the same value
  // a size query gets.
  return bufferSize > n ? 0 : n + 1;
}

}  // namespace

ViStatus answerText(const std::string& text, const std::string& resource, const char* function,
                    ViInt32 bufferSize, ViChar* buffer) {
  const ResourceSwitch rs = resourceSwitch(resource, function);
  // A negative unterminated value means the switch is off for this resource and function, so
  // normal copying applies.
  if (rs.unterminated >= 0) return unterminated(text, rs.unterminated, bufferSize, buffer);
  return copyText(text, bufferSize, buffer);
}

}  // namespace sim

namespace {

using namespace sim;

// The session's pending error, read without clearing it.
void pendingError(ViSession vi, ViStatus& primary, std::string& elaboration) {
  primary = 0;
  elaboration.clear();
  // A failed read counts as no pending error rather than failing the caller.
  if (Ivi_GetAttributeViInt32(vi, "", IVI_ATTR_PRIMARY_ERROR, 0, &primary) < 0) primary = 0;
  const ViStatus size = Ivi_GetAttributeViString(vi, "", IVI_ATTR_ERROR_ELABORATION, 0, 0, nullptr);
  // The first call only asks for the size; a size of 1 or less means an empty elaboration, which
  // is left cleared.
  if (size > 1) {
    std::vector<char> text(static_cast<size_t>(size));
    if (Ivi_GetAttributeViString(vi, "", IVI_ATTR_ERROR_ELABORATION, 0, size, text.data()) >= 0) {
      elaboration = text.data();
    }
  }
}

std::string withElaboration(ViStatus code, const std::string& elaboration) {
  std::string text = describe(code);
  if (!elaboration.empty()) text += " " + elaboration;
  return text;
}

}  // namespace

std::string describe(ViStatus code) {
  // The descriptions libvexa's translator gives without a session, from the same files and under
  // every code it reads as theirs, the in-house libraries' codes moved into the driver's range
  // among them (gen_sim_texts.py), so that a session describes every code as libvexa does.
  static const std::map<ViStatus, const char*> kTexts = {
#include "sim_texts.inc"
  };
  // Zero is answered before the table, so it needs no entry there.
  if (code == 0) return "No error.";
  auto it = kTexts.find(code);
  if (it != kTexts.end()) return it->second;
  char text[48];
  // An unlisted code falls back to its hexadecimal form: -1 gives "Error 0xFFFFFFFF." and 1 gives
  // "Warning 0x00000001.".
  std::snprintf(text, sizeof text, "%s 0x%08X.", code < 0 ? "Error" : "Warning",
                static_cast<unsigned>(code));
  return text;
}

ViStatus Digitizer::GetError(const Switch& sw, ViSession vi, ViStatus* errorCode,
                             ViInt32 bufferSize, ViChar description[]) {
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    // As on the session-less road: a size query needs neither pointer, a read needs both.
    if (bufferSize != 0 && errorCode == nullptr) return nullPointer("errorCode", elaboration);
    // The pointer checks come before the pending error is read, so a refused call leaves the
    // record as it was.
    if (bufferSize != 0 && description == nullptr) return nullPointer("description", elaboration);
    ViStatus primary = 0;
    std::string pending;
    pendingError(vi, primary, pending);
    if (errorCode != nullptr) *errorCode = primary;
    // Clearing only on a real read lets a caller ask for the size first and then read the same
    // error.
    if (bufferSize != 0) Ivi_ClearErrorInfo(vi);
    return answerText(withElaboration(primary, pending), s.resource, sw.function, bufferSize,
                      description);
  });
}

ViStatus Digitizer::GetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                    ViInt32 bufferSize, ViChar errorMessage[]) {
  // The session is looked up only for its resource name, which selects the switch settings; a null
  // or unknown handle uses an empty resource.
  std::shared_ptr<SessionState> s = vi != VI_NULL ? findSession(vi) : nullptr;
  const std::string resource = s ? s->resource : std::string();
  auto body = [&](std::string& elaboration) -> ViStatus {
    if (bufferSize != 0 && errorMessage == nullptr) {
      return nullPointer("errorMessage", elaboration);
    }
    // The code is described without any session elaboration, so the same code always gives the
    // same text.
    return answerText(describe(errorCode), resource, sw.function, bufferSize, errorMessage);
  };
  return onSessionOrNull(sw, vi, body);
}

ViStatus Digitizer::errorHandler(const Switch& sw, ViSession vi, ViStatus errorCode, ViChar*,
                                 ViChar errorDescription[642]) {
  auto body = [&](std::string& elaboration) -> ViStatus {
    if (errorDescription == nullptr) return nullPointer("errorDescription", elaboration);
    std::string text = describe(errorCode);
    if (vi != VI_NULL) {
      ViStatus primary = 0;
      std::string pending;
      pendingError(vi, primary, pending);
      // The elaboration is added only when the pending error is the code being described, so
      // another code never picks up an unrelated elaboration.
      if (primary == errorCode) text = withElaboration(errorCode, pending);
    }
    // Keeps at most 641 characters plus a NUL; copyText's needed size is dropped and the handler
    // reports success.
    copyText(text, 642, errorDescription);
    return 0;
  };
  return onSessionOrNull(sw, vi, body);
}

ViStatus Digitizer::error_message(const Switch& sw, ViSession vi, ViStatus errorCode,
                                  ViChar errorMessage[256]) {
  // The fixed size goes through the same answerText path, so the resource's switches apply here as
  // well.
  return GetErrorMessage(sw, vi, errorCode, 256, errorMessage);  // every description fits
}

ViStatus Digitizer::QVGetError(const Switch& sw, ViSession vi, ViStatus* errorCode,
                               ViInt32 bufferSize, ViChar description[]) {
  // Same pointer checks, switches and clearing of the pending error as GetError.
  return GetError(sw, vi, errorCode, bufferSize, description);
}

ViStatus Digitizer::QVGetErrorMessage(const Switch& sw, ViSession vi, ViStatus errorCode,
                                      ViInt32 bufferSize, ViChar errorMessage[]) {
  return GetErrorMessage(sw, vi, errorCode, bufferSize, errorMessage);
}

}  // namespace vexadevice
