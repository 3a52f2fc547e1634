/*
 * Records or throws driver-setup failures. set records a code and location in a status; the first
 * raise does the same on a new status inside zuerr::throwError; the second raise throws an
 * existing status. addItem, shared by set and the first raise, stamps the status for the
 * translator and adds the optional item.
 */
#include "zuslid/utilities/failure.h"

#include "foundation/Exception.h"
#include "foundation/OrderedDataWriter.h"

namespace zuslid {
namespace failure {
namespace {

// The ordered data is opened for every item kind, so Item::none still stamps the status; text is
// used only for a usage item.
void addItem(zuerr::Status& status, Item item, const char* key, const char* text) {
  zuerr::OrderedDataWriter writer = zuerr::openOrderedData(zuerr::kTranslatorName, status);
  if (item == Item::usage)
    writer.addUsage(key, text);
  else if (item == Item::elaboration)
    writer.addElaboration(key);
}

}  // namespace

void set(zuerr::Status& status, std::int32_t code, const zuerr::SourceLocation& location, Item item,
         const char* key, const char* text) {
  // The item is added only when recordError reports that the code took effect, so a status already
  // holding a winning code gets no stray item.
  if (zuerr::recordError(status, code, location)) addItem(status, item, key, text);
}

void raise(std::int32_t code, const zuerr::SourceLocation& location, Item item, const char* key,
           const char* text) {
  // The callback runs on the status the thrown exception will carry.
  zuerr::throwError(code, location,
                    [&](zuerr::Status& status) { addItem(status, item, key, text); });
}

void raise(zuerr::Status& status) {
  zuerr::Exception local;
  // The status's content moves into the exception, and the caller's status keeps no payload.
  local.status.mergeMove(status);
  throw local;  // NOLINT(misc-throw-by-value-catch-by-reference): built up, then thrown
}

}  // namespace failure
}  // namespace zuslid
