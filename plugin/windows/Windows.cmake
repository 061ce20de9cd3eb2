# Windows details of the VST 2 library (included by plugin/CMakeLists.txt on
# WIN32): the exported entry points with their ordinals, the version resource,
# the image libraries and a self-contained link.

enable_language(RC)

target_sources(Ombrelane_VST PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Ombrelane.def
    ${CMAKE_CURRENT_LIST_DIR}/Ombrelane.rc)

# Debian's juce_core.h always takes zlib, libpng and libjpeg from the system.
# For Windows they are static libraries in OMBRELANE_WINDOWS_DEPS (made by
# tools/windows/build-dll.sh) or in the cross compiler's sysroot.
set(OMBRELANE_WINDOWS_DEPS "" CACHE PATH "Prefix holding libpng and libjpeg built for Windows")

find_path(OMBRELANE_PNG_INCLUDE_DIR png.h HINTS ${OMBRELANE_WINDOWS_DEPS}/include)
find_path(OMBRELANE_JPEG_INCLUDE_DIR jpeglib.h HINTS ${OMBRELANE_WINDOWS_DEPS}/include)
find_library(OMBRELANE_PNG_LIBRARY NAMES libpng16.a libpng.a png16 png HINTS ${OMBRELANE_WINDOWS_DEPS}/lib)
find_library(OMBRELANE_JPEG_LIBRARY NAMES libjpeg.a jpeg HINTS ${OMBRELANE_WINDOWS_DEPS}/lib)
find_library(OMBRELANE_ZLIB_LIBRARY NAMES libz.a z)

foreach(var OMBRELANE_PNG_INCLUDE_DIR OMBRELANE_JPEG_INCLUDE_DIR
            OMBRELANE_PNG_LIBRARY OMBRELANE_JPEG_LIBRARY OMBRELANE_ZLIB_LIBRARY)
    if(NOT ${var})
        message(FATAL_ERROR "${var} not found: build the Windows library with tools/windows/build-dll.sh, "
                            "or set OMBRELANE_WINDOWS_DEPS to a prefix with static libpng and libjpeg")
    endif()
endforeach()

target_include_directories(Ombrelane PRIVATE ${OMBRELANE_PNG_INCLUDE_DIR} ${OMBRELANE_JPEG_INCLUDE_DIR})
target_link_libraries(Ombrelane PRIVATE
    ${OMBRELANE_PNG_LIBRARY} ${OMBRELANE_JPEG_LIBRARY} ${OMBRELANE_ZLIB_LIBRARY})

# Everything from the compiler's runtime (libstdc++, libgcc, winpthread) and
# zlib goes into the library itself: it imports only system DLLs.
# The static runtime libraries carry debug sections: a release build strips them.
target_link_options(Ombrelane_VST PRIVATE -static -static-libgcc -static-libstdc++
    $<$<NOT:$<CONFIG:Debug>>:-s>)
