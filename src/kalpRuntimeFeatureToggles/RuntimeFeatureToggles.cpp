/*
 * Holds the driver's feature toggles: the constructor builds a settings accessor and a toggle
 * reader that share one status, raises any error they recorded, and fills the defaults map.
 * isEnabled looks up a toggle's default, asks the reader and falls back to that default when the
 * reader reports an error. getRuntimeFeatureToggles hands out one function-local instance built on
 * first use.
 */
#include "kalpRuntimeFeatureToggles/RuntimeFeatureToggles.h"

#include "foundation/zuapal/apalStatus.h"

namespace vexafeaturetoggles {

// Members are built in declaration order, so constructionStatus_ exists before the accessor and
// the reader write into it.
RuntimeFeatureToggles::RuntimeFeatureToggles()
    : accessor_(constructionStatus_), toggles_("vexa", accessor_, constructionStatus_) {
  // The reader copies an accessor failure into the status, so one check covers both.
  {
    zuerr::ThrowingApalStatus check;
    check.merge(constructionStatus_);
  }
  toggleDefaults_["CEIP"] = true;
}

RuntimeFeatureToggles::~RuntimeFeatureToggles() {}

void RuntimeFeatureToggles::reload() {
  runtime_toggles::tStatus dropped;
  toggles_.reload(dropped);
}

bool RuntimeFeatureToggles::isEnabled(const char* name) {
  auto found = toggleDefaults_.find(name);
  bool defaultValue = found != toggleDefaults_.end() ? found->second : false;
  bool out = false;
  runtime_toggles::tStatus status;
  toggles_.get(name, defaultValue, out, status);
  return status.isError() ? defaultValue : out;
}

bool RuntimeFeatureToggles::isCEIPEnabled() { return isEnabled("CEIP"); }

}  // namespace vexafeaturetoggles

namespace vexa {
vexafeaturetoggles::RuntimeFeatureToggles& getRuntimeFeatureToggles() {
  // If the constructor throws, the static stays unbuilt and the next call tries again.
  static vexafeaturetoggles::RuntimeFeatureToggles toggles;
  return toggles;
}
}  // namespace vexa
