// Calls of every operation of a binding (generated from the tables): before(name) runs ahead of
// the call, after(name, result) with its result (a pointer result as 0 / 1).
#pragma once

#include "ivi_wrapper/IVILibrary.h"
#include "vexa_wrapper/VexaLibrary.h"
#include "zumeld_wrapper/ZUMeldLibrary.h"

using ProbeBefore = void (*)(const char* name);
using ProbeAfter = void (*)(const char* name, long long result);

void probeEvery(const vexa_wrapper::VexaLibraryInterface& lib, ProbeBefore before,
                ProbeAfter after);
void probeEvery(const zumeld_wrapper::ZUMeldLibraryInterface& lib, ProbeBefore before,
                ProbeAfter after);
void probeEvery(const ivi_wrapper::IVILibraryInterface& lib, ProbeBefore before, ProbeAfter after);
