// The main example. Until the public interface exists it shows what the foundation builds: a
// failure raised as a status exception with its source location, translator stamp and a usage
// item naming the offending parameter, caught and printed as its JSON payload.
#include <cstdio>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace {

void lookUpSession() {
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "miivi/session/SessionRegistry", 64, ivierrors::ERR_INVALID_SESSION_HANDLE);
  zuerr::throwError(ivierrors::ERR_INVALID_SESSION_HANDLE, kLocation, [&](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status)
        .addUsage("kUsageTypeParameterName", "vi");
  });
}

}  // namespace

int main() {
  try {
    lookUpSession();
  } catch (const zuerr::ExceptionBase& e) {
    std::printf("status 0x%08X\n%s\n", static_cast<unsigned>(e.status.code), e.what());
    return 0;
  }
  std::printf("no failure raised\n");
  return 1;
}
