# Turns the PNG files into C++ byte arrays: one source file per picture and the
# header OmbrelaneResources.h with a pointer and a byte count for each.
# Run as: cmake -DPICTURE_DIR=<folder of PNGs> -DOUTPUT_DIR=<folder> -DSTAMP=<file> -P EmbedPictures.cmake
# Files whose contents stay the same are not touched, so only what changed is recompiled.

include(${CMAKE_CURRENT_LIST_DIR}/Pictures.cmake)

function(write_if_changed path content)
    file(WRITE "${path}.new" "${content}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

set(declarations "")
set(current_namespace "")

foreach(entry IN LISTS OMBRELANE_PICTURES)
    string(REPLACE "/" ";" parts "${entry}")
    list(GET parts 0 namespace)
    list(GET parts 1 name)

    file(READ "${PICTURE_DIR}/${name}.png" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")

    # Sixteen bytes to a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
           "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

    write_if_changed("${OUTPUT_DIR}/${name}.cpp"
"// Generated from ${name}.png by EmbedPictures.cmake: do not edit.
#include \"OmbrelaneResources.h\"

static const unsigned char ${name}Data[] = {
${bytes}
};

static_assert (sizeof (${name}Data) == ${namespace}::${name}Size, \"the byte count must match the array\");

const char* ${namespace}::${name} = reinterpret_cast<const char*> (${name}Data);
")

    if(NOT namespace STREQUAL current_namespace)
        if(current_namespace)
            string(APPEND declarations "}\n\n")
        endif()
        string(APPEND declarations "namespace ${namespace}\n{\n")
        set(current_namespace "${namespace}")
    endif()
    string(APPEND declarations "    extern const char* ${name};\n    constexpr int ${name}Size = ${size};\n\n")
endforeach()

string(APPEND declarations "}\n")
string(REPLACE "\n\n}" "\n}" declarations "${declarations}")

write_if_changed("${OUTPUT_DIR}/OmbrelaneResources.h"
"// Generated from the PNG files in resources/ by EmbedPictures.cmake: do not edit.
// Each picture is reached through its pointer; pass the byte count beside it when decoding,
// e.g. juce::ImageCache::getFromMemory (ombrelaneresource::back, ombrelaneresource::backSize).
#pragma once

${declarations}")

file(TOUCH "${STAMP}")
