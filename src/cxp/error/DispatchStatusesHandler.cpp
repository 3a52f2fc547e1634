/*
 * Turns the statuses of child calls into nothing, a recorded warning or a thrown error. Every
 * public overload goes to handleMerged, for one status per target, or to handleOne, for one status
 * covering a range of children. The handleErrorsAndWarnings and handleErrors families differ only
 * in whether a warning is also set on the parent session. A negative status goes to
 * throwChildErrors, which reads each child's engine error record in order and throws for the first
 * child that holds an error.
 */
#include "cxp/error/DispatchStatusesHandler.h"

#include <cstring>
#include <string>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "ivi_engine.h"
#include "vexa.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {
namespace {

constexpr const char* kFile = "cxp/error/DispatchStatusesHandler";
constexpr size_t kElaborationSize = 1024;
constexpr size_t kNameSize = 256;

// The first status that setCode would keep: the first error, else the first warning, else 0.
int32_t mergeStatus(int32_t merged, int32_t next) {
  if (next == 0 || merged < 0) return merged;
  if (merged == 0 || next < 0) return next;
  return merged;
}

// A zeroed buffer that a callee fills; its text never runs past the buffer.
template <size_t N>
struct TextBuffer {
  char bytes[N + 1] = {};  // one byte more than the callee is told, always NUL
  // strnlen stops at N, so the text ends within the bytes the callee was told about even if it
  // wrote no NUL.
  std::string text() const { return std::string(bytes, strnlen(bytes, N)); }
};

// Used when a record cannot be read or no child holds an error; each caller passes its own line,
// and the entries stay empty.
[[noreturn]] void throwMerged(int32_t code, uint64_t line) {
  const zuerr::SourceLocation location{kFile, line, VEXA_COMPONENT, "mergedErrorCode"};
  zuerr::throwError(code, location,
                    [](zuerr::Status& s) { zuerr::openOrderedData(zuerr::kTranslatorName, s); });
}

}  // namespace

template <class Library, class TargetIter, class StatusIter, class ViIter>
template <class ChildIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::throwChildErrors(
    ChildIter first, ChildIter last, int32_t mergedCode, bool appendChannelName) {
  // Children before the one being handled had no error in their records and keep them; only this
  // child and the later ones are cleared.
  const auto clearFrom = [&](ChildIter from) {
    for (; from != last; ++from) ivi_.Ivi_ClearErrorInfo(*from);
  };
  for (ChildIter child = first; child != last; ++child) {
    const ViSession vi = *child;
    TextBuffer<kElaborationSize> elaboration;
    ViInt32 primary = 0;
    if (ivi_.Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &primary) < 0) {
      clearFrom(child);
      throwMerged(mergedCode, 420);
    }
    if (primary >= 0) continue;
    const ViStatus read =
        ivi_.Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_ERROR_ELABORATION, 0,
                                      static_cast<ViInt32>(kElaborationSize), elaboration.bytes);
    // Cleared before the read result is checked, so the records from this child on are reset
    // whether or not the read succeeded.
    clearFrom(child);
    if (read < 0) throwMerged(mergedCode, 440);

    const std::string text = zusstutf8::mbsToUtf8OrThrow(elaboration.text().c_str(), 0);
    std::string device;
    // With a zero session no descriptor is asked, the device stays empty and the error takes the
    // unnamed form.
    if (vi != 0) {
      TextBuffer<kNameSize> descriptor;
      // A failed descriptor read clears the error that call left on the child's record; the buffer
      // starts zeroed.
      if (library_.vexa_GetAttributeViString(vi, "", VEXA_ATTR_RESOURCE_DESCRIPTOR,
                                             static_cast<ViInt32>(kNameSize), descriptor.bytes) < 0)
        ivi_.Ivi_ClearErrorInfo(vi);
      device = zusstutf8::mbsToUtf8OrThrow(descriptor.text().c_str(), 0);
    }
    // The device is added only when known and not already in the text; for descriptor DevA and
    // first channel 0 with appendChannelName the entry reads DevA/0.
    if (!device.empty() && text.find(device) == std::string::npos) {
      if (appendChannelName) {
        TextBuffer<kNameSize> channel;
        if (library_.vexa_GetChannelName(vi, 1, static_cast<ViInt32>(kNameSize), channel.bytes) < 0)
          ivi_.Ivi_ClearErrorInfo(vi);
        const std::string name = zusstutf8::mbsToUtf8OrThrow(channel.text().c_str(), 0);
        if (!name.empty()) device += "/" + name;
      }
      static const zuerr::SourceLocation kNamed{kFile, 483, VEXA_COMPONENT, "errorCode"};
      zuerr::throwError(primary, kNamed, [&](zuerr::Status& s) {
        zuerr::openOrderedData(zuerr::kTranslatorName, s)
            .addUsage("kUsageTypeDevice", device.c_str())
            .addEmpty()
            .addElaboration(text.c_str());
      });
    }
    static const zuerr::SourceLocation kUnnamed{kFile, 491, VEXA_COMPONENT, "errorCode"};
    zuerr::throwError(primary, kUnnamed, [&](zuerr::Status& s) {
      zuerr::openOrderedData(zuerr::kTranslatorName, s).addElaboration(text.c_str());
    });
  }
  // Reached only when no child's record held a negative primary error; a non-negative merged code
  // returns without throwing.
  if (mergedCode < 0) throwMerged(mergedCode, 498);
}

// Pairs each status with its target's session, so the target range must be at least as long; on an
// error all sessions are passed, and the first child whose own record holds an error decides the
// code.
template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleMerged(
    StatusIter statusesFirst, StatusIter statusesLast, TargetIter targetsFirst,
    bool appendChannelName, bool keepWarning) {
  std::vector<ViSession> vis;
  int32_t merged = 0;
  TargetIter target = targetsFirst;
  for (StatusIter s = statusesFirst; s != statusesLast; ++s, ++target) {
    vis.push_back(target->vi);
    merged = mergeStatus(merged, *s);
  }
  if (merged == 0) return;
  if (merged < 0) {
    throwChildErrors(vis.cbegin(), vis.cend(), merged, appendChannelName);
    return;
  }
  size_t i = 0;
  // On a warning only the children whose status was nonzero are cleared, and the merged warning
  // goes to the parent when keepWarning is set.
  for (StatusIter s = statusesFirst; s != statusesLast; ++s, ++i)
    if (*s != 0) ivi_.Ivi_ClearErrorInfo(vis[i]);
  if (keepWarning) ivi_.Ivi_SetErrorInfo(parentVi_, VI_FALSE, merged, 0, VI_NULL);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleOne(
    int32_t status, const ViSession* first, const ViSession* last, bool appendChannelName,
    bool keepWarning) {
  if (status == 0) return;
  if (status < 0) {
    throwChildErrors(first, last, status, appendChannelName);
    return;
  }
  // One status covering several children cannot tell which child caused a warning, so every given
  // child's record is cleared.
  for (const ViSession* vi = first; vi != last; ++vi) ivi_.Ivi_ClearErrorInfo(*vi);
  if (keepWarning) ivi_.Ivi_SetErrorInfo(parentVi_, VI_FALSE, status, 0, VI_NULL);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrorsAndWarnings(
    StatusIter statusesFirst, StatusIter statusesLast, TargetIter targetsFirst, TargetIter,
    bool appendChannelName) {
  // targetsLast is unused: the status range alone bounds the walk.
  handleMerged(statusesFirst, statusesLast, targetsFirst, appendChannelName, true);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrors(
    StatusIter statusesFirst, StatusIter statusesLast, TargetIter targetsFirst, TargetIter,
    bool appendChannelName) {
  handleMerged(statusesFirst, statusesLast, targetsFirst, appendChannelName, false);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrorsAndWarnings(
    int32_t status, ViSession vi, bool appendChannelName) {
  handleOne(status, &vi, &vi + 1, appendChannelName, true);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrors(
    int32_t status, ViSession vi, bool appendChannelName) {
  handleOne(status, &vi, &vi + 1, appendChannelName, false);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrorsAndWarnings(
    int32_t status, ViIter first, ViIter last, bool appendChannelName) {
  // Copied into contiguous storage so handleOne can take plain pointers.
  const std::vector<ViSession> vis(first, last);
  handleOne(status, vis.data(), vis.data() + vis.size(), appendChannelName, true);
}

template <class Library, class TargetIter, class StatusIter, class ViIter>
void DispatchStatusesHandler<Library, TargetIter, StatusIter, ViIter>::handleErrors(
    int32_t status, ViIter first, ViIter last, bool appendChannelName) {
  const std::vector<ViSession> vis(first, last);
  handleOne(status, vis.data(), vis.data() + vis.size(), appendChannelName, false);
}

// Matches the extern template in the header so the members are compiled once here, with
// throwChildErrors for both pointer and vector-iterator ranges.
template class DispatchStatusesHandler<vexa_wrapper::VexaLibraryInterface, TargetIterator,
                                       StatusIterator, ViIterator>;
template void StatusesHandler::throwChildErrors<const ViSession*>(const ViSession*,
                                                                  const ViSession*, int32_t, bool);
template void StatusesHandler::throwChildErrors<ViIterator>(ViIterator, ViIterator, int32_t, bool);

}  // namespace cxp
