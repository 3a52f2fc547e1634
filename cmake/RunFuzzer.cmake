# Runs one libFuzzer target for a fixed number of executions on a scratch copy of its seed corpus.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${CORPUS}/" DESTINATION "${WORK}")
execute_process(COMMAND "${FUZZER}" -runs=${RUNS} -max_len=4096 -rss_limit_mb=2048 "${WORK}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer ${FUZZER} failed with ${rc}")
endif()
