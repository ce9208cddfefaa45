# The benchmark pages (shared with the other benchmarks) and the page stage benchmarks.
add_library(vem_bench_workloads STATIC ${CMAKE_CURRENT_LIST_DIR}/workloads.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/photo_page.c)
target_include_directories(vem_bench_workloads PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(bench_imaging
    ${CMAKE_CURRENT_LIST_DIR}/imaging_stages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imaging_plain.cpp)
target_link_libraries(bench_imaging PRIVATE vem_imaging vem_bench_workloads benchmark::benchmark_main)
