// The session record that the process-wide registry and language accessor of libvexa hold.
#pragma once

#include "miivi/session/dvlSession.h"

namespace vexa {
using SessionRecord = dvl::Session;
}  // namespace vexa
