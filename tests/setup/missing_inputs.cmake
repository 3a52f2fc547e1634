# Configures the tree once per missing build input (its cache variable pointed at a path that does
# not exist) and checks that configure fails with a message naming the Debian package.
#   cmake -DSOURCE=<tree> -DWORK=<scratch> -DGENERATOR=<gen> -P missing_inputs.cmake
set(cases
    "VEXA_CASEFOLDING_FILE|unicode-data"
    "VEXA_RAPIDJSON_INCLUDE_DIR|rapidjson-dev"
    "VEXA_BOOST_INCLUDE_DIR|libboost-dev"
    "VEXA_LUA_INCLUDE_DIR|liblua5.1-0-dev"
    "VEXA_LUA_LIBRARY|liblua5.1-0-dev"
    "VEXA_LUA_CJSON_LIBRARY|lua-cjson-dev"
    "VEXA_LUA_FILESYSTEM_LIBRARY|lua-filesystem-dev")
set(failed 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 var)
  list(GET parts 1 package)
  file(REMOVE_RECURSE "${WORK}/${var}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${var}" -G "${GENERATOR}"
                          "-D${var}=/nonexistent/vexa-missing-input"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(rc EQUAL 0)
    message(SEND_ERROR "${var} missing: configure succeeded")
    math(EXPR failed "${failed} + 1")
  elseif(NOT err MATCHES "Debian package ${package}:")
    message(SEND_ERROR "${var} missing: the message does not name ${package}: ${err}")
    math(EXPR failed "${failed} + 1")
  endif()
  file(REMOVE_RECURSE "${WORK}/${var}")
endforeach()
if(failed)
  message(FATAL_ERROR "${failed} missing inputs not reported")
endif()
