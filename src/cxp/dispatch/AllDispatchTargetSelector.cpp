/*
 * Selects every child, in order, as a dispatch target with an empty channel list; a non-empty
 * channel string from the caller is refused before any target is built.
 */
#include "cxp/dispatch/AllDispatchTargetSelector.h"

#include "cxp/session/ChildSessionInfo.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"

namespace cxp {

template <class ChildIter>
std::vector<DispatchTarget> AllDispatchTargetSelector<ChildIter>::select(
    ChildIter first, ChildIter last, const std::string& channels) {
  // The same code as ERR_CHANNEL_NAME_NOT_ALLOWED, under the name that repeated capabilities use.
  static const zuerr::SourceLocation kNotAllowed{
      "cxp/dispatch/AllDispatchTargetSelector", 34, VEXA_COMPONENT,
      "ivierrors::ERR_REPEATED_CAPABILITY_NAME_NOT_ALLOWED"};
  // Only the empty string passes; a blank is non-empty and throws.
  if (!channels.empty())
    zuerr::throwError(ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED, kNotAllowed, [&](zuerr::Status& s) {
      zuerr::openOrderedData(zuerr::kTranslatorName, s)
          .addUsage("kUsageTypeString", channels.c_str());
    });
  std::vector<DispatchTarget> targets;
  // The session handle and resource name come from the child entry, and the target's channel list
  // stays empty.
  for (; first != last; ++first) targets.push_back({first->vi, first->resourceName, ""});
  return targets;
}

// This explicit instantiation pairs with the header's extern declaration, so other files use this
// one.
template class AllDispatchTargetSelector<ChildIterator>;

}  // namespace cxp
