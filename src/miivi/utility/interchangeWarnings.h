// The interchange-check warnings pending on a session, read into one text for the call trace.
#pragma once

#include <string>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace miivi {

// Takes every pending warning off the engine's queue of the wrapper's handle and appends them to
// text, separated by "\r\n\r\n", then one NUL that counts in the length (no warning: just the NUL).
// A fetch that answers anything but 0 ends the loop; the bytes reserved for that warning stay. A
// negative engine result raises the engine's code; text keeps what was appended so far.
void appendInterchangeWarnings(IviWrapperInterface& wrapper, std::string& text);

// The same on a wrapper of vi.
void collectInterchangeWarnings(ViSession vi, std::string& text);

}  // namespace miivi
