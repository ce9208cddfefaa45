# Fuzz targets for what the settings module reads from outside: settings records, device data
# files, model documents, stored stock lists, device identifications and --set assignments.
# See README.md.
foreach(target merge device_data model stock_list device_id record_fields)
    vem_add_fuzzer(settings_${target}_fuzz
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_${target}_fuzz.cpp
        LIBS vem_settings vem_test_doubles)
endforeach()

# A settings record file on vemprint's way into the driver, with the shipped device data file.
if(TARGET vem_print_core)
    vem_add_fuzzer(settings_devmode_file_fuzz
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_devmode_file_fuzz.cpp
        LIBS vem_print_core vem_render_entry vem_render vem_engine_local vem_test_doubles)
    target_compile_definitions(settings_devmode_file_fuzz PRIVATE
        VEM_FUZZ_DEVICE_DATA_U="${VEM_DEVICE_DATA_FILE}")
    add_dependencies(settings_devmode_file_fuzz vem_device_data)
    vem_model_resource(settings_devmode_file_fuzz)
endif()
