# The printer-language writers on the packed W1 receipt, beside the plain work they are held to.
# Run: bench_writers --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
add_executable(bench_writers ${CMAKE_CURRENT_LIST_DIR}/writers_bench.cpp)
target_link_libraries(bench_writers PRIVATE vem_writers vem_imaging vem_settings vem_bench_workloads
                      vem_test_doubles benchmark::benchmark)
