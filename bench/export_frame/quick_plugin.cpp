// The plug-in of the frame benchmark, built as libvexagrpc.so (prefix vexaGRPC_): Abort returns at
// once, so that the figures show the frame alone.
#include "vexa_types.h"

#define QUICK_EXPORT extern "C" __attribute__((visibility("default")))

QUICK_EXPORT ViStatus vexaGRPC_SetCloseFunctionPointer(ViStatus (*)(ViSession)) { return 0; }
QUICK_EXPORT ViStatus vexaGRPC_Abort(ViSession) { return 0; }
