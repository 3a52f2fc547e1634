// The attribute accessor over the run-time binding of libvexa. Every child status goes through
// the owned statuses handler with the child's handle and appendChannelName false:
// handleErrorsAndWarnings for every operation but the string getter, whose two calls (the size
// query, then the read of exactly that many bytes) go to handleErrors, so that the size a child
// answers is never taken for a warning. A name or value that cannot be converted to the locale's
// encoding is thrown before the child is called.
#pragma once

#include <memory>

#include "cxp/attribute/AttributeAccessorInterface.h"
#include "cxp/error/DispatchStatusesHandler.h"
#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"

namespace cxp {

template <class Library>
class AttributeAccessor : public AttributeAccessorInterface {
 public:
  AttributeAccessor(const Library& library, std::unique_ptr<StatusesHandlerInterface> handler)
      : library_(library), statusesHandler_(std::move(handler)) {}

  void getAttributeViInt32(ViSession vi, const char* channelName, ViAttr attributeId,
                           ViInt32 options, ViInt32* value) override;
  void getAttributeViInt64(ViSession vi, const char* channelName, ViAttr attributeId,
                           ViInt32 options, ViInt64* value) override;
  void getAttributeViReal64(ViSession vi, const char* channelName, ViAttr attributeId,
                            ViInt32 options, ViReal64* value) override;
  void getAttributeViString(ViSession vi, const char* channelName, ViAttr attributeId,
                            ViInt32 options, std::string& value) override;
  void getAttributeViSession(ViSession vi, const char* channelName, ViAttr attributeId,
                             ViInt32 options, ViSession* value) override;
  void getAttributeViBoolean(ViSession vi, const char* channelName, ViAttr attributeId,
                             ViInt32 options, ViBoolean* value) override;
  ViBoolean attributeWasSetByUser(ViSession vi, const char* channelName,
                                  ViAttr attributeId) override;
  void setAttributeViInt32(ViSession vi, const char* channelName, ViAttr attributeId,
                           const ViInt32& value) override;
  void setAttributeViReal64(ViSession vi, const char* channelName, ViAttr attributeId,
                            const ViReal64& value) override;
  void setAttributeViString(ViSession vi, const char* channelName, ViAttr attributeId,
                            const std::string& value) override;
  void setAttributeViBoolean(ViSession vi, const char* channelName, ViAttr attributeId,
                             const ViBoolean& value) override;
  void resetAttribute(ViSession vi, const char* channelName, ViAttr attributeId) override;

 private:
  const Library& library_;
  std::unique_ptr<StatusesHandlerInterface> statusesHandler_;
};

extern template class AttributeAccessor<vexa_wrapper::VexaLibraryInterface>;

}  // namespace cxp

namespace vexacxp {

// Ivi_AttributeIsAvailable through the engine binding, answer unchanged; raises nothing.
class IVIAttributeAvailability : public cxp::AttributeAvailabilityInterface {
 public:
  explicit IVIAttributeAvailability(const ivi_wrapper::IVILibraryInterface& ivi) : ivi_(ivi) {}
  ViBoolean isAttributeAvailable(ViSession vi, ViAttr attributeId) override {
    return ivi_.Ivi_AttributeIsAvailable(vi, attributeId);
  }

 private:
  const ivi_wrapper::IVILibraryInterface& ivi_;
};

}  // namespace vexacxp
