// The driver library's answer to the translator manager: a translator registered for export.
#include "foundation/Export.h"
#include "zuxlator/registrations.h"

extern "C" VEXA_EXPORT zuxlator::Xlator* zuxlator_exported_create(const char* name,
                                                                  const char* registrationInfo,
                                                                  zuerr::Status* status) {
  return zuxlator::createExportedXlator(name, registrationInfo, status);
}
