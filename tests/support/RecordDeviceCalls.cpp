// Every test process asks the device plug-in stand-ins for their call log: the variable is set
// before main, so before any plug-in is loaded (device_standin.h). A test entry whose environment
// already names a value (0: the installed plug-ins' behaviour) keeps it.
#include <cstdlib>

__attribute__((constructor)) static void recordDeviceCalls() {
  setenv("VEXA_DEVICE_STANDIN_RECORD", "1", 0);
}
