// The simulated digitizer's typed attribute functions.
#include <algorithm>
#include <string>
#include <vector>

#include "simulated_internal.h"

namespace vexadevice {
namespace {

using namespace sim;

// Each overload renders a value as the text an elaboration quotes: a ViReal64 goes through
// number(), a ViBoolean shows as VI_TRUE or VI_FALSE, and a string is wrapped in double quotes,
// with a NULL pointer printed as NULL rather than read.
std::string shown(ViInt32 v) { return std::to_string(v); }
std::string shown(ViInt64 v) { return std::to_string(v); }
std::string shown(ViReal64 v) { return number(v); }
std::string shown(ViSession v) { return std::to_string(v); }
std::string shown(ViBoolean v) { return v != VI_FALSE ? "VI_TRUE" : "VI_FALSE"; }
std::string shown(ViConstString v) { return v != nullptr ? "\"" + std::string(v) + "\"" : "NULL"; }

// The trigger source must name a channel, whichever way it is set.
ViStatus checkSource(ViSession vi, ViAttr id, ViConstString value, std::string& elaboration) {
  std::string source;
  // Only a non-NULL value for VEXA_ATTR_TRIGGER_SOURCE is judged here, and it passes when
  // triggerSourceOf accepts it. Every other attribute, and a NULL value, returns 0, so the engine
  // call that follows decides alone.
  if (id != VEXA_ATTR_TRIGGER_SOURCE || value == nullptr || triggerSourceOf(vi, value, source)) {
    return 0;
  }
  // The refusal is reported as IVI_ERROR_INVALID_VALUE with the value quoted by shown(). The
  // elaboration is already filled, so attributeCall does not replace it.
  elaboration = refused(IVI_ERROR_INVALID_VALUE, id, nullptr, shown(value));
  return IVI_ERROR_INVALID_VALUE;
}

// A ViBoolean preset kept as given answers for the attribute (simulated_internal.h).
template <class T>
void answerRaw(ViSession, ViConstString, ViAttr, T*) {}
// Only this ViBoolean overload acts; the empty template above is chosen for every other pointer
// type and leaves the engine's value alone. A preset is looked up by channel text and attribute,
// with a NULL channel counted as the empty name, so the caller's spelling must match the kept key
// exactly.
void answerRaw(ViSession vi, ViConstString channel, ViAttr id, ViBoolean* value) {
  std::shared_ptr<SessionState> s = findSession(vi);
  // An unknown handle or a NULL destination leaves whatever the engine wrote.
  if (!s || value == nullptr) return;
  auto it = s->rawBooleans.find({channel != nullptr ? channel : "", id});
  if (it != s->rawBooleans.end()) *value = it->second;
}

// A set or a reset ends what a preset kept.
void forgetRaw(ViSession vi, ViAttr id) {
  std::shared_ptr<SessionState> s = findSession(vi);
  if (!s) return;
  for (auto it = s->rawBooleans.begin(); it != s->rawBooleans.end();) {
    // erase returns the element after the erased one, so each turn advances exactly once. Presets
    // of the attribute go for every channel they were kept under.
    it = it->first.second == id ? s->rawBooleans.erase(it) : std::next(it);
  }
}

// A text attribute, cut and left without a NUL under the resource's "unterminated" switch.
ViStatus readText(const Switch& sw, ViSession vi, ViConstString channelList, ViAttr id,
                  ViInt32 bufferSize, ViChar value[]) {
  std::shared_ptr<SessionState> s = findSession(vi);
  // With no session found, or a negative unterminated setting for the resource, the caller's
  // buffer goes straight to the engine.
  if (!s || resourceSwitch(s->resource, sw.function).unterminated < 0) {
    return Ivi_GetAttributeViString(vi, channelList, id, 0, bufferSize, value);
  }
  // A zero size with a NULL buffer asks the engine for the length the whole text needs, terminator
  // included. A negative answer is an error and is returned as it is.
  const ViStatus size = Ivi_GetAttributeViString(vi, channelList, id, 0, 0, nullptr);
  if (size < 0) return size;
  // At least one element, so that data() points at writable storage even when the engine reports a
  // size of 0.
  std::vector<ViChar> text(static_cast<size_t>(std::max<ViStatus>(size, 1)), '\0');
  const ViStatus st = Ivi_GetAttributeViString(vi, channelList, id, 0, size, text.data());
  if (st < 0) return st;
  // answerText receives the complete text and decides, from the resource's switch, how much of it
  // reaches value and what the caller is told.
  return answerText(text.data(), s->resource, sw.function, bufferSize, value);
}

// The access lambda gets the elaboration string and may fill it itself. vi is taken by reference,
// so the engine calls inside access use whatever handle onSession puts in the caller's variable
// while it runs.
template <class Access>
ViStatus attributeCall(const Switch& sw, ViSession& vi, ViConstString channelList, ViAttr id,
                       const std::string& value, Access access) {
  return onSession(sw, vi, [&](SessionState&, std::string& elaboration) -> ViStatus {
    const ViStatus st = access(elaboration);
    // A failure whose access left the elaboration empty gets the generic text from refused, naming
    // the attribute, the channel list and the shown value. Warnings and successes add nothing.
    if (st < 0 && elaboration.empty()) elaboration = refused(st, id, channelList, value);
    return st;
  });
}

}  // namespace

// Each expansion defines Get, Set and Check for one type. Get asks the engine through readFrom,
// and only when it returns exactly 0, not a warning, may a kept ViBoolean preset replace the
// result. Set forgets every preset of the attribute once the engine accepts the value, warnings
// included. Check never touches a preset, so checking a value does not end one.
#define VEXA_SIM_ATTRIBUTE_BODIES(T, Pointer)                                                      \
  ViStatus Digitizer::GetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, Pointer value) {                         \
    return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {                 \
      const ViStatus st = Ivi_GetAttribute##T(vi, channelList, readFrom(attributeId), 0, value);   \
      if (st == 0) answerRaw(vi, channelList, attributeId, value);                                 \
      return st;                                                                                   \
    });                                                                                            \
  }                                                                                                \
  ViStatus Digitizer::SetAttribute##T(const Switch& sw, ViSession vi, ViConstString channelList,   \
                                      ViAttr attributeId, T value) {                               \
    return attributeCall(sw, vi, channelList, attributeId, shown(value), [&](std::string&) {       \
      const ViStatus st = Ivi_SetAttribute##T(vi, channelList, attributeId, 0, value);             \
      if (st >= 0) forgetRaw(vi, attributeId);                                                     \
      return st;                                                                                   \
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

// The option flags are accepted and ignored (ViReal64: below).
#define VEXA_SIM_OPTIONS_GETTER_BODY(T, Pointer)                                                 \
  ViStatus Digitizer::GetAttributeWithOptions##T(const Switch& sw, ViSession vi,                 \
                                                 ViConstString channelList, ViAttr attributeId,  \
                                                 ViInt32, Pointer value) {                       \
    return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {               \
      const ViStatus st = Ivi_GetAttribute##T(vi, channelList, readFrom(attributeId), 0, value); \
      if (st == 0) answerRaw(vi, channelList, attributeId, value);                               \
      return st;                                                                                 \
    });                                                                                          \
  }
VEXA_SIM_OPTIONS_GETTER_BODY(ViInt32, ViInt32*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViInt64, ViInt64*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViSession, ViSession*)
VEXA_SIM_OPTIONS_GETTER_BODY(ViBoolean, ViBoolean*)
#undef VEXA_SIM_OPTIONS_GETTER_BODY

// As the others, except that option flags VEXA_SIM_OPTIONS_REFERENCE ask for a reference value.
ViStatus Digitizer::GetAttributeWithOptionsViReal64(const Switch& sw, ViSession vi,
                                                    ViConstString channelList, ViAttr attributeId,
                                                    ViInt32 optionFlags, ViReal64* value) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    // The shortcut needs all three conditions: the input-impedance attribute, flags exactly equal
    // to VEXA_SIM_OPTIONS_REFERENCE (flags carrying that bit among others go the usual way), and a
    // non-NULL destination. It answers without asking the engine, so no preset applies to it.
    if (attributeId == VEXA_ATTR_INPUT_IMPEDANCE && optionFlags == VEXA_SIM_OPTIONS_REFERENCE &&
        value != nullptr) {
      *value = VEXA_SIM_REFERENCE_IMPEDANCE;
      return VI_SUCCESS;
    }
    const ViStatus st = Ivi_GetAttributeViReal64(vi, channelList, readFrom(attributeId), 0, value);
    if (st == 0) answerRaw(vi, channelList, attributeId, value);
    return st;
  });
}

// The option flags are ignored. The text is read through readText, so the resource's unterminated
// switch governs this call just as it does GetAttributeViString.
ViStatus Digitizer::GetAttributeWithOptionsViString(const Switch& sw, ViSession vi,
                                                    ViConstString channelList, ViAttr attributeId,
                                                    ViInt32, ViInt32 bufSize, ViChar value[]) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return readText(sw, vi, channelList, attributeId, bufSize, value);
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
                         // Any nonzero status, warnings included, is returned before wasSetByUser
                         // is written. An unknown attribute therefore reports the engine's own
                         // error instead of a bare VI_FALSE.
                         if (const ViStatus st = Ivi_GetAttributeFlags(vi, attributeId, &flags)) {
                           return st;
                         }
                         *wasSetByUser = Ivi_AttributeWasSetByUser(vi, channelList, attributeId);
                         return 0;
                       });
}

// An attribute kept per channel, reset without a channel name, is reset on every channel.
ViStatus Digitizer::ResetAttribute(const Switch& sw, ViSession vi, ViConstString channelList,
                                   ViAttr attributeId) {
  // ResetAttribute calls onSession directly because the channel fallback needs the session state,
  // which attributeCall does not pass on.
  return onSession(sw, vi, [&](SessionState& s, std::string& elaboration) -> ViStatus {
    ViStatus st = Ivi_ResetAttribute(vi, channelList, attributeId);
    // Only a NULL or empty channel list is widened to every channel. A named list that draws
    // IVI_ERROR_CHANNEL_NAME_REQUIRED keeps that error.
    if (st == IVI_ERROR_CHANNEL_NAME_REQUIRED && (channelList == nullptr || *channelList == '\0')) {
      std::vector<Channel> channels;
      st = channelsOrAll(s, vi, "", channels, elaboration);
      // The loop stops at the first channel that fails, and the channels reset before it stay
      // reset.
      for (std::size_t i = 0; st >= 0 && i < channels.size(); ++i) {
        st = Ivi_ResetAttribute(vi, channels[i].name.c_str(), attributeId);
      }
    }
    // Presets are dropped only after the whole reset succeeded, so a failed reset keeps them.
    if (st >= 0) forgetRaw(vi, attributeId);
    if (st < 0 && elaboration.empty()) elaboration = refused(st, attributeId, channelList, "");
    return st;
  });
}

ViStatus Digitizer::GetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViInt32 bufferSize, ViChar value[]) {
  return attributeCall(sw, vi, channelList, attributeId, "", [&](std::string&) {
    return readText(sw, vi, channelList, attributeId, bufferSize, value);
  });
}

ViStatus Digitizer::SetAttributeViString(const Switch& sw, ViSession vi, ViConstString channelList,
                                         ViAttr attributeId, ViConstString value) {
  return attributeCall(sw, vi, channelList, attributeId, shown(value),
                       [&](std::string& elaboration) {
                         // The trigger-source check runs before the engine for Set and Check
                         // alike, so a checked value is judged exactly as a set one would be.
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
