# The benchmark pages (shared with the other benchmarks) and the page stage benchmarks.
add_library(vem_bench_workloads STATIC ${CMAKE_CURRENT_LIST_DIR}/workloads.cpp)
target_include_directories(vem_bench_workloads PUBLIC ${PROJECT_SOURCE_DIR})
