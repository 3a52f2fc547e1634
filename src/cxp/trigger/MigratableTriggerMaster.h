// The trigger master of a multi-instrument session over a list of attribute traits. setMaster
// walks the traits in order: when both the old and the new master have the attribute and the
// user set it on the old master, its value is read there (options 1), the attribute is reset on
// every child in child order, and the value is written to the new master. Channel names are "".
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cxp/attribute/AttributeAccessorInterface.h"
#include "cxp/trigger/MigratableTriggerMasterInterface.h"

namespace cxp {

// One attribute to migrate: identifier and value type (char* for ViString, ViInt32, ViReal64,
// ViBoolean).
template <ViAttr Id, class Type>
struct AttributeTrait {
  static constexpr ViAttr id = Id;
  using type = Type;
};

template <class... Traits>
struct AttributeTraitList {};

// What a trait's value is carried in: text as a UTF-8 string, the others as themselves.
template <class Type>
struct TraitValue {
  using type = Type;
};
template <>
struct TraitValue<char*> {
  using type = std::string;
};

template <class TraitList>
class MigratableTriggerMaster;

template <class... Traits>
class MigratableTriggerMaster<AttributeTraitList<Traits...>>
    : public MigratableTriggerMasterInterface {
 public:
  MigratableTriggerMaster(std::unique_ptr<AttributeAccessorInterface> accessor,
                          std::unique_ptr<AttributeAvailabilityInterface> availability,
                          ViSession master, std::vector<ViSession> children)
      : accessor_(std::move(accessor)),
        availability_(std::move(availability)),
        master_(master),
        children_(std::move(children)) {}

  ViSession getMaster() const override { return master_; }

  void setMaster(ViSession newMaster) override {
    if (newMaster == master_) return;
    (migrate<Traits>(master_, newMaster), ...);
    master_ = newMaster;
  }

 private:
  template <class Trait>
  void migrate(ViSession old, ViSession next) {
    // Both questions are asked whatever the first answers.
    const ViBoolean onOld = availability_->isAttributeAvailable(old, Trait::id);
    const ViBoolean onNext = availability_->isAttributeAvailable(next, Trait::id);
    if (!onOld || !onNext || !accessor_->attributeWasSetByUser(old, "", Trait::id)) return;
    typename TraitValue<typename Trait::type>::type value{};
    get(old, Trait::id, value);
    for (const ViSession child : children_) accessor_->resetAttribute(child, "", Trait::id);
    set(next, Trait::id, value);
  }

  void get(ViSession vi, ViAttr id, ViInt32& v) {
    accessor_->getAttributeViInt32(vi, "", id, 1, &v);
  }
  void get(ViSession vi, ViAttr id, ViReal64& v) {
    accessor_->getAttributeViReal64(vi, "", id, 1, &v);
  }
  void get(ViSession vi, ViAttr id, ViBoolean& v) {
    accessor_->getAttributeViBoolean(vi, "", id, 1, &v);
  }
  void get(ViSession vi, ViAttr id, std::string& v) {
    accessor_->getAttributeViString(vi, "", id, 1, v);
  }
  void set(ViSession vi, ViAttr id, const ViInt32& v) {
    accessor_->setAttributeViInt32(vi, "", id, v);
  }
  void set(ViSession vi, ViAttr id, const ViReal64& v) {
    accessor_->setAttributeViReal64(vi, "", id, v);
  }
  void set(ViSession vi, ViAttr id, const ViBoolean& v) {
    accessor_->setAttributeViBoolean(vi, "", id, v);
  }
  void set(ViSession vi, ViAttr id, const std::string& v) {
    accessor_->setAttributeViString(vi, "", id, v);
  }

  std::unique_ptr<AttributeAccessorInterface> accessor_;
  std::unique_ptr<AttributeAvailabilityInterface> availability_;
  ViSession master_;
  std::vector<ViSession> children_;
};

}  // namespace cxp
