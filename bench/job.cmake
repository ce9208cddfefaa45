# Whole jobs: the inputs of the peer comparisons (scripts/bench-job.sh) and, once the rendering
# library is there, a page from surface to printer bytes in one process.
add_executable(bench_job_pictures ${CMAKE_CURRENT_LIST_DIR}/job_pictures.cpp)
target_link_libraries(bench_job_pictures PRIVATE vem_imaging vem_bench_workloads)

if(TARGET vemrend6 AND TARGET vem_print_engine)
    add_executable(bench_job ${CMAKE_CURRENT_LIST_DIR}/job_bench.cpp)
    target_link_libraries(bench_job PRIVATE vem_print_engine vem_print_core vem_bench_workloads
                          vem_test_doubles benchmark::benchmark)
    target_compile_definitions(bench_job PRIVATE
        VEMREND6_PATH_U="$<TARGET_FILE:vemrend6>"
        VEM_DEVICE_DATA_FILE_U="${VEM_DEVICE_DATA_FILE}")
    add_dependencies(bench_job vemrend6 vem_device_data)
endif()

# The whole-process comparisons of scripts/bench-job.sh: the floor program (a receipt job in
# plain C), the alternating timer, and the generators of the photo-like page and the long PDF.
add_executable(bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor.c)
add_executable(bench_alternate ${CMAKE_CURRENT_LIST_DIR}/alternate.c)
add_executable(bench_make_photo_page ${CMAKE_CURRENT_LIST_DIR}/make_photo_page.c
                                     ${CMAKE_CURRENT_LIST_DIR}/photo_page.c)
add_executable(bench_empty ${CMAKE_CURRENT_LIST_DIR}/empty.c)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(bench_make_long_pdf ${CMAKE_CURRENT_LIST_DIR}/make_long_pdf.c)
target_link_libraries(bench_make_long_pdf PRIVATE PkgConfig::BENCH_CAIRO)
