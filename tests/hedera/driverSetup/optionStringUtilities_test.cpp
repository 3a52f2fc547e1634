/*
 * Runs the option-string helpers over tables of inputs with their expected outputs, one
 * SCOPED_TRACE per case so a failure names its input. The failure tests go through testpayload's
 * expectFailure, which checks the status code, the constant's name, the source unit and the
 * payload items together. The failures of setTag carry the unit "hedera/driverSetup/utilities",
 * not this helper's own, because setTag passes on the errors of the parsing and tag-adding steps
 * it calls.
 */
#include "hedera/driverSetup/optionStringUtilities.h"

#include <gtest/gtest.h>

#include "../../zuslid/testPayload.h"
#include "foundation/StatusCodes.h"

namespace {

using namespace hedera::driverSetup;
using testpayload::elaboration;
using testpayload::expectFailure;
using testpayload::kNoItems;
using testpayload::thrownBy;
using testpayload::usage;

// A text without any '=' is taken as the setup itself. With '=', only the value after a
// DriverSetup keyword counts, matched in any case, up to the next comma. The whole string is
// trimmed first, but the space after '=' stays: " driversetup = a:1 " gives " a:1". A keyword with
// no '=' or no value gives "".
TEST(OptionStringGetDriverSetup, ExtractsTheValue) {
  const struct {
    std::string options;
    std::string setup;
  } cases[] = {
      {"Simulate=1,DriverSetup=Model:3410,RangeCheck=1", "Model:3410"},
      {"Model:3410", "Model:3410"},
      {"  Model:3410 ; ", "Model:3410 ;"},
      {"Simulate=1", ""},
      {"", ""},
      {" driversetup = a:1 ", " a:1"},
      {"Simulate=1,DriverSetup", ""},
      {"DRIVERSETUP=ResourceName:a&ResourceName:b", "ResourceName:a&ResourceName:b"},
      {"Cache=1,DriverSetup=", ""},
  };
  for (const auto& c : cases) {
    // The input goes into any failure message, so a failing row of the loop can be found.
    SCOPED_TRACE(c.options);
    EXPECT_EQ(getDriverSetup(c.options), c.setup);
  }
}

// Only the text between '=' and the next comma is replaced, spaces included, while the keyword and
// any space before '=' are kept as written. A string with no keyword gets ",DriverSetup=..."
// appended. A string with no '=' at all is replaced whole.
TEST(OptionStringReplaceDriverSetup, ReplacesOrAddsTheValue) {
  const struct {
    std::string options;
    std::string result;
  } cases[] = {
      {"Simulate=1,DriverSetup=Model:3410,RangeCheck=1",
       "Simulate=1,DriverSetup=Model:3420,RangeCheck=1"},
      {"Simulate=1,DriverSetup=Model:3410", "Simulate=1,DriverSetup=Model:3420"},
      {"Simulate=1", "Simulate=1,DriverSetup=Model:3420"},
      {"Model:3410", "DriverSetup=Model:3420"},
      {"", "DriverSetup=Model:3420"},
      {"driversetup = x ,Cache=0", "driversetup =Model:3420,Cache=0"},
      {"Simulate=1,DriverSetup=,Cache=0", "Simulate=1,DriverSetup=Model:3420,Cache=0"},
      // The first occurrence counts, even inside another keyword.
      {"MyDriverSetup=a,DriverSetup=b", "MyDriverSetup=Model:3420,DriverSetup=b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(replaceDriverSetup(c.options, "Model:3420"), c.result);
  }
}

// A keyword without '=' fails with the whole option string as its elaboration item. An empty new
// value fails with no items, whatever the option string holds.
TEST(OptionStringReplaceDriverSetup, FailsWithoutValueOrEqualSign) {
  const char* const unit = "hedera/driverSetup/optionStringUtilities";
  const char* const constant = "ivierrors::ERR_MISSING_OPTION_VALUE";
  expectFailure(thrownBy([] { replaceDriverSetup("Simulate=1,driversetup", "a:1"); }),
                ivierrors::ERR_MISSING_OPTION_VALUE, constant, unit,
                elaboration("Simulate=1,driversetup"));
  for (const char* options : {"", "Simulate=1", "DriverSetup=Model:1"}) {
    SCOPED_TRACE(options);
    expectFailure(thrownBy([&] { replaceDriverSetup(options, ""); }),
                  ivierrors::ERR_MISSING_OPTION_VALUE, constant, unit, kNoItems);
  }
}

// The setup is parsed, tag:value is appended to every '&' section, and the compact form is written
// back. " Model : 3410 ; " loses its spaces and its trailing ';' and becomes
// "Model:3410;ParentResource:PXI1Slot2". A text with no '=' is treated as a setup and gains the
// DriverSetup= keyword.
TEST(OptionStringSetTag, AddsTheEntryToEverySectionAndNormalises) {
  const struct {
    std::string options;
    std::string tag;
    std::string value;
    std::string result;
  } cases[] = {
      {"Simulate=1", "SlaveServer", "1", "Simulate=1,DriverSetup=SlaveServer:1"},
      {"", "SlaveServer", "1", "DriverSetup=SlaveServer:1"},
      {"DriverSetup=ResourceName:a&ResourceName:b", "ParentSession", "5",
       "DriverSetup=ResourceName:a;ParentSession:5&ResourceName:b;ParentSession:5"},
      {"Simulate=1,DriverSetup= Model : 3410 ; ,Cache=1", "ParentResource", "PXI1Slot2",
       "Simulate=1,DriverSetup=Model:3410;ParentResource:PXI1Slot2,Cache=1"},
      {"Model:3410", "SlaveServer", "1", "DriverSetup=Model:3410;SlaveServer:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(setTag(c.options, c.tag, c.value), c.result);
  }
}

TEST(OptionStringSetTag, PassesTheFailuresOfItsSteps) {
  // The repeat is found in any case ("slaveserver" against "SlaveServer") and in the second
  // section only.
  expectFailure(thrownBy([] {
                  setTag("DriverSetup=ResourceName:a&resourcename:b;slaveserver:0", "SlaveServer",
                         "1");
                }),
                hedera::errors::kErrorInvalidTagOrValue, "hedera::errors::kErrorInvalidTagOrValue",
                "hedera/driverSetup/utilities", usage("kSidlRepeatedTag", "SlaveServer"));
  expectFailure(thrownBy([] { setTag("DriverSetup=Model", "SlaveServer", "1"); }),
                hedera::errors::kErrorInvalidDriverSetupString,
                "hedera::errors::kErrorInvalidDriverSetupString", "hedera/driverSetup/utilities",
                usage("kSidlSetupNotParsed", "Model"));
  // An empty value fails with no payload items, unlike a repeated tag or unparsed text.
  expectFailure(thrownBy([] { setTag("Simulate=1", "SlaveServer", ""); }),
                hedera::errors::kErrorInvalidTagOrValue, "hedera::errors::kErrorInvalidTagOrValue",
                "hedera/driverSetup/utilities", kNoItems);
}

}  // namespace
