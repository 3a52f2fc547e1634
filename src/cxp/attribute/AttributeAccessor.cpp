/*
 * Converts each channel name or string value from UTF-8 to the locale's encoding, then calls the
 * matching libvexa function through the bound library. The child's status goes to the owned
 * handler. Conversion throws, so a bad name or value stops the call before the child is reached.
 * The explicit instantiation at the end emits the code for the libvexa binding.
 */
#include "cxp/attribute/AttributeAccessor.h"

#include <vector>

#include "zusstutf8/mbsToUtf8.h"

namespace cxp {
namespace {

// With an option of 0, a text that cannot be converted throws.
std::string toMbs(const char* text) { return zusstutf8::utf8ToMbsOrThrow(text, 0); }

}  // namespace

template <class Library>
void AttributeAccessor<Library>::getAttributeViInt32(ViSession vi, const char* channelName,
                                                     ViAttr attributeId, ViInt32 options,
                                                     ViInt32* value) {
  // The converted name is held in a local so its c_str stays valid for the whole call.
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_GetAttributeWithOptionsViInt32(vi, name.c_str(), attributeId, options, value),
      vi, false);
}

template <class Library>
void AttributeAccessor<Library>::getAttributeViInt64(ViSession vi, const char* channelName,
                                                     ViAttr attributeId, ViInt32 options,
                                                     ViInt64* value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_GetAttributeWithOptionsViInt64(vi, name.c_str(), attributeId, options, value),
      vi, false);
}

template <class Library>
void AttributeAccessor<Library>::getAttributeViReal64(ViSession vi, const char* channelName,
                                                      ViAttr attributeId, ViInt32 options,
                                                      ViReal64* value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_GetAttributeWithOptionsViReal64(vi, name.c_str(), attributeId, options, value),
      vi, false);
}

template <class Library>
void AttributeAccessor<Library>::getAttributeViString(ViSession vi, const char* channelName,
                                                      ViAttr attributeId, ViInt32 options,
                                                      std::string& value) {
  // The first answer is the size the text needs (NUL included): a size, not a warning.
  const ViStatus size = library_.vexa_GetAttributeWithOptionsViString(
      vi, toMbs(channelName).c_str(), attributeId, options, 0, VI_NULL);
  // An error answer goes to handleErrors before the size is used, and a positive answer is the
  // byte count.
  statusesHandler_->handleErrors(size, vi, false);
  // A size of 0 gives an empty value without a second call.
  if (size == 0) {
    value.clear();
    return;
  }
  // One byte more than the child is told, so the text stays terminated even when the child fills
  // all size bytes. For example, size 6 gives a 7-byte buffer read with 6, and byte 6 stays NUL.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  const ViStatus status = library_.vexa_GetAttributeWithOptionsViString(
      vi, toMbs(channelName).c_str(), attributeId, options, size, buffer.data());
  statusesHandler_->handleErrors(status, vi, false);
  // Forces termination in case the child wrote no NUL.
  buffer.back() = '\0';
  // The locale text is converted back to UTF-8, and this too throws on failure.
  value = zusstutf8::mbsToUtf8OrThrow(buffer.data(), 0);
}

template <class Library>
void AttributeAccessor<Library>::getAttributeViSession(ViSession vi, const char* channelName,
                                                       ViAttr attributeId, ViInt32 options,
                                                       ViSession* value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_GetAttributeWithOptionsViSession(vi, name.c_str(), attributeId, options, value),
      vi, false);
}

template <class Library>
void AttributeAccessor<Library>::getAttributeViBoolean(ViSession vi, const char* channelName,
                                                       ViAttr attributeId, ViInt32 options,
                                                       ViBoolean* value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_GetAttributeWithOptionsViBoolean(vi, name.c_str(), attributeId, options, value),
      vi, false);
}

template <class Library>
ViBoolean AttributeAccessor<Library>::attributeWasSetByUser(ViSession vi, const char* channelName,
                                                            ViAttr attributeId) {
  const std::string name = toMbs(channelName);
  // Starts as VI_FALSE, so a failing child that does not raise leaves the answer false.
  ViBoolean wasSet = VI_FALSE;
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_AttributeWasSetByUser(vi, name.c_str(), attributeId, &wasSet), vi, false);
  return wasSet;
}

template <class Library>
void AttributeAccessor<Library>::setAttributeViInt32(ViSession vi, const char* channelName,
                                                     ViAttr attributeId, const ViInt32& value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_SetAttributeViInt32(vi, name.c_str(), attributeId, value), vi, false);
}

template <class Library>
void AttributeAccessor<Library>::setAttributeViReal64(ViSession vi, const char* channelName,
                                                      ViAttr attributeId, const ViReal64& value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_SetAttributeViReal64(vi, name.c_str(), attributeId, value), vi, false);
}

template <class Library>
void AttributeAccessor<Library>::setAttributeViString(ViSession vi, const char* channelName,
                                                      ViAttr attributeId,
                                                      const std::string& value) {
  // The value is converted before the name, so an unconvertible value throws first.
  const std::string text = toMbs(value.c_str());
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_SetAttributeViString(vi, name.c_str(), attributeId, text.c_str()), vi, false);
}

template <class Library>
void AttributeAccessor<Library>::setAttributeViBoolean(ViSession vi, const char* channelName,
                                                       ViAttr attributeId, const ViBoolean& value) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_SetAttributeViBoolean(vi, name.c_str(), attributeId, value), vi, false);
}

template <class Library>
void AttributeAccessor<Library>::resetAttribute(ViSession vi, const char* channelName,
                                                ViAttr attributeId) {
  const std::string name = toMbs(channelName);
  statusesHandler_->handleErrorsAndWarnings(
      library_.vexa_ResetAttribute(vi, name.c_str(), attributeId), vi, false);
}

// Pairs with the extern template in the header, which makes this the only instantiation for the
// libvexa interface.
template class AttributeAccessor<vexa_wrapper::VexaLibraryInterface>;

}  // namespace cxp
