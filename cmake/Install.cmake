# cmake --install: what a C program needs to use libvexa with -lvexa, and the stand-ins it runs
# beside. Layout under the prefix:
#   include/                 vexa.h, vexa_types.h
#   lib/                     libvexa (with its SONAME links), libvexacxp, and the engine and
#                            system-configuration stand-ins libvexa links
#   lib/vexa/simulated/      the simulated device plug-ins; libvexa opens them by their bare names,
#                            so this directory goes on the loader path
#   share/vexa/devices.json  a system configuration whose "Scope1" is a simulated digitizer
# The installed libraries find each other by $ORIGIN, not by the build tree's paths.
include(GNUInstallDirs)
set(VEXA_INSTALL_DEVICES_DIR "${CMAKE_INSTALL_LIBDIR}/vexa/simulated")

set_target_properties(vexa vexacxp vexa_ivi_standin zusysapi PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS vexa vexacxp vexa_ivi_standin zusysapi
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
foreach(_plugin vexaremote vexadmf2u vexa3620 vexa3610 vexa3430 vexagrpc)
  set_target_properties(vexa_device_simulated_${_plugin} PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
  install(TARGETS vexa_device_simulated_${_plugin}
          LIBRARY DESTINATION "${VEXA_INSTALL_DEVICES_DIR}")
endforeach()
install(FILES "${VEXA_API_GENERATED_DIR}/vexa.h" "${CMAKE_SOURCE_DIR}/include/vexa_types.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/examples/devices.json"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vexa")
