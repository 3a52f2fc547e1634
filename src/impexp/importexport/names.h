// Splitting and classifying the channel and terminal names of configuration documents. Trimming
// removes bytes 0x20 and 0x09 to 0x0D at both ends. Names compare case-insensitively as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace impexp {

// The IVI inherent options (range check, query instrument status, cache, simulate, record
// coercions, driver setup, interchange check): never part of a configuration.
bool isInherentOptionAttribute(std::uint32_t id);

// Exactly one "/" anywhere; no trimming.
bool isFullyQualifiedChannelName(const std::string& text);

// The trimmed text before its first "/"; "" when it has none.
std::string instrumentPart(const std::string& text);

// The trimmed text after its first "/"; the whole trimmed text when it has none.
std::string channelPart(const std::string& text);

// (instrument, channel) of a channel name: its two parts when it is fully qualified, else (the
// one alias, the name) when aliases holds exactly one, else ("", "").
std::pair<std::string, std::string> splitChannelName(const std::string& name,
                                                     const std::vector<std::string>& aliases);

// Whether a and b are equal ignoring case (UTF-8 case folding). Texts that are both ASCII are
// compared byte by byte, folding A to Z only, which is what the full folding gives for them.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The order of a and b by their case foldings, as utf8CaseInsensitiveCompare gives it (negative,
// zero or positive), with the same quick path for ASCII.
int compareIgnoringCase(std::string_view a, std::string_view b);

// Not empty, and every comma-separated item is a fully qualified channel name, all of one
// instrument (ignoring case).
bool isSingleInstrumentChannelList(const std::string& text);

// 0: not "/instrument/rest"; 1: "/instrument/terminal"; 2: "/instrument/Engine.../terminal"
// ("Engine" in any case).
int classifyTerminalName(const std::string& text);

}  // namespace impexp
