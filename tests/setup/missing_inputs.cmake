# The build inputs of cmake/Dependencies.cmake, their messages and their overrides:
#  - for each input, its cache variable pointed at a path that does not exist stops configure with
#    a message naming the Debian package;
#  - an input pointed at a file of another place is used from there: by the dependency target and,
#    through it, by the driver library.
# The per-input cases configure a small project that includes only cmake/Dependencies.cmake, as a
# configure of the whole tree per case costs far more; one configure of the whole tree checks what
# the driver library links. That configure starts from the toolchain and platform findings of the
# build tree that runs the test (its compiler and system files, the results of its probes), as a
# configure of that tree again would: finding them anew costs most of a configure's time, and what
# is checked here is the tree's own code.
#   cmake -DSOURCE=<tree> -DBINARY=<build tree> -DWORK=<scratch> -DGENERATOR=<gen>
#         -DARCH=<library architecture> -DLFS=<LuaFileSystem library found by the build>
#         -P missing_inputs.cmake
cmake_minimum_required(VERSION 3.20)

set(cases
    "VEXA_CASEFOLDING_FILE|unicode-data"
    "VEXA_RAPIDJSON_INCLUDE_DIR|rapidjson-dev"
    "VEXA_BOOST_INCLUDE_DIR|libboost-dev"
    "VEXA_LUA_INCLUDE_DIR|liblua5.1-0-dev"
    "VEXA_LUA_LIBRARY|liblua5.1-0-dev"
    "VEXA_LUA_CJSON_LIBRARY|lua-cjson-dev"
    "VEXA_LUA_FILESYSTEM_LIBRARY|lua-filesystem-dev"
    "VEXA_LUA_CJSON_UTIL|lua-cjson")

file(REMOVE_RECURSE "${WORK}")
set(project "${WORK}/project")
# Library lookups search the architecture's directory only when the project knows it; the small
# project enables no language, so it is handed the tree's.
file(WRITE "${project}/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.20)\n"
     "project(vexa_dependencies LANGUAGES NONE)\n"
     "set(CMAKE_LIBRARY_ARCHITECTURE \"${ARCH}\")\n"
     "include(\"${SOURCE}/cmake/Dependencies.cmake\")\n"
     "get_target_property(lfs vexa_dep_lua_filesystem INTERFACE_LINK_LIBRARIES)\n"
     "message(STATUS \"vexa_dep_lua_filesystem links <\${lfs}>\")\n")

# configure(<name> <result> <output> <source> [-Dvar=value...]): configures source into
# ${WORK}/<name>; output gets stdout and stderr, blanks joined.
function(configure name result_var output_var source)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${WORK}/${name}" -G "${GENERATOR}"
                          ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " all "${out} ${err}")
  set(${result_var} "${rc}" PARENT_SCOPE)
  set(${output_var} "${all}" PARENT_SCOPE)
endfunction()

set(failed 0)
macro(fault text)
  message(SEND_ERROR "${text}")
  math(EXPR failed "${failed} + 1")
endmacro()

# The small project configures as it is: a failure below is the missing input's, not the project's.
configure(plain rc out "${project}")
if(NOT rc EQUAL 0)
  fault("the dependency project does not configure with every input present: ${out}")
endif()

foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 var)
  list(GET parts 1 package)
  configure("${var}" rc out "${project}" "-D${var}=/nonexistent/vexa-missing-input")
  if(rc EQUAL 0)
    fault("${var} missing: configure succeeded")
  elseif(NOT out MATCHES "Debian package ${package}:")
    fault("${var} missing: the message does not name ${package}: ${out}")
  endif()
endforeach()

# The LuaFileSystem module from another place: a link to the one the build found.
set(elsewhere "${WORK}/elsewhere/liblua5.1-filesystem.so")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
file(CREATE_LINK "${LFS}" "${elsewhere}" SYMBOLIC)
configure(override rc out "${project}" "-DVEXA_LUA_FILESYSTEM_LIBRARY=${elsewhere}")
if(NOT rc EQUAL 0)
  fault("VEXA_LUA_FILESYSTEM_LIBRARY=${elsewhere}: configure failed: ${out}")
elseif(NOT out MATCHES "vexa_dep_lua_filesystem links <${elsewhere};")
  fault("VEXA_LUA_FILESYSTEM_LIBRARY=${elsewhere}: the target does not link it: ${out}")
endif()

# The driver library links what the variable names, and not what a search of its own would find.
set(tree "${WORK}/tree")
file(WRITE "${tree}/.cmake/api/v1/query/codemodel-v2" "")
# The build tree's compiler and system files, and the cache entries that say they and the probes'
# results hold; with them the configure below finds the toolchain, threads and Python as the build
# tree did, without compiling and running its probes again.
file(GLOB platform_files "${BINARY}/CMakeFiles/${CMAKE_VERSION}/*.cmake"
                         "${BINARY}/CMakeFiles/${CMAKE_VERSION}/*.bin")
file(COPY ${platform_files} DESTINATION "${tree}/CMakeFiles/${CMAKE_VERSION}")
set(found "CMAKE_PLATFORM_INFO_INITIALIZED|CMAKE_EXECUTABLE_FORMAT|CMAKE_C_COMPILER")
string(APPEND found "|CMAKE_CXX_COMPILER|CMAKE_HAVE_LIBC_PTHREAD|VEXA_HAVE_LLD|_Python3_EXECUTABLE")
string(APPEND found "|_Python3_INTERPRETER_PROPERTIES|_Python3_INTERPRETER_SIGNATURE")
file(STRINGS "${BINARY}/CMakeCache.txt" entries REGEX "^(${found}):[A-Z]+=")
set(seed "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([^:]+):([A-Z]+)=(.*)$" _ "${entry}")
  string(APPEND seed "set(${CMAKE_MATCH_1} [==[${CMAKE_MATCH_3}]==] CACHE ${CMAKE_MATCH_2} \"\")\n")
endforeach()
file(WRITE "${WORK}/tree-seed.cmake" "${seed}")
configure(tree rc out "${SOURCE}" -C "${WORK}/tree-seed.cmake"
          "-DVEXA_LUA_FILESYSTEM_LIBRARY=${elsewhere}")
if(NOT rc EQUAL 0)
  fault("the tree with VEXA_LUA_FILESYSTEM_LIBRARY=${elsewhere}: configure failed: ${out}")
else()
  file(GLOB index "${tree}/.cmake/api/v1/reply/index-*.json")
  file(READ "${index}" text)
  string(JSON model GET "${text}" reply codemodel-v2 jsonFile)
  file(READ "${tree}/.cmake/api/v1/reply/${model}" text)
  string(JSON count LENGTH "${text}" configurations 0 targets)
  set(fragments "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${text}" configurations 0 targets ${i} name)
    if(name STREQUAL "vexa")
      string(JSON file GET "${text}" configurations 0 targets ${i} jsonFile)
      file(READ "${tree}/.cmake/api/v1/reply/${file}" target)
      string(JSON n LENGTH "${target}" link commandFragments)
      math(EXPR n "${n} - 1")
      foreach(j RANGE ${n})
        string(JSON f GET "${target}" link commandFragments ${j} fragment)
        list(APPEND fragments "${f}")
      endforeach()
    endif()
  endforeach()
  if(NOT "${elsewhere}" IN_LIST fragments OR "${LFS}" IN_LIST fragments)
    fault("libvexa does not link ${elsewhere} alone: ${fragments}")
  endif()
endif()

file(REMOVE_RECURSE "${WORK}")
if(failed)
  message(FATAL_ERROR "${failed} dependency checks failed")
endif()
