// The session's importer/exporter factory builds the library's importer/exporter for the plug-in's
// session type: every member of the factory compiles for it.
#include "cxp/impexp/ImporterExporterFactory.h"
#include "source/vexaCXP/session/Session.h"

template class vexacxp::ImporterExporterFactory<vexacxp::Session>;
