#include <cstdint>

#include "cxp/utilities/channelNameAdapters.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "source/vexaCXP/error/sessionErrors.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {
namespace {

// What a multi-instrument session does not offer: no argument is looked at, no child is called
// and nothing is written.
[[noreturn]] void refuse(std::uint64_t line) {
  const zuerr::SourceLocation location =
      ZUERR_SOURCE_LOCATION("session/Session_HandCodedMethods", line,
                            cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession);
  zuerr::throwError(
      cxp::errors::kErrorFunctionNotSupportedInMultiInstrumentSession, location,
      [](zuerr::Status& status) { zuerr::openOrderedData(zuerr::kTranslatorName, status); });
}

}  // namespace

// The parent's engine record only: the children are never locked. Every export already holds
// this lock for its call, so a LockSession nests in it and outlasts the call.
ViInt32 Session::LockSession(ViBoolean* callerHasLock) {
  getIviWrapper()->lockSession(callerHasLock, 0);
  return 0;
}

ViInt32 Session::UnlockSession(ViBoolean* callerHasLock) {
  getIviWrapper()->unlockSession(callerHasLock, 0);
  return 0;
}

ViInt32 Session::GetChannelName(ViInt32 index, ViInt32 bufferSize, ViChar channelString[]) {
  return cxp::getChannelName(*channelNameGetter, index, bufferSize, channelString);
}

ViInt32 Session::GetChannelNameFromString(ViConstString index, ViInt32 bufferSize, ViChar name[]) {
  return cxp::getChannelNameFromString(*channelNameGetter, index, bufferSize, name);
}

ViInt32 Session::ConfigureClock(ViConstString, ViConstString, ViConstString, ViBoolean) {
  refuse(131);
}

ViInt32 Session::AdjustSampleClockRelativeDelay(ViReal64) { refuse(137); }

ViInt32 Session::GetStreamEndpointHandle(ViConstString, ViUInt32*) { refuse(143); }

ViInt32 Session::revision_query(ViChar[], ViChar[]) { refuse(149); }

}  // namespace vexacxp
