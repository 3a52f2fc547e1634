// Rewrites an imported string value that names instruments, pairing the document's names with
// the importing session's by position (case-insensitively, the first pairing of a name counts).
// Terminal form: in each comma-separated item "/instrument/terminal" the instrument, and in
// "/instrument/EngineN/terminal" the instrument and engine (else the instrument alone), are
// replaced; items are trimmed and joined with ",". Channel-list form (retargetChannelLists, for a
// list of channels of one instrument): the instrument of every item is replaced, or the value is
// returned unchanged when that instrument has no pair. Only the item's own characters are
// replaced, whatever the length of the name that matched it ignoring case.
#pragma once

#include <string>

#include "impexp/importexport/AttributeValueRetargeterInterface.h"

namespace impexp {

class FullyQualifiedAttributeValueRetargeter
    : public AttributeValueRetargeterInterface<std::string> {
 public:
  explicit FullyQualifiedAttributeValueRetargeter(bool retargetChannelLists)
      : retargetChannelLists(retargetChannelLists) {}
  FullyQualifiedAttributeValueRetargeter(const FullyQualifiedAttributeValueRetargeter&) = delete;
  FullyQualifiedAttributeValueRetargeter& operator=(const FullyQualifiedAttributeValueRetargeter&) =
      delete;
  ~FullyQualifiedAttributeValueRetargeter() override = default;

  // channel is not looked at.
  std::string retarget(Names fromFirst, Names fromLast, Names toFirst, const std::string& channel,
                       const std::string& value) override;

 private:
  bool retargetChannelLists;
};

}  // namespace impexp
