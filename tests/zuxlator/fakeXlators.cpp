/*
 * Fake translator factories and description callbacks, paired with names through local
 * registration entries so that sessions can create them. Each factory mallocs a Xlator whose
 * destroy callback frees it again. Every creation, destruction, null-factory call and description
 * call is recorded in one shared Counters object, which tests clear with reset. The static
 * description echoes "S" plus the code, and the dynamic description copies the payload's json1
 * member, or the decoded json1text string, into a block from the caller's allocator.
 */
#include "fakeXlators.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StatusCodes.h"
#include "jsonz/jsonz.h"
#include "zuxlator/Session.h"
#include "zuxlator/registrations.h"

namespace fake {
namespace {

const zuerr::SourceLocation kFail =
    ZUERR_SOURCE_LOCATION("tests/fake", 1, zuapalerr_invalidParameter);

char* copyOut(const char* text, size_t length, zuxlator::Allocator allocator, void* context,
              zuerr::Status* status) {
  // One extra byte is requested for the terminator; a null block is returned as is, and no error
  // is recorded here.
  char* block = static_cast<char*>(allocator(nullptr, length + 1, context, status));
  if (block == nullptr) return nullptr;
  std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

char* staticDesc(zuxlator::Xlator*, int32_t code, uint32_t, zuxlator::Allocator allocator,
                 void* context, zuerr::Status* status) {
  // The call is logged before the failure check, so a failing code still appears in the log, as
  // "S-52005".
  counters().calls.push_back("S" + std::to_string(code));
  if (code == kFailingCode) {
    zuerr::recordError(*status, zuapalerr_resourceNotFound, kFail);
    return nullptr;
  }
  const std::string text = "S" + std::to_string(code);
  return copyOut(text.c_str(), text.size(), allocator, context, status);
}

char* dynamicDesc(zuxlator::Xlator*, const char* json, uint32_t, const char* format,
                  zuxlator::Allocator allocator, void* context, zuerr::Status* status) {
  counters().calls.push_back("D");
  // Records the debug-items flag in effect at the moment of the call, so tests can see what each
  // level was told.
  counters().debugItemsRead.push_back(zuxlator::debugItemsRead());
  // Fails for any format other than "json1", and for a payload that has a fail_dynamic member.
  if (std::strcmp(format, "json1") != 0 || jsonz_findMember(json, "fail_dynamic") != nullptr) {
    zuerr::recordError(*status, zuapalerr_invalidParameter, kFail);
    return nullptr;
  }
  // "json1text": a document given as a string, so that it may be malformed.
  size_t rawLength = 0;
  const char* raw = jsonz_getString(jsonz_findMember(json, "json1text"), nullptr, &rawLength);
  if (raw != nullptr) {
    // rawLength + 1 bytes are reserved for the unescaped text; end marks where the decoded text
    // stops, and only that span is copied out.
    std::string decoded(rawLength + 1, '\0');
    char* end = jsonz_unescapeString(raw, rawLength, &decoded[0]);
    // A string that cannot be unescaped yields "{}" rather than an error, the same answer as a
    // payload with no json1 member.
    if (end == nullptr) return copyOut("{}", 2, allocator, context, status);
    return copyOut(decoded.c_str(), static_cast<size_t>(end - decoded.c_str()), allocator, context,
                   status);
  }
  const char* document = jsonz_findMember(json, "json1");
  if (document == nullptr) return copyOut("{}", 2, allocator, context, status);
  jsonz_Value v;
  // jsonz_parseValue returns the end of the value, so only the json1 member's own text is copied,
  // exactly as written in the payload.
  const char* end = jsonz_parseValue(document, &v);
  if (end == nullptr) return copyOut("{}", 2, allocator, context, status);
  return copyOut(document, static_cast<size_t>(end - document), allocator, context, status);
}

void destroy(zuxlator::Xlator* xlator) {
  ++counters().destroyed;
  std::free(xlator);
}

zuxlator::Xlator* make(zuxlator::GetStaticDescFn s, zuxlator::GetDynamicDescFn d,
                       zuerr::Status* status) {
  // An error already in status stops creation before any allocation, and the created count stays
  // the same.
  if (status->isError()) return nullptr;
  auto* x = static_cast<zuxlator::Xlator*>(std::malloc(sizeof(zuxlator::Xlator)));
  *x = zuxlator::Xlator{32, &destroy, s, d};
  ++counters().created;
  return x;
}

zuxlator::Xlator* createFake(const char*, const char*, zuerr::Status* status) {
  return make(&staticDesc, &dynamicDesc, status);
}
zuxlator::Xlator* createBare(const char*, const char*, zuerr::Status* status) {
  return make(nullptr, nullptr, status);
}
// Returns no translator and records no error; only nullFactoryCalls shows that the factory ran.
zuxlator::Xlator* createNull(const char*, const char*, zuerr::Status*) {
  ++counters().nullFactoryCalls;
  return nullptr;
}
zuxlator::Xlator* createError(const char*, const char*, zuerr::Status* status) {
  zuerr::recordError(*status, zuapalerr_invalidParameter, kFail);
  return nullptr;
}

// Each entry pairs a name and a "{}" document with the factory that builds its translator.
const zuxlator::LocalRegistrationEntry kFake("fake", "{}", &createFake);
// Further names of the same kind, so that a session holds more translators than its first room.
const zuxlator::LocalRegistrationEntry kMore[] = {{"fake1", "{}", &createFake},
                                                  {"fake2", "{}", &createFake},
                                                  {"fake3", "{}", &createFake},
                                                  {"fake4", "{}", &createFake},
                                                  {"fake5", "{}", &createFake}};
const zuxlator::LocalRegistrationEntry kBare("fake_bare", "{}", &createBare);
const zuxlator::LocalRegistrationEntry kNull("fake_null", "{}", &createNull);
const zuxlator::LocalRegistrationEntry kError("fake_error", "{}", &createError);

}  // namespace

Counters& counters() {
  // A function-local static is built on first use, so the counters exist whenever a factory or
  // callback first touches them.
  static Counters c;
  return c;
}

// Assigning a fresh Counters clears all three counts and both logs at once.
void reset() { counters() = Counters(); }

}  // namespace fake
