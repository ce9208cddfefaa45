# The interface library on the host print system: one paper-names answer, as applications ask for
# it before showing a print dialog, beside the bare device data load it starts with.
# Run: bench_ui --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(bench_ui PRIVATE vem_ui_entry vem_ui vem_spooler benchmark::benchmark)
target_compile_definitions(bench_ui PRIVATE VEM_BENCH_DEVICE_DATA="${VEM_DEVICE_DATA_FILE}")
add_dependencies(bench_ui vem_device_data)
