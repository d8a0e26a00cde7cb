# Benchmarks of the program as a whole; bench/run.sh builds and runs them.
add_executable(quorvant_program_bench bench/program_bench.cpp)
target_link_libraries(quorvant_program_bench PRIVATE
  quorvant_core quorvant_headless benchmark::benchmark)

# Runs the real program in a pseudo-terminal; it links nothing of the program.
add_executable(quorvant_pty_probe bench/pty_probe.cpp)
target_link_libraries(quorvant_pty_probe PRIVATE util)

# Preloaded into the program by the probe: counts its write() calls to the terminal.
add_library(quorvant_write_counter MODULE bench/write_counter.cpp)
set_target_properties(quorvant_write_counter PROPERTIES PREFIX "lib" OUTPUT_NAME quorvant_write_counter)
target_link_libraries(quorvant_write_counter PRIVATE dl)
add_dependencies(quorvant_pty_probe quorvant_write_counter)
