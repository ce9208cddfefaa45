# Fuzz targets for what the interface library takes from applications: settings records of any
# size and content in the settings conversion, the job check and the copy out to the caller's
# record, over any stored stock list and installed paper. See README.md.
vem_add_fuzzer(ui_settings_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_settings_fuzzer.cpp
    LIBS vem_ui_entry vem_ui vem_test_doubles)
if(NOT WIN32)
    target_link_libraries(ui_settings_fuzzer PRIVATE vem_spooler)
endif()
target_compile_definitions(ui_settings_fuzzer PRIVATE
    VEM_FUZZ_DEVICE_DATA_U="${VEM_DEVICE_DATA_FILE}")
add_dependencies(ui_settings_fuzzer vem_device_data)
vem_model_resource(ui_settings_fuzzer)
