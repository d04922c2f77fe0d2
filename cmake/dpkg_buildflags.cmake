# VELLOC_DPKG_BUILDFLAGS (the package preset): compile and link with the flags Debian builds its
# packages with, hardening all on (DEB_BUILD_MAINT_OPTIONS=hardening=+all: _FORTIFY_SOURCE, the
# stack protector, format-string checks, RELRO and BIND_NOW; PIE is the compiler's default).
# The build type's optimisation stays: its -O3 comes after dpkg's -O2. "-g" is left out, as the
# package's binaries are stripped anyway.
option(VELLOC_DPKG_BUILDFLAGS "Build with the flags of dpkg-buildflags (hardening +all)" OFF)
if(NOT VELLOC_DPKG_BUILDFLAGS)
    return()
endif()
find_program(VELLOC_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${VELLOC_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
        OUTPUT_VARIABLE velloc_dpkg_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "(^| )-g( |$)" " " velloc_dpkg_${kind} "${velloc_dpkg_${kind}}")
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${velloc_dpkg_CPPFLAGS} ${velloc_dpkg_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${velloc_dpkg_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${velloc_dpkg_LDFLAGS}")
message(STATUS "dpkg-buildflags: ${velloc_dpkg_CPPFLAGS} ${velloc_dpkg_CXXFLAGS} | ${velloc_dpkg_LDFLAGS}")
