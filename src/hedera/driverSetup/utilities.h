// The driver's DriverSetup syntax: one or more sections separated by "&", each a list of
// tag ":" value entries separated by ";". Two or more sections describe several resources, each
// naming its resource with the tag "ResourceName". Every tag and value comparison ignores case
// (utf8CaseInsensitiveCompare). Failures are thrown as zuerr::Exception.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hedera {
namespace driverSetup {

// (tag, value); after parsing neither is empty nor has leading or trailing whitespace.
using Entry = std::pair<std::string, std::string>;
// Entries in text order; no two tags of one section compare equal.
using Section = std::vector<Entry>;
// Sections in text order; empty for an absent or empty DriverSetup.
using SectionList = std::vector<Section>;

// The tag that names each section's resource in a multi-section setup.
extern const char* const kResourceNameTag;

// Cuts text at every byte of separators; empty tokens stay, the empty text gives none. Each
// token is trimmed.
std::vector<std::string> split(const std::string& text, const std::string& separators);

// Removes space, tab, line feed, vertical tab, form feed and carriage return at both ends.
std::string& trim(std::string& text);

// The first entry whose tag equals tag ignoring case, or section.end().
Section::const_iterator findTag(const Section& section, const std::string& tag);

// Parses a setup text. A non-empty allowedTags restricts the tags accepted.
SectionList parse(const std::string& setup, const std::vector<std::string>& allowedTags = {});

// One value per section: that section's value of tag, or the empty string.
std::vector<std::string> getAllValues(const SectionList& sections, const std::string& tag);

// The value of tag, required to be the same (ignoring case) in every section; the first
// section's spelling. The empty string when there is no section or none has the tag.
std::string getUniqueValue(const SectionList& sections, const std::string& tag);

// A copy of sections with entry appended to every section (one new section when empty).
SectionList addTag(const SectionList& sections, const Entry& entry);

// The setup text of sections, without whitespace or trailing separators.
std::string toString(const SectionList& sections);

}  // namespace driverSetup
}  // namespace hedera
