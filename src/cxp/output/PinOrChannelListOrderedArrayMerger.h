// Puts the children's per-channel records into the caller's array in the order of the caller's
// channel list. *actual (when not null) is set to the number of listed channels first, also for a
// size query (size 0) and when there are no targets.
//  - a null caller array with a positive size: ivierrors::ERR_NULL_POINTER, kUsageTypeParameterName
//    "coefficientInfo", after *actual was set; nothing is written;
//  - size below the number of channels: zumxl::kErrorReadBufferTooSmall (0xBFFA90F0) with the
//    record cxp/output/PinOrChannelListOrderedArrayMerger line 72 and no entries;
//  - a listed channel without a child record: std::out_of_range.
// A child's records are read within the size it was given. Elements past the number of channels
// are not touched; on a failure the caller's array is left as it was.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/output/OutputMergerInterface.h"
#include "cxp/resolver/RepCapResolverInterface.h"
#include "cxp/utilities/channelListUtilities.h"
#include "cxp/utilities/channelNameAdapters.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace zumxl {
constexpr int32_t kErrorReadBufferTooSmall = static_cast<int32_t>(0xBFFA90F0u);
}  // namespace zumxl

namespace cxp {

template <class TargetIterator, class Param, class OutputIterator>
class PinOrChannelListOrderedArrayMerger
    : public OutputMergerInterface<TargetIterator, Param, OutputIterator> {
 public:
  explicit PinOrChannelListOrderedArrayMerger(RepCapResolverInterface& resolver)
      : resolver_(resolver) {}

  void merge(const char* channels, TargetIterator targetsFirst, TargetIterator targetsLast,
             OutputIterator valuesFirst, OutputIterator valuesLast, Param& caller) override {
    resolver_.parse(channels);
    const std::vector<std::string> names = resolver_.getFullyQualifiedChannelNames();
    const auto count = static_cast<int32_t>(names.size());
    if (caller.actual) *caller.actual = count;
    if (caller.size > 0) checkNotNull(caller.array, "coefficientInfo");
    if (targetsFirst == targetsLast || valuesFirst == valuesLast || caller.size == 0) return;
    if (caller.size < count) {
      static const zuerr::SourceLocation kLocation = ZUERR_SOURCE_LOCATION(
          "cxp/output/PinOrChannelListOrderedArrayMerger", 72, zumxl::kErrorReadBufferTooSmall);
      zuerr::throwError(zumxl::kErrorReadBufferTooSmall, kLocation, [](zuerr::Status& status) {
        zuerr::openOrderedData(zuerr::kTranslatorName, status);
      });
    }
    using Record = std::remove_pointer_t<decltype(caller.array)>;
    std::map<std::string, const Record*> records;
    OutputIterator value = valuesFirst;
    for (TargetIterator target = targetsFirst; target != targetsLast && value != valuesLast;
         ++target, ++value) {
      const std::string list = resolver_.passesChannelListUnchanged() || target->channelList.empty()
                                   ? resolver_.getChildChannelList(target->deviceName)
                                   : target->channelList;
      const std::vector<std::string> items = splitCommaSeparatedList(list.c_str());
      const auto given = value->size > 0 ? static_cast<std::size_t>(value->size) : 0;
      for (std::size_t k = 0; k < items.size() && k < given && value->array; ++k) {
        records.emplace(makeFullyQualifiedChannelName(target->deviceName, items[k]),
                        &value->array[k]);
      }
    }
    // Every record is found before the caller's array is written.
    std::vector<const Record*> ordered;
    ordered.reserve(names.size());
    for (const std::string& name : names) ordered.push_back(records.at(name));
    for (std::size_t i = 0; i < ordered.size(); ++i) caller.array[i] = *ordered[i];
  }

 private:
  RepCapResolverInterface& resolver_;
};

}  // namespace cxp
