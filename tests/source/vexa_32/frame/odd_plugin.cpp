// A device plug-in for the frame's tests, built as libvexagrpc.so (prefix vexaGRPC_): functions
// that throw, and functions that keep what they were passed so that a test can read it back.
#include <cstdint>
#include <stdexcept>

#include "vexa_types.h"

#define ODD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void* lastAddress = nullptr;
ViInt32 lastIntegers[8] = {};
ViBoolean lastBoolean = 0;
}  // namespace

ODD_EXPORT ViStatus vexaGRPC_SetCloseFunctionPointer(ViStatus (*)(ViSession)) { return 0; }
// A standard exception and an exception of no standard kind.
ODD_EXPORT ViStatus vexaGRPC_Abort(ViSession) { throw std::runtime_error("plug-in failure"); }
ODD_EXPORT ViStatus vexaGRPC_Commit(ViSession) { throw 42; }
ODD_EXPORT ViStatus vexaGRPC_ReadEeprom(ViSession, ViInt32, ViInt32, ViAddr pointer1, ViInt32) {
  lastAddress = pointer1;
  return 0;
}
ODD_EXPORT ViStatus vexaGRPC_WriteSerial(ViSession, ViInt32 i1, ViInt32 i2, ViInt32 i3, ViInt32 i4,
                                         ViInt32 i5, ViInt32 i6, ViInt32 i7, ViBoolean boolean1) {
  const ViInt32 all[] = {i1, i2, i3, i4, i5, i6, i7};
  for (int i = 0; i < 7; ++i) lastIntegers[i] = all[i];
  lastBoolean = boolean1;
  return 0;
}

ODD_EXPORT void* odd_lastAddress() { return lastAddress; }
ODD_EXPORT ViInt32 odd_lastInteger(int i) { return lastIntegers[i]; }
ODD_EXPORT ViBoolean odd_lastBoolean() { return lastBoolean; }
