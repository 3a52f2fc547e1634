// The attribute read operations over real children (simulated digitizers DuvidA and DuvidB under a
// parent made in the engine), with a selector that yields fixed targets: what a disagreement and
// a missing target carry, and what happens before any child is called.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "cxp/attribute/attributeOperations.h"
#include "cxp/children/Children.h"
#include "cxp/error/DispatchStatusesHandler.h"
#include "device_standin.h"
#include "zuslid/testPayload.h"

namespace {

using Library = vexa_wrapper::VexaLibraryInterface;
using cxp::ReadMerge;
using cxp::ReadQueue;
using testpayload::expectFailure;
using testpayload::member;
using testpayload::thrownBy;

// Written unsigned and cast to the signed status type the failures carry.
constexpr int32_t kDisagree = static_cast<int32_t>(0xBFFA4028u);
constexpr int32_t kNoTarget = static_cast<int32_t>(0xBFFA8BF8u);
// Attribute ids, read as a number and as text.
constexpr ViAttr kMemorySize = 1150069;
constexpr ViAttr kSerialNumber = 1150104;

// Ignores the child range it is given and returns whatever targets the test stored, keeping the
// channel string it was asked for.
class FixedSelector : public cxp::AttributeSelector {
 public:
  std::vector<cxp::DispatchTarget> select(cxp::ChildIterator /*first*/, cxp::ChildIterator /*last*/,
                                          const std::string& channels) override {
    seen = channels;
    return targets;
  }
  // Set by openBoth, then trimmed or cleared by individual tests.
  std::vector<cxp::DispatchTarget> targets;
  std::string seen;
};

using testpayload::deviceItem;
std::string int32Value(int value) {
  return testpayload::usageItem("kUsageTypeValue", std::to_string(value), "int32_t");
}
const std::string kEmpty = testpayload::kEmptyItem;

class ReadOperations : public children::Family {
 protected:
  void SetUp() override {
    digitizer.reset();
    Family::SetUp();
  }
  void TearDown() override {
    Family::TearDown();
    digitizer.reset();
  }
  // Presets the value the simulated resource reports for an attribute; the tests call it before
  // openBoth.
  void preset(const char* resource, ViAttr id, const char* value) {
    ASSERT_EQ(0, digitizer.control<vexa_device_setResourcePreset_fn>("setResourcePreset")(
                     resource, "", id, value));
  }
  void openBoth() {
    a = open("DuvidA");
    b = open("DuvidB");
    // The disagreement payloads below list DuvidA before DuvidB, matching this order.
    selector.targets = {{a, "DuvidA", ""}, {b, "DuvidB", ""}};
    // infos stays empty throughout, so every operation is given an empty child range, and targets
    // reach it only through the selector.
    handler = std::make_unique<cxp::StatusesHandler>(children::ivi(), children::vexa(), parent);
  }
  size_t reads() const {
    size_t n = 0;
    for (const DigitizerCall& c : log.calls())
      if (c.function.rfind("GetAttribute", 0) == 0) ++n;
    return n;
  }

  children::Digitizer digitizer;
  DigitizerLog log{digitizer.handle(), "vexaDMF_"};
  FixedSelector selector;
  std::unique_ptr<cxp::StatusesHandler> handler;
  std::vector<cxp::ChildSessionInfo> infos;
  ViSession a = 0, b = 0;
};

TEST_F(ReadOperations, DisagreementNamesBothTargetsAndTheirValues) {
  preset("DuvidA", kMemorySize, "1024");
  preset("DuvidB", kMemorySize, "2048");
  openBoth();
  ViInt32 value = -1;
  const auto failure = thrownBy([&] {
    cxp::getAttribute<ViInt32, ReadQueue::Parallel, ReadMerge::AllEqual>(
        children::vexa(), *handler, &Library::vexa_GetAttributeViInt32, selector, infos.cbegin(),
        infos.cend(), "", kMemorySize, &value);
  });
  // The payload lists each target's device and value, with an empty item between the two groups;
  // value keeps its -1 because the reads disagreed.
  expectFailure(failure, kDisagree, "errorCode", "cxp/output/EnsureEqualOutputMerger",
                "[" + deviceItem("DuvidA") + "," + int32Value(1024) + "," + kEmpty + "," +
                    deviceItem("DuvidB") + "," + int32Value(2048) + "]");
  EXPECT_EQ("68", member(failure.payload, "line"));
  EXPECT_EQ(-1, value);
}

TEST_F(ReadOperations, TextSizesThatDifferAreTheStatusDisagreement) {
  preset("DuvidA", kSerialNumber, "SN1");
  preset("DuvidB", kSerialNumber, "SN123");
  openBoth();
  const auto failure = thrownBy([&] {
    cxp::getAttributeWithOptionsString<ReadQueue::Parallel, ReadMerge::AllEqual>(
        children::vexa(), *handler, &Library::vexa_GetAttributeWithOptionsViString, selector,
        infos.cbegin(), infos.cend(), "", kSerialNumber, 1, 0, nullptr);
  });
  // With a zero size and a null buffer the call only asks for sizes: "SN1" needs 4 bytes and
  // "SN123" needs 6, counting the terminator, and those sizes are what disagree.
  expectFailure(failure, kDisagree, "errorCode", "cxp/output/EnsureEqualOutputMerger",
                "[" + deviceItem("DuvidA") + "," + int32Value(4) + "," + kEmpty + "," +
                    deviceItem("DuvidB") + "," + int32Value(6) + "]");
  EXPECT_EQ("121", member(failure.payload, "line"));
}

TEST_F(ReadOperations, FirstTargetTextIsCopiedWithinTheBuffer) {
  preset("DuvidA", kSerialNumber, "ABCDEFGH");
  openBoth();
  selector.targets.resize(1);
  char text[16] = "untouched";
  // With one target and a 4-byte buffer the result is the size needed, 9 for "ABCDEFGH" plus its
  // terminator, and only "ABC" and a terminator fit.
  EXPECT_EQ(9, (cxp::getAttributeString<ReadQueue::Parallel, ReadMerge::FirstTarget>(
                   children::vexa(), *handler, &Library::vexa_GetAttributeViString, selector,
                   infos.cbegin(), infos.cend(), "", kSerialNumber, 4, text)));
  EXPECT_STREQ("ABC", text);
  // Once the 16-byte buffer holds the whole text, the call returns 0.
  EXPECT_EQ(0, (cxp::getAttributeString<ReadQueue::Serial, ReadMerge::FirstTarget>(
                   children::vexa(), *handler, &Library::vexa_GetAttributeViString, selector,
                   infos.cbegin(), infos.cend(), "", kSerialNumber, sizeof text, text)));
  EXPECT_STREQ("ABCDEFGH", text);
}

TEST_F(ReadOperations, NoTargetNamesTheOperationsOwnLineAndCallsNoChild) {
  openBoth();
  selector.targets.clear();
  const size_t before = reads();
  ViInt32 value = 5;
  char text[8] = "keep";
  const Library& lib = children::vexa();
  struct Case {
    const char* line;
    std::function<void()> call;
  };
  // Each of the four read forms raises the no-target failure from its own line and echoes the
  // channel string in the payload.
  const Case cases[] = {
      {"62",
       [&] {
         cxp::getAttribute<ViInt32, ReadQueue::Serial, ReadMerge::AllEqual>(
             lib, *handler, &Library::vexa_GetAttributeViInt32, selector, infos.cbegin(),
             infos.cend(), "DevA/9", kMemorySize, &value);
       }},
      {"146",
       [&] {
         cxp::getAttributeString<ReadQueue::Parallel, ReadMerge::AllEqual>(
             lib, *handler, &Library::vexa_GetAttributeViString, selector, infos.cbegin(),
             infos.cend(), "DevA/9", kSerialNumber, sizeof text, text);
       }},
      {"246",
       [&] {
         cxp::getAttributeWithOptions<ViInt32, ReadQueue::Parallel, ReadMerge::FirstTarget>(
             lib, *handler, &Library::vexa_GetAttributeWithOptionsViInt32, selector, infos.cbegin(),
             infos.cend(), "DevA/9", kMemorySize, 0, &value);
       }},
      {"333",
       [&] {
         cxp::getAttributeWithOptionsString<ReadQueue::Parallel, ReadMerge::FirstTarget>(
             lib, *handler, &Library::vexa_GetAttributeWithOptionsViString, selector,
             infos.cbegin(), infos.cend(), "DevA/9", kSerialNumber, 0, sizeof text, text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto failure = thrownBy(c.call);
    expectFailure(failure, kNoTarget, "cxp::errors::kErrorGetAttributeNoPinsMappedOnEnabledSite",
                  "cxp/attribute/attributeOperations",
                  testpayload::usage("kUsageTypeChannelNames", "DevA/9"));
    EXPECT_EQ(c.line, member(failure.payload, "line"));
  }
  // Outputs stay as they were and no child read was logged, so each failure comes before any call.
  EXPECT_EQ(5, value);
  EXPECT_STREQ("keep", text);
  EXPECT_EQ(before, reads());
}

TEST_F(ReadOperations, NegativeSizeWithABufferFailsBeforeAnyChildIsCalled) {
  openBoth();
  const size_t before = reads();
  char text[8] = "keep";
  // A size of -1 with a non-null buffer is expected to throw std::bad_alloc; the unchanged text
  // and read count show that no child was called first.
  EXPECT_THROW((cxp::getAttributeString<ReadQueue::Parallel, ReadMerge::AllEqual>(
                   children::vexa(), *handler, &Library::vexa_GetAttributeViString, selector,
                   infos.cbegin(), infos.cend(), "", kSerialNumber, -1, text)),
               std::bad_alloc);
  EXPECT_STREQ("keep", text);
  EXPECT_EQ(before, reads());
}

}  // namespace
