// The operations that are not built yet: each answers that the function is not supported.
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {
namespace {

// The source location is built once in a function-local static, and the thrown status gets ordered
// data opened under kTranslatorName. Being [[noreturn]], it lets the operations below end without
// a return statement.
[[noreturn]] void notSupported() {
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "source/vexaCXP/session/Session_notSupported", 1, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace

ViInt32 Session::QVGenericReadWDT_TS(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32, ViInt32*,
                                     ViReal64*, ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                     ViReal64*, ViReal64*, ViAddr) {
  // Every parameter is unnamed, so nothing the caller passes is read or checked before the throw.
  notSupported();
}
ViInt32 Session::QVGenericMultiReadWDT_TS(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32,
                                          ViInt32*, ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                          ViReal64*, ViReal64*, ViReal64*, ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericFetchWDT_Info(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32, ViAddr,
                                        ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericMultiFetchWDT_Info(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32,
                                             ViAddr, ViAddr) {
  notSupported();
}
// These four have the same one-line body: the throw happens before either argument is touched.
ViInt32 Session::ImportAttributeConfigurationBuffer(ViInt32, ViInt8[]) { notSupported(); }
ViInt32 Session::ExportAttributeConfigurationBuffer(ViInt32, ViInt8[]) { notSupported(); }
ViInt32 Session::ImportAttributeConfigurationFile(ViConstString) { notSupported(); }
ViInt32 Session::ExportAttributeConfigurationFile(ViConstString) { notSupported(); }

}  // namespace vexacxp
