// Reads the plug-in's DriverSetup keys through a generic keyword parser. Construction registers
// the keys, parses the text (tags that are no key are kept and ignored) and reads every key; a
// malformed text or value raises zuerr::Exception with the generic parser's status
// (0xBFFA004C with its usage or elaboration item), and no object is built.
#pragma once

#include <vector>

#include "source/vexaCXP/driversetupparser/DuvidDriverSetupParserInterface.h"
#include "zuslid/DriverSetupParserInterface.h"

namespace vexaPlugins {

class DuvidDriverSetupParser : public DuvidDriverSetupParserInterface {
 public:
  // setupText: the DriverSetup text (UTF-8) or null, which registers, parses and reads nothing.
  // parser: the caller's, not owned; the keys are registered on it.
  DuvidDriverSetupParser(const char* setupText, zuslid::DriverSetupParserInterface& parser);
  ~DuvidDriverSetupParser() override = default;

  std::optional<std::string> getModel() const override { return model_; }
  std::optional<std::string> getBoardType() const override { return boardType_; }
  std::optional<bool> getDebugSession() const override { return debugSession_; }
  std::optional<std::int32_t> getAutoCloseBehavior() const override { return autoCloseBehavior_; }
  std::optional<std::int32_t> getPriority() const override { return priority_; }
  std::optional<std::uint32_t> getToken(std::size_t index) const override {
    return index < tokens_.size() ? tokens_[index] : std::nullopt;
  }
  std::size_t getTokenCount() const override { return 4; }

 private:
  std::optional<std::string> model_;
  std::optional<std::string> boardType_;
  std::optional<bool> debugSession_;
  std::optional<std::int32_t> autoCloseBehavior_;
  std::optional<std::int32_t> priority_;
  std::vector<std::optional<std::uint32_t> > tokens_;
};

}  // namespace vexaPlugins
