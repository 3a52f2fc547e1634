/*
 * Each step works only while cookie_ is set: the constructor takes a cookie when the gate is on,
 * parameter items are numbered by paramCount_, then endParams closes the list. After the call,
 * beginReturns checks the gate again, return items are numbered by returnCount_, and finish sends
 * the status and ends the returns. release and the destructor give back any cookie still held.
 */
#include "telemetry/TraceRecord.h"

#include <cstring>

#include "telemetry/IOTraceLinker.h"

namespace iotracetools {

namespace {

// Copies at most size - 1 characters and returns the length.
size_t copyName(char* destination, const char* text, size_t size) {
  // Bounded by size - 1, so a 300-character name with kResourceNameSize 256 keeps 255 characters
  // and puts the NUL at index 255; a null text gives the empty string with length 0.
  size_t length = text ? strnlen(text, size - 1) : 0;
  if (length) memcpy(destination, text, length);
  destination[length] = '\0';
  return length;
}

}  // namespace

TraceRecord::TraceRecord(int32_t functionNumber, const char* functionName) noexcept {
  // When the gate is off, cookie_ stays null, and every later call on this record does nothing.
  if (traceGate().isEnabled())
    cookie_ = VigilGetCookie(kTraceApiType, functionNumber, 1, functionName);
}

TraceRecord::~TraceRecord() {
  // A record destroyed before finish, for example after an early return, frees its cookie with no
  // return items sent.
  if (cookie_) release();
}

void TraceRecord::release() noexcept {
  VigilFreeCookie(cookie_);
  // Clearing the pointer keeps the destructor and later calls from freeing the same cookie a
  // second time.
  cookie_ = nullptr;
}

void TraceRecord::beginParams(uint32_t vi, const char* resourceName) noexcept {
  if (!cookie_) return;
  handle_ = vi;
  // The error buffer goes out as an 8-byte address because it is filled only after the call; its
  // text is sent later by returnErrorText.
  addParam("dummyerror", errorText_, 8, 8, kTraceAddress);
  // For handle 0 the name is forced empty even when the caller passes one, and the copied length
  // (0 for empty) is the size sent.
  size_t length = copyName(resourceName_, vi != 0 ? resourceName : nullptr, kResourceNameSize);
  addParam("dummysessn", resourceName_, 1, length, kTraceString);
  if (vi != 0) addParam("dummyintch", &nullText_, 8, 8, kTraceAddress);
}

void TraceRecord::beginCreationParams() noexcept {
  if (!cookie_) return;
  handle_ = 0;
  addParam("dummyerror", errorText_, 8, 8, kTraceAddress);
  // With no session yet, the name buffer is sent as an address, and its text is filled in on
  // return.
  addParam("dummysessn", resourceName_, 8, 8, kTraceAddress);
}

void TraceRecord::addParam(const char* name, const void* data, uint32_t elementSize,
                           uint64_t totalSize, int32_t typeCode) noexcept {
  if (!cookie_) return;
  // The post-increment gives items the indexes 0, 1, 2 … in the order they are added.
  VigilSetParamElementSize_generic(cookie_, paramCount_++, data, elementSize, totalSize, name,
                                   typeCode);
}

void TraceRecord::addStringParam(const char* name, const char* const& text) noexcept {
  // text is a reference, so for a null string the address sent is that of the caller's pointer
  // variable, not of a local copy.
  if (text)
    addParam(name, text, 1, strlen(text), kTraceString);
  else
    addParam(name, &text, 8, 8, kTraceAddress);
}

void TraceRecord::addScalarParam(const char* name, const void* value, uint32_t size,
                                 int32_t typeCode) noexcept {
  // A value wider than the 8-byte copy is not sent at all. Each scalar overwrites the previous
  // copy.
  if (!cookie_ || size > sizeof scalar_) return;
  memcpy(scalar_, value, size);
  addParam(name, scalar_, size, size, typeCode);
}

void TraceRecord::endParams() noexcept {
  if (cookie_) VigilEndParams(cookie_, paramCount_);
}

bool TraceRecord::beginReturns() noexcept {
  if (!cookie_) return false;
  if (!traceGate().isEnabled()) {
    // Switched off during the call: the cookie still goes back to the library.
    release();
    return false;
  }
  return true;
}

void TraceRecord::returnErrorText() noexcept {
  // strnlen keeps an unterminated buffer from being read past its 1024 bytes; an untouched buffer
  // sends length 0.
  addReturn("dummyerror", errorText_, 1, strnlen(errorText_, kErrorTextSize), kTraceString);
}

void TraceRecord::returnWarnings(const char* text) noexcept {
  // handle_ is 0 after beginCreationParams, so session-creating calls never send warnings here.
  if (handle_ != 0 && text) addReturn("dummyintch", text, 1, strlen(text), kTraceString);
}

void TraceRecord::returnCreated(const char* resourceName, const char* handleName,
                                const uint32_t* newVi) noexcept {
  // createdName_ is separate from resourceName_, whose address was already sent among the
  // parameters.
  size_t length = copyName(createdName_, resourceName, kResourceNameSize);
  addReturn("dummysessn", createdName_, 1, length, kTraceString);
  if (newVi) addReturn(handleName, newVi, 4, 4, kTraceSession);
}

void TraceRecord::addReturn(const char* name, const void* data, uint32_t elementSize,
                            uint64_t totalSize, int32_t typeCode) noexcept {
  if (!cookie_) return;
  VigilSetReturnElementSize_generic(cookie_, returnCount_++, data, elementSize, totalSize, name,
                                    typeCode);
}

void TraceRecord::addStringReturn(const char* name, const char* buffer,
                                  size_t bufferSize) noexcept {
  if (buffer) addReturn(name, buffer, 1, strnlen(buffer, bufferSize), kTraceString);
}

void TraceRecord::finish(const int32_t& status) noexcept {
  if (!cookie_) return;
  // The last argument is 1 for a non-negative status (success or warning) and 0 for an error.
  VigilSetFuncReturnElementSize_generic(cookie_, returnCount_++, &status, 4, 4, nullptr,
                                        kTraceStatus, status >= 0 ? 1 : 0);
  // This takes the cookie's address and may clear it. Only a cookie still set afterwards is freed.
  VigilEndReturns(&cookie_, returnCount_);
  if (cookie_) release();
}

}  // namespace iotracetools
