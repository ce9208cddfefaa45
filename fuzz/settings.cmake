# Fuzz targets for what the settings module reads from outside: settings records, device data
# files, model documents, stored stock lists and device identifications. See README.md.
foreach(target merge device_data model stock_list device_id)
    vem_add_fuzzer(settings_${target}_fuzz
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_${target}_fuzz.cpp
        LIBS vem_settings)
endforeach()
