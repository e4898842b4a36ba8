# Runs one fuzz target for a short time on a fresh copy of its seed corpus in the build tree,
# so that nothing the run finds is written into the source tree. Crash, leak and timeout inputs
# go to WORK/findings/. Variables: FUZZER SEEDS DICT WORK SECONDS MAX_LEN.
# The mutations follow a fixed seed, so every machine tries the same inputs in the same order (a
# faster one only gets further) and a failure here can be repeated; scripts/fuzz.sh, whose long
# runs are seeded afresh each time, is where new inputs are looked for.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
if(EXISTS ${SEEDS})
  file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)
endif()
set(args -seed=1 -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=5 -print_final_stats=1
         -artifact_prefix=${WORK}/findings/)
if(EXISTS ${DICT})
  list(APPEND args -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} ${args} ${WORK}/corpus RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} ended with ${result}; the input is in ${WORK}/findings/")
endif()
