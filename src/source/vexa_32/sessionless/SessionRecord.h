// The session record that the process-wide registry and language accessor of libvexa hold.
#pragma once

#if __has_include("miivi/session/dvlSession.h")
#include "miivi/session/dvlSession.h"
namespace vexa {
using SessionRecord = dvl::Session;
}  // namespace vexa
#else
// Until the driver's own session record exists, the plain one stands in.
#include "miivi/session/Session.h"
namespace vexa {
using SessionRecord = miivi::Session;
}  // namespace vexa
#endif
