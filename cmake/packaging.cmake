# Installing like a Debian program (manual pages, bash completion) and the .deb that CPack makes:
#   cmake --preset package && cmake --build --preset package && cpack --preset package
# gives build/package/velloc_<version>_<arch>.deb. The programs, the desktop file and the icons
# are installed by cli/ and app/.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

include(GNUInstallDirs)

# Manual pages and documents go in compressed, as Debian ships them; -n keeps the archive free of
# time stamps. velloc_gzip(TARGET FOLDER OUTPUTS SOURCE...) compresses each SOURCE into
# FOLDER/<name>.gz of the build tree under the target TARGET, built by default, and lists the
# compressed files in OUTPUTS.
find_program(VELLOC_GZIP gzip REQUIRED)
function(velloc_gzip target folder outputs_var)
    set(outputs)
    foreach(source IN LISTS ARGN)
        get_filename_component(name ${source} NAME)
        set(output ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${name}.gz)
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${folder}
            COMMAND ${VELLOC_GZIP} -9nc ${source} > ${output}
            DEPENDS ${source}
            COMMENT "Compressing ${name}")
        list(APPEND outputs ${output})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    set(${outputs_var} ${outputs} PARENT_SCOPE)
endfunction()

set(velloc_man_pages ${PROJECT_SOURCE_DIR}/packaging/velloc-split.1)
if(TARGET velloc)
    list(APPEND velloc_man_pages ${PROJECT_SOURCE_DIR}/packaging/velloc.1)
endif()
velloc_gzip(velloc_man_pages man velloc_man_outputs ${velloc_man_pages})
install(FILES ${velloc_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/velloc-split.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velloc-split)

# /usr/share/doc/velloc: the DEP-5 copyright (Velloc's licence and that of the code compiled
# into the binaries), the changelog and the README, both compressed.
velloc_gzip(velloc_docs doc velloc_doc_outputs ${PROJECT_SOURCE_DIR}/packaging/changelog
            ${PROJECT_SOURCE_DIR}/README.md)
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
