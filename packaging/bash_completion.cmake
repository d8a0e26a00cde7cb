# Writes the bash completion script that the built program prints with
# `help --bash-completion`; when it prints nothing or fails (a program without
# that subcommand), writes the static FALLBACK instead.
#   cmake -DPROGRAM=... -DFALLBACK=... -DOUTPUT=... -P packaging/bash_completion.cmake
# The program gets no terminal and no TERM, so one that would take the screen
# refuses at once instead of waiting for keys.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=TERM ${PROGRAM} help --bash-completion
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE script
  ERROR_QUIET
  RESULT_VARIABLE status
  TIMEOUT 20)
if(status STREQUAL "0" AND NOT script STREQUAL "")
  file(WRITE ${OUTPUT}.new "${script}")
else()
  configure_file(${FALLBACK} ${OUTPUT}.new COPYONLY)
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
