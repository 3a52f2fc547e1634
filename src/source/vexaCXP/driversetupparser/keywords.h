// The DriverSetup keys of the channel expansion plug-in, registered on a generic keyword parser.
#pragma once

#include "foundation/Status.h"
#include "zuslid/DriverSetupParserInterface.h"

namespace zuslid {

// "Model", "BoardType".
void addDeviceKeywords(DriverSetupParserInterface& parser, zuerr::Status& status);
// "DebugSession", "AutoCloseBehavior", "Priority", "Token0" to "Token3".
void addSessionKeywords(DriverSetupParserInterface& parser, zuerr::Status& status);

}  // namespace zuslid
