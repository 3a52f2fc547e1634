# The layers of the product code, bottom to top, and the folders under src/ that each holds.
# A layer sees its own folders and those of the layers below it, nothing above; a layer named
# with FLAVOURS exists in those flavours only (the two products stand side by side, neither
# sees the other). tests/structure/test_layers.py reads this file as well: one list for the
# build and the check.
#
# vexa_layer(name [FLAVOURS flavour...] FOLDERS folder...)
set(VEXA_LAYERS)
macro(vexa_layer name)
  cmake_parse_arguments(_L "" "" "FLAVOURS;FOLDERS" ${ARGN})
  if(NOT _L_FLAVOURS)
    set(_L_FLAVOURS vexa vexacxp)
  endif()
  list(APPEND VEXA_LAYERS ${name})
  set(VEXA_LAYER_${name}_FLAVOURS ${_L_FLAVOURS})
  set(VEXA_LAYER_${name}_FOLDERS ${_L_FOLDERS})
endmacro()

vexa_layer(foundation FOLDERS foundation jsonz)
vexa_layer(clients FOLDERS zusstutf8 CodeMart sysapicpp miSysAPIAccessor hedera zuslid)
vexa_layer(translator FOLDERS zuxlator zumxl zuxlatorlua atat telemetry kalpRuntimeFeatureToggles)
vexa_layer(session FOLDERS miivi)
vexa_layer(vexa FLAVOURS vexa FOLDERS source/vexa_32 dvl_error_logic)
vexa_layer(impexp FLAVOURS vexacxp FOLDERS impexp)
vexa_layer(vexacxp FLAVOURS vexacxp FOLDERS source/vexaCXP cxp)
