/*
 * Tests the mergers that turn the outputs of a call fanned out to several child instruments into
 * the caller's single output. EnsureEqualOutputMerger requires every child to agree: integers
 * exactly, doubles within a tolerance, text byte for byte within the caller's size. On
 * disagreement it raises a status whose ordered data names the first child and the first differing
 * one with their values, and it writes the caller's output only on success.
 * PinOrChannelListOrderedArrayMerger rearranges per-child record arrays into the order of the
 * caller's channel list, resolved through a FullyQualifiedChannelResolver. Helpers build child
 * params that own their storage and turn thrown exceptions into comparable failures.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "cxp/dispatch/DispatchTarget.h"
#include "cxp/dispatch/ParamKinds.h"
#include "cxp/output/EnsureEqualOutputMerger.h"
#include "cxp/output/PinOrChannelListOrderedArrayMerger.h"
#include "cxp/output/compareWithTolerance.h"
#include "cxp/resolver/FullyQualifiedChannelResolver.h"
#include "foundation/StatusCodes.h"
#include "vexa.h"
#include "zuslid/RepCapInfo.h"
#include "zuslid/channelTables.h"
#include "zuslid/testPayload.h"

namespace {

using cxp::DispatchTarget;
using cxp::OutputArrayParam;
using cxp::OutputArrayWithActualParam;
using cxp::OutputScalarParam;
using testpayload::expectFailure;
using testpayload::thrownBy;
using Targets = std::vector<DispatchTarget>;

// The merger pairs the i-th target with the i-th child output, so the device named in a failure is
// the target at the differing child's index.
const Targets kThree{{1, "DuvidA", ""}, {2, "DuvidB", ""}, {3, "DuvidC", ""}};

// Fixes the target and child iterator types and the status raised on disagreement, so tests vary
// only the param type.
template <class Param>
using EqualMerger = cxp::EnsureEqualOutputMerger<Targets::const_iterator, Param,
                                                 typename std::vector<Param>::const_iterator,
                                                 cxp::kErrorChildOutputsDiffer>;

// Per-child scalar outputs holding the given values.
template <class T>
std::vector<OutputScalarParam<T>> scalars(const std::vector<T>& values) {
  // Each param owns its value through a shared_ptr and points value at it. Copying the param into
  // the vector shares that pointer, so value stays valid.
  std::vector<OutputScalarParam<T>> params;
  for (T v : values) {
    OutputScalarParam<T> p;
    p.storage = std::make_shared<T>(v);
    p.value = p.storage.get();
    params.push_back(p);
  }
  return params;
}

// The failure that f throws, or code 0 when it returns.
template <class F>
testpayload::Failure failureOf(F&& f) {
  // Only zuerr::ExceptionBase is caught; any other exception escapes to gtest.
  try {
    f();
  } catch (const zuerr::ExceptionBase& e) {
    return testpayload::of(e.status);
  }
  return {};
}

template <class T>
testpayload::Failure mergeScalars(const std::vector<T>& values, T* caller) {
  const auto children = scalars(values);
  // The caller's param has no storage: value points at the test's own variable, so a successful
  // merge shows up there.
  OutputScalarParam<T> out{caller, {}};
  return failureOf([&] {
    EqualMerger<OutputScalarParam<T>>().merge("", kThree.begin(), kThree.end(), children.begin(),
                                              children.end(), out);
  });
}

// Values of type string, int64_t and float appear quoted in the payload, others bare. An int64_t
// 2^40 is written as "1099511627776", while an int32_t 5 is written as 5.
std::string item(const char* key, const std::string& value, const char* type) {
  const bool quoted = std::strcmp(type, "string") == 0 || std::strcmp(type, "int64_t") == 0 ||
                      std::strcmp(type, "float") == 0;
  return testpayload::usageItem(key, quoted ? "\"" + value + "\"" : value, type);
}
std::string device(const char* name) { return testpayload::deviceItem(name); }

// Equal values reach the caller. In a failure the payload lists the first child, then an empty
// item, then the first child that differs, and the caller keeps -1.
TEST(EnsureEqual, EqualIntsReachTheCallerAndTheFirstDifferenceNamesBothChildren) {
  int caller = -1;
  auto children = scalars<int>({5, 5, 5});
  OutputScalarParam<int> out{&caller, {}};
  EqualMerger<OutputScalarParam<int>>().merge("", kThree.begin(), kThree.end(), children.begin(),
                                              children.end(), out);
  EXPECT_EQ(caller, 5);

  struct Case {
    std::vector<int> values;
    const char* differing;
    const char* value;
  };
  for (const Case& c : {Case{{5, 7, 5}, "DuvidB", "7"}, Case{{5, 5, 7}, "DuvidC", "7"}}) {
    caller = -1;
    expectFailure(mergeScalars<int>(c.values, &caller), static_cast<int32_t>(0xBFFA4028u),
                  "errorCode", "cxp/output/EnsureEqualOutputMerger",
                  "[" + device("DuvidA") + "," + item("kUsageTypeValue", "5", "int32_t") +
                      ",{\"type\":\"empty\"}," + device(c.differing) + "," +
                      item("kUsageTypeValue", c.value, "int32_t") + "]");
    EXPECT_EQ(caller, -1);
  }
  // A two-child failure is raised from the same place in the merger as a three-child one.
  EXPECT_EQ(testpayload::member(mergeScalars<int>({5, 7}, &caller).payload, "line"), "68");
}

// With no child outputs the caller is untouched. With a null caller pointer, the differing 5 and 7
// raise nothing, so no comparison is made.
TEST(EnsureEqual, NothingHappensWithoutValuesOrForANullCaller) {
  int caller = -1;
  std::vector<OutputScalarParam<int>> none;
  OutputScalarParam<int> out{&caller, {}};
  EqualMerger<OutputScalarParam<int>>().merge("", kThree.begin(), kThree.end(), none.begin(),
                                              none.end(), out);
  EXPECT_EQ(caller, -1);
  auto children = scalars<int>({5, 7});
  OutputScalarParam<int> null{nullptr, {}};
  EXPECT_NO_THROW((EqualMerger<OutputScalarParam<int>>().merge(
      "", kThree.begin(), kThree.end(), children.begin(), children.end(), null)));
}

// Targets with a channel get a channel-name item after their device item.
TEST(EnsureEqual, TheChannelOfATargetIsNamedWithItsDevice) {
  const Targets targets{{1, "DuvidA", "0"}, {2, "DuvidB", "1"}};
  auto children = scalars<long>({1L << 40, 3});
  long caller = 0;
  OutputScalarParam<long> out{&caller, {}};
  const auto failure = thrownBy([&] {
    EqualMerger<OutputScalarParam<long>>().merge("", targets.begin(), targets.end(),
                                                 children.begin(), children.end(), out);
  });
  EXPECT_EQ(testpayload::orderedData(failure.payload),
            "[" + device("DuvidA") + "," + item("kUsageTypeChannelName", "0", "string") + "," +
                item("kUsageTypeValue", std::to_string(1L << 40), "int64_t") +
                ",{\"type\":\"empty\"}," + device("DuvidB") + "," +
                item("kUsageTypeChannelName", "1", "string") + "," +
                item("kUsageTypeValue", "3", "int64_t") + "]");
}

// A difference of 1e-13 counts as equal both near 1.0 and near 0, while 1e-11 near 0 does not, so
// the tolerance has an absolute part between those two. NaN never equals NaN. On success the
// caller gets the first child's value.
TEST(EnsureEqual, DoublesCompareWithinTheTolerance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a;
    double b;
    bool equal;
  };
  for (const Case& c : {Case{1.0, 1.0 + 1e-13, true}, Case{0.0, 1e-13, true},
                        Case{0.0, 1e-11, false}, Case{nan, nan, false}, Case{1.0, 1.001, false}}) {
    double caller = -1;
    const auto failure = mergeScalars<double>({c.a, c.b}, &caller);
    EXPECT_EQ(failure.code, c.equal ? 0 : static_cast<int32_t>(0xBFFA4028u)) << c.a << " " << c.b;
    if (c.equal) {
      EXPECT_EQ(caller, c.a);
    }
  }
  // One output is handed on as it is, even a NaN: nothing is compared with itself.
  double caller = -1;
  EXPECT_EQ(mergeScalars<double>({nan}, &caller).code, 0);
  EXPECT_TRUE(std::isnan(caller));
}

// Three-way compare: values within the tolerance give 0. For example, -1e-13 against 0 gives 0,
// while -1e-11 gives -1.
TEST(CompareWithTolerance, SignFollowsTheOrder) {
  EXPECT_EQ(cxp::compareWithTolerance(1.0, 1.0), 0);
  EXPECT_EQ(cxp::compareWithTolerance(1.0, 2.0), -1);
  EXPECT_EQ(cxp::compareWithTolerance(2.0, 1.0), 1);
  EXPECT_EQ(cxp::compareWithTolerance(-1e-13, 0.0), 0);
  EXPECT_EQ(cxp::compareWithTolerance(-1e-11, 0.0), -1);
}

// unsigned short values are reported with the uint32_t value type. A plain int param takes a path
// of its own: it is raised from another place, is written straight into the caller's int, and is
// left unchanged on failure.
TEST(EnsureEqual, BooleansAndPlainIntsUseTheirOwnLinesAndTypes) {
  unsigned short flag = 0;
  const auto failure = mergeScalars<unsigned short>({1, 0}, &flag);
  EXPECT_NE(
      testpayload::orderedData(failure.payload).find(item("kUsageTypeValue", "1", "uint32_t")),
      std::string::npos)
      << failure.payload;

  const std::vector<int> sizes{12, 12, 13};
  int caller = 0;
  const auto plain = thrownBy([&] {
    EqualMerger<int>().merge("", kThree.begin(), kThree.end(), sizes.begin(), sizes.end(), caller);
  });
  EXPECT_EQ(testpayload::member(plain.payload, "line"), "121");
  EXPECT_EQ(caller, 0);
  const std::vector<int> same{12, 12};
  EqualMerger<int>().merge("", kThree.begin(), kThree.end(), same.begin(), same.end(), caller);
  EXPECT_EQ(caller, 12);
}

// Per-child texts in buffers of the caller's size.
std::vector<OutputArrayParam<int, char>> texts(const std::vector<std::string>& values, int size) {
  std::vector<OutputArrayParam<int, char>> params;
  for (const auto& v : values) {
    OutputArrayParam<int, char> p;
    p.size = size;
    p.storage.reset(new char[static_cast<std::size_t>(size)]());
    p.array = p.storage.get();
    std::memcpy(p.array, v.data(), std::min<std::size_t>(v.size(), static_cast<std::size_t>(size)));
    params.push_back(p);
  }
  return params;
}

// Texts that differ only in case are unequal. Both strings are named, and the caller's buffer
// keeps its 'x' bytes.
TEST(EnsureEqual, TextsCompareByteForByteWithinTheCallersSize) {
  using Merger = EqualMerger<OutputArrayParam<int, char>>;
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  OutputArrayParam<int, char> out{8, buffer, {}};

  auto differ = texts({"ABC", "abc"}, 8);
  const auto failure = thrownBy(
      [&] { Merger().merge("", kThree.begin(), kThree.end(), differ.begin(), differ.end(), out); });
  expectFailure(failure, static_cast<int32_t>(0xBFFA4028u), "errorCode",
                "cxp/output/EnsureEqualOutputMerger",
                "[" + device("DuvidA") + "," + item("kUsageTypeValue", "ABC", "string") +
                    ",{\"type\":\"empty\"}," + device("DuvidB") + "," +
                    item("kUsageTypeValue", "abc", "string") + "]");
  EXPECT_EQ(testpayload::member(failure.payload, "line"), "180");
  EXPECT_EQ(buffer[0], 'x');

  // Size 0: not compared, nothing written.
  OutputArrayParam<int, char> query{0, buffer, {}};
  EXPECT_NO_THROW(
      Merger().merge("", kThree.begin(), kThree.end(), differ.begin(), differ.end(), query));

  // Children that filled the whole buffer without a NUL: compared and copied within the size,
  // and the caller gets a NUL in its last byte.
  auto full = texts({"ABCDEFGHIJ", "ABCDEFGHIJ"}, 8);
  Merger().merge("", kThree.begin(), kThree.end(), full.begin(), full.end(), out);
  // All 8 bytes "ABCDEFGH" are copied, then the last byte is overwritten with NUL, leaving
  // "ABCDEFG".
  EXPECT_STREQ(buffer, "ABCDEFG");
  auto same = texts({"ok", "ok"}, 8);
  Merger().merge("", kThree.begin(), kThree.end(), same.begin(), same.end(), out);
  EXPECT_STREQ(buffer, "ok");
}

// Two instruments share a channel table built from channeltables::instrumentNames(). targets list
// the children in DuvidA, DuvidB order, the reverse of the caller's list.
class OrderedArray : public ::testing::Test {
 protected:
  using Param = OutputArrayWithActualParam<int, vexa_coefficientInfo, int>;
  using Merger = cxp::PinOrChannelListOrderedArrayMerger<Targets::const_iterator, Param,
                                                         std::vector<Param>::const_iterator>;

  // One child record per listed channel, its gain telling which child and channel it is.
  Param child(int size, const std::vector<double>& gains) {
    // Allocates size zeroed records and sets the gain of the first gains.size() of them, whose
    // count becomes the child's actual count. Here the array and count are heap-allocated and the
    // flag is true; callers pass stack objects with false.
    auto* array = new vexa_coefficientInfo[static_cast<std::size_t>(size)]();
    for (std::size_t i = 0; i < gains.size(); ++i) array[i].gain = gains[i];
    return Param(size, array, new int(static_cast<int>(gains.size())), true);
  }

  zuerr::Status status;
  const std::string list = channeltables::instrumentNames();
  zuslid::RepCapInfo tableA{list.c_str(), status};
  zuslid::RepCapInfo tableB{list.c_str(), status};
  const zuslid::FullyQualifiedChannelParser::InstrumentTable instruments[2] = {{"DuvidA", &tableA},
                                                                               {"DuvidB", &tableB}};
  cxp::FullyQualifiedChannelResolver resolver{instruments, instruments + 2};
  // The pin-or-channel selector's targets for 'DuvidB/1,DuvidA/0': child order.
  const Targets targets{{1, "DuvidA", "0"}, {2, "DuvidB", "1"}};
};

// With caller order DuvidB/1, DuvidA/0, record 0 comes from the second child (gain 201) and record
// 1 from the first (gain 100). actual becomes the listed channel count, 2.
TEST_F(OrderedArray, RecordsFollowTheCallersChannelOrder) {
  const std::vector<Param> children{child(2, {100.0}), child(2, {201.0})};
  vexa_coefficientInfo out[3] = {};
  out[2].gain = -1;
  int actual = 0;
  Param caller(3, out, &actual, false);
  Merger(resolver).merge("DuvidB/1,DuvidA/0", targets.begin(), targets.end(), children.begin(),
                         children.end(), caller);
  EXPECT_EQ(actual, 2);
  EXPECT_EQ(out[0].gain, 201.0);
  EXPECT_EQ(out[1].gain, 100.0);
  EXPECT_EQ(out[2].gain, -1);  // past the listed channels: untouched
}

// Every case sets actual to 2, even when it raises, and leaves out[0] at -1. Size 0 is a size
// query with or without an array. Size 1 is too small for two channels. A null array with a
// positive size raises a null-pointer error naming the coefficientInfo parameter.
TEST_F(OrderedArray, SizeQueriesAndBadInput) {
  const std::vector<Param> children{child(1, {100.0}), child(1, {201.0})};
  vexa_coefficientInfo out[2] = {};
  out[0].gain = -1;
  struct Case {
    int size;
    bool nullArray;
    int32_t code;
  };
  for (const Case& c : {Case{0, false, 0}, Case{1, false, static_cast<int32_t>(0xBFFA90F0u)},
                        Case{2, true, ivierrors::ERR_NULL_POINTER}, Case{0, true, 0}}) {
    int actual = -5;
    Param caller(c.size, c.nullArray ? nullptr : out, &actual, false);
    const auto failure = failureOf([&] {
      Merger(resolver).merge("DuvidB/1,DuvidA/0", targets.begin(), targets.end(), children.begin(),
                             children.end(), caller);
    });
    EXPECT_EQ(failure.code, c.code) << c.size;
    EXPECT_EQ(actual, 2) << c.size;
    EXPECT_EQ(out[0].gain, -1) << c.size;
    if (c.code == static_cast<int32_t>(0xBFFA90F0u)) {
      expectFailure(failure, c.code, "zumxl::kErrorReadBufferTooSmall",
                    "cxp/output/PinOrChannelListOrderedArrayMerger", testpayload::kNoItems);
      EXPECT_EQ(testpayload::member(failure.payload, "line"), "72");
    }
    if (c.nullArray && c.size > 0) {
      EXPECT_EQ(testpayload::orderedData(failure.payload),
                testpayload::usage("kUsageTypeParameterName", "coefficientInfo"));
    }
  }
}

// The second child reports no records, so looking up its record for DuvidB/1 throws
// std::out_of_range before out is written. A null actual pointer means the caller does not ask for
// the count.
TEST_F(OrderedArray, AChannelWithoutARecordIsOutOfRange) {
  // DuvidB reports no record for its channel: its array holds fewer records than listed.
  const std::vector<Param> children{child(2, {100.0}), child(0, {})};
  vexa_coefficientInfo out[2] = {};
  out[0].gain = -1;
  Param caller(2, out, nullptr, false);
  EXPECT_THROW(Merger(resolver).merge("DuvidB/1,DuvidA/0", targets.begin(), targets.end(),
                                      children.begin(), children.end(), caller),
               std::out_of_range);
  EXPECT_EQ(out[0].gain, -1);
}

}  // namespace
