/*
 * Creates the system configuration framework once, on a worker thread, and finds device property
 * bags through it. startFrameworkInitThread builds the single FrameworkInitThread under the start
 * lock and starts it. getInitializedFramework joins that thread and hands out the framework along
 * with any stored creation failure. findDevicePropertyBag builds a filter and a search target from
 * the manager's expert list, then picks one present device. setFrameworkLocks has to run before
 * these calls.
 */
#include "zuslid/deviceFinder/SysAPIFrameworkMgr.h"

#include <new>

#include "CodeMart/CzuCS.h"
#include "foundation/OrderedDataWriter.h"
#include "foundation/StatusCodes.h"
#include "foundation/zuapal/apalStatus.h"
#include "foundation/zuapal/thread.h"
#include "sysapicpp/ComRef.h"
#include "sysapicpp/propertyTags.h"
#include "zuslid/deviceFinder/utf16Units.h"

namespace zuslid {
namespace {

using sysapicpp::ComRef;

constexpr const char* kFile = "zuslid/deviceFinder/SysAPIFrameworkMgr";
// The local-system part of the search target.
constexpr const wchar_t* kLocalSystemPrefix = L"//localhost/";
// Two present devices answer to the name and the tie-break cannot separate them.
constexpr HRESULT kAmbiguousDevice = static_cast<HRESULT>(0x80040375u);

const zuerr::SourceLocation kMemoryFull = ZUERR_SOURCE_LOCATION(kFile, 120, zuapalerr_memoryFull);
const zuerr::SourceLocation kNullFramework =
    ZUERR_SOURCE_LOCATION(kFile, 138, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kInstantiate{kFile, 144, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kNoManager =
    ZUERR_SOURCE_LOCATION(kFile, 251, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kNullArgument =
    ZUERR_SOURCE_LOCATION(kFile, 317, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kNoFramework =
    ZUERR_SOURCE_LOCATION(kFile, 329, zuapalerr_softwareFaultAPALInternalUseOnly);
const zuerr::SourceLocation kFilter{kFile, 345, VEXA_COMPONENT, "hr"};
const zuerr::SourceLocation kSearch{kFile, 439, VEXA_COMPONENT, "hr"};

// Ordered data is opened under the translator name only when recordError reports that it took the
// code.
void record(zuerr::Status& status, int32_t code, const zuerr::SourceLocation& location) {
  if (zuerr::recordError(status, code, location))
    zuerr::openOrderedData(zuerr::kTranslatorName, status);
}

// Handed over by the owner while the library loads (setFrameworkLocks).
CodeMart::CzuCS* startLock = nullptr;
CodeMart::CzuCS* frameworkLock = nullptr;

// Holds a critical section for one scope.
class Section {
 public:
  // Locks on construction and unlocks on destruction, so every return path inside a guarded scope
  // releases the section.
  explicit Section(CodeMart::CzuCS& cs) : cs_(cs) { cs_.lock(-1); }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  ~Section() { cs_.unlock(); }

 private:
  CodeMart::CzuCS& cs_;
};

// The framework manager: never destroyed once created successfully.
class FrameworkInitThread : public vexacxp::nZUAPAL000::iThread {
 public:
  ~FrameworkInitThread() override { delete controller; }

  // Runs on the worker. The ComRef owns whatever was created, so a failed result is released, and
  // any hr other than S_OK counts as a failure. The outcome is published under the framework lock,
  // and the reference moves into framework only on success.
  int32_t run() override {
    zuerr::Status result;
    ImxSysFramework* created = nullptr;
    const HRESULT hr = zusysInstantiateFramework3(1, 0, 2, experts.c_str(), &created);
    ComRef<ImxSysFramework> own(created);
    if (hr != S_OK)
      record(result, hr, kInstantiate);
    else if (!created)
      record(result, zuapalerr_softwareFaultAPALInternalUseOnly, kNullFramework);
    Section guard(*frameworkLock);
    frameworkStatus.merge(result);
    if (!result.isError() && own) framework.reset(own.detach());
    return result.code;
  }

  // The expert list, used both to create the framework and to build each search target.
  WideString experts;
  // Written by the worker and by a failed start, and read by lookups, each time under the
  // framework lock.
  zuerr::Status frameworkStatus;
  ComRef<ImxSysFramework> framework;
  vexacxp::nZUAPAL000::tThreadController* controller = nullptr;  // null once joined
};

FrameworkInitThread* manager = nullptr;  // guarded by the start lock

// Both locks, or -52000 in status.
bool locksPresent(zuerr::Status& status) {
  if (startLock && frameworkLock) return true;
  record(status, zuapalerr_memoryFull, kMemoryFull);
  return false;
}

}  // namespace

void setFrameworkLocks(CodeMart::CzuCS* start, CodeMart::CzuCS* framework) noexcept {
  startLock = start;
  frameworkLock = framework;
}

void startFrameworkInitThread(const wchar_t* expertsWide, zuerr::Status& status) noexcept {
  if (status.isError() || !locksPresent(status)) return;
  Section start(*startLock);
  // An existing manager, even one whose creation failed, ends the call, so at most one worker is
  // ever started.
  if (manager) return;
  auto* created = new (std::nothrow) FrameworkInitThread;
  if (!created) {
    record(status, zuapalerr_memoryFull, kMemoryFull);
    return;
  }
  created->experts.assign(expertsWide ? expertsWide : L"", status);
  created->experts.reserve(0, status);
  if (!status.isError()) {
    created->controller = new (std::nothrow) vexacxp::nZUAPAL000::tThreadController;
    if (!created->controller) record(status, zuapalerr_memoryFull, kMemoryFull);
  }
  if (status.isError()) {
    delete created;  // the next lookup tries again
    return;
  }
  // The manager is published before the thread starts, so a start failure stays in frameworkStatus
  // and every later lookup reports it.
  manager = created;
  vexacxp::nZUAPAL000::tStatus started;
  created->controller->start(created, started);
  if (started.isError()) {
    Section guard(*frameworkLock);
    zuerr::setFromApalStatus(started, created->frameworkStatus);
  }
}

ImxSysFramework* getInitializedFramework(zuerr::Status& status) noexcept {
  if (status.isError() || !locksPresent(status)) return nullptr;
  Section start(*startLock);
  if (!manager) {
    record(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNoManager);
    return nullptr;
  }
  // Only the first caller after the start joins and frees the controller; later callers find it
  // null. Because this runs under the start lock, concurrent callers wait for that join.
  if (manager->controller) {
    manager->controller->join();
    delete manager->controller;
    manager->controller = nullptr;
  }
  Section guard(*frameworkLock);
  if (manager->frameworkStatus.isError()) status.merge(manager->frameworkStatus);
  return manager->framework.get();
}

void findDevicePropertyBag(const wchar_t* nameWide, ImxSysPropertyBag** bagOut,
                           zuerr::Status& status) noexcept {
  if (status.isError()) return;
  if (!nameWide || !bagOut) {
    record(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNullArgument);
    return;
  }
  ImxSysFramework* framework = getInitializedFramework(status);
  if (!framework) {
    if (!status.isError()) record(status, zuapalerr_softwareFaultAPALInternalUseOnly, kNoFramework);
    return;
  }
  // The target is the local-system prefix followed by the expert list; for example, experts "abc"
  // give "//localhost/abc".
  WideString target;
  target.assign(kLocalSystemPrefix, status);
  target.append(manager->experts.c_str(), status);
  if (status.isError()) return;

  ComRef<IUnknown> created;
  HRESULT hr = framework->CreatePropertyBag(created.out());
  ComRef<ImxSysPropertyBag> filter;
  if (hr >= 0 && created)
    hr = created->QueryInterface(IID_ImxSysPropertyBag, reinterpret_cast<void**>(filter.out()));
  if (hr < 0 || !filter) {
    record(status, hr < 0 ? hr : E_POINTER, kFilter);
    return;
  }
  filter->SetString(zusysapi::tag::kExpertResourceName, nameWide);
  filter->SetString(zusysapi::tag::kResourceName, nameWide);

  ComRef<ImxSysEnumObjects> found;
  hr = framework->FindPropertyBagsByFilter(target.c_str(), 2, filter.get(), found.out());
  if (hr < 0) {
    record(status, hr, kSearch);
    return;
  }
  // S_FALSE or a missing enumerator means nothing matched. No error is set, and *bagOut keeps
  // whatever value the caller gave it.
  if (hr == S_FALSE || !found) return;

  ComRef<ImxSysPropertyBag> kept;
  HRESULT lastPresentRead = S_OK;
  int matches = 0;
  bool ambiguous = false;
  // Objects whose bag query or present read fails, or whose present value is not 1, are skipped. A
  // third present match marks the name ambiguous.
  while (matches <= 2 && !ambiguous) {
    ComRef<IUnknown> object;
    std::uint32_t fetched = 0;
    if (found->Next(1, object.out(), &fetched) != S_OK || !object) break;
    ComRef<ImxSysPropertyBag> bag;
    HRESULT read =
        object->QueryInterface(IID_ImxSysPropertyBag, reinterpret_cast<void**>(bag.out()));
    std::int32_t present = 0;
    if (read >= 0) read = bag->GetInt32(zusysapi::tag::kPresent, &present);
    lastPresentRead = read;
    if (read < 0 || present != 1) continue;
    ++matches;
    if (matches == 1) {
      kept = std::move(bag);
      continue;
    }
    if (matches > 2) {
      ambiguous = true;
      break;
    }
    std::int32_t flag = 0;
    // On a second present match, a bag whose tie-break flag reads true gives way, and a failed
    // read counts as unflagged. An unflagged kept bag with a flagged newcomer stays. A flagged
    // kept bag with an unflagged newcomer is replaced. Both flagged or both unflagged is
    // ambiguous.
    if (kept && kept->GetBool(zusysapi::tag::kTieBreak, &flag) >= 0 && flag) kept.reset();
    flag = 0;
    const bool newFlagged = bag->GetBool(zusysapi::tag::kTieBreak, &flag) >= 0 && flag;
    if (newFlagged) {
      if (!kept) ambiguous = true;
    } else if (!kept) {
      kept = std::move(bag);
    } else {
      ambiguous = true;
    }
  }
  if (ambiguous) {
    record(status, kAmbiguousDevice, kSearch);
    return;
  }
  // Only the last object's read result is checked, so a failing read after a kept match still
  // records that failure and leaves *bagOut unset.
  if (lastPresentRead < 0) {
    record(status, lastPresentRead, kSearch);
    return;
  }
  *bagOut = kept.detach();
}

}  // namespace zuslid
