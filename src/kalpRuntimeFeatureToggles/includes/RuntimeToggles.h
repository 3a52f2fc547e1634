// Runtime feature toggles: boolean switches of one product read from the key "Value" of section
// product + toggle in "/var/local/ambrel/systemsettings/<product>_features.ini". A toggle's first
// answer is remembered until set, unload or reload; the parsed file is shared by every reader of
// one accessor. Errors are platform codes recorded in the caller's status (component "vexa").
#pragma once

#include <cstddef>
#include <string_view>

#include "foundation/zuapal/status.h"
#include "foundation/zuapal/synchronization.h"
#include "kalpRuntimeFeatureToggles/RbTree.h"

namespace runtime_toggles {

using VEXA_NS::nZUAPAL000::tMutex;
using VEXA_NS::nZUAPAL000::tStatus;

constexpr size_t kTextSize = 512;   // 511 characters and a NUL
constexpr size_t kPathSize = 4096;  // 4095 characters and a NUL

// Appends text at the first NUL within n bytes, keeping at most n - 1 characters.
void appendBounded(char* buffer, const char* text, size_t n) noexcept;

class iSystemSettingsAccessor {
 public:
  virtual ~iSystemSettingsAccessor() {}
  virtual tMutex* getMutex() = 0;
  virtual RbTree& getFileCache() = 0;
  virtual RbTree& getFileOwners() = 0;
  virtual char* getSettingsFilePath() = 0;
  virtual tStatus& getStatus() = 0;
};

class SystemSettingsAccessor : public iSystemSettingsAccessor {
 public:
  explicit SystemSettingsAccessor(tStatus& status) noexcept;
  ~SystemSettingsAccessor() override;
  SystemSettingsAccessor(const SystemSettingsAccessor&) = delete;
  SystemSettingsAccessor& operator=(const SystemSettingsAccessor&) = delete;

  tMutex* getMutex() override { return mutex_; }
  RbTree& getFileCache() override { return fileCache_; }
  RbTree& getFileOwners() override { return fileOwners_; }
  char* getSettingsFilePath() override { return settingsFilePath_; }
  tStatus& getStatus() override { return status_; }

 private:
  tMutex* mutex_ = nullptr;
  RbTree fileCache_{0, nullptr};
  RbTree fileOwners_{0, nullptr};
  char settingsFilePath_[kPathSize] = {};
  tStatus status_;
};

template <class Value, class Default, int N>
class iRuntimeToggles {
 public:
  virtual ~iRuntimeToggles() {}
  virtual void get(std::string_view name, const Default& defaultValue, Value& out,
                   tStatus& status) = 0;
  virtual void set(std::string_view name, const Value& value, tStatus& status) = 0;
  virtual void reload(tStatus& status) = 0;
  virtual void load(tStatus& status) = 0;
  virtual void unload(tStatus& status) = 0;
};

template <class Value, class Default, int N>
class RuntimeToggles : public iRuntimeToggles<Value, Default, N> {
 public:
  RuntimeToggles(const char* productName, iSystemSettingsAccessor& accessor,
                 tStatus& status) noexcept;
  ~RuntimeToggles() override;
  RuntimeToggles(const RuntimeToggles&) = delete;
  RuntimeToggles& operator=(const RuntimeToggles&) = delete;

  void get(std::string_view name, const Default& defaultValue, Value& out,
           tStatus& status) override;
  void set(std::string_view name, const Value& value, tStatus& status) override;
  void reload(tStatus& status) override;
  void load(tStatus& status) override;
  void unload(tStatus& status) override;

  const tStatus& constructionStatus() const noexcept { return status_; }

 private:
  void buildSettingsFilePath(char* buffer, tStatus& status) noexcept;
  void loadSettingsFile(tStatus& status) noexcept;
  void unloadSettingsFile() noexcept;
  void releaseSettingsFile() noexcept;
  void storeValue(const char* name, const Value& value, tStatus& status) noexcept;
  void clearValues() noexcept;

  char productName_[kTextSize] = {};
  char fileName_[kTextSize] = {};
  char vendorDirectory_[kTextSize] = {};
  const char* baseDirectory_ = nullptr;
  iSystemSettingsAccessor& accessor_;
  RbTree valueCache_{0, nullptr};
  tStatus status_;
};

extern template class RuntimeToggles<bool, bool, 6>;

}  // namespace runtime_toggles
