// Attribute reads of a multi-instrument session through libvexa's public C interface: a session
// over two simulated digitizers (DevA and DevB, four channels each), the children's values set
// at opening, what the children were asked taken from their call log.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DigitizerLog.h"
#include "vexa.h"

namespace {

// Open options for every session here; the last test expects the DriverSetup part, Model:3470,
// back as the session's own DriverSetup text.
constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
// Statuses the tests expect from libvexa, compared exactly; the text tests also expect small
// positive results, which are buffer sizes rather than entries of this list.
constexpr ViStatus kInvalidAttribute = static_cast<ViStatus>(0xBFFA000Cu);
constexpr ViStatus kNotSupported = static_cast<ViStatus>(0xBFFA0012u);
constexpr ViStatus kChannelNameNotAllowed = static_cast<ViStatus>(0xBFFA0045u);
constexpr ViStatus kOutOfMemory = static_cast<ViStatus>(0xBFFA0056u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kChannelNameRequired = static_cast<ViStatus>(0xBFFA0044u);
constexpr ViStatus kChildrenDisagree = static_cast<ViStatus>(0xBFFA4028u);

// Attribute ids; where a test relies on it, a trailing note names the rule a read follows: First
// asks one child, All every child, Device every instrument on a thread of its own, PinOrChannel
// the owners of the named channels, Master the trigger master.
constexpr ViAttr kChannelCount = 1050203;
constexpr ViAttr kResourceDescriptor = 1050304;
constexpr ViAttr kDriverSetup = 1050007;
constexpr ViAttr kSimulate = 1050005;  // All, serial
constexpr ViAttr kModel = 1050512;     // First, ViString
constexpr ViAttr kNumRecords = 1150001;
constexpr ViAttr kMemorySize = 1150069;    // Device
constexpr ViAttr kSerialNumber = 1150104;  // Device, ViString       // First
constexpr ViAttr kTimebaseRate = 1150088;  // All, ViReal64
constexpr ViAttr kRisNumAvg = 1150070;     // not supported
constexpr ViAttr kEnabledChannels = 1150140;
constexpr ViAttr kVerticalRange = 1250001;  // PinOrChannel, ViReal64
constexpr ViAttr kChannelEnabled = 1250005;
constexpr ViAttr kTriggerType = 1250012;  // Master, ViInt32

// Loads the simulated digitizer library on the first call and keeps the handle in a function-local
// static; the handle is null if dlopen failed, which SetUp turns into a failed test with dlerror's
// text.
void* digitizerLibrary() {
  static void* const library = dlopen("libvexadmf2u.so", RTLD_NOW | RTLD_GLOBAL);
  return library;
}

template <class F>
F control(const char* name) {
  return reinterpret_cast<F>(dlsym(digitizerLibrary(), (std::string("vexaDMF_") + name).c_str()));
}

// Makes the resource report value, given as text, for attribute id on channel, where an empty
// channel means the whole instrument; values are taken up at opening, so presets come before
// open(). ASSERT_EQ here returns only from preset, and the calling test goes on.
void preset(const char* resource, const char* channel, ViAttr id, const char* value) {
  using Fn = ViStatus (*)(const char*, const char*, ViAttr, const char*);
  ASSERT_EQ(0, control<Fn>("standin_setResourcePreset")(resource, channel, id, value));
}

class AttributeReadsTest : public ::testing::Test {
 protected:
  // Resetting clears earlier presets and the call log, so one test's values and calls do not show
  // in the next.
  void SetUp() override {
    ASSERT_NE(nullptr, digitizerLibrary()) << dlerror();
    control<void (*)()>("standin_reset")();
  }
  // Tests that close their session themselves set vi back to VI_NULL, so a session is closed once.
  void TearDown() override {
    if (vi != VI_NULL) vexa_close(vi);
  }

  void open() {
    ASSERT_EQ(0, vexa_InitWithOptions("DevA,DevB", VI_FALSE, VI_FALSE, kOptions, &vi));
    // Counting the log only after the open succeeds keeps the reads done while opening out of
    // asked().
    opened = log.calls().size();
  }

  // The attribute reads that reached the children since the session opened: "resource id".
  std::vector<DigitizerCall> asked() const {
    std::vector<DigitizerCall> out;
    const std::vector<DigitizerCall> all = log.calls();
    // rfind at position 0 is a prefix test, so both GetAttribute* and GetAttributeWithOptions*
    // calls count, while calls of other kinds do not.
    for (size_t i = opened; i < all.size(); ++i)
      if (all[i].function.rfind("GetAttribute", 0) == 0) out.push_back(all[i]);
    return out;
  }
  std::vector<std::string> askedResources() const {
    std::vector<std::string> out;
    for (const DigitizerCall& c : asked()) out.push_back(c.resource);
    return out;
  }

  // Reads the call log through the same library handle and symbol prefix as control().
  DigitizerLog log{digitizerLibrary(), "vexaDMF_"};
  ViSession vi = VI_NULL;
  size_t opened = 0;
};

// The caller's thread id in the form the call log records, to tell reads run on the caller's
// thread from those run on threads of their own.
unsigned long long self() { return static_cast<unsigned long long>(pthread_self()); }

TEST_F(AttributeReadsTest, ChannelCountIsTheSessionsOwnWithOrWithoutOptions) {
  open();
  struct Case {
    const char* channel;
    bool withValue;
    ViStatus status;
  };
  // Eight is the session's own count (two instruments, four channels each), answered without
  // asking a child; the last case shows the null value check comes before the channel check, since
  // "0" with no value gets kNullPointer, not kChannelNameNotAllowed.
  const Case cases[] = {{"", true, 0},
                        {nullptr, true, 0},
                        {"0", true, kChannelNameNotAllowed},
                        {"", false, kNullPointer},
                        {"0", false, kNullPointer}};
  for (const Case& c : cases) {
    for (bool withOptions : {false, true}) {
      SCOPED_TRACE(std::string(c.channel ? c.channel : "(null)") + (withOptions ? " options" : ""));
      ViInt32 n = -1;
      ViInt32* value = c.withValue ? &n : nullptr;
      const ViStatus status =
          withOptions ? vexa_GetAttributeWithOptionsViInt32(vi, c.channel, kChannelCount, 7, value)
                      : vexa_GetAttributeViInt32(vi, c.channel, kChannelCount, value);
      EXPECT_EQ(c.status, status);
      // A refused read leaves n at its -1.
      EXPECT_EQ(c.status == 0 ? 8 : -1, n);
    }
  }
  EXPECT_TRUE(asked().empty());
}

TEST_F(AttributeReadsTest, RefusalsComeBeforeAnyChildIsAskedOrAnythingWritten) {
  open();
  // kTimebaseRate is a ViReal64, so an Int32 read of it is refused like the other ids here, with n
  // still 5 afterwards.
  for (ViAttr id : {kTimebaseRate, ViAttr{0}, ViAttr{0xFFFFFFFFu}, ViAttr{1150054}}) {
    ViInt32 n = 5;
    EXPECT_EQ(kInvalidAttribute, vexa_GetAttributeViInt32(vi, "", id, &n)) << id;
    EXPECT_EQ(kInvalidAttribute, vexa_GetAttributeWithOptionsViInt32(vi, "", id, 1, &n)) << id;
    EXPECT_EQ(5, n);
  }
  ViBoolean b = 3;
  // The type check holds the other way too: an Int32 attribute read as ViBoolean is refused and b
  // keeps 3.
  EXPECT_EQ(kInvalidAttribute, vexa_GetAttributeViBoolean(vi, "", kChannelCount, &b));
  EXPECT_EQ(3, b);
  // Not-supported comes before the null value and channel checks: both calls pass nullptr for the
  // value, one also a channel, yet neither gets kNullPointer or a channel status.
  EXPECT_EQ(kNotSupported, vexa_GetAttributeViInt32(vi, nullptr, kRisNumAvg, nullptr));
  EXPECT_EQ(kNotSupported,
            vexa_GetAttributeWithOptionsViInt32(vi, "DevA/0", kRisNumAvg, 0, nullptr));
  ViInt64 big = 9;
  EXPECT_EQ(kNotSupported, vexa_GetAttributeViInt64(vi, "", 1150329, &big));
  EXPECT_EQ(9, big);
  char text[8] = "keep";
  EXPECT_EQ(kNotSupported, vexa_GetAttributeViString(vi, "", 1150002, sizeof text, text));
  EXPECT_STREQ("keep", text);
  EXPECT_TRUE(asked().empty());
}

TEST_F(AttributeReadsTest, PerChannelReadsAskTheOwnersOneAfterAnotherAndRequireAgreement) {
  // asked lists the resources whose range read reached them, in call order.
  struct Case {
    const char* valueA;
    const char* valueB;
    const char* channel;
    ViStatus status;
    ViReal64 expected;
    std::vector<std::string> asked;
  };
  // The children hold the range per channel: an empty list asks each child for its whole
  // session, which it refuses; every child is still asked and the first refusal is raised.
  const Case cases[] = {
      {"2", "2", "DevA/0,DevB/1", 0, 2.0, {"DevA", "DevB"}},
      {"2", "2.0000000000001", "DevA/0,DevB/0", 0, 2.0, {"DevA", "DevB"}},
      {"2", "3", "DevA/1,DevB/0", kChildrenDisagree, -1.0, {"DevA", "DevB"}},
      {"2", "3", "DevB/0", 0, 3.0, {"DevB"}},
      {"2", "2", "", kChannelNameRequired, -1.0, {"DevA", "DevB"}},
  };
  // Case two agrees within the tolerance and yields DevA's 2.0; case three disagrees and leaves
  // value at -1; case four names only a DevB channel, so DevB alone is asked and its 3.0 is taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.valueB) + " " + c.channel);
    control<void (*)()>("standin_reset")();
    // Every channel gets the same value, so any channel list reads the instrument's one range.
    for (const char* channel : {"0", "1", "2", "3"}) {
      preset("DevA", channel, kVerticalRange, c.valueA);
      preset("DevB", channel, kVerticalRange, c.valueB);
    }
    open();
    ViReal64 value = -1.0;
    EXPECT_EQ(c.status, vexa_GetAttributeViReal64(vi, c.channel, kVerticalRange, &value));
    EXPECT_EQ(c.expected, value);
    std::vector<std::string> resources;
    for (const DigitizerCall& call : asked()) {
      if (call.attributeId != kVerticalRange) continue;
      resources.push_back(call.resource);
      // Per-channel reads run serially on the caller's thread.
      EXPECT_EQ(self(), call.thread);
    }
    // The order is part of the rule: DevA is asked before DevB.
    EXPECT_EQ(c.asked, resources);
    vexa_close(vi);
    // So TearDown does not close this session a second time.
    vi = VI_NULL;
  }
}

TEST_F(AttributeReadsTest, SingleTargetReadsAskOneChild) {
  // DevB gets a different count, so a read reaching it would show in n.
  preset("DevA", "", kNumRecords, "3");
  preset("DevB", "", kNumRecords, "5");
  preset("DevA", "", kTriggerType, "1");
  open();
  ViInt32 n = 0;
  // The first-child rule asks DevA only and returns its 3.
  EXPECT_EQ(0, vexa_GetAttributeViInt32(vi, "", kNumRecords, &n));
  EXPECT_EQ(3, n);
  EXPECT_EQ(std::vector<std::string>{"DevA"}, askedResources());
  EXPECT_EQ(0, vexa_GetAttributeWithOptionsViInt32(vi, "", kTriggerType, 1, &n));
  EXPECT_EQ(1, n);
  ASSERT_EQ(2u, asked().size());
  EXPECT_EQ("1", asked()[1].options);
  // The trigger master takes no channel, and the whole-session attributes neither.
  n = 7;
  // Channel refusals leave the outputs untouched and ask no child, so the count stays 2.
  EXPECT_EQ(kChannelNameNotAllowed, vexa_GetAttributeViInt32(vi, "DevA/0", kTriggerType, &n));
  ViReal64 rate = 4.0;
  EXPECT_EQ(kChannelNameNotAllowed, vexa_GetAttributeViReal64(vi, "DevA/0", kTimebaseRate, &rate));
  EXPECT_EQ(7, n);
  EXPECT_EQ(4.0, rate);
  EXPECT_EQ(2u, asked().size());
}

TEST_F(AttributeReadsTest, TextReadsFollowTheBufferRule) {
  preset("DevA", "", kModel, "ABCDEFGH");
  preset("DevB", "", kModel, "other");
  open();
  struct Case {
    ViInt32 bufferSize;
    ViStatus status;
    const char* text;
  };
  // With DevA's eight characters, a 0 buffer gets 9, the size needed with the NUL, and is not
  // written; 7 gets the same 9 and holds the first 6 characters plus a NUL; 9 or more holds the
  // whole text and returns 0. DevB's text never shows.
  const Case cases[] = {
      {0, 9, "untouched"}, {7, 9, "ABCDEF"}, {9, 0, "ABCDEFGH"}, {64, 0, "ABCDEFGH"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    char text[64] = "untouched";
    EXPECT_EQ(c.status, vexa_GetAttributeViString(vi, "", kModel, c.bufferSize, text));
    EXPECT_STREQ(c.text, text);
  }
  // A text read answering a size records no warning: the next read answers 0.
  ViInt32 n = 0;
  EXPECT_EQ(0, vexa_GetAttributeViInt32(vi, "", kNumRecords, &n));
  // A negative buffer size is refused as out of memory before any child is asked and before the
  // buffer is touched.
  const size_t before = asked().size();
  char text[8] = "keep";
  EXPECT_EQ(kOutOfMemory, vexa_GetAttributeViString(vi, "", kModel, -1, text));
  EXPECT_EQ(kOutOfMemory, vexa_GetAttributeWithOptionsViString(vi, "", kModel, 1, -1, text));
  EXPECT_STREQ("keep", text);
  EXPECT_EQ(before, asked().size());
}

// DevA answers its texts without a NUL, as a faulty child may: the caller still gets at most
// bufferSize - 1 characters and a NUL, and nothing reads or writes past a buffer (the caller's
// buffers are exactly bufferSize long, so the sanitizer sees any overrun).
TEST_F(AttributeReadsTest, UnterminatedChildTextsStayWithinTheBuffer) {
  struct Case {
    ViAttr id;
    const char* textA;
    const char* textB;
    int characters;  // DevA's answer: its text cut or lengthened with '.' to this many, no NUL
    ViInt32 bufferSize;
    ViStatus status;
    const char* text;
  };
  // DevA's 8 characters need 9, so a 5 buffer returns 9 and holds "ABCD"; lengthened to 20, the
  // text needs 21 though only "ABCDEFGH" fits in 9; in the last case DevA's 10 characters are cut
  // to "SN1" in a 4 buffer, matching DevB's text but not its size, 11 against 4.
  const Case cases[] = {
      {kModel, "ABCDEFGH", "other", 8, 5, 9, "ABCD"},
      {kModel, "ABCDEFGH", "other", 8, 9, 0, "ABCDEFGH"},
      {kModel, "ABCDEFGH", "other", 20, 9, 21, "ABCDEFGH"},
      {kSerialNumber, "SN1", "SN1", 3, 4, 0, "SN1"},
      {kSerialNumber, "SN1", "SN1", 3, 3, 4, "SN"},
      // The cut texts agree, the sizes do not: the caller holds the cut text all the same.
      {kSerialNumber, "SN1", "SN1", 10, 4, kChildrenDisagree, "SN1"},
  };
  for (bool withOptions : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.characters) + " " +
                   std::to_string(c.bufferSize) + (withOptions ? " with options" : ""));
      control<void (*)()>("standin_reset")();
      preset("DevA", "", c.id, c.textA);
      preset("DevB", "", c.id, c.textB);
      using Fn = ViStatus (*)(const char*, const char*, int);
      // Both string entry points are made unterminated, so the with-options pass meets the same
      // answer as the plain one.
      for (const char* name : {"GetAttributeViString", "GetAttributeWithOptionsViString"})
        ASSERT_EQ(0, control<Fn>("standin_setResourceUnterminated")("DevA", name, c.characters));
      open();
      // Exactly bufferSize bytes and no NUL, so a NUL found below can only be one the session
      // wrote, and any write past the end lands outside the vector.
      std::vector<char> buffer(static_cast<size_t>(c.bufferSize), '#');
      const ViStatus status =
          withOptions
              ? vexa_GetAttributeWithOptionsViString(vi, "", c.id, 1, c.bufferSize, buffer.data())
              : vexa_GetAttributeViString(vi, "", c.id, c.bufferSize, buffer.data());
      EXPECT_EQ(c.status, status);
      // The NUL must lie inside the buffer before EXPECT_STREQ may read it as a string.
      ASSERT_NE(buffer.end(), std::find(buffer.begin(), buffer.end(), '\0'));
      EXPECT_STREQ(c.text, buffer.data());
      vexa_close(vi);
      vi = VI_NULL;
    }
  }
}

TEST_F(AttributeReadsTest, EnabledChannelsListsTheEnabledOnesFullyQualified) {
  for (const char* resource : {"DevA", "DevB"})
    for (const char* channel : {"1", "2", "3"}) preset(resource, channel, kChannelEnabled, "0");
  open();
  char text[64] = {};
  EXPECT_EQ(0, vexa_GetAttributeViString(vi, "", kEnabledChannels, sizeof text, text));
  // Names come qualified with their instrument, in instrument order.
  EXPECT_STREQ("DevA/0,DevB/0", text);
  char small[8] = "xxxxxxx";
  // "DevA/0,DevB/0" has 13 characters, so the size with its NUL is 14; a 4 buffer holds "Dev" and
  // the NUL, and the options value 3 changes nothing.
  EXPECT_EQ(14, vexa_GetAttributeWithOptionsViString(vi, "", kEnabledChannels, 3, 4, small));
  EXPECT_STREQ("Dev", small);
  const size_t before = asked().size();
  char keep[8] = "keep";
  // A negative size is refused before any child is asked, as for other texts.
  EXPECT_EQ(kOutOfMemory, vexa_GetAttributeViString(vi, "", kEnabledChannels, -1, keep));
  EXPECT_STREQ("keep", keep);
  EXPECT_EQ(before, asked().size());
}

TEST_F(AttributeReadsTest, NoEnabledChannelGivesTheEmptyText) {
  for (const char* resource : {"DevA", "DevB"})
    for (const char* channel : {"0", "1", "2", "3"})
      preset(resource, channel, kChannelEnabled, "0");
  open();
  // The empty list still needs one byte for its NUL, so a size query with a 0 buffer and a null
  // pointer answers 1.
  EXPECT_EQ(1, vexa_GetAttributeViString(vi, "", kEnabledChannels, 0, nullptr));
  char text[8] = "xxx";
  EXPECT_EQ(0, vexa_GetAttributeViString(vi, "", kEnabledChannels, sizeof text, text));
  EXPECT_STREQ("", text);
}

TEST_F(AttributeReadsTest, DeviceReadsAskEveryInstrumentOnThreadsOfTheirOwn) {
  struct Case {
    const char* sizeB;
    const char* channel;
    ViStatus status;
    ViInt32 expected;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"1024", "", 0, 1024, {"DevA", "DevB"}},
      {"2048", "", kChildrenDisagree, -1, {"DevA", "DevB"}},
      {"2048", "DevB", 0, 2048, {"DevB"}},
  };
  // Case one agrees; case two disagrees and leaves value at -1; case three gives the instrument
  // name DevB as the channel, so only it is asked.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sizeB) + " " + c.channel);
    control<void (*)()>("standin_reset")();
    preset("DevA", "", kMemorySize, "1024");
    preset("DevB", "", kMemorySize, c.sizeB);
    open();
    ViInt32 value = -1;
    EXPECT_EQ(c.status, vexa_GetAttributeViInt32(vi, c.channel, kMemorySize, &value));
    EXPECT_EQ(c.expected, value);
    std::vector<std::string> resources;
    for (const DigitizerCall& call : asked()) {
      if (call.attributeId != kMemorySize) continue;
      resources.push_back(call.resource);
      // The own-thread check applies only when several instruments are asked; a one-instrument
      // read is not checked for its thread.
      if (c.asked.size() > 1) {
        EXPECT_NE(self(), call.thread);
      }
    }
    std::sort(resources.begin(), resources.end());  // the threads finish in any order
    EXPECT_EQ(c.asked, resources);
    vexa_close(vi);
    vi = VI_NULL;
  }
}

TEST_F(AttributeReadsTest, WholeSessionRealsAgreeWithinTheTolerance) {
  struct Case {
    const char* rateB;
    ViStatus status;
    ViReal64 expected;
  };
  // 1e7 against 10000000.000001 differs by 1e-6 and counts as agreement, yielding DevA's value; a
  // difference of 1 does not, so the tolerance lies between.
  const Case cases[] = {{"10000000.000001", 0, 1e7}, {"10000001", kChildrenDisagree, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rateB);
    control<void (*)()>("standin_reset")();
    preset("DevA", "", kTimebaseRate, "10000000");
    preset("DevB", "", kTimebaseRate, c.rateB);
    open();
    ViReal64 value = -1.0;
    EXPECT_EQ(c.status, vexa_GetAttributeWithOptionsViReal64(vi, "", kTimebaseRate, 0, &value));
    EXPECT_EQ(c.expected, value);
    vexa_close(vi);
    vi = VI_NULL;
  }
}

TEST_F(AttributeReadsTest, DeviceTextsMustAgreeInTextAndSize) {
  struct Case {
    const char* serialB;
    ViInt32 bufferSize;
    ViStatus status;
  };
  // Text agreement is case-sensitive ("sn1" against "SN1"), and with a 0 buffer the sizes alone
  // must agree: both 4 returns 4, 4 against 6 disagrees.
  const Case cases[] = {{"SN1", 64, 0},
                        {"sn1", 64, kChildrenDisagree},
                        {"SN1", 0, 4},
                        {"SN123", 0, kChildrenDisagree}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.serialB) + " " + std::to_string(c.bufferSize));
    control<void (*)()>("standin_reset")();
    preset("DevA", "", kSerialNumber, "SN1");
    preset("DevB", "", kSerialNumber, c.serialB);
    open();
    char text[64] = "keep";
    EXPECT_EQ(c.status,
              vexa_GetAttributeWithOptionsViString(vi, "", kSerialNumber, 1, c.bufferSize, text));
    // Only status 0 writes the buffer; the size answer 4 from a 0 buffer leaves "keep".
    EXPECT_STREQ(c.status == 0 ? "SN1" : "keep", text);
    vexa_close(vi);
    vi = VI_NULL;
  }
}

// Flags compare as the values the children gave, not as truth values: 1 and 2 disagree too.
TEST_F(AttributeReadsTest, OptionFlagsMustAgreeExactly) {
  for (const char* simulateB : {"0", "2"}) {
    SCOPED_TRACE(simulateB);
    control<void (*)()>("standin_reset")();
    preset("DevA", "", kSimulate, "1");
    preset("DevB", "", kSimulate, simulateB);
    open();
    // On disagreement the flag is not written and keeps 7.
    ViBoolean value = 7;
    EXPECT_EQ(kChildrenDisagree, vexa_GetAttributeViBoolean(vi, "", kSimulate, &value));
    EXPECT_EQ(7, value);
    std::vector<std::string> resources;
    for (const DigitizerCall& call : asked()) {
      if (call.attributeId != kSimulate) continue;
      resources.push_back(call.resource);
      // The all-children flag is read serially on the caller's thread, DevA then DevB.
      EXPECT_EQ(self(), call.thread);
    }
    EXPECT_EQ((std::vector<std::string>{"DevA", "DevB"}), resources);
    vexa_close(vi);
    vi = VI_NULL;
  }
}

TEST_F(AttributeReadsTest, ResourceDescriptorAndDriverSetupAreTheParents) {
  open();
  for (bool withOptions : {false, true}) {
    // Cleared per pass, so the with-options pass cannot pass on the first pass's text.
    char text[64] = {};
    auto read = [&](ViAttr id) {
      return withOptions ? vexa_GetAttributeWithOptionsViString(vi, "", id, 5, sizeof text, text)
                         : vexa_GetAttributeViString(vi, "", id, sizeof text, text);
    };
    // Both texts come from the session's own open arguments, the resource list and the DriverSetup
    // part of kOptions, and no child is asked for them.
    EXPECT_EQ(0, read(kResourceDescriptor));
    EXPECT_STREQ("DevA,DevB", text);
    EXPECT_EQ(0, read(kDriverSetup));
    EXPECT_STREQ("Model:3470", text);
  }
  EXPECT_TRUE(asked().empty());
}

}  // namespace
