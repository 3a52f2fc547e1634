/*
 * Sends an operation to the trigger master's child alone and refuses any channel string.
 */
#include "cxp/dispatch/MasterDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> MasterDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  static const zuerr::SourceLocation kNotAllowed = ZUERR_SOURCE_LOCATION(
      "cxp/dispatch/MasterDispatchTargetSelector", 47, ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED);
  // The check comes before the master is asked, so a rejected call never queries the master.
  if (!channels.empty())
    zuerr::throwError(ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED, kNotAllowed, [&](zuerr::Status& s) {
      zuerr::openOrderedData(zuerr::kTranslatorName, s)
          .addUsage("kUsageTypeString", channels.c_str());
    });
  const ViSession master = master_.getMaster();
  std::vector<DispatchTarget> targets;
  // Only the first child whose vi equals the master value is taken. With no match the list stays
  // empty rather than throwing.
  for (; first != last; ++first) {
    if (first->vi != master) continue;
    targets.push_back({first->vi, first->resourceName, ""});
    break;
  }
  return targets;
}

template class MasterDispatchTargetSelector<ChildIterator>;

}  // namespace cxp
