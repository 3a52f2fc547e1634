// A library that cannot be opened fails every call of its getter, and is bound by the first call
// after it appears on the loader path (LATE_DIR, on LD_LIBRARY_PATH; STANDIN is the library).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "payload.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

namespace {

const char* const kTarget = LATE_DIR "/libzumeld.so";

void copyFile(const char* from, const char* to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

TEST(LateLibrary, MissingSynchronisationLibraryIsRetriedUntilItAppears) {
  std::remove(kTarget);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      zumeld_wrapper::getZUMeldLibrary();
      FAIL() << "no exception without libzumeld.so";
    } catch (const zuerr::Exception& e) {
      EXPECT_EQ(zuapalerr_invalidParameter, e.status.code);
      EXPECT_TRUE(payloadHas(e.status,
                             "\"zudynlib_debug\":{\"debug\":\"failed to zudynlib_load "
                             "library\",\"path\":\"libzumeld.so\"}"))
          << payloadOf(e.status);
      EXPECT_TRUE(payloadHas(e.status, "\"internal_error\":{\"api\":\"dlerror\",\"string\":\""))
          << payloadOf(e.status);
    }
  }
  copyFile(STANDIN, kTarget);
  const zumeld_wrapper::ZUMeldLibraryInterface& lib = zumeld_wrapper::getZUMeldLibrary();
  EXPECT_EQ(&lib, &zumeld_wrapper::getZUMeldLibrary());
  for (std::size_t i = 0; i < zumeld_wrapper::kFunctionCount; ++i)
    EXPECT_NE(nullptr, zumeld_wrapper::kFunctionNames[i]);
  EXPECT_TRUE(lib.isAvailable_zuMeld_Initiate());
  EXPECT_TRUE(lib.isAvailable_zuMeld_GetAttributeViReal64());
  EXPECT_EQ(0, lib.zuMeld_GetExtendedErrorInfo(nullptr, 0));
  std::remove(kTarget);
}

}  // namespace
