# Runs one benchmark for its smoke test: cmake -DDIR=folder -DPROGRAM=path -DARGS=list -P BenchSmoke.cmake
# The folder is made afresh, so a run never meets what an earlier one left behind.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/home)
execute_process(COMMAND ${PROGRAM} ${ARGS} WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: ${rc}")
endif()
