// Requires every child to report the first child's value and gives it to the caller. The first
// child whose value differs raises errorCode (0xBFFA4028) with the record
// cxp/output/EnsureEqualOutputMerger (line 68 for the scalar outputs, 121 for plain ints, 180 for
// texts) and the entries: first target's device (and channel), kUsageTypeValue = first value,
// empty, the differing target's device (and channel), kUsageTypeValue = its value.
//  - Nothing happens without values, for a null caller pointer, or for a text with a caller size
//    of 0 or a null caller buffer.
//  - Doubles compare with compareWithTolerance; texts byte for byte within the caller's size, and
//    the caller receives at most size bytes with a NUL. Texts in an error are converted from the
//    locale's encoding to UTF-8 (a failure is that conversion's, zusstutf8/mbsToUtf8 line 77).
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/output/OutputMergerInterface.h"
#include "cxp/output/compareWithTolerance.h"
#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

constexpr int32_t kErrorChildOutputsDiffer = static_cast<int32_t>(0xBFFA4028u);

namespace mergedetail {

// The value type each caller output carries, how it is read, compared and reported.
template <class Param>
struct EqualTraits;

inline std::int32_t usageValue(int v) { return v; }
inline std::uint16_t usageValue(unsigned short v) { return v; }
inline std::int64_t usageValue(long v) { return v; }
inline double usageValue(double v) { return v; }

template <class T>
struct EqualTraits<OutputScalarParam<T>> {
  static constexpr std::uint64_t kLine = 68;
  static bool skip(const OutputScalarParam<T>& caller) { return caller.value == nullptr; }
  static T value(const OutputScalarParam<T>& child) { return *child.value; }
  static bool equal(T a, T reference) {
    if constexpr (std::is_same_v<T, double>) {
      return compareWithTolerance(a, reference) == 0;
    } else {
      return a == reference;
    }
  }
  static void store(OutputScalarParam<T>& caller, T reference) { *caller.value = reference; }
  static void report(zuerr::OrderedDataWriter& writer, T v) {
    writer.addUsage("kUsageTypeValue", usageValue(v));
  }
};

template <>
struct EqualTraits<int> {
  static constexpr std::uint64_t kLine = 121;
  static bool skip(const int& /*caller*/) { return false; }
  static int value(int child) { return child; }
  static bool equal(int a, int reference) { return a == reference; }
  static void store(int& caller, int reference) { caller = reference; }
  static void report(zuerr::OrderedDataWriter& writer, int v) {
    writer.addUsage("kUsageTypeValue", static_cast<std::int32_t>(v));
  }
};

template <>
struct EqualTraits<OutputArrayParam<int, char>> {
  using Param = OutputArrayParam<int, char>;
  static constexpr std::uint64_t kLine = 180;
  // Set by skip: every child was given the caller's size.
  struct Text {
    const char* data;
    std::size_t length;
  };
  static bool skip(const Param& caller) { return caller.size <= 0 || caller.array == nullptr; }
  static Text value(const Param& child) {
    return child.array == nullptr
               ? Text{"", 0}
               : Text{child.array, strnlen(child.array, static_cast<std::size_t>(child.size))};
  }
  static bool equal(Text a, Text reference) {
    return a.length == reference.length && std::memcmp(a.data, reference.data, a.length) == 0;
  }
  static void store(Param& caller, Text reference) {
    const std::size_t room = static_cast<std::size_t>(caller.size) - 1;
    const std::size_t length = reference.length < room ? reference.length : room;
    std::memcpy(caller.array, reference.data, length);
    caller.array[length] = '\0';
  }
  static void report(zuerr::OrderedDataWriter& writer, Text v) {
    const std::string utf8 = zusstutf8::mbsToUtf8OrThrow(std::string(v.data, v.length).c_str(), 0);
    writer.addUsage("kUsageTypeValue", utf8.c_str());
  }
};

}  // namespace mergedetail

template <class TargetIterator, class Param, class OutputIterator, int32_t errorCode>
class EnsureEqualOutputMerger
    : public OutputMergerInterface<TargetIterator, Param, OutputIterator> {
 public:
  void merge(const char* /*channels*/, TargetIterator targetsFirst, TargetIterator /*targetsLast*/,
             OutputIterator valuesFirst, OutputIterator valuesLast, Param& caller) override {
    using Traits = mergedetail::EqualTraits<Param>;
    if (valuesFirst == valuesLast || Traits::skip(caller)) return;
    const auto reference = Traits::value(*valuesFirst);
    // Later outputs are compared with the first, never the first with itself: a lone NaN is
    // a value to hand on, not a disagreement.
    TargetIterator target = std::next(targetsFirst);
    for (OutputIterator it = std::next(valuesFirst); it != valuesLast; ++it, ++target) {
      const auto value = Traits::value(*it);
      if (Traits::equal(value, reference)) continue;
      // A text that cannot be converted raises the conversion failure instead.
      static const zuerr::SourceLocation kLocation = {"cxp/output/EnsureEqualOutputMerger",
                                                      Traits::kLine, VEXA_COMPONENT, "errorCode"};
      const auto& first = *targetsFirst;
      const auto& differing = *target;
      zuerr::Exception local;
      if (local.status.setCodeWithLocation(errorCode, kLocation)) {
        local.status.jsonAppendPoint(2);
        zuerr::OrderedDataWriter writer =
            zuerr::openOrderedData(zuerr::kTranslatorName, local.status);
        zuerr::addDeviceAndChannel(writer, first);
        Traits::report(writer, reference);
        writer.addEmpty();
        zuerr::addDeviceAndChannel(writer, differing);
        Traits::report(writer, value);
      }
      throw local;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
    }
    Traits::store(caller, reference);
  }
};

}  // namespace cxp
