# Writes a C++ source that holds the bytes of INPUT, for the Linux build of the model database.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -P embed_bytes.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp
"// Generated at build time from ${name}; do not edit.
#include <cstddef>
#include <cstdint>

namespace vem {

extern const uint8_t kModelDatabaseBytes[];
extern const std::size_t kModelDatabaseSize;

const uint8_t kModelDatabaseBytes[] = {
    ${bytes}
};
const std::size_t kModelDatabaseSize = ${size};

}  // namespace vem
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
