# Build helpers shared by every directory.
#
# Layout rules:
#  - The shared code (foundation, driver set-up parsers, system configuration client) is
#    compiled into both product libraries from one source list:
#    vexa_shared_sources() adds files to the two object libraries vexa_shared_vexa and
#    vexa_shared_vexacxp, compiled with VEXA_FLAVOUR_VEXA or VEXA_FLAVOUR_VEXACXP
#    (see src/foundation/flavour.h for the namespace and component that follow).
#  - Tests use vexa_add_gtest(); fuzz targets vexa_add_fuzzer(), all under tests/fuzz/. Both link
#    the shared test support (tests/support: vexa_test_support). With
#    VEXA_FUZZ (clang only) the shared object libraries carry libFuzzer's coverage instrumentation.
#  - Tests that also run under ThreadSanitizer pass CONCURRENCY: the tsan build only builds
#    the target vexa_tsan_tests and runs ctest -L concurrency.

set(VEXA_SRC_DIR "${CMAKE_SOURCE_DIR}/src")
set(VEXA_FUZZ_RUNS 20000 CACHE STRING "Executions per fuzz target in the test suite")

function(vexa_define_shared_objects)
  foreach(flavour vexa vexacxp)
    string(TOUPPER ${flavour} up)
    add_library(vexa_shared_${flavour} OBJECT "${VEXA_SRC_DIR}/foundation/flavour.cpp")
    target_compile_definitions(vexa_shared_${flavour} PUBLIC VEXA_FLAVOUR_${up}=1)
    target_include_directories(vexa_shared_${flavour} PUBLIC "${VEXA_SRC_DIR}")
    target_compile_options(vexa_shared_${flavour} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    target_link_libraries(vexa_shared_${flavour} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
    if(VEXA_FUZZ)
      # Coverage feedback from the code under test, not only from the harness; the libFuzzer
      # run-time itself is linked into the fuzz targets alone.
      target_compile_options(vexa_shared_${flavour} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  add_custom_target(vexa_tsan_tests)
endfunction()

# vexa_shared_sources(file...) — relative paths are taken from the calling directory.
function(vexa_shared_sources)
  set(files)
  foreach(f IN LISTS ARGN)
    get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND files "${abs}")
  endforeach()
  target_sources(vexa_shared_vexa PRIVATE ${files})
  target_sources(vexa_shared_vexacxp PRIVATE ${files})
endfunction()

# vexa_shared_link(item...) — libraries or interface targets both flavours need.
function(vexa_shared_link)
  target_link_libraries(vexa_shared_vexa PUBLIC ${ARGN})
  target_link_libraries(vexa_shared_vexacxp PUBLIC ${ARGN})
endfunction()

# vexa_executable_defaults(target) — what every executable of the build carries: in an
# AddressSanitizer build the run-time's default options (cmake/asan_defaults.c).
function(vexa_executable_defaults target)
  if(VEXA_SANITIZE MATCHES "address")
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/asan_defaults.c")
  endif()
endfunction()

# vexa_add_gtest(NAME n SOURCES ... [LIBS ...] [LABELS ...] [CONCURRENCY]
#                [ENVIRONMENT k=v ...] [WRAPPER cmd ...])
# One CTest entry per executable; WRAPPER prefixes the command (e.g. unshare -m ...).
function(vexa_add_gtest)
  cmake_parse_arguments(T "CONCURRENCY" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  vexa_executable_defaults(${T_NAME})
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

# vexa_add_fuzzer(NAME n SOURCES ... [LIBS ...] CORPUS dir)
# With VEXA_FUZZ (clang) it is a libFuzzer target run for VEXA_FUZZ_RUNS executions on its
# corpus; otherwise the same entry point replays the corpus files, so every build checks them.
function(vexa_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  get_filename_component(corpus "${F_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(VEXA_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    vexa_executable_defaults(${F_NAME})
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} vexa_test_support)
    # Work on a copy so that new inputs never land in the source tree.
    add_test(NAME ${F_NAME}
             COMMAND ${CMAKE_COMMAND} -E env ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${F_NAME}>
                     -DCORPUS=${corpus} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}.corpus
                     -DRUNS=${VEXA_FUZZ_RUNS} -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  else()
    add_executable(${F_NAME} ${F_SOURCES} "${CMAKE_SOURCE_DIR}/tests/fuzz/replay_main.cpp")
    vexa_executable_defaults(${F_NAME})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} vexa_test_support)
    add_test(NAME ${F_NAME} COMMAND $<TARGET_FILE:${F_NAME}> ${corpus})
  endif()
  set_tests_properties(${F_NAME} PROPERTIES LABELS "fuzz" TIMEOUT 600)
endfunction()

# The two product libraries. Each is the flavour's object library plus the sources that directories
# add with target_sources(vexa|vexacxp PRIVATE ...). Code both libraries need goes through
# vexa_shared_sources(); tests link the object libraries, end-to-end tests the shared libraries.
#  - libvexa: file libvexa.so.23.8.0 with libvexa.so beside it, because plug-ins open it by the bare
#    name; links the IVI engine and the system configuration library.
#  - libvexacxp: the channel expansion plug-in, libvexacxp.so; links libvexa as well.
# Both land in lib/ of the build tree, the directory tests put on the loader path.
# Exported names are marked VEXA_EXPORT (foundation/Export.h); everything else stays hidden.
function(vexa_define_product_libraries)
  add_library(vexa SHARED)
  set_target_properties(vexa PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib"
                                        OUTPUT_NAME vexa VERSION ${PROJECT_VERSION}
                                        SOVERSION ${PROJECT_VERSION}
                                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(vexa PRIVATE vexa_shared_vexa vexa_ivi_standin zusysapi)
  add_library(vexacxp SHARED)
  set_target_properties(vexacxp PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib"
                                           OUTPUT_NAME vexacxp
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(vexacxp PRIVATE vexa_shared_vexacxp vexa vexa_ivi_standin zusysapi)
endfunction()
