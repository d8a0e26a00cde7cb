# The crash-state test: a preloaded shim counts and logs the program's file
# changes and kills it after any one of them; a harness rebuilds each state an
# interrupted writer can leave and runs the next commands on it. Preloading
# does not mix with the sanitizers' runtime, so it is left out of those builds.
if(NOT QUORVANT_SANITIZE)
  enable_language(C)
  find_program(QV_PYTHON3 python3 REQUIRED)
  add_library(quorvant_crash_shim SHARED tests/crash/crash_shim.c)
  target_link_libraries(quorvant_crash_shim PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(quorvant_crash_shim PROPERTIES PREFIX "" OUTPUT_NAME crash_shim)

  add_executable(crash_ops tests/crash/crash_ops.cpp)
  target_link_libraries(crash_ops PRIVATE quorvant_core quorvant_headless)

  # A program whose changing calls are known, to check the shim and the replayer.
  add_executable(crash_probe tests/crash/crash_probe.c)

  add_test(NAME crash.replayer
           COMMAND ${QV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/crash/crash_states.py --self-check
                   --shim $<TARGET_FILE:quorvant_crash_shim> --probe $<TARGET_FILE:crash_probe>)
  add_test(NAME crash.states
           COMMAND ${QV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/crash/crash_states.py
                   --program $<TARGET_FILE:quorvant> --ops $<TARGET_FILE:crash_ops>
                   --shim $<TARGET_FILE:quorvant_crash_shim>)
  set_tests_properties(crash.replayer crash.states PROPERTIES LABELS crash TIMEOUT 600)
endif()
