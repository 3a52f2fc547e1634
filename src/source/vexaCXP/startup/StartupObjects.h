// The plug-in's process-wide objects, built by its static initialiser when the library is loaded,
// before any vexaCXP_* call, on the loading thread. Start-up starts no thread and keeps no library
// open. An object that could not be allocated is absent: its accessor gives null, or its
// require... accessor raises zuapalerr_memoryFull (-52000). Objects are destroyed at exit in the
// reverse order of their construction.
#pragma once

#include <string>

#include "CodeMart/CzuCS.h"
#include "foundation/zuapal/synchronization.h"
#include "miSysAPIAccessor/sysAPIFrameworkLoader/SysAPIFrameworkLoader.h"
#include "miivi/erroraccessor/ErrorAccessor.h"
#include "zuslid/deviceFinder/SystemAPIDeviceInformationRetriever.h"

namespace vexacxp {
namespace startup {

// "VAL_NO_SOURCE", "VAL_IMMEDIATE", "VAL_SW_TRIG_FUNC": the values a terminal attribute accepts
// without an instrument name. [specialTerminalValuesBegin(), specialTerminalValuesEnd()).
const char* const* specialTerminalValuesBegin() noexcept;
const char* const* specialTerminalValuesEnd() noexcept;

// A creation lock of a process-wide singleton and the platform status of its creation; the
// singleton's getter raises the status first when it holds an error.
struct CreationLock {
  nZUAPAL000::tStatus& status;
  nZUAPAL000::tMutex& mutex;
};
CreationLock sessionRegistryCreationLock() noexcept;
CreationLock languageAccessorCreationLock() noexcept;

// The process-wide translator wrapper and the error accessor over it, for the exports that
// describe errors without a session.
miivi::MxlWrapper* translatorWrapper() noexcept;
miivi::MxlWrapper& requireTranslatorWrapper();
miivi::ErrorAccessor* errorAccessor() noexcept;
miivi::ErrorAccessor& requireErrorAccessor();

// The device-information retriever (expert list of getExpertNames, not-found code 0xBFFA0060).
zuslid::SystemAPIDeviceInformationRetriever* deviceInformationRetriever() noexcept;
zuslid::SystemAPIDeviceInformationRetriever& requireDeviceInformationRetriever();
// The system-configuration framework loader over a copy of the same expert list.
misysapiaccessor::SysAPIFrameworkLoader* frameworkLoader() noexcept;
misysapiaccessor::SysAPIFrameworkLoader& requireFrameworkLoader();

// The library version written into exported configuration documents: "23.8.0f145".
extern const char* const kLibraryVersion;

// Schema texts of attribute configuration documents: the whole document (read by nothing), its
// header (read by the schema generator) and its "attributes" array (read by the attribute entity
// factory). Null when absent.
const std::string* documentSchemaText() noexcept;
const std::string* headerSchemaText() noexcept;
const std::string* attributesSchemaText() noexcept;

// The two critical sections of the framework manager: the start lock guards its creation and the
// join of its thread, the framework lock its framework status and reference.
CodeMart::CzuCS* frameworkStartLock() noexcept;
CodeMart::CzuCS* frameworkLock() noexcept;

}  // namespace startup
}  // namespace vexacxp
