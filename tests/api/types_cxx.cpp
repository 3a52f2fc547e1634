// vexa_types.h stands alone as strict C++17, and its types have the widths the plug-ins rely on.
#include <type_traits>

#include "vexa_types.h"

// The integer types have fixed widths and signedness: 1, 2, 4 and 8 bytes, each in a signed and an
// unsigned form.
static_assert(sizeof(ViInt8) == 1 && std::is_signed<ViInt8>::value, "ViInt8");
static_assert(sizeof(ViUInt8) == 1 && std::is_unsigned<ViUInt8>::value, "ViUInt8");
static_assert(sizeof(ViInt16) == 2 && std::is_signed<ViInt16>::value, "ViInt16");
static_assert(sizeof(ViUInt16) == 2 && std::is_unsigned<ViUInt16>::value, "ViUInt16");
static_assert(sizeof(ViInt32) == 4 && std::is_signed<ViInt32>::value, "ViInt32");
static_assert(sizeof(ViUInt32) == 4 && std::is_unsigned<ViUInt32>::value, "ViUInt32");
static_assert(sizeof(ViInt64) == 8 && std::is_signed<ViInt64>::value, "ViInt64");
static_assert(sizeof(ViUInt64) == 8 && std::is_unsigned<ViUInt64>::value, "ViUInt64");
// The real types must be exactly float and double, not just types of the same size.
static_assert(std::is_same<ViReal32, float>::value && std::is_same<ViReal64, double>::value,
              "reals");
// is_same pins the exact underlying type, which also fixes overload resolution and name mangling
// for C++ callers.
static_assert(std::is_same<ViStatus, int>::value, "ViStatus is 32-bit signed");
static_assert(std::is_same<ViSession, unsigned int>::value, "ViSession is 32-bit unsigned");
static_assert(std::is_same<ViAttr, unsigned int>::value, "ViAttr is 32-bit unsigned");
static_assert(std::is_same<ViBoolean, unsigned short>::value, "ViBoolean is 16-bit unsigned");
// On LP64 targets long is 64 bits, so ViInt64 being long rather than long long is checked apart
// from its size.
static_assert(std::is_same<ViInt64, long>::value, "ViInt64 is long on LP64");
static_assert(std::is_same<ViAddr, void*>::value, "ViAddr");
static_assert(std::is_same<ViChar, char>::value, "ViChar");
static_assert(std::is_same<ViString, char*>::value, "ViString");
static_assert(std::is_same<ViConstString, const char*>::value, "ViConstString");
static_assert(std::is_same<ViRsrc, char*>::value, "ViRsrc");
// With VI_TRUE equal to 1, a ViBoolean compared against VI_TRUE matches only that exact value.
static_assert(VI_SUCCESS == 0 && VI_TRUE == 1 && VI_FALSE == 0, "constants");
