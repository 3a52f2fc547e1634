// The session's importer/exporter factory builds the library's importer/exporter for the plug-in's
// session type; a session type without attribute operations gets none.
#include <gtest/gtest.h>

#include "cxp/impexp/ImporterExporterFactory.h"
#include "source/vexaCXP/session/Session.h"

static_assert(cxp::HasAttributeOperations<vexacxp::Session>::value,
              "the plug-in's session must get a real importer/exporter");

namespace {

struct NoAttributes {};
static_assert(!cxp::HasAttributeOperations<NoAttributes>::value, "no attribute operations");

}  // namespace
