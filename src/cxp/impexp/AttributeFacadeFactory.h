// Makes the facade of an exportable attribute entry by the row's IVI type code; a code other than
// 1, 2, 4, 5, 10, 11 and 13 raises 0xBFFA9178 "Unknown type when creating attribute!"
// (cxp/impexp/AttributeFacadeFactory line 47).
#pragma once

#include <memory>
#include <string>

#include "cxp/impexp/AttributeFacade.h"

namespace cxp {

// Lets a caller such as SessionAttributeFactoryAdapter make facades without naming the Session
// type they are built over.
class AttributeFacadeFactoryInterface {
 public:
  virtual ~AttributeFacadeFactoryInterface() = default;
  // The returned facade keeps a reference to the factory's session, not to the factory, so the
  // session must outlive the facade while the factory need not.
  virtual std::shared_ptr<impexp::IviAttributeBaseInterface> create(
      const impexp::AttributeKey& key, const impexp::AttributeInformation& information) = 0;
};

namespace facade {
extern const zuerr::SourceLocation kUnknownType;
extern const char* const kUnknownTypeComment;
}  // namespace facade

template <class Session>
class AttributeFacadeFactory : public AttributeFacadeFactoryInterface {
 public:
  // The session is borrowed. ImporterExporterFactory::create builds one of these on its stack for
  // each call.
  explicit AttributeFacadeFactory(Session& session) : session(session) {}

  std::shared_ptr<impexp::IviAttributeBaseInterface> create(
      const impexp::AttributeKey& key, const impexp::AttributeInformation& information) override {
    // Each case picks an AttributeFacade specialization: the string one reads with a size query
    // first, and the ViAddr and ViSession ones raise on every get and set.
    switch (information.type) {
      case impexp::kViInt32: return make<ViInt32>(key, information);
      case impexp::kViInt64: return make<ViInt64>(key, information);
      case impexp::kViReal64: return make<ViReal64>(key, information);
      case impexp::kViString: return make<std::string>(key, information);
      case impexp::kViAddr: return make<ViAddr>(key, information);
      case impexp::kViSession: return make<ViSession>(key, information);
      case impexp::kViBoolean: return make<ViBoolean>(key, information);
      default: break;
    }
    // Reached only from the default case; raiseFacadeError is [[noreturn]], so no return is needed
    // after it.
    raiseFacadeError(kErrorSoftwareFault, facade::kUnknownType, facade::kUnknownTypeComment);
  }

 private:
  template <class T>
  std::shared_ptr<impexp::IviAttributeBaseInterface> make(
      const impexp::AttributeKey& key, const impexp::AttributeInformation& information) {
    // The facade's constructor takes its own copy of key and information, so the caller's
    // arguments may go away after this returns.
    return std::make_shared<AttributeFacade<Session, T> >(key, information, session);
  }

  Session& session;
};

}  // namespace cxp
