/*
 * Builds the plug-in's process-wide objects as one static Objects whose members are allocated
 * separately, so one failed allocation leaves only that member null. The plain accessors give the
 * raw pointer; the require... accessors turn null into a thrown memory-full error. The two
 * creation-lock pairs are plain statics outside Objects, each status declared before the mutex
 * that takes it. The framework loader is placement-constructed in static storage and destroyed by
 * an explicit destructor call, unlike the heap members.
 */
#include "source/vexaCXP/startup/StartupObjects.h"

#include <initializer_list>
#include <new>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/StatusCodes.h"
#include "impexp/importexport/schemas.h"
#include "vexa_version.h"
#include "zuslid/deviceFinder/SysAPIFrameworkMgr.h"
#include "zuslid/deviceFinder/expertNames.h"

namespace vexacxp {
namespace startup {
namespace {

// The location that require reports for every absent object.
const zuerr::SourceLocation kAbsent =
    ZUERR_SOURCE_LOCATION("source/vexaCXP/startup/StartupObjects", 60, zuapalerr_memoryFull);

const char* const kSpecialTerminalValues[] = {"VAL_NO_SOURCE", "VAL_IMMEDIATE", "VAL_SW_TRIG_FUNC"};

constexpr const char* kHeaderProperties = IMPEXP_HEADER_SCHEMA_PROPERTIES;
constexpr const char* kHeaderRequired = IMPEXP_HEADER_SCHEMA_REQUIRED;
constexpr const char* kAttributesSchema = IMPEXP_ATTRIBUTES_SCHEMA;

// An object that cannot be allocated stays absent: its first use reports memory full.
template <class T, class... Args>
T* buildOrNull(Args&&... args) noexcept {
  // Any exception from the constructor gives null, not only bad_alloc.
  try {
    return new T(std::forward<Args>(args)...);
  } catch (...) {
    return nullptr;
  }
}

// The framework loader keeps the framework it creates for the life of the process; it sits in
// static storage, so that the framework stays reachable after the loader's exit handler.
alignas(misysapiaccessor::SysAPIFrameworkLoader) unsigned char loaderStorage[sizeof(
    misysapiaccessor::SysAPIFrameworkLoader)];

// Placement new into the given storage; the object must be ended by an explicit destructor call,
// never by delete.
misysapiaccessor::SysAPIFrameworkLoader* buildInPlace(unsigned char* storage,
                                                      const char* experts) noexcept {
  try {
    return new (storage) misysapiaccessor::SysAPIFrameworkLoader(experts);
  } catch (...) {
    return nullptr;
  }
}

// Appends the parts in order. For the header schema the pieces give
// {"type":"object","properties":{<properties>},"required":[<required>]}. The inner handler frees
// the half-built string when an append throws; the outer handler covers a failed new.
std::string* joinedText(std::initializer_list<const char*> parts) noexcept {
  try {
    auto* text = new std::string;
    try {
      for (const char* part : parts) text->append(part);
    } catch (...) {
      delete text;
      return nullptr;
    }
    return text;
  } catch (...) {
    return nullptr;
  }
}

// Turns an absent object into a thrown zuapalerr_memoryFull at kAbsent.
template <class T>
T& require(T* object) {
  if (!object) zuerr::throwError(zuapalerr_memoryFull, kAbsent);
  return *object;
}

// The creation locks: each status first, then its mutex (built only when the status is clean).
nZUAPAL000::tStatus registryLockStatus;
// Within one translation unit statics are initialised in declaration order, so each status exists
// before its mutex receives it.
nZUAPAL000::tMutex registryLock(registryLockStatus);
nZUAPAL000::tStatus languageLockStatus;
nZUAPAL000::tMutex languageLock(languageLockStatus);

// Everything else, built in this order and destroyed in the reverse order.
struct Objects {
  // Members are initialised in declaration order, not in list order. errorAccessor needs mxl to be
  // built already and stays null without it.
  Objects() noexcept
      : mxl(buildOrNull<miivi::MxlWrapper>()),
        errorAccessor(mxl ? buildOrNull<miivi::ErrorAccessor>(*mxl) : nullptr),
        retriever(buildOrNull<zuslid::SystemAPIDeviceInformationRetriever>(
            getExpertNames(), ivierrors::kDeviceNotFound)),
        loader(buildInPlace(loaderStorage, getExpertNames())),
        documentSchema(joinedText({R"({"type":"object","properties":{)", kHeaderProperties,
                                   R"(,"attributes":)", kAttributesSchema, R"(},"required":[)",
                                   kHeaderRequired, R"(,"attributes"]})"})),
        headerSchema(joinedText({R"({"type":"object","properties":{)", kHeaderProperties,
                                 R"(},"required":[)", kHeaderRequired, "]}"})),
        attributesSchema(joinedText({kAttributesSchema})),
        startLock(buildOrNull<CodeMart::CzuCS>()),
        lock(buildOrNull<CodeMart::CzuCS>()) {
    // Both locks are passed even when one of them is null.
    zuslid::setFrameworkLocks(startLock, lock);
  }
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;
  ~Objects() {
    delete lock;
    delete startLock;
    delete attributesSchema;
    delete headerSchema;
    delete documentSchema;
    // The loader was placement-constructed, so only its destructor runs and the static storage
    // stays. Deleting a null member does nothing.
    if (loader) loader->~SysAPIFrameworkLoader();
    delete retriever;
    delete errorAccessor;
    delete mxl;
  }

  // In construction order.
  miivi::MxlWrapper* mxl;
  miivi::ErrorAccessor* errorAccessor;
  zuslid::SystemAPIDeviceInformationRetriever* retriever;
  misysapiaccessor::SysAPIFrameworkLoader* loader;
  std::string* documentSchema;
  std::string* headerSchema;
  std::string* attributesSchema;
  CodeMart::CzuCS* startLock;
  CodeMart::CzuCS* lock;
};

// Declared after the lock statics, so in this file it is built after them.
Objects objects;

}  // namespace

const char* const kLibraryVersion = VEXA_VERSION_TEXT;

const char* const* specialTerminalValuesBegin() noexcept { return kSpecialTerminalValues; }
const char* const* specialTerminalValuesEnd() noexcept {
  // The element count is the size of the array divided by the size of one element, 3 here, so end
  // is begin + 3.
  return kSpecialTerminalValues + sizeof kSpecialTerminalValues / sizeof *kSpecialTerminalValues;
}

// Both pairs refer to the static status and mutex above, so every caller shares the same lock.
CreationLock sessionRegistryCreationLock() noexcept { return {registryLockStatus, registryLock}; }
CreationLock languageAccessorCreationLock() noexcept { return {languageLockStatus, languageLock}; }

miivi::MxlWrapper* translatorWrapper() noexcept { return objects.mxl; }
// The require... versions throw for an absent object; the plain versions return null.
miivi::MxlWrapper& requireTranslatorWrapper() { return require(objects.mxl); }
miivi::ErrorAccessor* errorAccessor() noexcept { return objects.errorAccessor; }
miivi::ErrorAccessor& requireErrorAccessor() { return require(objects.errorAccessor); }

zuslid::SystemAPIDeviceInformationRetriever* deviceInformationRetriever() noexcept {
  return objects.retriever;
}
zuslid::SystemAPIDeviceInformationRetriever& requireDeviceInformationRetriever() {
  return require(objects.retriever);
}
misysapiaccessor::SysAPIFrameworkLoader* frameworkLoader() noexcept { return objects.loader; }
misysapiaccessor::SysAPIFrameworkLoader& requireFrameworkLoader() {
  return require(objects.loader);
}

// Each of these is null when joinedText failed.
const std::string* documentSchemaText() noexcept { return objects.documentSchema; }
const std::string* headerSchemaText() noexcept { return objects.headerSchema; }
const std::string* attributesSchemaText() noexcept { return objects.attributesSchema; }

CodeMart::CzuCS* frameworkStartLock() noexcept { return objects.startLock; }
CodeMart::CzuCS* frameworkLock() noexcept { return objects.lock; }

}  // namespace startup
}  // namespace vexacxp
