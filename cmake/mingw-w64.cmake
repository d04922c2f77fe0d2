# Cross-building Velloc for 64-bit Windows with Debian's MinGW-w64
# (package g++-mingw-w64-x86-64-posix: the POSIX thread model, which std::thread needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# The window's wxWidgets for Windows, built by scripts/build-wxmsw into a prefix of its own
# (the windows-cross-gui preset names it): searched after the toolchain's own root.
if(VELLOC_WXMSW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VELLOC_WXMSW_PREFIX})
endif()
# PCRE2's 16-bit library for the expression rules, built by scripts/build-pcre2-mingw (the
# windows-cross presets name its prefix).
if(VELLOC_PCRE2_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VELLOC_PCRE2_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# One .exe without the compiler's run-time DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
