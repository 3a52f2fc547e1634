// Finds one installed device in the system configuration by the name a caller gave for it.
#pragma once

#include <cstdint>
#include <string>

#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"

namespace misysapiaccessor {

class SysAPIPropertyBagRetrieverInterface {
 public:
  virtual ~SysAPIPropertyBagRetrieverInterface() = default;
  virtual bool findPropertyBag(const std::string& name, sysapicpp::BagHandle& bag) = 0;
  virtual sysapicpp::BagHandle getPropertyBag(const std::string& name) = 0;
  virtual sysapicpp::BagHandle getAccessoryPropertyBag(const std::string& name) = 0;
};

class SysAPIPropertyBagRetriever : public SysAPIPropertyBagRetrieverInterface {
 public:
  // framework: not owned. searchTarget: "//" + local system + "/" + expert list.
  SysAPIPropertyBagRetriever(FrameworkHandle* framework, std::string searchTarget,
                             std::int32_t resourceNotFoundErrorCode);
  ~SysAPIPropertyBagRetriever() override;

  // Searches devices whose resource name or alias is name. None: false, bag unchanged. One:
  // true, bag refers to it. Several: the one whose presence (0x1024000) reads 1; none or several
  // of those raise zumxl::kErrorAmbiguousResourceName with usage kUsageTypeRequestedDeviceName.
  bool findPropertyBag(const std::string& name, sysapicpp::BagHandle& bag) override;
  // The device's bag; not found raises resourceNotFoundErrorCode with usage
  // kUsageTypeInvalidIdentifier.
  sysapicpp::BagHandle getPropertyBag(const std::string& name) override;
  // The accessory's bag by its name (0x100A000); none gives an empty bag, several raise
  // zumxl::kErrorOnlyOneAccessoryAllowed with usage kUsageTypeAccessory.
  sysapicpp::BagHandle getAccessoryPropertyBag(const std::string& name) override;

 private:
  std::vector<sysapicpp::BagHandle> search(std::uint32_t tag, const std::string& name);

  FrameworkHandle* framework_;
  std::string searchTarget_;
  std::int32_t resourceNotFoundErrorCode_;
};

// A new empty dynamic property bag in a bag handle.
sysapicpp::BagHandle newEmptyBag();

}  // namespace misysapiaccessor
