// The system configuration experts that know the plug-in's instruments.
#pragma once

namespace vexacxp {

// "vexaplex,korvel,vexa3620,vexa3610,vexa3430": a constant text.
const char* getExpertNames() noexcept;

}  // namespace vexacxp
