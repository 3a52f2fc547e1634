// The attribute facades over a session that records the calls it gets, and their factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cxp/impexp/AttributeFacadeFactory.h"
#include "foundation/Exception.h"

namespace {

// Status code raised for the facade members that are not implemented and for unknown type codes;
// it is compared with the code in the caught exception's status.
constexpr std::int32_t kSoftwareFault = static_cast<std::int32_t>(0xBFFA9178u);

// Session type plugged into the factory template. Each getter and setter appends one "<what>
// <channel> <id>" entry to calls, and the getters hand back fixed values, so tests can check both
// what is read and which session method was reached, in order.
struct RecordingSession {
  // Kept in call order. Setters put the value after the verb, so setting 9 on channel DuvidB/2, id
  // 1 records "setInt32 9 DuvidB/2 1".
  std::vector<std::string> calls;
  // Reported by AttributeWasSetByUser. It may hold any ViBoolean, not only VI_TRUE or VI_FALSE, so
  // tests can probe how the facade reads it.
  ViBoolean setByUser = VI_TRUE;
  // Returned by the string getter's size query (size 0). A negative value acts as the failing
  // status; a positive one is the size the second call must pass.
  ViInt32 neededSize = 0;
  // Status returned by the second, buffer-filling string call.
  ViInt32 secondStatus = 0;
  std::string text;  // what the string getter writes, without its NUL when it fills the buffer

  // Parts are joined with single spaces, so an empty channel leaves two adjacent spaces, as in
  // "getInt64  2".
  void record(const char* what, const char* channel, ViAttr id) {
    calls.push_back(std::string(what) + " " + channel + " " + std::to_string(id));
  }
  // Fails the test unless the facade clears the flag to VI_FALSE before the call, then overwrites
  // the flag with setByUser.
  ViStatus AttributeWasSetByUser(const char* c, ViAttr id, ViBoolean* flag) {
    EXPECT_EQ(VI_FALSE, *flag);
    record("setByUser", c, id);
    *flag = setByUser;
    return 0;
  }
  // Every getter fails the test unless the facade passes option value 1, then records the call and
  // returns a fixed value: -7, 2^40, 2.5 or VI_TRUE, which the first test expects back.
  ViStatus GetAttributeWithOptionsViInt32(const char* c, ViAttr id, ViInt32 o, ViInt32* v) {
    EXPECT_EQ(1, o);
    record("getInt32", c, id);
    *v = -7;
    return 0;
  }
  ViStatus GetAttributeWithOptionsViInt64(const char* c, ViAttr id, ViInt32 o, ViInt64* v) {
    EXPECT_EQ(1, o);
    record("getInt64", c, id);
    *v = 1L << 40;
    return 0;
  }
  ViStatus GetAttributeWithOptionsViReal64(const char* c, ViAttr id, ViInt32 o, ViReal64* v) {
    EXPECT_EQ(1, o);
    record("getReal64", c, id);
    *v = 2.5;
    return 0;
  }
  ViStatus GetAttributeWithOptionsViBoolean(const char* c, ViAttr id, ViInt32 o, ViBoolean* v) {
    EXPECT_EQ(1, o);
    record("getBoolean", c, id);
    *v = VI_TRUE;
    return 0;
  }
  // Two-call protocol. With size 0 it records "sizeString" and returns neededSize. Otherwise it
  // insists on exactly that size, copies the text without adding a NUL, and returns secondStatus.
  ViStatus GetAttributeWithOptionsViString(const char* c, ViAttr id, ViInt32 o, ViInt32 size,
                                           ViChar* buffer) {
    EXPECT_EQ(1, o);
    record(size == 0 ? "sizeString" : "getString", c, id);
    if (size == 0) return neededSize;
    EXPECT_EQ(neededSize, size);
    // Copies min(text.size(), size) bytes. With text "PFI0-and-more" and size 4, only "PFI0"
    // reaches the buffer, with no terminator.
    std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), size));
    return secondStatus;
  }
  // Setters fold the value into the verb with std::to_string, so a real prints with six decimals
  // (0.5 becomes "0.500000") and a boolean prints as an integer.
  ViStatus SetAttributeViInt32(const char* c, ViAttr id, ViInt32 v) {
    record(("setInt32 " + std::to_string(v)).c_str(), c, id);
    return 0;
  }
  ViStatus SetAttributeViInt64(const char* c, ViAttr id, ViInt64 v) {
    record(("setInt64 " + std::to_string(v)).c_str(), c, id);
    return 0;
  }
  ViStatus SetAttributeViReal64(const char* c, ViAttr id, ViReal64 v) {
    record(("setReal64 " + std::to_string(v)).c_str(), c, id);
    return 0;
  }
  ViStatus SetAttributeViBoolean(const char* c, ViAttr id, ViBoolean v) {
    record(("setBoolean " + std::to_string(v)).c_str(), c, id);
    return 0;
  }
  ViStatus SetAttributeViString(const char* c, ViAttr id, ViConstString v) {
    record((std::string("setString ") + v).c_str(), c, id);
    return 0;
  }
};

using Factory = cxp::AttributeFacadeFactory<RecordingSession>;

// Reference dynamic_cast to the typed interface. If the factory built a facade of another value
// type, it throws std::bad_cast and the test fails.
template <class T>
impexp::IviAttributeInterface<T>& as(const std::shared_ptr<impexp::IviAttributeBaseInterface>& f) {
  return dynamic_cast<impexp::IviAttributeInterface<T>&>(*f);
}

// Requires call to throw a zuerr::Exception with the given code. Its what() JSON must hold the
// file, line and component fragment exactly as serialised, plus a comment item with that text when
// comment is non-null. A normal return is a failure; other exception types escape to gtest.
void expectRaised(const std::function<void()>& call, std::int32_t code, const char* file, int line,
                  const char* comment) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const zuerr::Exception& e) {
    EXPECT_EQ(code, e.status.code);
    const std::string payload = e.what();
    EXPECT_NE(std::string::npos, payload.find(std::string("\"file\":\"") + file + "\",\"line\":" +
                                              std::to_string(line) + ",\"component\":\"vexacxp\""))
        << payload;
    if (comment) {
      EXPECT_NE(std::string::npos,
                payload.find(std::string(R"({"type":"comment","comment":")") + comment + "\"}"))
          << payload;
    }
  }
}

// The third row field is the type code (1, 2, 4, 13, 5). Each facade's get and set must reach the
// session method of that type with the key's channel and id. The string facade is only written
// here; its reads are covered by the table below.
TEST(AttributeFacade, EachTypeReadsWithOptionsAndWritesThroughTheSessionsOwnMethods) {
  RecordingSession session;
  Factory factory(session);
  const impexp::AttributeInformation rows[] = {
      {1, "A32", 1, 2}, {2, "A64", 2, 0}, {4, "AR", 4, 0}, {13, "AB", 13, 2}, {5, "AS", 5, 0}};
  auto f32 = factory.create({1, "DuvidB/2"}, rows[0]);
  EXPECT_EQ(-7, as<ViInt32>(f32).getValue());
  as<ViInt32>(f32).setValue(9);
  auto f64 = factory.create({2, ""}, rows[1]);
  EXPECT_EQ(1L << 40, as<ViInt64>(f64).getValue());
  as<ViInt64>(f64).setValue(-3);
  auto fr = factory.create({4, ""}, rows[2]);
  EXPECT_EQ(2.5, as<ViReal64>(fr).getValue());
  as<ViReal64>(fr).setValue(0.5);
  auto fb = factory.create({13, "DuvidA/0"}, rows[3]);
  EXPECT_EQ(VI_TRUE, as<ViBoolean>(fb).getValue());
  as<ViBoolean>(fb).setValue(VI_FALSE);
  auto fs = factory.create({5, ""}, rows[4]);
  as<std::string>(fs).setValue("PFI1");
  // Each get precedes its set, and keys built with an empty channel pass it on empty.
  EXPECT_EQ((std::vector<std::string>{"getInt32 DuvidB/2 1", "setInt32 9 DuvidB/2 1", "getInt64  2",
                                      "setInt64 -3  2", "getReal64  4", "setReal64 0.500000  4",
                                      "getBoolean DuvidA/0 13", "setBoolean 0 DuvidA/0 13",
                                      "setString PFI1  5"}),
            session.calls);
  // Key, name and type come from the key and the row.
  EXPECT_EQ("DuvidB/2", f32->getKey().channel);
  EXPECT_EQ(1u, f32->getKey().id);
  EXPECT_EQ("AB", fb->getName());
  EXPECT_EQ(13, fb->getType());
}

// Only a flag equal to 1 reads as set. 0, 2 and 0xFFFF all read as false, so a non-zero value
// other than VI_TRUE does not count.
TEST(AttributeFacade, SetByUserIsExactlyViTrue) {
  RecordingSession session;
  Factory factory(session);
  auto facade = factory.create({7, "DuvidA/1"}, {7, "X", 1, 2});
  for (ViBoolean flag : {ViBoolean{1}, ViBoolean{0}, ViBoolean{2}, ViBoolean{0xFFFF}}) {
    session.setByUser = flag;
    EXPECT_EQ(flag == 1, facade->wasSetByUser()) << flag;
  }
  EXPECT_EQ("setByUser DuvidA/1 7", session.calls.front());
}

// The size query's status becomes the buffer size. A size of 0 ends the read after one call with
// an empty string. Otherwise the text is cut at the first NUL or at the size, and only a negative
// status from either call raises.
TEST(AttributeFacade, StringReadsWithinTheSizeItGot) {
  const struct {
    const char* name;
    ViInt32 needed;
    ViInt32 second;
    std::string written;
    const char* expected;  // null: raises `needed` or `second`
    std::size_t calls;
  } cases[] = {
      {"empty: one call", 0, 0, "", "", 1},
      {"terminated", 5, 0, std::string("PFI0\0", 5), "PFI0", 2},
      {"unterminated: cut at the size", 4, 0, "PFI0-and-more", "PFI0", 2},
      {"warning of the second call is not looked at", 5, 0x3FFA0001, "abc", "abc", 2},
      {"size query fails", -1074135024, 0, "", nullptr, 1},
      {"second call fails", 5, -1074135024, "", nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session and factory for each case keep the call count to this case alone.
    RecordingSession session;
    session.neededSize = c.needed;
    session.secondStatus = c.second;
    session.text = c.written;
    Factory factory(session);
    auto facade = factory.create({5, ""}, {5, "S", 5, 0});
    if (c.expected) {
      EXPECT_EQ(c.expected, as<std::string>(facade).getValue());
    } else {
      // The raised code is that of the call that failed: the size query when needed is negative,
      // otherwise the filling call.
      expectRaised([&] { as<std::string>(facade).getValue(); }, c.needed < 0 ? c.needed : c.second,
                   "cxp/impexp/SessionAttributeAdapter", 50, nullptr);
    }
    EXPECT_EQ(c.calls, session.calls.size());
  }
}

// Facades of type 10 and 11 are built, but their typed get and set raise the not-implemented fault
// before any session call, each from its own place in the adapter. Name, type and wasSetByUser
// still work.
TEST(AttributeFacade, AddrAndSessionFacadesRaiseWithoutCallingTheSession) {
  RecordingSession session;
  Factory factory(session);
  auto addr = factory.create({10, "DuvidA/0"}, {10, "ADDR", 10, 2});
  auto handle = factory.create({11, ""}, {11, "SESSION", 11, 0});
  const char* file = "cxp/impexp/SessionAttributeAdapter";
  const char* comment = "Function member not implemented";
  expectRaised([&] { as<ViAddr>(addr).getValue(); }, kSoftwareFault, file, 67, comment);
  expectRaised([&] { as<ViSession>(handle).getValue(); }, kSoftwareFault, file, 73, comment);
  expectRaised([&] { as<ViAddr>(addr).setValue(nullptr); }, kSoftwareFault, file, 105, comment);
  expectRaised([&] { as<ViSession>(handle).setValue(3); }, kSoftwareFault, file, 111, comment);
  EXPECT_TRUE(session.calls.empty());
  // The rest of those facades works.
  EXPECT_EQ("SESSION", handle->getName());
  EXPECT_EQ(10, addr->getType());
  EXPECT_TRUE(addr->wasSetByUser());
}

// Codes next to the supported ones make create raise before the session is touched.
TEST(AttributeFacadeFactory, UnknownTypeCodesRaise) {
  RecordingSession session;
  Factory factory(session);
  for (std::uint32_t type : {0u, 3u, 6u, 12u, 14u}) {
    SCOPED_TRACE(type);
    expectRaised(
        [&] {
          factory.create({1, ""}, {1, "X", type, 0});
        },
        kSoftwareFault, "cxp/impexp/AttributeFacadeFactory", 47,
        "Unknown type when creating attribute!");
  }
  EXPECT_TRUE(session.calls.empty());
}

}  // namespace
