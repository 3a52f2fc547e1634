// The DriverSetup keys that the channel expansion plug-in reads, each an optional value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexaPlugins {

class DuvidDriverSetupParserInterface {
 public:
  virtual ~DuvidDriverSetupParserInterface() = default;
  virtual std::optional<std::string> getModel() const = 0;
  virtual std::optional<std::string> getBoardType() const = 0;
  virtual std::optional<bool> getDebugSession() const = 0;
  // 0 "Never", 1 "SameProcess", 2 "AnyProcess".
  virtual std::optional<std::int32_t> getAutoCloseBehavior() const = 0;
  virtual std::optional<std::int32_t> getPriority() const = 0;
  // Token0 to Token3; an index without a token entry answers an empty value.
  virtual std::optional<std::uint32_t> getToken(std::size_t index) const = 0;
  // Always 4.
  virtual std::size_t getTokenCount() const = 0;
};

}  // namespace vexaPlugins
