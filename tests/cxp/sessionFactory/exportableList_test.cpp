// The importer/exporter factory's exportable list over real children of the simulated digitizer:
// the attributes the digitizer adds, per channel for each of its four channels and session-wide
// once, in the table's order; never an inherent option. And the retargeters it registers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cxp/children/Children.h"
#include "cxp/impexp/ImporterExporterFactory.h"
#include "cxp/utilities/ChannelNameGetter.h"
#include "device_standin.h"
#include "impexp/importexport/names.h"
#include "source/vexaCXP/session/Session.h"

namespace {

class Opened : public cxp::ChildSessionManagerInterface {
 public:
  explicit Opened(std::vector<cxp::ChildSessionInfo> children) : children_(std::move(children)) {}
  cxp::ChildIterator begin() const override { return children_.cbegin(); }
  cxp::ChildIterator end() const override { return children_.cend(); }
  void openChildSessions(bool) override {}
  void closeChildSessions() override {}

 private:
  std::vector<cxp::ChildSessionInfo> children_;
};

class ExportableListTest : public children::Family {};

TEST_F(ExportableListTest, EveryChannelOfEveryChildThatHasTheAttributeInTableOrder) {
  children::Digitizer digitizer;
  digitizer.reset();
  // DuvidA opens without the vertical range.
  digitizer.control<vexa_device_setResourceLeftOut_fn>("setResourceLeftOut")("DuvidA", 1250001);
  const ViSession a = open("DuvidA");
  const ViSession b = open("DuvidB");
  Opened children({{a, "DuvidA", "", ""}, {b, "DuvidB", "", ""}});
  cxp::ChannelNameGetter names({"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3", "DuvidB/0",
                                "DuvidB/1", "DuvidB/2", "DuvidB/3"});
  vexacxp::ImporterExporterFactory<vexacxp::Session> factory(
      children::ivi(), children, names,
      std::make_unique<impexp::SessionDescription>("DuvidA,DuvidB", "", "",
                                                   std::vector<impexp::DeviceDescription>{}, 1, 1));
  const std::vector<impexp::AttributeKey> list = factory.exportableList();

  std::map<std::uint32_t, std::vector<std::string> > byId;
  for (const auto& key : list) {
    EXPECT_FALSE(impexp::isInherentOptionAttribute(key.id)) << key.id;
    byId[key.id].push_back(key.channel);
  }
  const std::vector<std::string> all{"DuvidA/0", "DuvidA/1", "DuvidA/2", "DuvidA/3",
                                     "DuvidB/0", "DuvidB/1", "DuvidB/2", "DuvidB/3"};
  // VEXA_ATTR_VERTICAL_RANGE: DuvidB's channels only, the session's names 5 to 8.
  EXPECT_EQ(std::vector<std::string>(all.begin() + 4, all.end()), byId[1250001]);
  EXPECT_EQ(all, byId[1250005]);                           // VEXA_ATTR_CHANNEL_ENABLED
  EXPECT_EQ(std::vector<std::string>{""}, byId[1250013]);  // VEXA_ATTR_TRIGGER_SOURCE
  EXPECT_EQ(0u, byId.count(1150310));                      // not a digitizer attribute
  // In table order: the channel-enabled entries come before the vertical range's.
  const auto first = [&](std::uint32_t id) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].id == id) return i;
    return list.size();
  };
  EXPECT_LT(first(1250005), first(1250001));
  EXPECT_LT(first(1250001), first(1250013));
  EXPECT_EQ("DuvidA,DuvidB", factory.getDescription().resourceName);
  digitizer.reset();
}

TEST(RegisterRetargeters, OneSharedRetargeterPerFormInRegistrationOrder) {
  std::vector<std::uint32_t> ids;
  using Pointer = zuhtl::SharedPtr<impexp::AttributeValueRetargeterInterface<std::string> >;
  std::vector<Pointer> retargeters;  // kept, so that no address is reused
  cxp::registerRetargeters([&](std::uint32_t id, const Pointer& r) {
    ids.push_back(id);
    retargeters.push_back(r);
  });
  ASSERT_EQ(19u, ids.size());
  EXPECT_EQ(std::vector<std::uint32_t>(std::begin(vexacxp::retargetedTerminalIds),
                                       std::end(vexacxp::retargetedTerminalIds)),
            std::vector<std::uint32_t>(ids.begin(), ids.begin() + 17));
  EXPECT_EQ(1250013u, ids[17]);
  EXPECT_EQ(1150310u, ids[18]);
  for (int i = 1; i < 17; ++i) EXPECT_EQ(retargeters[0].get(), retargeters[i].get());
  EXPECT_EQ(retargeters[17].get(), retargeters[18].get());
  EXPECT_NE(retargeters[0].get(), retargeters[17].get());
  EXPECT_EQ(17, retargeters[0].useCount());  // the 17 registrations, no other owner
  EXPECT_EQ(2, retargeters[17].useCount());
  // The terminal form for the 17, the channel-list form for the 2.
  const std::vector<std::string> from{"duvidA"}, to{"duvidB"};
  EXPECT_EQ("duvidA/0,duvidA/1", retargeters[0]->retarget(from.begin(), from.end(), to.begin(), "",
                                                          "duvidA/0,duvidA/1"));
  EXPECT_EQ("duvidB/0,duvidB/1", retargeters[17]->retarget(from.begin(), from.end(), to.begin(), "",
                                                           "duvidA/0,duvidA/1"));
}

}  // namespace
