find_package(benchmark REQUIRED)
include(bench/picker.cmake OPTIONAL)
include(bench/program.cmake OPTIONAL)
