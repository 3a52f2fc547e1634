// What the multi-instrument tests share: the options that open a session over simulated
// digitizers, and the status codes it answers with.
#pragma once

#include "vexa.h"

constexpr const char* kOptions = "Simulate=1,DriverSetup=Model:3470";
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
constexpr ViStatus kNotInOneChassis = static_cast<ViStatus>(0xBFFA8BFBu);
constexpr ViStatus kRefused = static_cast<ViStatus>(0xBFFA4321u);
constexpr ViStatus kWarning = static_cast<ViStatus>(0x3FFA4004u);
