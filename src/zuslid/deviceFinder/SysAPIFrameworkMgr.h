// The process's system configuration framework, created once on a thread of its own (named
// "vexacxp") by the first lookup, joined by that lookup and kept until the process ends. A failed
// creation is not retried: every later lookup reports the stored failure.
//
// The start lock and the framework lock are start-up objects of the plug-in, handed over by
// setFrameworkLocks; when either could not be built, every call here records -52000.
#pragma once

#include "CodeMart/CzuCS.h"
#include "foundation/Status.h"
#include "sysapicpp/zusysapi.h"

namespace zuslid {

// The start lock guards the manager's creation and the join of its thread, the framework lock its
// framework status and reference. The owner hands them over once, while the library loads, before
// any lookup; null stands for a lock that could not be built.
void setFrameworkLocks(CodeMart::CzuCS* startLock, CodeMart::CzuCS* frameworkLock) noexcept;

// Creates the manager and starts its thread unless a manager exists. expertsWide: the expert
// list as UTF-16 units. A failure to copy it leaves no manager behind (the next call tries again).
void startFrameworkInitThread(const wchar_t* expertsWide, zuerr::Status& status) noexcept;

// Joins the thread (first caller after the start only) and returns the framework, without a
// reference for the caller, or null with the creation's failure merged into status. No manager:
// -52003.
ImxSysFramework* getInitializedFramework(zuerr::Status& status) noexcept;

// Searches the present devices whose resource name or alias is nameWide. *bagOut receives the
// chosen bag with one reference for the caller, or stays null when none matched (no error). Two
// present matches are separated by the flag 0x12000000 (the flagged one gives way); when that
// fails, 0x80040375 is recorded. A null argument records -52003.
void findDevicePropertyBag(const wchar_t* nameWide, ImxSysPropertyBag** bagOut,
                           zuerr::Status& status) noexcept;

}  // namespace zuslid
