# Installing like a Debian program (manual pages, bash completion) and the .deb that CPack makes:
#   cmake --preset package && cmake --build --preset package && cpack --preset package
# gives build/package/velloc_<version>_<arch>.deb. The programs, the desktop file and the icons
# are installed by cli/ and app/.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

include(GNUInstallDirs)

# Manual pages go in compressed, as Debian ships them; -n keeps the archive free of time stamps.
find_program(VELLOC_GZIP gzip REQUIRED)
set(velloc_man_pages velloc-split.1)
if(TARGET velloc)
    list(APPEND velloc_man_pages velloc.1)
endif()
set(velloc_man_outputs)
foreach(page IN LISTS velloc_man_pages)
    set(source ${PROJECT_SOURCE_DIR}/packaging/${page})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND ${VELLOC_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing the manual page ${page}")
    list(APPEND velloc_man_outputs ${output})
endforeach()
add_custom_target(velloc_man_pages ALL DEPENDS ${velloc_man_outputs})
install(FILES ${velloc_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/velloc-split.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velloc-split)

# /usr/share/doc/velloc: the DEP-5 copyright (Velloc's licence and that of the code compiled
# into the binaries), the changelog and the README, both compressed as Debian ships them.
set(velloc_doc_outputs)
foreach(doc changelog README.md)
    if(doc STREQUAL "README.md")
        set(source ${PROJECT_SOURCE_DIR}/README.md)
    else()
        set(source ${PROJECT_SOURCE_DIR}/packaging/${doc})
    endif()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/doc/${doc}.gz)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc
        COMMAND ${VELLOC_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${doc}")
    list(APPEND velloc_doc_outputs ${output})
endforeach()
add_custom_target(velloc_docs ALL DEPENDS ${velloc_doc_outputs})
install(FILES ${velloc_doc_outputs} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velloc)
# The tags lintian may raise that this package answers in a comment rather than a change.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME velloc)

# The desktop's larger icons (64, 128 and 256 pixels), drawn by packaging/make_png_icons.py;
# app/ installs the sizes the window uses too.
if(TARGET velloc)
    foreach(size 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/velloc_${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME velloc.png)
    endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velloc)
set(CPACK_PACKAGE_VENDOR "Velloc developers")
set(CPACK_PACKAGE_CONTACT "Velloc developers <velloc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut a plain-text Chinese novel into one file per chapter")
# Lines of at most 72 characters: CPack indents each by one space in the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "Velloc cuts a long plain-text Chinese web novel, one .txt file in code
page 936 (GBK), into one text file per chapter, found by the fixed words
of its heading lines (by default 第…章). It comes as a desktop window
(velloc) and as a command line (velloc-split) for scripts and batches.

Every byte of the novel from the first heading on reaches a chapter file
unchanged; only line ends become CR LF.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps. What the binaries load by other means it cannot
# see: wx's Chinese catalog, which the window loads so that wx's own buttons and dialogs speak
# Chinese like the rest of it, and a CJK font, without which every text of the window is boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n, fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei")
# The completion file is read by bash-completion when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
