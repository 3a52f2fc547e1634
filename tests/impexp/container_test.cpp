// The attribute value container, its facades and iterator, and the session-side lookups of the
// exportable attribute information.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "impexp/importexport/AttributeConfigurationEntityFactory.h"
#include "impexp/importexport/JSONAttributeIterator.h"

namespace {

using impexp_test::raisedBy;

// Raised for a container position that does not exist, including by an iterator that has reached
// its end.
constexpr std::int32_t kOutOfRange = static_cast<std::int32_t>(0xBFFA916Eu);
// Raised for an attribute id that is not known.
constexpr std::int32_t kInvalidAttribute = static_cast<std::int32_t>(0xBFFA000Cu);

// The container refers to entries and the facade factory to the container, so the members must be
// declared in this order, since they are built in declaration order. The destructor deletes each
// entry pointer, so the fixture owns them.
struct Container {
  Container() : container(entries), facades(container) {}
  ~Container() {
    for (auto* entry : entries) delete entry;
  }
  std::vector<impexp::IviAttributeBaseInterface*> entries;
  impexp::JSONAttributeContainer container;
  impexp::JSONAttributeFacadeFactory facades;
};

// A dynamic_cast to a reference throws std::bad_cast when the facade does not hold T.
template <class T>
impexp::IviAttributeInterface<T>& as(const std::shared_ptr<impexp::IviAttributeBaseInterface>& f) {
  return dynamic_cast<impexp::IviAttributeInterface<T>&>(*f);
}

TEST(JSONAttributeContainer, EmptyPositionsAndUnknownCodes) {
  Container c;
  EXPECT_EQ(0u, c.container.size());
  // An empty container's first position equals the end iterator, made with -1.
  EXPECT_TRUE(impexp::JSONAttributeIterator(c.container, c.facades, 0) ==
              impexp::JSONAttributeIterator(c.container, c.facades, -1));
  for (const std::uint64_t position : {std::uint64_t(0), ~std::uint64_t(0)}) {
    const auto raised = raisedBy([&] { c.container.getKey(position); });
    EXPECT_EQ(kOutOfRange, raised.code);
    EXPECT_EQ("[" + impexp_test::comment("Index out of range for attributeVector.") + "]",
              raised.items);
  }
  // Adds with these type codes store nothing, so nothing is found and size stays 0.
  for (const std::uint32_t code : {0u, 3u, 12u, 14u}) {
    c.container.add({1, ""}, code, "x");
    EXPECT_FALSE(c.container.contains({1, ""}));
  }
  EXPECT_EQ(0u, c.container.size());
  // The payload names the unknown id and the container's source file.
  const auto missing = raisedBy([&] { c.facades.create({9, "A/0"}); });
  EXPECT_EQ(kInvalidAttribute, missing.code);
  EXPECT_EQ("[" + impexp_test::usageUint32("kUsageTypeAttributeId", 9) + "]", missing.items);
  EXPECT_NE(std::string::npos,
            missing.payload.find("\"file\":\"impexp/importexport/JSONAttributeContainer\""));
}

// Duplicates still count in size(), but the first entry of a key supplies its name and storage.
// Channel keys match exactly, so neither a different case nor a bare "0" finds "A/0".
TEST(JSONAttributeContainer, FirstEntryOfAKeyWinsAndKeysAreExact) {
  Container c;
  c.container.add({5, "A/0"}, impexp::kViReal64, "first");
  c.container.add({5, "A/0"}, impexp::kViReal64, "second");
  c.container.add({5, ""}, impexp::kViString, "wide");
  EXPECT_EQ(3u, c.container.size());
  EXPECT_EQ("first", c.container.getName({5, "A/0"}));
  EXPECT_EQ("A/0", c.container.getKey(1).channel);
  EXPECT_FALSE(c.container.contains({5, "a/0"}));
  EXPECT_FALSE(c.container.contains({5, "0"}));

  // Both facades share one stored value, so one's write is seen by the other together with the
  // set-by-user flag.
  auto one = c.facades.create({5, "A/0"});
  auto two = c.facades.create({5, "A/0"});
  as<double>(one).setValue(1.5);
  EXPECT_EQ(1.5, as<double>(two).getValue());
  EXPECT_EQ(4, two->getType());
  EXPECT_EQ("first", two->getName());
  EXPECT_TRUE(two->wasSetByUser());
  int wrong = 0;
  // The typed getter of the wrong type throws std::bad_cast instead of converting.
  EXPECT_THROW(c.container.getViInt32({5, "A/0"}, wrong), std::bad_cast);

  // Writes replace the value; the last one is what is read.
  c.container.setViString({5, ""}, "a");
  c.container.setViString({5, ""}, "b");
  std::string text;
  c.container.getViString({5, ""}, text);
  EXPECT_EQ("b", text);
}

// Positions are visited, not keys, so a repeated key is visited twice. At end, both dereference
// and increment raise the out-of-range code.
TEST(JSONAttributeIterator, VisitsEveryPositionThenEqualsEndAndFailsThere) {
  Container c;
  c.container.add({1, ""}, impexp::kViInt32, "a");
  c.container.add({1, ""}, impexp::kViInt32, "a again");
  const impexp::JSONAttributeIterator end(c.container, c.facades, -1);
  impexp::JSONAttributeIterator it(c.container, c.facades, 0);
  int visited = 0;
  for (; it != end; ++it) {
    EXPECT_EQ(1u, (*it)->getKey().id);
    ++visited;
  }
  EXPECT_EQ(2, visited);
  EXPECT_EQ(kOutOfRange, raisedBy([&] { *it; }).code);
  EXPECT_EQ(kOutOfRange, raisedBy([&] { ++it; }).code);
}

// A per-channel id on a channel the session lacks raises 0xBFFA0020 naming both the id and the
// channel. An id absent from the information raises the invalid-attribute code.
TEST(ExportableAttributeInformation, LookupsNameTheIdAndTheChannel) {
  impexp_test::MemorySession session({"DevA"}, 2);
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  EXPECT_EQ(4, information.getType({1250001, "DevA/1"}));
  const auto channel = raisedBy([&] { information.getType({1250001, "DevA/9"}); });
  EXPECT_EQ(static_cast<std::int32_t>(0xBFFA0020u), channel.code);
  EXPECT_EQ("[" + impexp_test::usageUint32("kUsageTypeAttributeId", 1250001) + "," +
                impexp_test::usage("kUsageTypeChannelName", "DevA/9") + "]",
            channel.items);
  const auto id = raisedBy([&] { information.getType({1050005, ""}); });
  EXPECT_EQ(kInvalidAttribute, id.code);
  EXPECT_NE(std::string::npos, id.payload.find("\"line\":120"));
}

// Factories built with false and with true give the same entity name and schema, and the schema
// text is a JSON object.
TEST(AttributeConfigurationEntityFactory, NameSchemaAndSeparateContainers) {
  impexp_test::MemorySession session({"DevA"}, 1);
  session.set(1250001u, "DevA/0", 1.0);
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  impexp::AttributeConfigurationEntityFactory one(information, false);
  impexp::AttributeConfigurationEntityFactory two(information, true);
  EXPECT_EQ("attributes", one.getEntityName());
  EXPECT_EQ(one.getEntitySchema(), two.getEntitySchema());
  EXPECT_EQ('{', one.getEntitySchema().front());
}

}  // namespace
