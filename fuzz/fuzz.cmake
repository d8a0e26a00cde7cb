# libFuzzer targets, built with clang by fuzz/run.sh: -DQUORVANT_FUZZ=ON together
# with -DQUORVANT_SANITIZE=ON and -DCMAKE_CXX_COMPILER=clang++.
option(QUORVANT_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(QUORVANT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVANT_FUZZ needs clang++: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback from the code under test, not only from the harnesses.
  foreach(lib quorvant_core quorvant_console quorvant_dos quorvant_headless)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  foreach(name running_total start_time key_decoder dos_names session_line log_merge)
    add_executable(quorvant_fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_compile_options(quorvant_fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(quorvant_fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(quorvant_fuzz_${name} PRIVATE
      quorvant_core quorvant_headless)
  endforeach()
endif()
