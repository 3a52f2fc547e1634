# Code generated from the tables under api/: one rule for every generator.
#
# Paths that more than one directory needs are set here, at the top level, before any directory
# is added; no directory depends on another having been added first:
#   VEXA_API_DIR            the tables (api/)
#   VEXA_CODEGEN_DIR        the generators (tools/codegen/)
#   VEXA_GENERATED_DIR      root of everything generated (<build>/generated); each generation
#                           writes into a directory of its own below it
#   VEXA_API_GENERATED_DIR  vexa.h, zumeld.h and vexa_api.json (written by api/)
#   VEXA_API_JSON           the checked tables of the public interface as JSON, input of later
#                           generators (depend on the target vexa_api_generate before reading it)
#   VEXA_IVI_ENGINE_TABLE, VEXA_IVI_ENGINE_GENERATOR
#                           the engine's function table and its generator (gen_ivi_engine.py)
#   VEXA_IVI_CONSTANTS_TABLE, VEXA_ATTRIBUTE_TABLE
#                           the engine's inherent attributes and IVI status codes, and the
#                           attribute catalogue they refer to (read by iviconstants.py)
#   VEXA_CODEGEN_GENERATED_DIR
#                           include root of libvexa's generated code ("vexa_32/...")
#   VEXA_EXPORTS_GENERATED_DIR, VEXA_EXPORT_MAP
#                           libvexa's generated export units and its version script
#   VEXA_LUA_TABLES_DIR, VEXA_LUA_TABLES
#                           the translator's generated Lua table modules, in preload order
#                           (written by tools/codegen/lua/, target vexa_lua_tables)
#   VEXA_DEVICES_GENERATED_DIR
#                           the device plug-in stand-in's generated source and version scripts
#   VEXA_DEVICES_DIR        the device plug-in stand-in sets (not generated: built)
#
# vexa_generate(NAME target [STEP step] COMMENT text OUTPUTS file...
#               COMMAND arg... [DEPENDS file...] [INCLUDE_DIRS dir...] [LINK item...])
#   Runs COMMAND (a generator under tools/codegen/ with its arguments; the Python interpreter
#   is put in front) whenever one of DEPENDS, the generator or tools/codegen/apitable.py changes,
#   producing OUTPUTS. Creates the INTERFACE library <target> that users link: it carries
#   INCLUDE_DIRS and LINK, and every target linking it is built after the generation. The
#   custom target STEP (default <target>_generation) runs the generation alone. The outputs are recorded in
#   the target property VEXA_GENERATED_FILES of <target>.
#
# A generator states the counts of its table and fails the build with a message naming the table
# and the count when they differ; it writes a file only when its text changes.

set(VEXA_API_DIR "${CMAKE_SOURCE_DIR}/api")
set(VEXA_CODEGEN_DIR "${CMAKE_SOURCE_DIR}/tools/codegen")
set(VEXA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
set(VEXA_API_GENERATED_DIR "${VEXA_GENERATED_DIR}/api")
set(VEXA_API_JSON "${VEXA_API_GENERATED_DIR}/vexa_api.json")
set(VEXA_IVI_ENGINE_TABLE "${VEXA_API_DIR}/ivi_engine.api")
set(VEXA_IVI_ENGINE_GENERATOR "${VEXA_CODEGEN_DIR}/gen_ivi_engine.py")
set(VEXA_IVI_CONSTANTS_TABLE "${VEXA_API_DIR}/ivi_constants.api")
set(VEXA_ATTRIBUTE_TABLE "${VEXA_API_DIR}/attributes.api")
set(VEXA_CODEGEN_GENERATED_DIR "${VEXA_GENERATED_DIR}/codegen")
set(VEXA_EXPORTS_GENERATED_DIR "${VEXA_CODEGEN_GENERATED_DIR}/vexa_32/wrapforge_dvl_plugin")
set(VEXA_EXPORT_MAP "${VEXA_EXPORTS_GENERATED_DIR}/libvexa.map")
set(VEXA_LUA_TABLES_DIR "${VEXA_GENERATED_DIR}/lua")
set(VEXA_LUA_TABLES)
foreach(_m commonTerms_eng commonTerms_jpn commonTerms_fra commonTerms_deu vexa_attributes_eng
           vexa_attributes_jpn)
  list(APPEND VEXA_LUA_TABLES "${VEXA_LUA_TABLES_DIR}/${_m}.lua")
endforeach()
set(VEXA_DEVICES_GENERATED_DIR "${VEXA_GENERATED_DIR}/devices")
set(VEXA_DEVICES_DIR "${CMAKE_BINARY_DIR}/devices")

function(vexa_generate)
  cmake_parse_arguments(G "" "NAME;STEP;COMMENT" "OUTPUTS;COMMAND;DEPENDS;INCLUDE_DIRS;LINK" ${ARGN})
  if(NOT G_NAME OR NOT G_OUTPUTS OR NOT G_COMMAND)
    message(FATAL_ERROR "vexa_generate needs NAME, OUTPUTS and COMMAND")
  endif()
  if(NOT G_STEP)
    set(G_STEP ${G_NAME}_generation)
  endif()
  list(GET G_COMMAND 0 script)
  set(dirs)
  foreach(out IN LISTS G_OUTPUTS)
    get_filename_component(dir "${out}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  add_custom_command(
    OUTPUT ${G_OUTPUTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dirs}
    COMMAND "${Python3_EXECUTABLE}" ${G_COMMAND}
    DEPENDS ${G_DEPENDS} "${script}" "${VEXA_CODEGEN_DIR}/apitable.py"
    COMMENT "${G_COMMENT}"
    VERBATIM)
  add_custom_target(${G_STEP} ALL DEPENDS ${G_OUTPUTS})
  add_library(${G_NAME} INTERFACE)
  if(G_INCLUDE_DIRS)
    target_include_directories(${G_NAME} INTERFACE ${G_INCLUDE_DIRS})
  endif()
  if(G_LINK)
    target_link_libraries(${G_NAME} INTERFACE ${G_LINK})
  endif()
  add_dependencies(${G_NAME} ${G_STEP})
  set_target_properties(${G_NAME} PROPERTIES VEXA_GENERATED_FILES "${G_OUTPUTS}")
endfunction()
