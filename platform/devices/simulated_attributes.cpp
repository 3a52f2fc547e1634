// The simulated digitizer's typed attribute functions.
#include <string>

#include "simulated_internal.h"

namespace vexadevice {
namespace {

using namespace sim;

std::string shown(ViInt32 v) { return std::to_string(v); }
std::string shown(ViInt64 v) { return std::to_string(v); }
std::string shown(ViReal64 v) { return number(v); }
std::string shown(ViSession v) { return std::to_string(v); }
std::string shown(ViBoolean v) { return v != VI_FALSE ? "VI_TRUE" : "VI_FALSE"; }
std::string shown(ViConstString v) { return v != nullptr ? "\"" + std::string(v) + "\"" : "NULL"; }

// The trigger source must name a channel, whichever way it is set.
ViStatus checkSource(ViSession vi, ViAttr id, ViConstString value, std::string& elaboration) {
  std::string source;
  if (id != VEXA_ATTR_TRIGGER_SOURCE || value == nullptr || triggerSourceOf(vi, value, source)) {
    return 0;
  }
  elaboration = refused(IVI_ERROR_INVALID_VALUE, id, nullptr, shown(value));
  return IVI_ERROR_INVALID_VALUE;
}

template <class Access>
ViStatus attributeCall(const Switch& sw, ViSession& vi, ViConstString channelList, ViAttr id,
                       const std::string& value, Access access) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    const ViStatus st = access(elaboration);
    if (st < 0 && elaboration.empty()) elaboration = refused(st, id, channelList, value);
    return st;
  });
}

}  // namespace

#define VEXA_SIM_ATTRIBUTE_BODIES(T, Pointer)                                                      \
  ViStatus Digitizer::GetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, Pointer value) {                         \
    return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {                 \
      return Ivi_GetAttribute##T(vi, channelList, readFrom(attributeId), 0, value);                \
    });                                                                                            \
  }                                                                                                \
  ViStatus Digitizer::SetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, T value) {                               \
    return attributeCall(sw, vi, channelList, attributeId, shown(value), [&](std::string&) {       \
      return Ivi_SetAttribute##T(vi, channelList, attributeId, 0, value);                          \
    });                                                                                            \
  }                                                                                                \
  ViStatus Digitizer::CheckAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList, \
                                        ViAttr attributeId, T value) {                             \
    return attributeCall(sw, vi, channelList, attributeId, shown(value), [&](std::string&) {       \
      return Ivi_CheckAttribute##T(vi, channelList, attributeId, 0, value);                        \
    });                                                                                            \
  }
VEXA_SIM_ATTRIBUTE_BODIES(ViInt32, ViInt32*)
VEXA_SIM_ATTRIBUTE_BODIES(ViInt64, ViInt64*)
VEXA_SIM_ATTRIBUTE_BODIES(ViReal64, ViReal64*)
VEXA_SIM_ATTRIBUTE_BODIES(ViSession, ViSession*)
VEXA_SIM_ATTRIBUTE_BODIES(ViBoolean, ViBoolean*)
#undef VEXA_SIM_ATTRIBUTE_BODIES

// The option flags are accepted and ignored.
#define VEXA_SIM_OPTIONS_GETTER_BODY(T, Pointer)                                                \
  ViStatus Digitizer::GetAttributeWithOptions##T(const Switch& sw, ViSession vi,                \
                                                 ViConstString channelList, ViAttr attributeId, \
                                                 ViInt32, Pointer value) {                      \
    return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {              \
      return Ivi_GetAttribute##T(vi, channelList, readFrom(attributeId), 0, value);             \
    });                                                                                         \
  }
VEXA_SIM_OPTIONS_GETTER_BODY(ViInt32, ViInt32*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViInt64, ViInt64*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViReal64, ViReal64*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViSession, ViSession*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViBoolean, ViBoolean*)
#undef VEXA_SIM_OPTIONS_GETTER_BODY

ViStatus Digitizer::GetAttributeWithOptionsViString(const Switch& sw, ViSession vi,
                                                    ViConstString channelList, ViAttr attributeId,
                                                    ViInt32, ViInt32 bufSize, ViChar value[]) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return Ivi_GetAttributeViString(vi, channelList, attributeId, 0, bufSize, value);
  });
}

ViStatus Digitizer::AttributeWasSetByUser(const Switch& sw, ViSession vi, ViConstString channelList,
                                          ViAttr attributeId, ViBoolean* wasSetByUser) {
  return attributeCall(sw, vi, channelList, attributeId, "",
                       [&](std::string& elaboration) -> ViStatus {
                         if (wasSetByUser == nullptr) {
                           return nullPointer("wasSetByUser", elaboration);
                         }
                         // The engine's flag has no status: the attribute is asked for first.
                         ViInt32 flags = 0;
                         if (const ViStatus st = Ivi_GetAttributeFlags(vi, attributeId, &flags)) {
                           return st;
                         }
                         *wasSetByUser = Ivi_AttributeWasSetByUser(vi, channelList, attributeId);
                         return 0;
                       });
}

ViStatus Digitizer::ResetAttribute(const Switch& sw, ViSession vi, ViConstString channelList,
                                   ViAttr attributeId) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return Ivi_ResetAttribute(vi, channelList, attributeId);
  });
}

ViStatus Digitizer::GetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViInt32 bufferSize, ViChar value[]) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return Ivi_GetAttributeViString(vi, channelList, attributeId, 0, bufferSize, value);
  });
}

ViStatus Digitizer::SetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViConstString value) {
  return attributeCall(sw, vi, channelList, attributeId, shown(value),
                       [&](std::string& elaboration) {
                         if (const ViStatus st = checkSource(vi, attributeId, value, elaboration)) {
                           return st;
                         }
                         return Ivi_SetAttributeViString(vi, channelList, attributeId, 0, value);
                       });
}

ViStatus Digitizer::CheckAttributeViString(const Switch& sw, ViSession vi,
                                           ViConstString channelList, ViAttr attributeId,
                                           ViConstString value) {
  return attributeCall(sw, vi, channelList, attributeId, shown(value),
                       [&](std::string& elaboration) {
                         if (const ViStatus st = checkSource(vi, attributeId, value, elaboration)) {
                           return st;
                         }
                         return Ivi_CheckAttributeViString(vi, channelList, attributeId, 0, value);
                       });
}

}  // namespace vexadevice
