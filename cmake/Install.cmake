# cmake --install: what a C program needs to use libvexa, and every library it loads at run time.
# Layout under the prefix:
#   include/                 vexa.h, vexa_types.h
#   lib/                     libvexa (with its SONAME links), libvexacxp, and the stand-ins of the
#                            engine, the system configuration, the synchronisation library, the
#                            translator manager and the relocations
#   lib/vexa/simulated/      the simulated device plug-ins and their header vexa_simulated.h;
#                            libvexa opens the plug-ins by their bare names, so this directory goes
#                            on the loader path
#   lib/pkgconfig/vexa.pc, lib/cmake/vexa/   pkg-config and find_package(vexa) (vexa::vexa)
#   share/vexa/devices.json  a system configuration: "Scope1", and "ScopeA" and "ScopeB" in one
#                            chassis
#   share/vexa/errors/       the error texts, to be named as the translator's shared directory
# The installed libraries find each other by $ORIGIN, not by the build tree's paths.
#
# VEXA_INSTALL_LIBRARIES and VEXA_INSTALL_DEVICES are the one list of what is built for the
# install: the target vexa_example (scripts/example.sh) depends on exactly these, so the install
# works straight after the main command (install_readme_e2e_test checks it on the build graph).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(VEXA_INSTALL_DEVICES_DIR "${CMAKE_INSTALL_LIBDIR}/vexa/simulated")
set(VEXA_INSTALL_LIBRARIES vexa vexacxp vexa_ivi_standin zusysapi vexa_zumeld_standin
                           zuxlator_standin_full zurelocations_standin)
set(VEXA_INSTALL_DEVICES)
foreach(_plugin vexaremote vexadmf2u vexa3620 vexa3610 vexa3430 vexagrpc)
  list(APPEND VEXA_INSTALL_DEVICES vexa_device_simulated_${_plugin})
endforeach()

set_target_properties(${VEXA_INSTALL_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${VEXA_INSTALL_LIBRARIES} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
set_target_properties(${VEXA_INSTALL_DEVICES} PROPERTIES INSTALL_RPATH "$ORIGIN/../..")
install(TARGETS ${VEXA_INSTALL_DEVICES} LIBRARY DESTINATION "${VEXA_INSTALL_DEVICES_DIR}")
install(FILES "${CMAKE_SOURCE_DIR}/platform/devices/vexa_simulated.h"
        DESTINATION "${VEXA_INSTALL_DEVICES_DIR}")
install(FILES "${VEXA_API_GENERATED_DIR}/vexa.h" "${CMAKE_SOURCE_DIR}/include/vexa_types.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/examples/devices.json"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vexa")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/platform/share/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vexa")

# pkg-config and the CMake package, both relocatable: their paths follow from where they lie.
set(VEXA_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/vexa")
file(RELATIVE_PATH VEXA_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
file(RELATIVE_PATH VEXA_PACKAGE_TO_PREFIX "/prefix/${VEXA_PACKAGE_DIR}" "/prefix")
configure_file("${CMAKE_CURRENT_LIST_DIR}/vexa.pc.in" "${CMAKE_BINARY_DIR}/package/vexa.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/package/vexa.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file("${CMAKE_CURRENT_LIST_DIR}/vexaConfig.cmake.in"
               "${CMAKE_BINARY_DIR}/package/vexaConfig.cmake" @ONLY)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/vexaConfigVersion.cmake"
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package/vexaConfig.cmake"
              "${CMAKE_BINARY_DIR}/package/vexaConfigVersion.cmake"
        DESTINATION "${VEXA_PACKAGE_DIR}")

add_dependencies(vexa_example ${VEXA_INSTALL_LIBRARIES} ${VEXA_INSTALL_DEVICES})
