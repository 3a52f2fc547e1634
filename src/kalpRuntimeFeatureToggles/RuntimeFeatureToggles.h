// The driver's feature toggles and their defaults. The one toggle, "CEIP", decides whether usage
// telemetry is collected.
#pragma once

#include <map>
#include <string>

#include "kalpRuntimeFeatureToggles/includes/RuntimeToggles.h"

namespace vexafeaturetoggles {

class RuntimeFeatureTogglesInterface {
 public:
  virtual ~RuntimeFeatureTogglesInterface() {}
  virtual void reload() = 0;
  virtual bool isCEIPEnabled() = 0;
};

class RuntimeFeatureToggles : public RuntimeFeatureTogglesInterface {
 public:
  // Throws zuerr::Exception when the accessor or the reader cannot be built.
  RuntimeFeatureToggles();
  ~RuntimeFeatureToggles() override;
  void reload() override;
  bool isCEIPEnabled() override;

 private:
  // A name without a default has the default false; an error answers the default.
  bool isEnabled(const char* name);

  // The status the members are built with; raised when it holds an error.
  runtime_toggles::tStatus constructionStatus_;
  runtime_toggles::SystemSettingsAccessor accessor_;
  runtime_toggles::RuntimeToggles<bool, bool, 6> toggles_;
  std::map<std::string, bool> toggleDefaults_;
};

}  // namespace vexafeaturetoggles

namespace vexa {
vexafeaturetoggles::RuntimeFeatureToggles& getRuntimeFeatureToggles();
}
