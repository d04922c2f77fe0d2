# Project warnings, attached to every target of ours through one interface library.
add_library(velloc_warnings INTERFACE)
if(MSVC)
    target_compile_options(velloc_warnings INTERFACE /W4 /utf-8)
    if(VELLOC_WARNINGS_AS_ERRORS)
        target_compile_options(velloc_warnings INTERFACE /WX)
    endif()
else()
    target_compile_options(velloc_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
        -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
        -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
    if(VELLOC_WARNINGS_AS_ERRORS)
        target_compile_options(velloc_warnings INTERFACE -Werror)
    endif()
endif()
