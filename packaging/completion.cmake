# Writes the completion script that the built program prints for one shell
# with `help --SHELL_NAME-completion`; a program that fails or prints nothing
# stops the build, so no stale or empty script is installed.
#   cmake -DPROGRAM=... -DSHELL_NAME=bash|zsh|fish -DOUTPUT=... -P packaging/completion.cmake
# The program gets no terminal and no TERM, so one that would take the screen
# refuses at once instead of waiting for keys.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=TERM ${PROGRAM} help --${SHELL_NAME}-completion
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE script
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 20)
if(NOT status STREQUAL "0" OR script STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} help --${SHELL_NAME}-completion gave no script (${status}): ${errors}")
endif()
file(WRITE ${OUTPUT}.new "${script}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
