/*
 * Pins the numeric value of status codes from several namespaces. Each code's bit pattern, seen as
 * uint32_t, is compared with an expected hex constant, and the code must be negative as int32_t.
 * Each value is kept with its name, so a failing row is identified in the message. The warning
 * base is checked to be positive, along with the value just above it.
 */
#include <gtest/gtest.h>

#include "foundation/StatusCodes.h"

namespace {

TEST(StatusCodes, ValuesAndSigns) {
  // One row: a printable name, the code as declared, and its expected unsigned bit pattern.
  struct Case {
    const char* name;
    int32_t value;
    uint32_t expected;
  };
  const Case errors[] = {
      {"zuapalerr_memoryFull", zuapalerr_memoryFull, 0xFFFF34E0u},
      {"zuapalerr_softwareFaultAPALInternalUseOnly", zuapalerr_softwareFaultAPALInternalUseOnly,
       0xFFFF34DDu},
      {"zuapalerr_invalidParameter", zuapalerr_invalidParameter, 0xFFFF34DBu},
      {"zuapalerr_resourceNotFound", zuapalerr_resourceNotFound, 0xFFFF34DAu},
      {"zuapalerr_osFault", zuapalerr_osFault, 0xFFFF34D8u},
      {"zuapalerr_unsupportedFormat", zuapalerr_unsupportedFormat, 0xFFFF34C3u},
      {"Errors::internalSoftwareError", Errors::internalSoftwareError, 0xBFFA0000u},
      {"ivierrors::ERR_MISSING_OPTION_VALUE", ivierrors::ERR_MISSING_OPTION_VALUE, 0xBFFA004Au},
      {"ivierrors::ERR_BAD_OPTION_VALUE", ivierrors::ERR_BAD_OPTION_VALUE, 0xBFFA004Cu},
      {"Errors::outOfMemoryError", Errors::outOfMemoryError, 0xBFFA0056u},
      {"ivierrors::ERR_INVALID_SESSION_HANDLE", ivierrors::ERR_INVALID_SESSION_HANDLE, 0xBFFA1190u},
      {"kErrorInvalidDriverSetupString", hedera::errors::kErrorInvalidDriverSetupString,
       0xBFFA8CF0u},
      {"kErrorInvalidTagOrValue", hedera::errors::kErrorInvalidTagOrValue, 0xBFFA8CF2u},
      {"kErrorValuesMustBeIdentical", hedera::errors::kErrorValuesMustBeIdentical, 0xBFFA8CF3u},
      {"zumxl::kErrorNULLPtr", zumxl::kErrorNULLPtr, 0xBFFA9053u},
      {"zumxl::kErrorLeadingUnderscoreInString", zumxl::kErrorLeadingUnderscoreInString,
       0xBFFA905Eu},
      {"zumxl::kErrorTrailingSpaceInString", zumxl::kErrorTrailingSpaceInString, 0xBFFA905Fu},
      {"zumxl::kErrorLeadingSpaceInString", zumxl::kErrorLeadingSpaceInString, 0xBFFA9060u},
      {"zumxl::kErrorInvalidCharInString", zumxl::kErrorInvalidCharInString, 0xBFFA9061u},
      {"zumxl::kErrorEmptyString", zumxl::kErrorEmptyString, 0xBFFA9085u},
      {"zumxl::kErrorNameTooLong", zumxl::kErrorNameTooLong, 0xBFFA9172u},
      {"zumxl::kErrorAmbiguousResourceName", zumxl::kErrorAmbiguousResourceName, 0xBFFA9175u},
      {"zumxl::kErrorOnlyOneAccessoryAllowed", zumxl::kErrorOnlyOneAccessoryAllowed, 0xBFFA91A0u},
      {"IVI error base + 0x58", ivierrors::kErrorBase + 0x58, 0xBFFA0058u},
      {"driver-specific base", ivierrors::kDriverSpecificErrorBase, 0xBFFA4000u},
  };
  for (const Case& c : errors) {
    // Casting to uint32_t compares bits rather than signed values, so each expected code can be
    // written as a plain hex literal with its top bit set.
    EXPECT_EQ(c.expected, static_cast<uint32_t>(c.value)) << c.name;
    // Every listed error code has its top bit set, so as int32_t each must be below zero.
    EXPECT_LT(c.value, 0) << c.name;
  }
  EXPECT_EQ(-1074130544, ivierrors::ERR_INVALID_SESSION_HANDLE);
  // The value just above the warning base must stay positive, unlike the error codes.
  EXPECT_GT(ivierrors::kWarningBase + 1, 0);
  // Warning codes sit in the positive range, which is what lets setCode tell them apart from
  // errors by sign.
  EXPECT_EQ(0x3FFA0000, ivierrors::kWarningBase);
}

}  // namespace
