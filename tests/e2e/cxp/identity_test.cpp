// The driver's identity through libvexa: vexa_revision_query on one instrument and the identity
// attributes on one instrument and through a two-instrument session answer the library's version
// text, the one an exported configuration document carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimSessions.h"
#include "simulated_digitizer.h"
#include "vexa.h"
#include "vexa_version.h"

namespace {

std::string text(ViSession vi, ViAttr id) {
  char value[256] = "";
  EXPECT_EQ(vexa_GetAttributeViString(vi, "", id, sizeof value, value), VI_SUCCESS) << id;
  return value;
}

// The "version" member of the exported document's "generatedBy".
std::string exportedVersion(ViSession vi) {
  const ViStatus size = vexa_ExportAttributeConfigurationBuffer(vi, 0, nullptr);
  EXPECT_GT(size, 0);
  std::vector<ViInt8> document(static_cast<size_t>(size > 0 ? size : 1));
  EXPECT_EQ(vexa_ExportAttributeConfigurationBuffer(vi, size, document.data()), VI_SUCCESS);
  const std::string json(reinterpret_cast<const char*>(document.data()), document.size());
  const std::size_t by = json.find("\"generatedBy\"");
  const std::size_t key = json.find("\"version\"", by);
  if (by == std::string::npos || key == std::string::npos) return "";
  const std::size_t open = json.find('"', json.find(':', key) + 1);
  return json.substr(open + 1, json.find('"', open + 1) - open - 1);
}

class Identity : public sim::SessionTest<> {};

TEST_F(Identity, OneInstrumentAnswersTheLibraryVersionAsDriverAndFirmwareRevision) {
  ASSERT_EQ(vexa_InitWithOptions("DevA", VI_FALSE, VI_FALSE, sim::kOptions, &vi), VI_SUCCESS);
  char driver[256] = "";
  char firmware[256] = "";
  ASSERT_EQ(vexa_revision_query(vi, driver, firmware), VI_SUCCESS);
  EXPECT_STREQ(driver, "23.8.0f145");
  EXPECT_STREQ(driver, VEXA_VERSION_TEXT);
  EXPECT_STREQ(firmware, VEXA_VERSION_TEXT);
  EXPECT_EQ(vexa_revision_query(vi, nullptr, firmware), static_cast<ViStatus>(0xBFFA0058u));
}

TEST_F(Identity, TheIdentityAttributesAnswerOnOneInstrumentAndOnTwo) {
  const struct {
    ViAttr id;
    const char* value;
  } attributes[] = {
      {VEXA_ATTR_REVISION, VEXA_VERSION_TEXT},
      {VEXA_ATTR_FIRMWARE_REVISION, VEXA_VERSION_TEXT},
      {VEXA_ATTR_DRIVER_VENDOR, VEXA_SIM_DRIVER_VENDOR},
      {VEXA_ATTR_DESCRIPTION, VEXA_SIM_DESCRIPTION},
  };
  for (const char* resources : {"DevA", sim::kSim2}) {
    SCOPED_TRACE(resources);
    ASSERT_EQ(vexa_InitWithOptions(resources, VI_FALSE, VI_FALSE, sim::kOptions, &vi), VI_SUCCESS);
    for (const auto& a : attributes) EXPECT_EQ(text(vi, a.id), a.value) << a.id;
    // The same version text that the exported configuration of the session names.
    if (std::string(resources) == sim::kSim2) {
      EXPECT_EQ(exportedVersion(vi), text(vi, VEXA_ATTR_REVISION));
    }
    // Read only, as a driver's identity is.
    EXPECT_LT(vexa_SetAttributeViString(vi, "", VEXA_ATTR_REVISION, "1.0.0f1"), 0);
    EXPECT_EQ(text(vi, VEXA_ATTR_REVISION), VEXA_VERSION_TEXT);
    ASSERT_EQ(vexa_close(vi), VI_SUCCESS);
    vi = VI_NULL;
  }
}

}  // namespace
