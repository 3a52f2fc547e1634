#include "cxp/utilities/channelNameAdapters.h"
#include "source/vexaCXP/session/Session.h"

namespace vexacxp {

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

}  // namespace vexacxp
