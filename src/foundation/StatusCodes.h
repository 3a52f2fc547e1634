// Status codes: 32-bit signed values, 0 success, negative errors, positive warnings.
// Raise sites name these constants in the "error_constant" member of a payload, so the qualified
// names below are part of the payload contract as well as of the code.
#pragma once

#include <cstdint>

// Platform layer codes.
constexpr int32_t zuapalerr_memoryFull = -52000;
// -52002 (semaphores not supported, ENOSYS) has no name of its own; raise sites use the number.
constexpr int32_t zuapalerr_softwareFaultAPALInternalUseOnly = -52003;
constexpr int32_t zuapalerr_invalidParameter = -52005;
constexpr int32_t zuapalerr_resourceNotFound = -52006;
constexpr int32_t zuapalerr_osFault = -52008;
constexpr int32_t zuapalerr_unsupportedFormat = -52029;

// The IVI codes (ivierrors::, Errors::) are generated from api/ivi_constants.api.
#include "IviStatusCodes.h"

namespace hedera {
namespace errors {
constexpr int32_t kErrorInvalidDriverSetupString = static_cast<int32_t>(0xBFFA8CF0u);
constexpr int32_t kErrorInvalidTagOrValue = static_cast<int32_t>(0xBFFA8CF2u);
constexpr int32_t kErrorValuesMustBeIdentical = static_cast<int32_t>(0xBFFA8CF3u);
}  // namespace errors
}  // namespace hedera

namespace zumxl {
constexpr int32_t kErrorNULLPtr = static_cast<int32_t>(0xBFFA9053u);
constexpr int32_t kErrorLeadingUnderscoreInString = static_cast<int32_t>(0xBFFA905Eu);
constexpr int32_t kErrorTrailingSpaceInString = static_cast<int32_t>(0xBFFA905Fu);
constexpr int32_t kErrorLeadingSpaceInString = static_cast<int32_t>(0xBFFA9060u);
constexpr int32_t kErrorInvalidCharInString = static_cast<int32_t>(0xBFFA9061u);
constexpr int32_t kErrorEmptyString = static_cast<int32_t>(0xBFFA9085u);
constexpr int32_t kErrorNameTooLong = static_cast<int32_t>(0xBFFA9172u);
constexpr int32_t kErrorAmbiguousResourceName = static_cast<int32_t>(0xBFFA9175u);
constexpr int32_t kErrorOnlyOneAccessoryAllowed = static_cast<int32_t>(0xBFFA91A0u);
constexpr int32_t kErrorDeviceEntryNotFound = static_cast<int32_t>(0xBFFA917Fu);
}  // namespace zumxl

// Multi-instrument resource checks of the channel expansion plug-in.
namespace zumxl {
constexpr int32_t kErrorCannotMixSimulatedAndRealDevices = static_cast<int32_t>(0xBFFA9192u);
}  // namespace zumxl
namespace cxp {
namespace errors {
constexpr int32_t kErrorHeterogeneousDevicesNotSupported = static_cast<int32_t>(0xBFFA8BF1u);
constexpr int32_t kErrorNoInstrumentSpecifiedInTerminalName = static_cast<int32_t>(0xBFFA8BF6u);
constexpr int32_t kErrorInstrumentsAreNotInTheSameChassis = static_cast<int32_t>(0xBFFA8BFBu);
}  // namespace errors
}  // namespace cxp
