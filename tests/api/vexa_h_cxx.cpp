// The generated public headers stand alone as strict C++17 and declare the exact prototypes that
// callers, plug-ins and the channel-expansion binding rely on.
#include <type_traits>

#include "vexa.h"
#include "zumeld.h"

// decltype of a function name yields its exact function type, so any change to the return type or
// to any parameter breaks the build; #fn puts the function's name into the message.
#define VEXA_EXPECT_TYPE(fn, ...) \
  static_assert(std::is_same<decltype(fn), __VA_ARGS__>::value, #fn " has drifted")

VEXA_EXPECT_TYPE(vexa_ConfigureVertical, ViStatus(ViSession, ViConstString, ViReal64, ViReal64,
                                                  ViInt32, ViReal64, ViBoolean));
// vexa_init hands back the new session through its last, pointer parameter.
VEXA_EXPECT_TYPE(vexa_init, ViStatus(ViConstString, ViBoolean, ViBoolean, ViSession*));
VEXA_EXPECT_TYPE(vexa_errorHandler, ViStatus(ViSession, ViStatus, ViChar*, ViChar*));
VEXA_EXPECT_TYPE(vexa_GetError, ViStatus(ViSession, ViStatus*, ViInt32, ViChar*));
// The element type of the fetched data, ZUComplexI16_struct, is part of the checked prototype, as
// is the vexa_wfmInfo pointer.
VEXA_EXPECT_TYPE(vexa_FetchComplexBinary16, ViStatus(ViSession, ViConstString, ViReal64, ViInt32,
                                                     ZUComplexI16_struct*, vexa_wfmInfo*));
VEXA_EXPECT_TYPE(vexa_SetAttributeViInt64, ViStatus(ViSession, ViConstString, ViAttr, ViInt64));
VEXA_EXPECT_TYPE(vexa_GetStreamEndpointHandle, ViStatus(ViSession, ViConstString, ViUInt32*));
// vexa_IviInit takes the session by value, unlike vexa_init, which writes it through a pointer.
VEXA_EXPECT_TYPE(vexa_IviInit, ViStatus(ViConstString, ViBoolean, ViBoolean, ViSession));
VEXA_EXPECT_TYPE(vexa_AllocateServer, ViStatus(ViAddr, ViSession));
VEXA_EXPECT_TYPE(vexa_QVGenericFetchCluster, ViStatus(ViSession, ViConstString, ViReal64, ViInt32,
                                                      ViInt32, ViInt8, ViAddr, ViAddr));
VEXA_EXPECT_TYPE(vexa_QVAttachGrpcSession,
                 ViStatus(ViConstString, ViConstString, ViUInt16, ViSession*, ViInt32, ViChar*));
VEXA_EXPECT_TYPE(vexa_CalSetADCVoltageEeprom, ViStatus(ViSession, ViReal32, ViReal32));
VEXA_EXPECT_TYPE(vexa_FetchPrivateDPPBinary16,
                 ViStatus(ViSession, ViUInt64, ViUInt64, ViUInt64, vexa_value128, ViInt32, ViUInt64,
                          ViUInt64));
// In C++ ViInt32() is a function taking no arguments, so this getter must be declared with none.
VEXA_EXPECT_TYPE(vexa_getGlobalLanguage, ViInt32());
VEXA_EXPECT_TYPE(vexa_setGlobalLanguage, ViInt32(ViInt32));
VEXA_EXPECT_TYPE(InitializeSessionForServer,
                 ViStatus(ViConstString, ViBoolean, ViBoolean, ViConstString, ViAddr, ViSession*));
VEXA_EXPECT_TYPE(ReleaseSessionForServer, ViStatus(ViSession));
VEXA_EXPECT_TYPE(SetQVRTTLSIndexHook, void(ViInt32));
VEXA_EXPECT_TYPE(zuMeld_ConfigureForHomogeneousTriggers, ViStatus(ViUInt32, ViSession*));
VEXA_EXPECT_TYPE(zuMeld_Synchronize, ViStatus(ViUInt32, ViSession*, ViReal64));
VEXA_EXPECT_TYPE(zuMeld_Initiate, ViStatus(ViUInt32, ViSession*));
VEXA_EXPECT_TYPE(zuMeld_GetExtendedErrorInfo, ViInt32(ViChar*, ViInt32));

// Attribute constants keep their identifiers (a few of each range).
static_assert(VEXA_ATTR_RANGE_CHECK == 1050002 && VEXA_ATTR_REVISION == 1050551, "inherent range");
static_assert(VEXA_ATTR_SYNCHRONIZATION_REQUIRED == 1100146, "driver-private range");
static_assert(VEXA_ATTR_PLL_LOCKED == 1151303, "driver-specific range");
static_assert(VEXA_ATTR_VERTICAL_RANGE == 1250001 && VEXA_ATTR_MEAS_MID_REF == 1250609,
              "class range");
static_assert(VEXA_ATTR_P2P_ENABLED == 1150338 && VEXA_ATTR_DDC_ENABLED == 1150300,
              "tracked attributes");

// Status names are ViStatus constants: errors negative, warnings positive.
static_assert(std::is_same<decltype(VEXA_ERROR_NULL_POINTER), ViStatus>::value, "status type");
static_assert(VEXA_ERROR_INVALID_SESSION_HANDLE == -1074130544, "IVI error");
static_assert(VEXA_ERROR_INSTRUMENTS_ARE_NOT_IN_THE_SAME_CHASSIS == -1074099205, "driver error");
// Warnings are positive, so this one can be written as a hex literal that fits in a positive int.
static_assert(VEXA_WARN_NO_TRIGGER_SIGNAL == 0x3FFA4004, "driver warning");
// Platform errors are small negative codes, far below the magnitude of the IVI and driver errors
// above.
static_assert(VEXA_ERROR_PLATFORM_INVALID_PARAMETER == -52005, "platform error");
