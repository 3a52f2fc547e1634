/*
 * Holds the non-template attribute operations: the session's own Channel Count read, the UTF-8 and
 * target-selection helpers that the header's read templates share, and the set-by-user query. That
 * query converts the channel name, has the selector pick targets and builds one argument tuple per
 * target. It then calls the children in parallel, handles their statuses, and only after that
 * compares the flags.
 */
#include "cxp/attribute/attributeOperations.h"

#include <string>

#include "cxp/utilities/channelNameAdapters.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

void getChannelCount(const ChannelNameGetterInterface& getter, const char* channelName,
                     int32_t* channelCount) {
  // The null check comes before the channel-name check, so a null output with a bad name reports
  // the null pointer.
  checkNotNull(channelCount, "channelCount");
  // Any non-empty name is refused. The name is converted first so that the error carries it in
  // UTF-8; if the conversion fails, the converter's own status is thrown instead.
  if (channelName && *channelName) {
    std::string utf8;
    const int32_t err = zusstutf8::mbsToUtf8(channelName, 0, utf8);
    if (err < 0) {
      static const zuerr::SourceLocation kConversion = {"zusstutf8/mbsToUtf8", 77, VEXA_COMPONENT,
                                                        "err"};
      zuerr::throwError(err, kConversion);
    }
    static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
        "cxp/attribute/attributeOperations", 20, ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED);
    zuerr::throwError(ivierrors::ERR_CHANNEL_NAME_NOT_ALLOWED, kLocation,
                      [&](zuerr::Status& status) {
                        zuerr::openOrderedData(zuerr::kTranslatorName, status)
                            .addUsage("kUsageTypeString", utf8.c_str());
                      });
  }
  // Sizes above INT32_MAX are clamped to INT32_MAX, so the result is never negative.
  const size_t count = getter.size();
  *channelCount = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

namespace attributedetail {

std::string channelsInUtf8(const char* channelName) {
  // Null and empty both mean no channel list, so neither reaches the converter.
  if (channelName == nullptr || *channelName == '\0') return std::string();
  return zusstutf8::mbsToUtf8OrThrow(channelName, 0);
}

// Each caller supplies the line, so the error record tells which operation found no target.
void throwNoTarget(const std::string& channels, uint64_t line) {
  // One record per operation: the four read operations name their own line.
  const zuerr::SourceLocation location = {
      "cxp/attribute/attributeOperations", line, VEXA_COMPONENT,
      "cxp::errors::kErrorGetAttributeNoPinsMappedOnEnabledSite"};
  zuerr::throwError(errors::kErrorGetAttributeNoPinsMappedOnEnabledSite, location,
                    [&](zuerr::Status& status) {
                      zuerr::openOrderedData(zuerr::kTranslatorName, status)
                          .addUsage("kUsageTypeChannelNames", channels.c_str());
                    });
}

std::vector<DispatchTarget> selectTargets(AttributeSelector& selector, ChildIterator first,
                                          ChildIterator last, const std::string& channels,
                                          uint64_t noTargetLine) {
  std::vector<DispatchTarget> targets = selector.select(first, last, channels);
  if (targets.empty()) throwNoTarget(channels, noTargetLine);
  return targets;
}

}  // namespace attributedetail

void attributeWasSetByUser(const vexa_wrapper::VexaLibraryInterface& library,
                           StatusesHandlerInterface& statusesHandler, AttributeSelector& selector,
                           ChildIterator firstChild, ChildIterator lastChild,
                           const char* channelName, ViAttr attributeId, ViBoolean* value) {
  const std::string channels = attributedetail::channelsInUtf8(channelName);
  // Unlike selectTargets, finding no target is not an error here: the tuples stay empty and the
  // function returns without writing *value.
  const std::vector<DispatchTarget> targets = selector.select(firstChild, lastChild, channels);
  using Output = OutputScalarParam<ViBoolean>;
  ChildParamsAllocator<TargetIterator, RepeatedCapabilityParam, InputScalarParam<ViAttr>, Output>
      allocator;
  Output caller;
  caller.value = value;
  // A child gets its own flag storage only when value is non-null; with a null value every child
  // receives a null flag pointer.
  auto tuples = allocator.allocate(targets.cbegin(), targets.cend(), RepeatedCapabilityParam{},
                                   InputScalarParam<ViAttr>{attributeId}, caller);
  const std::vector<int32_t> statuses = attributedetail::runOnChildren<ReadQueue::Parallel>(
      library, &vexa_wrapper::VexaLibraryInterface::vexa_AttributeWasSetByUser, tuples);
  // Errors and warnings are handled before the flags are compared, so a failing child is reported
  // as its own error rather than as a mismatch.
  statusesHandler.handleErrorsAndWarnings(statuses.cbegin(), statuses.cend(), targets.cbegin(),
                                          targets.cend(), false);
  if (value == nullptr || tuples.empty()) return;
  const ViBoolean reference = *std::get<Output>(tuples.front()).value;
  // Flags 1, 1, 0 make the third target differ: the error lists the first target with 1, an empty
  // separator, then the third target with 0.
  for (size_t index = 1; index < tuples.size(); ++index) {
    const ViBoolean flag = *std::get<Output>(tuples[index]).value;
    if (flag == reference) continue;
    static const zuerr::SourceLocation kLocation = {"cxp/output/EnsureEqualOutputMerger", 68,
                                                    VEXA_COMPONENT, "errorCode"};
    zuerr::throwError(errors::kErrorSetByUserDiffers, kLocation, [&](zuerr::Status& status) {
      zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
      zuerr::addDeviceAndChannel(writer, targets.front());
      writer.addUsage("kUsageTypeValue", static_cast<uint32_t>(reference));
      writer.addEmpty();
      zuerr::addDeviceAndChannel(writer, targets[index]);
      writer.addUsage("kUsageTypeValue", static_cast<uint32_t>(flag));
    });
  }
  *value = reference;
}

}  // namespace cxp
