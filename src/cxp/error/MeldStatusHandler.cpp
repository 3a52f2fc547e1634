#include "cxp/error/MeldStatusHandler.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"
#include "zusstutf8/mbsToUtf8.h"

namespace cxp {

void MeldStatusHandler::handle(int32_t status, ViIterator first, ViIterator last) {
  if (status == 0) return;
  if (status > 0) {
    ivi_.Ivi_SetErrorInfo(parentVi_, VI_FALSE, status, 0, VI_NULL);
    for (ViIterator vi = first; vi != last; ++vi) ivi_.Ivi_ClearErrorInfo(*vi);
    return;
  }
  // Every child's record is cleared while the error leaves.
  struct ClearChildren {
    const ivi_wrapper::IVILibraryInterface& ivi;
    ViIterator first;
    ViIterator last;
    ~ClearChildren() {
      for (; first != last; ++first) ivi.Ivi_ClearErrorInfo(*first);
    }
  } clear{ivi_, first, last};

  const ViInt32 size = meld_.zuMeld_GetExtendedErrorInfo(VI_NULL, 0);
  if (size < 1) {
    static const zuerr::SourceLocation kBare{"cxp/error/MeldStatusHandler", 73, VEXA_COMPONENT,
                                             "statusCode"};
    zuerr::throwError(status, kBare,
                      [](zuerr::Status& s) { zuerr::openOrderedData(zuerr::kTranslatorName, s); });
  }
  // The text and its NUL, plus a spare byte that stays NUL whatever the library writes; the
  // size it is told never overflows.
  const ViInt32 room = size < INT32_MAX ? size + 1 : size;
  std::vector<char> buffer(static_cast<size_t>(room) + 1, '\0');
  meld_.zuMeld_GetExtendedErrorInfo(buffer.data(), room);
  const std::string text = zusstutf8::mbsToUtf8OrThrow(buffer.data(), 0);
  static const zuerr::SourceLocation kText{"cxp/error/MeldStatusHandler", 85, VEXA_COMPONENT,
                                           "statusCode"};
  zuerr::throwError(status, kText, [&](zuerr::Status& s) {
    zuerr::openOrderedData(zuerr::kTranslatorName, s).addElaboration(text.c_str());
  });
}

}  // namespace cxp
