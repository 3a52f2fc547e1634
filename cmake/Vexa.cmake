# Build helpers shared by every directory.
#
# Layout rules:
#  - The product code under src/ is built in layers (cmake/Layers.cmake), each an object library
#    per flavour, vexa_layer_<layer>_vexa and vexa_layer_<layer>_vexacxp, compiled with
#    VEXA_FLAVOUR_VEXA or VEXA_FLAVOUR_VEXACXP (see src/foundation/flavour.h for the namespace and
#    component that follow). A layer links the layer below it and sees only the include roots
#    <build>/generated/layers/<layer>/ of itself and the layers below (links named like the
#    folders), so "foundation/..." resolves everywhere and a folder above does not.
#  - A directory under src/ names its own files: vexa_shared_sources() for every flavour its layer
#    has, vexa_flavour_sources(flavour ...) for one, vexa_product_sources(flavour ...) for files
#    that only the product library carries; vexa_shared_link()/vexa_flavour_link() and
#    vexa_shared_depends() for what its layer needs. The layer follows from the directory.
#  - vexa_shared_vexa and vexa_shared_vexacxp are every layer of a flavour as one archive, with all
#    of src/ on the include path: what tests, fuzz targets and benchmarks link;
#    vexa_layers_<flavour> the same layers as objects, which the product libraries carry whole.
#  - Tests use vexa_add_gtest(); fuzz targets vexa_add_fuzzer(), all under tests/fuzz/. Both link
#    the shared test support (tests/support: vexa_test_support). With
#    VEXA_FUZZ (clang only) the layers carry libFuzzer's coverage instrumentation.
#  - Tests that also run under ThreadSanitizer pass CONCURRENCY: the tsan build only builds
#    the target vexa_tsan_tests and runs ctest -L concurrency.

set(VEXA_SRC_DIR "${CMAKE_SOURCE_DIR}/src")
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")
set(VEXA_FUZZ_RUNS 20000 CACHE STRING "Executions per fuzz target in the test suite")

function(vexa_define_shared_objects)
  foreach(flavour vexa vexacxp)
    string(TOUPPER ${flavour} up)
    set(below)
    set(objects)
    set(startup)
    foreach(layer IN LISTS VEXA_LAYERS)
      if(NOT flavour IN_LIST VEXA_LAYER_${layer}_FLAVOURS)
        continue()
      endif()
      set(t vexa_layer_${layer}_${flavour})
      add_library(${t} OBJECT)
      # Object files of start-up units (vexa_startup_sources): none until a directory names one.
      set_target_properties(${t} PROPERTIES VEXA_STARTUP_OBJECTS "^$")
      target_compile_definitions(${t} PUBLIC VEXA_FLAVOUR_${up}=1)
      # Its own include root; those of the layers below come with the link.
      target_include_directories(${t} PUBLIC "${VEXA_GENERATED_DIR}/layers/${layer}")
      target_compile_options(${t} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
      target_link_libraries(${t} PUBLIC ${below} Threads::Threads ${CMAKE_DL_LIBS})
      if(VEXA_FUZZ)
        # Coverage feedback from the code under test, not only from the harness; the libFuzzer
        # run-time itself is linked into the fuzz targets alone.
        target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
      set(below ${t})
      list(APPEND objects "$<TARGET_OBJECTS:${t}>")
      list(APPEND startup
           "$<FILTER:$<TARGET_OBJECTS:${t}>,INCLUDE,$<TARGET_PROPERTY:${t},VEXA_STARTUP_OBJECTS>>")
    endforeach()
    # Every layer of the flavour as objects: what the product library carries whole.
    add_library(vexa_layers_${flavour} INTERFACE)
    target_link_libraries(vexa_layers_${flavour} INTERFACE ${below})
    target_sources(vexa_layers_${flavour} INTERFACE ${objects})
    # The same objects as one archive: what tests, fuzz targets and benchmarks link. The linker
    # takes only the members a program reaches, so each of the many test programs links a fraction
    # of the layers instead of all of them. The start-up units, which nothing reaches by name, are
    # linked whole; their copies in the archive are then never taken.
    # They see all of src/ and the engine stand-in's control header; the layers themselves do not.
    add_library(vexa_archive_${flavour} STATIC ${objects})
    set_target_properties(vexa_archive_${flavour} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(vexa_archive_${flavour} PUBLIC ${below})
    add_library(vexa_shared_${flavour} INTERFACE)
    target_link_libraries(vexa_shared_${flavour} INTERFACE vexa_archive_${flavour} vexa_ivi_standin)
    target_sources(vexa_shared_${flavour} INTERFACE ${startup})
    target_include_directories(vexa_shared_${flavour} INTERFACE "${VEXA_SRC_DIR}")
  endforeach()
  target_sources(vexa_layer_foundation_vexa PRIVATE "${VEXA_SRC_DIR}/foundation/flavour.cpp")
  target_sources(vexa_layer_foundation_vexacxp PRIVATE "${VEXA_SRC_DIR}/foundation/flavour.cpp")

  # The include roots: per layer a directory of links named like its folders.
  foreach(layer IN LISTS VEXA_LAYERS)
    foreach(folder IN LISTS VEXA_LAYER_${layer}_FOLDERS)
      set(link "${VEXA_GENERATED_DIR}/layers/${layer}/${folder}")
      get_filename_component(parent "${link}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      if(NOT IS_SYMLINK "${link}")
        file(CREATE_LINK "${VEXA_SRC_DIR}/${folder}" "${link}" SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  add_custom_target(vexa_tsan_tests)
  if(VEXA_SANITIZE MATCHES "address")
    add_library(vexa_asan_defaults OBJECT "${CMAKE_SOURCE_DIR}/cmake/asan_defaults.c")
  endif()
  _vexa_define_test_pch()
endfunction()

# The layer of the calling directory, from cmake/Layers.cmake (longest folder that holds it).
function(_vexa_directory_layer out)
  file(RELATIVE_PATH rel "${VEXA_SRC_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(found)
  set(found_len 0)
  foreach(layer IN LISTS VEXA_LAYERS)
    foreach(folder IN LISTS VEXA_LAYER_${layer}_FOLDERS)
      string(LENGTH "${folder}" len)
      if((rel STREQUAL folder OR rel MATCHES "^${folder}/") AND len GREATER found_len)
        set(found ${layer})
        set(found_len ${len})
      endif()
    endforeach()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "src/${rel} is in no layer: name it in cmake/Layers.cmake")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The flavours the directory's layer exists in, checked against those asked for.
function(_vexa_directory_targets out)
  _vexa_directory_layer(layer)
  set(targets)
  foreach(flavour IN LISTS ARGN)
    if(NOT flavour IN_LIST VEXA_LAYER_${layer}_FLAVOURS)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: layer ${layer} has no flavour ${flavour}")
    endif()
    list(APPEND targets vexa_layer_${layer}_${flavour})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_vexa_absolute out)
  set(files)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${abs}")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vexa_shared_sources(file...) — files of the calling directory, compiled into its layer in every
# flavour the layer has; relative paths are taken from the calling directory.
function(vexa_shared_sources)
  _vexa_directory_layer(layer)
  _vexa_directory_targets(targets ${VEXA_LAYER_${layer}_FLAVOURS})
  _vexa_absolute(files ${ARGN})
  foreach(t IN LISTS targets)
    target_sources(${t} PRIVATE ${files})
  endforeach()
endfunction()

# vexa_flavour_sources(flavour file...) — files of the calling directory for one flavour only.
function(vexa_flavour_sources flavour)
  _vexa_directory_targets(t ${flavour})
  _vexa_absolute(files ${ARGN})
  target_sources(${t} PRIVATE ${files})
endfunction()

# vexa_startup_sources(file...) — files of the calling directory, already named to its layer,
# whose namespace-scope objects act at start-up (the process's start-up objects, translator
# registrations). Nothing refers to them by name, so a program that takes only the archive
# members it reaches (vexa_shared_<flavour>) would leave them out: such programs link them whole.
function(vexa_startup_sources)
  _vexa_directory_layer(layer)
  _vexa_directory_targets(targets ${VEXA_LAYER_${layer}_FLAVOURS})
  _vexa_absolute(files ${ARGN})
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${f}")
    string(REPLACE "." "\\." rel "${rel}")
    foreach(t IN LISTS targets)
      get_target_property(regex ${t} VEXA_STARTUP_OBJECTS)
      set_target_properties(${t} PROPERTIES VEXA_STARTUP_OBJECTS "${regex}|/${rel}\\.o$")
    endforeach()
  endforeach()
endfunction()

# vexa_product_sources(flavour file...) — files that go into the product library alone (exports
# that tests must not link twice), compiled with the directory's layer's view.
function(vexa_product_sources flavour)
  _vexa_directory_targets(layer_target ${flavour})
  set(t ${layer_target}_product)
  if(NOT TARGET ${t})
    add_library(${t} OBJECT)
    target_compile_options(${t} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    target_link_libraries(${t} PRIVATE ${layer_target})
    if(flavour STREQUAL "vexa")
      target_sources(vexa PRIVATE $<TARGET_OBJECTS:${t}>)
    else()
      target_sources(vexacxp PRIVATE $<TARGET_OBJECTS:${t}>)
    endif()
  endif()
  _vexa_absolute(files ${ARGN})
  target_sources(${t} PRIVATE ${files})
endfunction()

# vexa_shared_link(item...) — libraries or interface targets the directory's layer needs, in every
# flavour; vexa_flavour_link(flavour item...) for one flavour.
function(vexa_shared_link)
  _vexa_directory_layer(layer)
  _vexa_directory_targets(targets ${VEXA_LAYER_${layer}_FLAVOURS})
  foreach(t IN LISTS targets)
    target_link_libraries(${t} PUBLIC ${ARGN})
  endforeach()
endfunction()

# vexa_shared_depends(target...) — steps (e.g. a generation run in this directory) that the
# directory's layer is built after, in every flavour.
function(vexa_shared_depends)
  _vexa_directory_layer(layer)
  _vexa_directory_targets(targets ${VEXA_LAYER_${layer}_FLAVOURS})
  foreach(t IN LISTS targets)
    add_dependencies(${t} ${ARGN})
  endforeach()
endfunction()

function(vexa_flavour_link flavour)
  _vexa_directory_targets(t ${flavour})
  target_link_libraries(${t} PUBLIC ${ARGN})
endfunction()

# Executables link with lld where the toolchain has it: each test links its own copy of the layers,
# and with their debug information the default linker takes several times as long. One thread per
# link: the build runs many links at once, and lld's own threads cost more CPU than they save.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VEXA_HAVE_LLD)

# vexa_executable_defaults(target) — what every executable of the build carries: in an
# AddressSanitizer build the run-time's default options (cmake/asan_defaults.c); lld as linker.
function(vexa_executable_defaults target)
  if(VEXA_SANITIZE MATCHES "address")
    # Compiled once (vexa_define_shared_objects), linked into each.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:vexa_asan_defaults>)
  endif()
  if(VEXA_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld LINKER:--threads=1)
  endif()
endfunction()

# The test's own code is compiled without optimisation and with line tables only, in every build
# type: it halves the cost of compiling GoogleTest and GoogleMock code and shrinks what each test
# links, while failures and sanitizer reports still point at file and line; the code under test
# keeps its build type's flags.
set(VEXA_TEST_COMPILE_OPTIONS -O0 -g1)

# GoogleTest and GoogleMock, parsed once per build into a precompiled header that every test
# reuses (tests/support/TestPch.h). The host is a test-like executable so that its compile flags
# are those of the tests; a test's own definitions (the flavour) and include paths may differ, as
# the header depends on neither.
function(_vexa_define_test_pch)
  add_executable(vexa_test_pch EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/tests/support/TestPch.cpp")
  vexa_executable_defaults(vexa_test_pch)
  target_compile_options(vexa_test_pch PRIVATE ${VEXA_TEST_COMPILE_OPTIONS})
  target_link_libraries(vexa_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
  target_precompile_headers(vexa_test_pch PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/TestPch.h")
endfunction()

# _vexa_unity(target) — a test or fuzz target of more than one C++ source compiles them as one
# translation unit: the fixed cost of each (precompiled header, GoogleTest and product headers,
# template instantiations) then comes once per executable instead of once per file.
function(_vexa_unity target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  if(count GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# vexa_add_gtest(NAME n SOURCES ... [LIBS ...] [LABELS ...] [CONCURRENCY]
#                [ENVIRONMENT k=v ...] [WRAPPER cmd ...])
# One CTest entry per executable; WRAPPER prefixes the command (e.g. unshare -m ...).
function(vexa_add_gtest)
  cmake_parse_arguments(T "CONCURRENCY" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  vexa_executable_defaults(${T_NAME})
  target_compile_options(${T_NAME} PRIVATE ${VEXA_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${T_NAME} REUSE_FROM vexa_test_pch)
  _vexa_unity(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vexa_test_support GTest::gtest GTest::gtest_main
                                          GTest::gmock Threads::Threads)
  set(labels ${T_LABELS})
  if(T_CONCURRENCY)
    list(APPEND labels concurrency)
    add_dependencies(vexa_tsan_tests ${T_NAME})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 600)
  if(T_ENVIRONMENT)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()

# vexa_add_cxp_e2e_test(NAME n SOURCES ... [LIBS ...] [LABELS ...] [CONCURRENCY] [NO_SHARE]
#                       [TRANSLATOR] [ZUMELD target] [PATH_FIRST dir ...] [PATH_LAST dir ...]
#                       [ENVIRONMENT k=v ...] [INCLUDE_DIRS ...] [DEPENDS ...])
# A multi-instrument session end to end through libvexa's public C interface: the real libvexa and
# libvexacxp, simulated-digitizer children, the engine, system-configuration and synchronisation-
# library stand-ins (ZUMELD, by default vexa_zumeld_standin) on the loader path, and
# examples/devices.json as the device file. Unless NO_SHARE, the translator's shared directory is
# platform/share over a private /etc. TRANSLATOR adds the translator-manager stand-in, through which
# the plug-in describes its errors, payload items included. PATH_FIRST directories come before the
# build's lib/, PATH_LAST ones last. A re-entry deadlock fails on the short timeout instead of
# hanging.
function(vexa_add_cxp_e2e_test)
  cmake_parse_arguments(T "CONCURRENCY;NO_SHARE;TRANSLATOR" "NAME;ZUMELD"
                        "SOURCES;LIBS;LABELS;PATH_FIRST;PATH_LAST;ENVIRONMENT;INCLUDE_DIRS;DEPENDS"
                        ${ARGN})
  if(NOT T_ZUMELD)
    set(T_ZUMELD vexa_zumeld_standin)
  endif()
  set(path "${VEXA_DEVICES_DIR}/simulated" ${T_PATH_FIRST} "${CMAKE_BINARY_DIR}/lib")
  set(depends vexa vexacxp vexa_ivi_standin ${T_ZUMELD} vexa_device_standins ${T_DEPENDS})
  if(T_TRANSLATOR)
    list(APPEND path "${CMAKE_BINARY_DIR}/platform/zuxlator/full")
    list(APPEND depends zuxlator_standin_full)
  endif()
  list(APPEND path "$<TARGET_FILE_DIR:vexa_ivi_standin>" "$<TARGET_FILE_DIR:${T_ZUMELD}>"
       ${T_PATH_LAST})
  list(JOIN path ":" path)
  set(extra)
  if(T_CONCURRENCY)
    list(APPEND extra CONCURRENCY)
  endif()
  if(NOT T_NO_SHARE)
    list(APPEND extra WRAPPER /bin/sh "${CMAKE_SOURCE_DIR}/tests/foundation/zuapal/private_mounts.sh"
         --overlay /etc -- /bin/sh "${CMAKE_SOURCE_DIR}/tests/e2e/cxp/with_share.sh"
         "${CMAKE_SOURCE_DIR}/platform/share" --)
  endif()
  vexa_add_gtest(NAME ${T_NAME} SOURCES ${T_SOURCES}
                 LIBS vexa vexa_api_headers ${T_LIBS} ${CMAKE_DL_LIBS} LABELS e2e ${T_LABELS}
                 ENVIRONMENT "LD_LIBRARY_PATH=${path}"
                             "ZUSYSAPI_STANDIN_DEVICES=${CMAKE_SOURCE_DIR}/examples/devices.json"
                             ${T_ENVIRONMENT}
                 ${extra})
  target_include_directories(${T_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/platform/devices"
                                               "${CMAKE_SOURCE_DIR}/tests/support"
                                               "${CMAKE_SOURCE_DIR}/tests/e2e/cxp" ${T_INCLUDE_DIRS})
  add_dependencies(${T_NAME} ${depends})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 120)
endfunction()

# vexa_add_fuzzer(NAME n SOURCES ... [LIBS ...] CORPUS dir [RUNS count] [ENVIRONMENT k=v ...])
# With VEXA_FUZZ (clang) it is a libFuzzer target run for VEXA_FUZZ_RUNS executions (or RUNS, for
# a target whose one execution is heavy) on its corpus; otherwise the same entry point replays the
# corpus files, so every build checks them. ENVIRONMENT is the test's environment in both forms.
function(vexa_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;RUNS" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS ${VEXA_FUZZ_RUNS})
  endif()
  get_filename_component(corpus "${F_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(VEXA_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    vexa_executable_defaults(${F_NAME})
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} vexa_test_support)
    _vexa_unity(${F_NAME})
    # Work on a copy so that new inputs never land in the source tree.
    add_test(NAME ${F_NAME}
             COMMAND ${CMAKE_COMMAND} -E env ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${F_NAME}>
                     -DCORPUS=${corpus} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus
                     -DRUNS=${F_RUNS} -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  else()
    add_executable(${F_NAME} ${F_SOURCES} "${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp")
    vexa_executable_defaults(${F_NAME})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} vexa_test_support)
    _vexa_unity(${F_NAME})
    add_test(NAME ${F_NAME} COMMAND $<TARGET_FILE:${F_NAME}> ${corpus})
  endif()
  set_tests_properties(${F_NAME} PROPERTIES LABELS "fuzz" TIMEOUT 600)
  if(F_ENVIRONMENT)
    set_tests_properties(${F_NAME} PROPERTIES ENVIRONMENT "${F_ENVIRONMENT}")
  endif()
endfunction()

# The two product libraries. Each is every layer of its flavour plus the files that directories
# add with vexa_product_sources(). Tests link the layers (vexa_shared_<flavour>), end-to-end tests
# the shared libraries.
#  - libvexa: file libvexa.so.23.8.0, SONAME libvexa.so.23 (programs keep running across the
#    releases of one major version), with libvexa.so beside it, because plug-ins open it by the
#    bare name; links the IVI engine and the system configuration library.
#  - libvexacxp: the channel expansion plug-in, libvexacxp.so; links libvexa as well.
# Both land in lib/ of the build tree, the directory tests put on the loader path.
# Exported names are marked VEXA_EXPORT (foundation/Export.h); everything else stays hidden.
function(vexa_define_product_libraries)
  add_library(vexa SHARED)
  set_target_properties(vexa PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib"
                                        OUTPUT_NAME vexa VERSION ${PROJECT_VERSION}
                                        SOVERSION ${PROJECT_VERSION_MAJOR}
                                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(vexa PRIVATE vexa_layers_vexa vexa_ivi_engine zusysapi)
  add_library(vexacxp SHARED)
  set_target_properties(vexacxp PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib"
                                           OUTPUT_NAME vexacxp
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(vexacxp PRIVATE vexa_layers_vexacxp vexa vexa_ivi_engine zusysapi)
  # A name of a version script that the library does not define fails the link.
  target_link_options(vexa PRIVATE "LINKER:--no-undefined-version")
  target_link_options(vexacxp PRIVATE "LINKER:--no-undefined-version")
endfunction()
