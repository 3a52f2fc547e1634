// The resolver over the session's instrument-qualified parser. It remembers the last list it
// parsed successfully (byte for byte, an absent list as "") and does not parse that list again;
// a failed parse forgets it, so the next parse of any list runs the parser. Failures are thrown,
// unless another exception is already leaving the caller (then they are dropped). Used under the
// session lock only.
#pragma once

#include <string>
#include <vector>

#include "cxp/resolver/RepCapResolverInterface.h"
#include "zuslid/FullyQualifiedChannelParser.h"

namespace cxp {

class FullyQualifiedChannelResolver : public RepCapResolverInterface {
 public:
  // Throws the parser's construction failure.
  FullyQualifiedChannelResolver(const zuslid::FullyQualifiedChannelParser::InstrumentTable* first,
                                const zuslid::FullyQualifiedChannelParser::InstrumentTable* last);

  void parse(const char* list) override;
  std::vector<std::string> getDeviceNames() override;
  std::string getChildChannelList(const std::string& instrument) override;
  std::vector<std::string> getChildChannelNames(const std::string& instrument) override;
  std::vector<std::string> getFullyQualifiedChannelNames() override;
  std::string getFullyQualifiedChannelList() override;
  bool containsDevice(const std::string& instrument) override;
  bool passesChannelListUnchanged() const override { return false; }

 private:
  zuerr::Status constructionStatus_;
  zuslid::FullyQualifiedChannelParser parser_;
  bool remembered_ = false;
  std::string rememberedList_;
};

}  // namespace cxp
