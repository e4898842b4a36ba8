# Runs one fuzz target for a short time on a fresh copy of its seed corpus in the build tree,
# so that nothing the run finds is written into the source tree. Crash, leak and timeout inputs
# go to WORK/findings/. Variables: FUZZER SEEDS DICT WORK SECONDS MAX_LEN.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
if(EXISTS ${SEEDS})
  file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)
endif()
set(args -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=5 -print_final_stats=1
         -artifact_prefix=${WORK}/findings/)
if(EXISTS ${DICT})
  list(APPEND args -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} ${args} ${WORK}/corpus RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} ended with ${result}; the input is in ${WORK}/findings/")
endif()
