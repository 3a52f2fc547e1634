// One attribute of one child session, read, written, reset or asked for its set-by-user flag
// through libvexa. Channel names and string values are UTF-8. A child error is thrown as the
// child's error; a child warning lands on the multi-instrument session.
#pragma once

#include <string>

#include "vexa_types.h"

namespace cxp {

class AttributeAccessorInterface {
 public:
  virtual ~AttributeAccessorInterface() = default;
  virtual void getAttributeViInt32(ViSession vi, const char* channelName, ViAttr attributeId,
                                   ViInt32 options, ViInt32* value) = 0;
  virtual void getAttributeViInt64(ViSession vi, const char* channelName, ViAttr attributeId,
                                   ViInt32 options, ViInt64* value) = 0;
  virtual void getAttributeViReal64(ViSession vi, const char* channelName, ViAttr attributeId,
                                    ViInt32 options, ViReal64* value) = 0;
  virtual void getAttributeViString(ViSession vi, const char* channelName, ViAttr attributeId,
                                    ViInt32 options, std::string& value) = 0;
  virtual void getAttributeViSession(ViSession vi, const char* channelName, ViAttr attributeId,
                                     ViInt32 options, ViSession* value) = 0;
  virtual void getAttributeViBoolean(ViSession vi, const char* channelName, ViAttr attributeId,
                                     ViInt32 options, ViBoolean* value) = 0;
  virtual ViBoolean attributeWasSetByUser(ViSession vi, const char* channelName,
                                          ViAttr attributeId) = 0;
  virtual void setAttributeViInt32(ViSession vi, const char* channelName, ViAttr attributeId,
                                   const ViInt32& value) = 0;
  virtual void setAttributeViReal64(ViSession vi, const char* channelName, ViAttr attributeId,
                                    const ViReal64& value) = 0;
  virtual void setAttributeViString(ViSession vi, const char* channelName, ViAttr attributeId,
                                    const std::string& value) = 0;
  virtual void setAttributeViBoolean(ViSession vi, const char* channelName, ViAttr attributeId,
                                     const ViBoolean& value) = 0;
  virtual void resetAttribute(ViSession vi, const char* channelName, ViAttr attributeId) = 0;
};

// Whether the IVI engine knows an attribute on a session.
class AttributeAvailabilityInterface {
 public:
  virtual ~AttributeAvailabilityInterface() = default;
  virtual ViBoolean isAttributeAvailable(ViSession vi, ViAttr attributeId) = 0;
};

}  // namespace cxp
