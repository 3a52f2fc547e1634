/*
 * Builds the channel and instrument maps from two comma-separated channel lists, and keeps the
 * registry of string value retargeters. The constructor splits both lists, checks that their
 * counts match and hands each pair at one index to addChannelPair. addChannelPair fills channelMap
 * and, when the document name splits into non-empty parts, instrumentMap. listInstrumentMap later
 * turns instrumentMap back into two aligned lists.
 */
#include "impexp/importexport/RetargetingMaps.h"

#include "foundation/zucheckname/splitCommaSeparated.h"
#include "impexp/importexport/errors.h"
#include "impexp/importexport/names.h"

namespace impexp {
namespace {

const zuerr::SourceLocation kChannelCount = {"impexp/importexport/RetargetingMaps", 37,
                                             VEXA_COMPONENT, "errors::incompatibleSessionChannels"};

}  // namespace

// Names that differ only in case compare equal here, so they share one instrumentMap key.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return compareIgnoringCase(a, b) < 0;
}

RetargetingMaps::RetargetingMaps(const char* documentChannels, const char* sessionChannels,
                                 const std::vector<std::string>& documentAliases,
                                 const std::vector<std::string>& sessionAliases) {
  // If either text is empty, both maps stay empty and the counts are not checked.
  if (*documentChannels == '\0' || *sessionChannels == '\0') return;
  const std::vector<std::string> documentNames = splitCommaSeparated(documentChannels, false);
  const std::vector<std::string> sessionNames = splitCommaSeparated(sessionChannels, false);
  // For example, "A,B" against "C" gives 2 and 1 names and raises with both texts as usage items.
  if (documentNames.size() != sessionNames.size()) {
    raise(
        errors::incompatibleSessionChannels, kChannelCount, [&](zuerr::OrderedDataWriter& writer) {
          writer.addUsage("impexp_kUsageTypeAttributeConfigurationSessionChannels", sessionChannels)
              .addUsage("impexp_kUsageTypeExpectedSessionChannels", documentChannels);
        });
  }
  for (std::size_t i = 0; i < documentNames.size(); ++i)
    addChannelPair(documentNames[i], sessionNames[i], documentAliases, sessionAliases);
}

void RetargetingMaps::addChannelPair(const std::string& documentChannel,
                                     const std::string& sessionChannel,
                                     const std::vector<std::string>& documentAliases,
                                     const std::vector<std::string>& sessionAliases) {
  const auto document = splitChannelName(documentChannel, documentAliases);
  // A pair whose document name splits into two empty parts adds only the channel mapping below.
  if (!document.first.empty() || !document.second.empty()) {
    const auto session = splitChannelName(sessionChannel, sessionAliases);
    // emplace keeps the first mapping of an instrument, but the engine entry is assigned, so a
    // later pair with the same key replaces it. Document parts A and 1 with session parts B and 2
    // give A to B and A/Engine1 to B/Engine2.
    instrumentMap.emplace(document.first, session.first);
    instrumentMap[document.first + "/Engine" + document.second] =
        session.first + "/Engine" + session.second;
  }
  // Keys here match case exactly, and a repeated document channel takes the latest session
  // channel.
  channelMap[documentChannel] = sessionChannel;
}

void RetargetingMaps::listInstrumentMap(std::vector<std::string>& documentAliases,
                                        std::vector<std::string>& sessionAliases) const {
  if (instrumentMap.empty()) return;
  documentAliases.clear();
  sessionAliases.clear();
  // The map iterates in case-insensitive key order, so both lists come out in that order and index
  // i of one pairs with index i of the other.
  for (const auto& pair : instrumentMap) {
    documentAliases.push_back(pair.first);
    sessionAliases.push_back(pair.second);
  }
}

void AttributeValueRetargeterMap::add(std::uint32_t id, const Pointer& retargeter) {
  registry.emplace(id, retargeter);
}

AttributeValueRetargeterInterface<std::string>& AttributeValueRetargeterMap::get(std::uint32_t id) {
  const auto found = registry.find(id);
  // An id registered with a null pointer also falls back to the identity retargeter.
  if (found == registry.end() || !found->second) return identity;
  return *found->second;
}

}  // namespace impexp
