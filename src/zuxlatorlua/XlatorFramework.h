// What the Lua translator uses of the translator framework: the translator record, the
// allocator type, the language directory names, the error-text file searches and unmapping.
#pragma once

#include "zumxl/errorCodeMapping.h"
#include "zuxlator/Xlator.h"
#include "zuxlator/errorFiles.h"
