/*
 * Converts DriverSetup text to and from a SectionList. split cuts '&'-separated sections and
 * ';'-separated entries. parse checks each entry as a trimmed tag:value pair and builds sections
 * in order, and toString joins them back without blanks. Tags are compared without regard to case,
 * through the UTF-8 comparison, both for lookup and for duplicate checks. Every failure is raised
 * through zuslid::failure::raise with an error code and one of the locations defined here.
 */
#include "hedera/driverSetup/utilities.h"

#include "foundation/StatusCodes.h"
#include "foundation/flavour.h"
#include "zuslid/utilities/failure.h"
#include "zusstutf8/utf8CaseInsensitiveCompare.h"

namespace hedera {
namespace driverSetup {

const char* const kResourceNameTag = "ResourceName";

namespace {

using zuslid::failure::Item;

// __LINE__ expands where the macro is used, so each location records the line of its own
// definition.
#define HEDERA_LOCATION(name, constant) \
  const zuerr::SourceLocation name =    \
      ZUERR_SOURCE_LOCATION("hedera/driverSetup/utilities", __LINE__, constant)

HEDERA_LOCATION(kEmptySection, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kEmptyEntry, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kNotParsed, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kNoTag, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kNoValue, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kInvalidTag, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kRepeatedTag, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kNoResourceName, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kRepeatedResourceName, hedera::errors::kErrorInvalidDriverSetupString);
HEDERA_LOCATION(kEmptyTagOrValue, hedera::errors::kErrorInvalidTagOrValue);
HEDERA_LOCATION(kTagAlreadyPresent, hedera::errors::kErrorInvalidTagOrValue);
HEDERA_LOCATION(kValuesDiffer, hedera::errors::kErrorValuesMustBeIdentical);

#undef HEDERA_LOCATION

// Space plus the ASCII controls tab, line feed, vertical tab, form feed and carriage return.
inline bool isWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return utf8CaseInsensitiveCompare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) ==
         0;
}

// Checks one entry text and appends its entry to section.
void parseEntry(const std::string& entryText, const std::vector<std::string>& allowedTags,
                Section& section) {
  // Only the first colon splits, so the value may hold more colons: " Model : a:b " gives tag
  // "Model" and value "a:b".
  const std::string::size_type colon = entryText.find(':');
  if (colon == std::string::npos)
    zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kNotParsed, Item::usage,
                           "kSidlSetupNotParsed", entryText.c_str());
  std::string tag = entryText.substr(0, colon);
  std::string value = entryText.substr(colon + 1);
  trim(tag);
  trim(value);
  if (tag.empty())
    zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kNoTag, Item::usage,
                           "kSidlNoTag", entryText.c_str());
  if (value.empty())
    zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kNoValue, Item::usage,
                           "kSidlNoValue", entryText.c_str());
  // An empty list of allowed tags accepts any tag.
  if (!allowedTags.empty()) {
    bool allowed = false;
    for (const std::string& candidate : allowedTags) {
      if (equalIgnoringCase(candidate, tag)) {
        allowed = true;
        break;
      }
    }
    if (!allowed)
      zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kInvalidTag,
                             Item::usage, "kSidlInvalidTag", tag.c_str());
  }
  // Duplicates are checked against the section built so far, ignoring case, so "model:1;MODEL:2"
  // is rejected.
  if (findTag(section, tag) != section.end())
    zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kRepeatedTag,
                           Item::usage, "kSidlRepeatedTag", tag.c_str());
  section.emplace_back(std::move(tag), std::move(value));
}

}  // namespace

// n separators give n+1 trimmed tokens, with empty ones kept; an empty text gives none. Example:
// "a; b;" with ";" gives {"a", "b", ""}.
std::vector<std::string> split(const std::string& text, const std::string& separators) {
  std::vector<std::string> tokens;
  if (text.empty()) return tokens;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type stop = text.find_first_of(separators, start);
    std::string token =
        text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    tokens.push_back(std::move(trim(token)));
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  return tokens;
}

std::string& trim(std::string& text) {
  std::string::size_type last = text.size();
  while (last > 0 && isWhitespace(text[last - 1])) --last;
  std::string::size_type first = 0;
  while (first < last && isWhitespace(text[first])) ++first;
  // The tail is erased first so that first, counted from the start, still points at the same
  // character.
  text.erase(last);
  text.erase(0, first);
  return text;
}

Section::const_iterator findTag(const Section& section, const std::string& tag) {
  for (auto it = section.begin(); it != section.end(); ++it)
    if (equalIgnoringCase(it->first, tag)) return it;
  return section.end();
}

// An empty setup yields an empty list. With two or more sections, each needs a ResourceName whose
// value differs, ignoring case, from those of the sections before it.
SectionList parse(const std::string& setup, const std::vector<std::string>& allowedTags) {
  SectionList sections;
  const std::vector<std::string> sectionTexts = split(setup, "&");
  // An empty section anywhere is reported before any section is examined.
  for (const std::string& sectionText : sectionTexts) {
    if (sectionText.empty())
      zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kEmptySection,
                             Item::elaboration, setup.c_str());
  }
  for (const std::string& sectionText : sectionTexts) {
    std::vector<std::string> entryTexts = split(sectionText, ";");
    // One trailing ";" is allowed; only that one empty entry is dropped.
    if (!entryTexts.empty() && entryTexts.back().empty()) entryTexts.pop_back();

    Section section;
    for (const std::string& entryText : entryTexts) {
      if (entryText.empty())
        zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kEmptyEntry,
                               Item::elaboration, sectionText.c_str());
      parseEntry(entryText, allowedTags, section);
    }

    // sections holds only earlier sections here, because the current one is pushed after this
    // check; a lone section needs no ResourceName.
    if (sectionTexts.size() >= 2) {
      const auto resource = findTag(section, kResourceNameTag);
      if (resource == section.end())
        zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString, kNoResourceName,
                               Item::usage, "kSidlNoResourceName", sectionText.c_str());
      for (const std::string& earlier : getAllValues(sections, kResourceNameTag)) {
        if (equalIgnoringCase(earlier, resource->second))
          zuslid::failure::raise(hedera::errors::kErrorInvalidDriverSetupString,
                                 kRepeatedResourceName, Item::usage, "kSidlRepeatedResourceName",
                                 resource->second.c_str());
      }
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

// One value per section, in section order, with an empty string where the tag is absent, so
// indexes match sections.
std::vector<std::string> getAllValues(const SectionList& sections, const std::string& tag) {
  std::vector<std::string> values;
  values.reserve(sections.size());
  for (const Section& section : sections) {
    const auto it = findTag(section, tag);
    values.push_back(it == section.end() ? std::string() : it->second);
  }
  return values;
}

std::string getUniqueValue(const SectionList& sections, const std::string& tag) {
  const std::vector<std::string> values = getAllValues(sections, tag);
  if (values.empty()) return std::string();
  // Every value must equal the first, ignoring case. A section lacking the tag contributes an
  // empty string, which differs from any non-empty value. Example: {"PXIe", "pxie"} returns
  // "PXIe".
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!equalIgnoringCase(values[i], values[0]))
      zuslid::failure::raise(hedera::errors::kErrorValuesMustBeIdentical, kValuesDiffer,
                             Item::elaboration, tag.c_str());
  }
  return values[0];
}

SectionList addTag(const SectionList& sections, const Entry& entry) {
  if (entry.first.empty() || entry.second.empty())
    zuslid::failure::raise(hedera::errors::kErrorInvalidTagOrValue, kEmptyTagOrValue);
  SectionList result = sections;
  // An empty list gets one empty section, so the tag is still added.
  if (result.empty()) result.emplace_back();
  for (Section& section : result) {
    // A tag already present in any section raises, even after earlier sections of the copy were
    // extended; the copy is then dropped.
    if (findTag(section, entry.first) != section.end())
      zuslid::failure::raise(hedera::errors::kErrorInvalidTagOrValue, kTagAlreadyPresent,
                             Item::usage, "kSidlRepeatedTag", entry.first.c_str());
    section.push_back(entry);
  }
  return result;
}

// The inverse of parse for trimmed input: {{A:1, B:2}, {C:3}} gives "A:1;B:2&C:3".
std::string toString(const SectionList& sections) {
  std::string text;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (s > 0) text += '&';
    const Section& section = sections[s];
    for (std::size_t e = 0; e < section.size(); ++e) {
      if (e > 0) text += ';';
      text += section[e].first;
      text += ':';
      text += section[e].second;
    }
  }
  return text;
}

}  // namespace driverSetup
}  // namespace hedera
