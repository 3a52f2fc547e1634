// The operations that are not built yet: each answers that the function is not supported.
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {
namespace {

[[noreturn]] void notSupported() {
  static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
      "source/vexaCXP/session/Session_notSupported", 1, ivierrors::ERR_FUNCTION_NOT_SUPPORTED);
  zuerr::throwError(ivierrors::ERR_FUNCTION_NOT_SUPPORTED, kLocation, [](zuerr::Status& status) {
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
  });
}

}  // namespace

ViInt32 Session::CachedFetch(ViConstString, ViInt32, ViInt32, ViAddr, vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::QVGenericFetchSelfAlloc(ViConstString, ViReal64, ViInt32, ViInt32, ViAddr,
                                         ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericReadWDT_TS(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32, ViInt32*,
                                     ViReal64*, ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                     ViReal64*, ViReal64*, ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericMultiReadWDT_TS(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32,
                                          ViInt32*, ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                          ViReal64*, ViReal64*, ViReal64*, ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericFetchCluster(ViConstString, ViReal64, ViInt32, ViInt32, ViInt8, ViAddr,
                                       ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericMultiFetchSelfAlloc(ViConstString, ViReal64, ViInt32, ViInt32, ViAddr,
                                              ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericMultiFetchCluster(ViConstString, ViReal64, ViInt32, ViInt32, ViInt8,
                                            ViAddr, ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericReadCluster(ViConstString, ViReal64, ViInt32, ViInt32, ViInt8, ViAddr,
                                      ViAddr) {
  notSupported();
}
ViInt32 Session::QVGenericMultiReadCluster(ViConstString, ViReal64, ViInt32, ViInt32, ViInt8,
                                           ViAddr, ViAddr) {
  notSupported();
}
ViInt32 Session::QVSingleReadMeasurement(ViConstString, ViReal64, ViInt32, ViReal64*) {
  notSupported();
}
ViInt32 Session::QVSingleFetchMeasurement(ViConstString, ViReal64, ViInt32, ViReal64*) {
  notSupported();
}
ViInt32 Session::QVSingleFetchMeasurementStats(ViConstString, ViReal64, ViInt32, ViReal64*,
                                               ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                               ViInt32*) {
  notSupported();
}
ViInt32 Session::QVGenericMultiFetchArrayMeasurement(ViConstString, ViReal64, ViInt32, ViInt32,
                                                     ViInt32*, ViReal64*, ViReal64*, ViReal64*,
                                                     ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                                     ViReal64*) {
  notSupported();
}
ViInt32 Session::QVGenericFetchArrayMeasurement(ViConstString, ViReal64, ViInt32, ViInt32, ViInt32*,
                                                ViReal64*, ViReal64*, ViReal64*, ViReal64*,
                                                ViReal64*, ViReal64*, ViReal64*, ViReal64*) {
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
ViInt32 Session::AutoSetup() { notSupported(); }
ViInt32 Session::Read(ViConstString, ViReal64, ViInt32, ViReal64[], vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::Fetch(ViConstString, ViReal64, ViInt32, ViReal64[], vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::FetchBinary8(ViConstString, ViReal64, ViInt32, ViInt8[], vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::FetchBinary16(ViConstString, ViReal64, ViInt32, ViInt16[], vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::FetchBinary32(ViConstString, ViReal64, ViInt32, ViInt32[], vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::FetchComplex(ViConstString, ViReal64, ViInt32, ZUComplexNumber_struct[],
                              vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::FetchComplexBinary16(ViConstString, ViReal64, ViInt32, ZUComplexI16_struct[],
                                      vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::AddWaveformProcessing(ViConstString, ViInt32) { notSupported(); }
ViInt32 Session::ClearWaveformProcessing(ViConstString) { notSupported(); }
ViInt32 Session::ClearWaveformMeasurementStats(ViConstString, ViInt32) { notSupported(); }
ViInt32 Session::ReadMeasurement(ViConstString, ViReal64, ViInt32, ViReal64[]) { notSupported(); }
ViInt32 Session::FetchMeasurement(ViConstString, ViReal64, ViInt32, ViReal64[]) { notSupported(); }
ViInt32 Session::FetchMeasurementStats(ViConstString, ViReal64, ViInt32, ViReal64[], ViReal64[],
                                       ViReal64[], ViReal64[], ViReal64[], ViInt32[]) {
  notSupported();
}
ViInt32 Session::FetchArrayMeasurement(ViConstString, ViReal64, ViInt32, ViInt32, ViReal64[],
                                       vexa_wfmInfo[]) {
  notSupported();
}
ViInt32 Session::ImportAttributeConfigurationBuffer(ViInt32, ViInt8[]) { notSupported(); }
ViInt32 Session::ExportAttributeConfigurationBuffer(ViInt32, ViInt8[]) { notSupported(); }
ViInt32 Session::ImportAttributeConfigurationFile(ViConstString) { notSupported(); }
ViInt32 Session::ExportAttributeConfigurationFile(ViConstString) { notSupported(); }

}  // namespace vexacxp
