// The library's quick paths against the general ones they stand in for: the compiled schema check
// against the validator over the schema text, and the ASCII comparison of names against the full
// case folding. Each must answer exactly as the general path does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MemorySession.h"
#include "Raised.h"
#include "impexp/importexport/ImporterExporter.h"
#include "impexp/importexport/JSONAttributeFacade.h"
#include "impexp/importexport/RetargetingMaps.h"
#include "impexp/importexport/names.h"
#include "impexp/importexport/schemas.h"
#include "impexp/parser/DocumentSchemaCheck.h"
#include "impexp/parser/JSONStringParser.h"
#include "rapidjson/schema.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace {

// The rule written back as compact schema text, members in the order the schema texts use.
std::string textOf(const impexp::SchemaRule& rule) {
  switch (rule.type) {
    case impexp::SchemaRule::kAny: return "{}";
    case impexp::SchemaRule::kInteger: return R"({"type":"integer"})";
    case impexp::SchemaRule::kString: return R"({"type":"string"})";
    case impexp::SchemaRule::kArray:
      return R"({"type":"array","items":)" + textOf(*rule.items) + "}";
    case impexp::SchemaRule::kObject: break;
  }
  std::string properties;
  std::string required;
  for (std::size_t i = 0; i < rule.propertyCount; ++i) {
    const impexp::SchemaProperty& p = rule.properties[i];
    const std::string name = "\"" + std::string(p.name) + "\"";
    properties += (i ? "," : "") + name + ":" + textOf(*p.rule);
    if (p.required) required += (required.empty() ? "" : ",") + name;
  }
  return R"({"type":"object","properties":{)" + properties + R"(},"required":[)" + required + "]}";
}

TEST(CompiledSchemaCheck, HoldsTheComposedSchema) {
  impexp_test::MemorySession session({"DevA"}, 1);
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  EXPECT_EQ(impexp::kDocumentSchemaText, impexp::composeSchemaText(information));
  EXPECT_EQ(impexp::kDocumentSchemaText, textOf(impexp::kDocumentSchemaRule));
}

bool validatorAccepts(const rapidjson::Document& document) {
  rapidjson::Document schemaJson;
  schemaJson.Parse(impexp::kDocumentSchemaText);
  const rapidjson::SchemaDocument schema(schemaJson);
  rapidjson::SchemaValidator validator(schema);
  return document.Accept(validator);
}

const char* const kBase =
    R"({"formatVersion":1,"oldestCompatibleFormatVersion":1,"timeStamp":"t",)"
    R"("session":{"resourceName":"r","channels":"DevA/0","optionString":""},)"
    R"("generatedBy":{"name":"n","version":"23.8.0f145"},)"
    R"("devices":[{"alias":"DevA","modelNumber":5163}],)"
    R"("attributes":[{"id":1250001,"name":"N","channel":"DevA/0","value":2.0}]})";

// Every JSON form a value can take, including the integer forms the parser tells apart.
const char* const kForms[] = {
    "0",      "-5",         "-0",   "4294967295", "-2147483649", "18446744073709551615",
    "1.0",    "1e2",        "-0.0", "1e400",      "\"s\"",       "\"\"",
    "true",   "null",       "[]",   "[1]",        "{}",          R"({"id":1})",
    "[[[]]]", R"({"a":{}})"};

// The base document with the member at the path (names within the root, "*" an array's first
// element) given each form, taken out, repeated with each form, or renamed.
std::vector<std::string> variants() {
  rapidjson::Document base;
  base.Parse(kBase);
  const std::vector<std::vector<const char*> > paths = {
      {"formatVersion"},
      {"oldestCompatibleFormatVersion"},
      {"timeStamp"},
      {"session"},
      {"session", "resourceName"},
      {"session", "channels"},
      {"session", "optionString"},
      {"generatedBy"},
      {"generatedBy", "name"},
      {"generatedBy", "version"},
      {"devices"},
      {"devices", "*"},
      {"devices", "*", "alias"},
      {"devices", "*", "modelNumber"},
      {"attributes"},
      {"attributes", "*"},
      {"attributes", "*", "id"},
      {"attributes", "*", "name"},
      {"attributes", "*", "channel"},
      {"attributes", "*", "value"},
      {"extra"},
  };
  std::vector<std::string> texts{kBase, "[]", "1", "\"x\"", "null"};
  const auto write = [&texts](const rapidjson::Document& d) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    texts.emplace_back(buffer.GetString(), buffer.GetSize());
  };
  for (const auto& path : paths) {
    const auto parentOf = [&path](rapidjson::Document& d) -> rapidjson::Value* {
      rapidjson::Value* v = &d;
      for (std::size_t i = 0; i + 1 < path.size(); ++i)
        v = *path[i] == '*' ? &(*v)[0] : &(*v)[path[i]];
      return v;
    };
    const std::string last = path.back();
    for (int form = -1; form < static_cast<int>(sizeof kForms / sizeof *kForms); ++form) {
      rapidjson::Document value;
      if (form >= 0) value.Parse(kForms[form]);
      for (int how = 0; how < 4; ++how) {
        rapidjson::Document d;
        d.CopyFrom(base, d.GetAllocator());
        rapidjson::Value* parent = parentOf(d);
        rapidjson::Value copy;
        if (form >= 0) copy.CopyFrom(value, d.GetAllocator());
        if (last == "*") {
          if (form < 0 || how > 1) continue;
          if (how == 0) (*parent)[0] = copy;  // the element replaced
          if (how == 1) parent->PushBack(copy, d.GetAllocator());
        } else if (how == 0) {  // given the form, or taken out
          if (form < 0) {
            parent->RemoveMember(last.c_str());
          } else if (parent->HasMember(last.c_str())) {
            (*parent)[last.c_str()] = copy;
          } else {
            parent->AddMember(rapidjson::Value(last.c_str(), d.GetAllocator()), copy,
                              d.GetAllocator());
          }
        } else if (how == 1 && form >= 0) {  // repeated after the first with the form
          parent->AddMember(rapidjson::Value(last.c_str(), d.GetAllocator()), copy,
                            d.GetAllocator());
        } else if (how == 2 && form < 0) {  // renamed: another case, a NUL inside, a suffix
          for (const std::string& name :
               {std::string(1, static_cast<char>(last[0] ^ 0x20)) + last.substr(1),
                last + std::string(1, '\0'), last + "x"}) {
            rapidjson::Document r;
            r.CopyFrom(base, r.GetAllocator());
            rapidjson::Value* p = parentOf(r);
            const auto m = p->FindMember(last.c_str());
            if (m == p->MemberEnd()) continue;
            m->name.SetString(name.data(), static_cast<rapidjson::SizeType>(name.size()),
                              r.GetAllocator());
            write(r);
          }
          continue;
        } else {
          continue;
        }
        write(d);
      }
    }
  }
  return texts;
}

TEST(CompiledSchemaCheck, AnswersAsTheValidatorDoes) {
  int accepted = 0;
  int refused = 0;
  for (const std::string& text : variants()) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError()) << text;
    const bool expected = validatorAccepts(document);
    EXPECT_EQ(expected, impexp::conformsTo(document, impexp::kDocumentSchemaRule)) << text;
    ++(expected ? accepted : refused);
  }
  // Both answers are well represented.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

// A document that conforms to the schema goes past the validator; its nesting is limited all the
// same, also where the schema does not look (a member it does not name).
TEST(CompiledSchemaCheck, NestingIsLimitedInDocumentsThatConform) {
  impexp_test::MemorySession session({"DevA"}, 1);
  const std::string base = kBase;
  for (const int arrays : {255, 256}) {
    const std::string text = "{\"extra\":" + std::string(static_cast<std::size_t>(arrays), '[') +
                             std::string(static_cast<std::size_t>(arrays), ']') + "," +
                             base.substr(1);
    impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
    const auto raised = impexp_test::raisedBy(
        [&] { importer.importBuffer(static_cast<std::int32_t>(text.size()), text.c_str()); });
    if (arrays == 255) {  // 256 levels with the document's own
      EXPECT_EQ(0, raised.code);
      EXPECT_EQ(2.0, (session.values.at({1250001, "DevA/0"}).real));
    } else {
      EXPECT_EQ(static_cast<std::int32_t>(0xBFFA87B6u), raised.code);
      EXPECT_EQ("[" + impexp_test::comment("Invalid JSON File!!!") + "]", raised.items);
    }
  }
}

// The members of an element are read in one pass; a repeated member is read where it first
// stands, as a lookup by name finds it.
TEST(ElementReading, TheFirstOfARepeatedMemberCounts) {
  impexp_test::MemorySession session({"DevA"}, 2);
  std::string text = kBase;
  const std::string element = R"({"id":1250001,"name":"N","channel":"DevA/0","value":2.0})";
  text.replace(text.find(element), element.size(),
               R"({"value":3.0,"channel":"DevA/1","id":1250001,"value":4.0,"channel":"DevA/0",)"
               R"("id":1250005,"x":1})");
  text.replace(text.find(R"("channels":"DevA/0")"), 19, R"("channels":"DevA/0,DevA/1")");
  impexp::ImporterExporter importer(session.list, session.rows, session, session.description);
  importer.importBuffer(static_cast<std::int32_t>(text.size()), text.c_str());
  EXPECT_EQ(3.0, (session.values.at({1250001, "DevA/1"}).real));
  EXPECT_FALSE((session.values.at({1250001, "DevA/0"}).setByUser));
}

class Forwarding : public impexp::AttributeFacadeFactoryInterface {
 public:
  explicit Forwarding(impexp::AttributeFacadeFactoryInterface& inner) : inner(inner) {}
  std::shared_ptr<impexp::IviAttributeBaseInterface> create(
      const impexp::AttributeKey& key) override {
    return inner.create(key);
  }

 private:
  impexp::AttributeFacadeFactoryInterface& inner;
};

// The import copy reads the entries directly when it is given the container's own facade
// factory; through any other factory it goes through facades. Both write the same values in the
// same order and stop at the same failure.
TEST(ImportCopy, ReadsEntriesAsTheirFacadesWould) {
  for (const bool unknownChannelLast : {false, true}) {
    std::vector<impexp::IviAttributeBaseInterface*> entries;
    impexp::JSONAttributeContainer container(entries);
    impexp::JSONAttributeFacadeFactory facades(container);
    const auto add = [&container](const impexp::AttributeKey& key, std::int32_t type) {
      container.add(key, static_cast<std::uint32_t>(type), "N");
    };
    add({1250001, "DevA/1"}, impexp::kViReal64);
    container.setViReal64({1250001, "DevA/1"}, 0.5);
    add({1250013, ""}, impexp::kViString);
    container.setViString({1250013, ""}, "/DevA/PFI1");
    add({1250001, "DevA/1"}, impexp::kViReal64);  // a repeated key: its first entry is read
    add({1250005, "DevA/0"}, impexp::kViBoolean);
    container.setViBoolean({1250005, "DevA/0"}, 1);
    add({1250101, ""}, impexp::kViInt32);
    container.setViInt32({1250101, ""}, -5);
    if (unknownChannelLast) add({1250001, "DevB/0"}, impexp::kViReal64);

    std::vector<impexp_test::Raised> raised;
    std::vector<std::vector<impexp_test::MemorySession::Key> > writes;
    std::vector<std::map<impexp_test::MemorySession::Key, impexp_test::Value> > values;
    for (const bool direct : {true, false}) {
      impexp_test::MemorySession session({"DevA"}, 2);
      impexp::ExportableAttributeInformation information(session.list, session.rows, session);
      Forwarding forwarding(facades);
      raised.push_back(impexp_test::raisedBy([&] {
        information.importAttributes(
            direct ? static_cast<impexp::AttributeFacadeFactoryInterface&>(facades) : forwarding,
            container);
      }));
      writes.push_back(session.writes);
      values.push_back(session.values);
    }
    EXPECT_EQ(raised[0].code, raised[1].code);
    EXPECT_EQ(raised[0].payload, raised[1].payload);
    EXPECT_EQ(unknownChannelLast ? static_cast<std::int32_t>(0xBFFA0020u) : 0, raised[0].code);
    EXPECT_EQ(5u, writes[0].size());
    EXPECT_TRUE(writes[0] == writes[1]);
    EXPECT_TRUE(values[0] == values[1]);
    for (auto* entry : entries) delete entry;
  }
}

// Every entry of a container: position, key, name, code and value.
std::string contentOf(const impexp::JSONAttributeContainer& container) {
  std::string text;
  for (std::uint64_t i = 0; i < container.size(); ++i) {
    const impexp::AttributeKey key = container.getKey(i);
    text += std::to_string(key.id) + " " + key.channel + " " + container.getName(key) + " " +
            std::to_string(container.getType(key)) + " ";
    switch (container.getType(key)) {
      case impexp::kViInt32: {
        int v = 0;
        container.getViInt32(key, v);
        text += std::to_string(v);
        break;
      }
      case impexp::kViReal64: {
        double v = 0;
        container.getViReal64(key, v);
        text += std::to_string(v);
        break;
      }
      case impexp::kViString: {
        std::string v;
        container.getViString(key, v);
        text += v;
        break;
      }
      default: {
        unsigned short v = 0;
        container.getViBoolean(key, v);
        text += std::to_string(v);
      }
    }
    text += "\n";
  }
  return text;
}

// The export copy writes the entries directly when it is given the container's own facade
// factory; through any other factory it goes through facades. Both fill the container alike.
TEST(ExportCopy, WritesEntriesAsTheirFacadesWould) {
  impexp_test::MemorySession session({"DevA", "DevB"}, 2);
  session.setAll();
  impexp::ExportableAttributeInformation information(session.list, session.rows, session);
  std::vector<std::string> contents;
  for (const bool direct : {true, false}) {
    std::vector<impexp::IviAttributeBaseInterface*> entries;
    impexp::JSONAttributeContainer container(entries);
    impexp::JSONAttributeFacadeFactory facades(container);
    Forwarding forwarding(facades);
    information.exportAttributes(
        direct ? static_cast<impexp::AttributeFacadeFactoryInterface&>(facades) : forwarding,
        container);
    contents.push_back(contentOf(container));
    EXPECT_EQ(session.list.size(), container.size());
    for (auto* entry : entries) delete entry;
  }
  EXPECT_EQ(contents[0], contents[1]);
}

// Names whose comparison takes every branch: ASCII of each case, lengths that differ, characters
// that fold to ASCII (Kelvin sign, long s), one that folds to two (sharp s, ligature), bytes that
// are not UTF-8, and a NUL.
const std::vector<std::string> kNames = {"",
                                         "a",
                                         "A",
                                         "k",
                                         "K",
                                         "\xE2\x84\xAA",
                                         "s",
                                         "\xC5\xBF",
                                         "ss",
                                         "SS",
                                         "\xC3\x9F",
                                         "ff",
                                         "\xEF\xAC\x80",
                                         "DevA",
                                         "deva",
                                         "DEVA/Engine0",
                                         "devA/engine0",
                                         "DevA/Engine1",
                                         "Dev\xE2\x84\xAA",
                                         "Devk",
                                         "@",
                                         "`",
                                         "[",
                                         "{",
                                         "\x80",
                                         "\xFF",
                                         "a\xC3",
                                         std::string("a\0b", 3),
                                         std::string("A\0B", 3),
                                         "\xC3\xA9",
                                         "\xC3\x89"};

int folded(const std::string& a, const std::string& b) {
  const int order =
      utf8CaseInsensitiveCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TEST(NameComparison, AnswersAsTheFullFolding) {
  const impexp::CaseInsensitiveLess less;
  for (const std::string& a : kNames) {
    for (const std::string& b : kNames) {
      EXPECT_EQ(folded(a, b) == 0, impexp::equalIgnoringCase(a, b)) << a << " | " << b;
      EXPECT_EQ(folded(a, b) < 0, less(a, b)) << a << " | " << b;
    }
  }
  // Every ASCII pair of one character and of a character after a common prefix.
  for (int x = 1; x < 128; ++x) {
    for (int y = 1; y < 128; ++y) {
      const std::string a(1, static_cast<char>(x));
      const std::string b(1, static_cast<char>(y));
      ASSERT_EQ(folded(a, b) == 0, impexp::equalIgnoringCase(a, b)) << x << " " << y;
      ASSERT_EQ(folded("Dev" + a, "dEV" + b) < 0, less("Dev" + a, "dEV" + b)) << x << " " << y;
    }
  }
}

}  // namespace
