#pragma once

#include "hedera/driverSetup/utilities.h"
#include "source/vexa_32/driversetupparser/DuvidDriverSetupParserInterface.h"

namespace vexa {

// AutoCloseBehavior values.
enum : std::int32_t {
  kAutoCloseBehaviorNever = 0,
  kAutoCloseBehaviorSameProcess = 1,
  kAutoCloseBehaviorAnyProcess = 2
};

// A key is absent when its value is empty in every section (in particular before any
// setDriverSetup); a present value is never empty.
class DuvidDriverSetupParser : public DuvidDriverSetupParserInterface {
 public:
  DuvidDriverSetupParser() = default;
  DuvidDriverSetupParser(const DuvidDriverSetupParser&) = delete;
  DuvidDriverSetupParser& operator=(const DuvidDriverSetupParser&) = delete;

  // Copies optionString to optionStringOut unchanged and reads its DriverSetup "Language"
  // entry: false when there is none (language untouched), else true with the language index.
  bool parseOptionString(const char* optionString, std::uint32_t* language,
                         std::string* optionStringOut) override;
  // Replaces the sections; a text that does not parse leaves the old ones.
  void setDriverSetup(const std::string& driverSetup) override;

  std::optional<std::string> getModel() const override;
  std::optional<std::string> getBoardType() const override;
  std::optional<bool> getDebugSession() const override;
  std::optional<bool> getSlaveServer() const override;
  // "Never" 0, "SameProcess" 1, "AnyProcess" 2; no default.
  std::optional<std::int32_t> getAutoCloseBehavior() const override;
  std::optional<std::int32_t> getPriority() const override;
  std::optional<std::uint32_t> getToken0() const override;
  std::optional<std::uint32_t> getToken1() const override;
  std::optional<std::uint32_t> getToken2() const override;
  std::optional<std::uint32_t> getToken3() const override;
  std::optional<std::uint32_t> getParentSession() const override;
  std::optional<std::string> getParentResource() const override;
  std::optional<std::string> getResourceName() const override;
  std::optional<std::string> getLanguage() const override;
  // One "ResourceName" value per section, the empty text where a section lacks it.
  std::vector<std::string> getResourceNames() const override;

 private:
  std::optional<std::string> text(const char* key) const;
  std::optional<bool> boolean(const char* key) const;
  std::optional<std::int32_t> int32(const char* key) const;
  std::optional<std::uint32_t> uint32(const char* key) const;

  hedera::driverSetup::SectionList sections_;
};

}  // namespace vexa
