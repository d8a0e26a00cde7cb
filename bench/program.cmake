# Benchmarks of the program as a whole; bench/run.sh builds and runs them.
add_executable(quorvant_program_bench bench/program_bench.cpp)
target_link_libraries(quorvant_program_bench PRIVATE
  quorvant_core quorvant_headless benchmark::benchmark)

# Runs the real program in a pseudo-terminal; it links nothing of the program.
add_executable(quorvant_pty_probe bench/pty_probe.cpp)
target_link_libraries(quorvant_pty_probe PRIVATE util)
