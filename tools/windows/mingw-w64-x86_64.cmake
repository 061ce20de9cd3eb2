# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model:
# JUCE's headers use std::mutex, which the win32 thread model lacks).
#
#   cmake -S . -B build-windows/dll \
#         -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake \
#         -DOMBRELANE_WINDOWS_DEPS=<prefix with static libpng and libjpeg>
#
# tools/windows/build-dll.sh does all of it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OMBRELANE_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${OMBRELANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBRELANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${OMBRELANE_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${OMBRELANE_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${OMBRELANE_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${OMBRELANE_MINGW_TRIPLE})
if(DEFINED OMBRELANE_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${OMBRELANE_WINDOWS_DEPS})
endif()

# Programs (juceaide, pkg-config) come from the build machine; libraries and
# headers only from the Windows sysroot and the dependency prefix.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian's JUCE package lives under the build machine's multiarch directory,
# which a search for Windows packages does not visit.
if(NOT DEFINED JUCE_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake)
    set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake package")
endif()
