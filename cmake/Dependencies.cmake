# Build inputs that come from Debian packages. Each is looked for here, once; a missing one stops
# configure with the name of the package that provides it (scripts/install-deps.sh installs them
# all). The cache variables below may point elsewhere; a path that lacks the expected file counts
# as missing.
#   VEXA_CASEFOLDING_FILE        Unicode CaseFolding.txt                 (unicode-data)
#   VEXA_RAPIDJSON_INCLUDE_DIR   rapidjson/document.h                    (rapidjson-dev)
#   VEXA_BOOST_INCLUDE_DIR       boost/lexical_cast.hpp                  (libboost-dev)
#   VEXA_LUA_INCLUDE_DIR         lua.h of Lua 5.1                        (liblua5.1-0-dev)
#   VEXA_LUA_LIBRARY             liblua5.1                               (liblua5.1-0-dev)
#   VEXA_LUA_CJSON_LIBRARY       the Lua CJSON module for Lua 5.1        (lua-cjson-dev)
#   VEXA_LUA_FILESYSTEM_LIBRARY  the LuaFileSystem module for Lua 5.1    (lua-filesystem-dev)
#   VEXA_LUA_CJSON_UTIL          cjson/util.lua, embedded by the translator (lua-cjson)
# Targets for users: vexa_dep_rapidjson, vexa_dep_boost (headers), vexa_dep_lua,
# vexa_dep_lua_cjson, vexa_dep_lua_filesystem.

# vexa_require(VAR CHECK file PACKAGE name WHAT text): fails unless ${VAR}/file (or ${VAR} itself
# when CHECK is empty) exists.
function(vexa_require var)
  cmake_parse_arguments(R "" "CHECK;PACKAGE;WHAT" "" ${ARGN})
  set(path "${${var}}")
  if(R_CHECK)
    set(path "${path}/${R_CHECK}")
  endif()
  if(NOT ${var} OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${R_WHAT} was not found (${var} = '${${var}}'). It comes with the Debian "
                        "package ${R_PACKAGE}: install it with 'apt-get install ${R_PACKAGE}' or "
                        "run scripts/install-deps.sh.")
  endif()
endfunction()

set(VEXA_CASEFOLDING_FILE /usr/share/unicode/CaseFolding.txt CACHE FILEPATH
    "Unicode CaseFolding.txt, input of the case-folding tables")
vexa_require(VEXA_CASEFOLDING_FILE PACKAGE unicode-data
             WHAT "The Unicode case-folding data (CaseFolding.txt)")

find_path(VEXA_RAPIDJSON_INCLUDE_DIR rapidjson/document.h)
vexa_require(VEXA_RAPIDJSON_INCLUDE_DIR CHECK rapidjson/document.h PACKAGE rapidjson-dev
             WHAT "RapidJSON (rapidjson/document.h)")
# Configuration documents are validated with RapidJSON's schema validator, whose failure texts
# (rule, keyword, path) callers see: only the release that gives the expected texts is accepted.
file(STRINGS "${VEXA_RAPIDJSON_INCLUDE_DIR}/rapidjson/rapidjson.h" _vexa_rj_version
     REGEX "^#define RAPIDJSON_(MAJOR|MINOR|PATCH)_VERSION +[0-9]+")
string(REGEX REPLACE ".*MAJOR_VERSION +([0-9]+).*MINOR_VERSION +([0-9]+).*PATCH_VERSION +([0-9]+).*"
       "\\1.\\2.\\3" _vexa_rj_version "${_vexa_rj_version}")
if(NOT _vexa_rj_version STREQUAL "1.1.0")
  message(FATAL_ERROR "RapidJSON 1.1.0 is needed, found '${_vexa_rj_version}' in "
                      "${VEXA_RAPIDJSON_INCLUDE_DIR}: install the Debian package rapidjson-dev "
                      "1.1.0 or point VEXA_RAPIDJSON_INCLUDE_DIR at it.")
endif()
find_path(VEXA_BOOST_INCLUDE_DIR boost/lexical_cast.hpp)
vexa_require(VEXA_BOOST_INCLUDE_DIR CHECK boost/lexical_cast.hpp PACKAGE libboost-dev
             WHAT "Boost (boost/lexical_cast.hpp)")
find_path(VEXA_LUA_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.1)
vexa_require(VEXA_LUA_INCLUDE_DIR CHECK lua.h PACKAGE liblua5.1-0-dev WHAT "Lua 5.1 (lua.h)")
find_library(VEXA_LUA_LIBRARY NAMES lua5.1)
vexa_require(VEXA_LUA_LIBRARY PACKAGE liblua5.1-0-dev WHAT "The Lua 5.1 library (liblua5.1)")
find_library(VEXA_LUA_CJSON_LIBRARY NAMES lua5.1-cjson)
vexa_require(VEXA_LUA_CJSON_LIBRARY PACKAGE lua-cjson-dev
             WHAT "The Lua CJSON module for Lua 5.1 (liblua5.1-cjson)")
find_library(VEXA_LUA_FILESYSTEM_LIBRARY NAMES lua5.1-filesystem)
vexa_require(VEXA_LUA_FILESYSTEM_LIBRARY PACKAGE lua-filesystem-dev
             WHAT "LuaFileSystem for Lua 5.1 (liblua5.1-filesystem)")
set(VEXA_LUA_CJSON_UTIL /usr/share/lua/5.1/cjson/util.lua CACHE FILEPATH
    "The test-utility module that comes with Lua CJSON, embedded as util.lua")
vexa_require(VEXA_LUA_CJSON_UTIL PACKAGE lua-cjson
             WHAT "The utility module of Lua CJSON (cjson/util.lua)")

add_library(vexa_dep_rapidjson INTERFACE)
target_include_directories(vexa_dep_rapidjson SYSTEM INTERFACE "${VEXA_RAPIDJSON_INCLUDE_DIR}")
add_library(vexa_dep_boost INTERFACE)
target_include_directories(vexa_dep_boost SYSTEM INTERFACE "${VEXA_BOOST_INCLUDE_DIR}")
add_library(vexa_dep_lua INTERFACE)
target_include_directories(vexa_dep_lua SYSTEM INTERFACE "${VEXA_LUA_INCLUDE_DIR}")
target_link_libraries(vexa_dep_lua INTERFACE "${VEXA_LUA_LIBRARY}")
add_library(vexa_dep_lua_cjson INTERFACE)
target_link_libraries(vexa_dep_lua_cjson INTERFACE "${VEXA_LUA_CJSON_LIBRARY}" vexa_dep_lua)
add_library(vexa_dep_lua_filesystem INTERFACE)
target_link_libraries(vexa_dep_lua_filesystem INTERFACE "${VEXA_LUA_FILESYSTEM_LIBRARY}" vexa_dep_lua)
