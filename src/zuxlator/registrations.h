// The two process-wide registration lists of translator factories, circular and doubly linked with
// a head node. Start-up initialisers append entries (a registration object at namespace scope);
// each entry unlinks itself at process exit. Sessions create translators from the local list only;
// the export list serves zuxlator_exported_create alone.
#pragma once

#include "zuxlator/Xlator.h"

namespace zuxlator {

struct LocalRegistration {
  LocalRegistration* next;
  LocalRegistration* prev;
  const char* name;
  const char* registrationInfo;
  XlatorFactory factory;
};

struct ExportRegistration {
  ExportRegistration* next;
  ExportRegistration* prev;
  const char* name;
  XlatorFactory factory;
};

// The head nodes. Statically initialised, so that entries of any unit may append at start-up.
LocalRegistration& localRegistrations() noexcept;
ExportRegistration& exportRegistrations() noexcept;

// Appends itself to the local list at construction and unlinks itself at destruction. The texts
// must live as long as the entry.
class LocalRegistrationEntry {
 public:
  LocalRegistrationEntry(const char* name, const char* registrationInfo,
                         XlatorFactory factory) noexcept;
  ~LocalRegistrationEntry();
  LocalRegistrationEntry(const LocalRegistrationEntry&) = delete;
  LocalRegistrationEntry& operator=(const LocalRegistrationEntry&) = delete;

 private:
  LocalRegistration entry_;
};

class ExportRegistrationEntry {
 public:
  ExportRegistrationEntry(const char* name, XlatorFactory factory) noexcept;
  ~ExportRegistrationEntry();
  ExportRegistrationEntry(const ExportRegistrationEntry&) = delete;
  ExportRegistrationEntry& operator=(const ExportRegistrationEntry&) = delete;

 private:
  ExportRegistration entry_;
};

// The translator that the export list registers under name, created with the caller's
// registration information; -52005 with "zuxlator_debug":{"zuxlator_exported":"could not find
// xlator","name","registrationInfo"} when none is registered. Null when the status holds an error.
Xlator* createExportedXlator(const char* name, const char* registrationInfo,
                             zuerr::Status* status) noexcept;

}  // namespace zuxlator
