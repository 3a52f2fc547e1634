// The shared code (foundation, driver set-up parsers, system configuration client) is compiled
// once into each product library. The flavour decides the namespace of the platform layer and
// the component text of source locations, so that the two libraries never share objects of the
// platform layer.
#pragma once

#if defined(VEXA_FLAVOUR_VEXACXP)
#define VEXA_NS vexacxp
#define VEXA_COMPONENT "vexacxp"
#elif defined(VEXA_FLAVOUR_VEXA)
#define VEXA_NS vexa
#define VEXA_COMPONENT "vexa"
#else
#error \
    "compile with VEXA_FLAVOUR_VEXA or VEXA_FLAVOUR_VEXACXP (link vexa_shared_vexa or vexa_shared_vexacxp)"
#endif

namespace VEXA_NS {
// The component text of this library's source-location records ("vexa" / "vexacxp").
const char* flavourComponent();
}  // namespace VEXA_NS
