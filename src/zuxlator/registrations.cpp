/*
 * Keeps the two process-wide registration lists as circular doubly linked lists whose head nodes
 * are zero-initialised statics, so entries constructed from other units at start-up can append
 * before any constructor here runs. Each entry appends itself at construction and unlinks itself
 * at destruction. createExportedXlator walks the export list by name, and defaultAllocator wraps
 * realloc and free. On failure both set a code with a source location and, only when the status
 * takes it, add a "zuxlator_debug" object to its JSON.
 */
#include "zuxlator/registrations.h"

#include <cstdlib>
#include <cstring>

#include "foundation/SourceLocation.h"
#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"

namespace zuxlator {
namespace {

// Zero-initialised before any start-up code runs; linked to themselves on the first append.
LocalRegistration gLocalHead;
ExportRegistration gExportHead;

template <class Node>
void appendAtTail(Node& head, Node* entry) {
  // A head with a null next is an empty list never linked; the first append links it to itself, so
  // the entry ends up as both head.next and head.prev.
  if (head.next == nullptr) head.next = head.prev = &head;
  entry->next = &head;
  entry->prev = head.prev;
  head.prev->next = entry;
  head.prev = entry;
}

template <class Node>
void unlink(Node* entry) {
  // An entry whose next is null was never linked or is already unlinked; nulling both links below
  // makes a second unlink a no-op.
  if (entry->next == nullptr) return;
  entry->prev->next = entry->next;
  entry->next->prev = entry->prev;
  entry->next = entry->prev = nullptr;
}

const zuerr::SourceLocation kNotExported =
    ZUERR_SOURCE_LOCATION("zuxlator/zuxlator", 412, zuapalerr_invalidParameter);

}  // namespace

LocalRegistration& localRegistrations() noexcept { return gLocalHead; }
ExportRegistration& exportRegistrations() noexcept { return gExportHead; }

LocalRegistrationEntry::LocalRegistrationEntry(const char* name, const char* registrationInfo,
                                               XlatorFactory factory) noexcept
    : entry_{nullptr, nullptr, name, registrationInfo, factory} {
  appendAtTail(gLocalHead, &entry_);
}

LocalRegistrationEntry::~LocalRegistrationEntry() { unlink(&entry_); }

ExportRegistrationEntry::ExportRegistrationEntry(const char* name, XlatorFactory factory) noexcept
    : entry_{nullptr, nullptr, name, factory} {
  appendAtTail(gExportHead, &entry_);
}

ExportRegistrationEntry::~ExportRegistrationEntry() { unlink(&entry_); }

Xlator* createExportedXlator(const char* name, const char* registrationInfo,
                             zuerr::Status* status) noexcept {
  if (status == nullptr || status->isError()) return nullptr;
  // A null head.next means nothing was ever registered, and the loop must not start from it; the
  // first entry with a matching name wins, so a later duplicate is never reached.
  if (name != nullptr && gExportHead.next != nullptr) {
    for (ExportRegistration* e = gExportHead.next; e != &gExportHead; e = e->next)
      if (e->name != nullptr && std::strcmp(e->name, name) == 0)
        return e->factory(e->name, registrationInfo, status);
  }
  // The debug object is written only when setCodeWithLocation reports that the status took this
  // code.
  if (status->setCodeWithLocation(zuapalerr_invalidParameter, kNotExported)) {
    const jsonz_Grower grower = status->grower();
    char* cursor = jsonz_beginObject(status->jsonAppendPoint(2), "zuxlator_debug", grower);
    cursor = jsonz_addString(cursor, "zuxlator_exported", "could not find xlator", grower);
    cursor = jsonz_addString(cursor, "name", name, grower);
    jsonz_addString(cursor, "registrationInfo", registrationInfo, grower);
  }
  return nullptr;
}

namespace {
const zuerr::SourceLocation kReallocFailed =
    ZUERR_SOURCE_LOCATION("zuxlator/zuxlator", 88, zuapalerr_memoryFull);
}  // namespace

// A size of zero frees the block and returns null without touching the status; an error already in
// the status returns null before anything is freed. When realloc fails, the old block is left
// unchanged and stays the caller's.
void* defaultAllocator(void* block, size_t size, void* /*context*/, zuerr::Status* status) {
  if (status != nullptr && status->isError()) return nullptr;
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* result = std::realloc(block, size);
  if (result == nullptr && status != nullptr &&
      status->setCodeWithLocation(zuapalerr_memoryFull, kReallocFailed)) {
    const jsonz_Grower grower = status->grower();
    char* cursor = jsonz_beginObject(status->jsonAppendPoint(2), "zuxlator_debug", grower);
    jsonz_addString(cursor, "debug", "realloc failed", grower);
  }
  return result;
}

}  // namespace zuxlator
