# Runs one scripted session through `distline script` in a fresh store and
# compares what it prints with the golden files beside the script:
#   NAME.out  standard output (the replies, and pictures when asked for)
#   NAME.err  standard error (lines that made no call); absent means none
# Set DISTLINE_UPDATE_GOLDEN=1 in the environment to rewrite them instead.
#
# Variables: DISTLINE (the program), LIBRARY, SESSION (the script without
# its extension), WORK (a scratch folder), OPTIONS (extra options, ;-list).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${DISTLINE}" script --lib "${LIBRARY}" --store "${WORK}/store" --echo
          ${OPTIONS} "${SESSION}.script"
  OUTPUT_VARIABLE actual_out
  ERROR_VARIABLE actual_err
  RESULT_VARIABLE status)

set(expected_err "")
if(EXISTS "${SESSION}.err")
  file(READ "${SESSION}.err" expected_err)
endif()

if(DEFINED ENV{DISTLINE_UPDATE_GOLDEN})
  file(WRITE "${SESSION}.out" "${actual_out}")
  if(actual_err STREQUAL "")
    file(REMOVE "${SESSION}.err")
  else()
    file(WRITE "${SESSION}.err" "${actual_err}")
  endif()
  message(STATUS "rewrote the golden files of ${SESSION}")
  return()
endif()

file(READ "${SESSION}.out" expected_out)
set(failed FALSE)
foreach(stream out err)
  if(NOT actual_${stream} STREQUAL expected_${stream})
    file(WRITE "${WORK}/actual.${stream}" "${actual_${stream}}")
    file(WRITE "${WORK}/expected.${stream}" "${expected_${stream}}")
    execute_process(COMMAND diff -u "${WORK}/expected.${stream}" "${WORK}/actual.${stream}")
    set(failed TRUE)
  endif()
endforeach()

# A script with refused lines ends with status 1, one without with 0.
if(expected_err STREQUAL "")
  set(expected_status 0)
else()
  set(expected_status 1)
endif()
if(NOT status EQUAL expected_status)
  message(SEND_ERROR "distline script ended with ${status}, expected ${expected_status}")
endif()
if(failed)
  message(FATAL_ERROR "the session differs from its golden files (diff above)")
endif()
