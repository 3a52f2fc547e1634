// The status of one synchronisation-library call over real children and a parent session.
#include "cxp/error/MeldStatusHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Children.h"
#include "LibraryEntry.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

namespace {

using children::record;
using children::Record;
using children::setRecord;
using testpayload::member;
using testpayload::orderedData;
using testpayload::thrownBy;

// Two children and a MeldStatusHandler over the parent. The library's text control is looked up in
// the already-loaded libzumeld.so.
class MeldStatusHandler : public children::Family {
 protected:
  void SetUp() override {
    Family::SetUp();
    vis = {open("DuvidA"), open("DuvidB")};
    handler = std::make_unique<cxp::MeldStatusHandler>(children::ivi(),
                                                       zumeld_wrapper::getZUMeldLibrary(), parent);
    // With RTLD_NOLOAD, dlopen only returns a library already in the process. The control
    // therefore acts on the copy the wrapper uses.
    void* meld = dlopen("libzumeld.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(meld, nullptr);
    setText = libraryEntry<void (*)(const char*)>(meld, "zumeldstandin_SetExtendedErrorText");
  }
  void TearDown() override {
    // Clears the library's text so it cannot leak into the next test. The null check covers a
    // SetUp that failed before setText was found.
    if (setText != nullptr) setText(nullptr);
    Family::TearDown();
  }
  // Puts a warning on the first child and an error on the second, so each test can see whether
  // handle clears them.
  void dirtyChildren() {
    setRecord(vis[0], 0x3FFA0002, "a");
    setRecord(vis[1], static_cast<ViStatus>(0xBFFA0002u), "b");
  }

  std::vector<ViSession> vis;
  std::unique_ptr<cxp::MeldStatusHandler> handler;
  void (*setText)(const char*) = nullptr;
};

TEST_F(MeldStatusHandler, SuccessChangesNothing) {
  dirtyChildren();
  // A status of 0 leaves every record as it was, the children's included.
  handler->handle(0, vis.cbegin(), vis.cend());
  EXPECT_EQ(record(vis[0]).primary, 0x3FFA0002);
  EXPECT_EQ(record(parent), Record{});
}

TEST_F(MeldStatusHandler, AWarningLandsOnTheParentAndClearsTheChildren) {
  dirtyChildren();
  handler->handle(0x3FFA0001, vis.cbegin(), vis.cend());
  EXPECT_EQ(record(parent).primary, 0x3FFA0001);
  EXPECT_EQ(record(vis[0]), Record{});
  EXPECT_EQ(record(vis[1]), Record{});
}

// With a text, the payload has one elaboration item and records one place. Without a text, it has
// no items and records another. In both cases every record is cleared.
TEST_F(MeldStatusHandler, AnErrorCarriesTheLibrarysTextWhenItHasOne) {
  struct Case {
    const char* text;
    const char* line;
    std::string items;
  };
  const Case cases[] = {
      {"sync failed", "85", "[{\"type\":\"elaboration\",\"usage\":\"sync failed\"}]"},
      {nullptr, "73", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    setText(c.text);
    dirtyChildren();
    const testpayload::Failure f = thrownBy([&] { handler->handle(-5, vis.cbegin(), vis.cend()); });
    EXPECT_EQ(f.code, -5);
    EXPECT_EQ(member(f.payload, "file"), "cxp/error/MeldStatusHandler");
    EXPECT_EQ(member(f.payload, "line"), c.line);
    EXPECT_EQ(member(f.payload, "error_constant"), "statusCode");
    EXPECT_EQ(orderedData(f.payload), c.items);
    EXPECT_EQ(record(vis[0]), Record{});
    EXPECT_EQ(record(vis[1]), Record{});
    EXPECT_EQ(record(parent), Record{});
  }
}

}  // namespace
