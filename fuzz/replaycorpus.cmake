# Runs a libFuzzer target once over every file of its corpus folder, named
# one by one: given files rather than a folder, libFuzzer only executes them
# and never writes into the corpus.
#   cmake -DTARGET=<program> -DCORPUS=<folder> -DARTIFACTS=<folder> -P replaycorpus.cmake
file(GLOB inputs LIST_DIRECTORIES false "${CORPUS}/*")
if(NOT inputs)
  message(FATAL_ERROR "no inputs in ${CORPUS}")
endif()
file(MAKE_DIRECTORY "${ARTIFACTS}")
execute_process(COMMAND "${TARGET}" "-artifact_prefix=${ARTIFACTS}/" ${inputs} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed on its corpus (${rc})")
endif()
