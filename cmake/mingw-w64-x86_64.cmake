# Cross-building for 64-bit Windows with Debian's mingw-w64 compilers:
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=/folder/with/the/windows/libraries
# The libraries (freeglut, libpng, zlib, Google Benchmark) are looked for only under the
# mingw-w64 system folder and CMAKE_PREFIX_PATH, never among the host's Linux ones.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The POSIX-threads flavour: GCC 12's C++ thread support needs it on Windows, and Google
# Benchmark uses std::thread and std::mutex.
set(VELMORA_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORA_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TARGET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's pkg-config would report the Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{PKG_CONFIG_LIBDIR}:${prefix}/lib/pkgconfig")
endforeach()

# The compilers' own runtime (libgcc, libstdc++, winpthread) is linked into each program and
# DLL, so that a folder of programs runs on a Windows machine that has no mingw-w64.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc")

# cmake --install finds the DLLs the programs need by reading their imports with the
# cross binutils' objdump.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${VELMORA_MINGW_TARGET}-objdump)
