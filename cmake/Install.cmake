# Installing Glimmet like a desktop program: programs in bin, the pixel library in its own
# folder under the library directory, read-only data under share/glimmet, the desktop
# entry, icons, AppStream metainfo and the manual page; `cpack -G DEB` makes the package.
include(GNUInstallDirs)

set(GLIMMET_PKGLIBDIR ${CMAKE_INSTALL_LIBDIR}/glimmet)
set(GLIMMET_PKGDATADIR ${CMAKE_INSTALL_DATADIR}/glimmet)

# The program finds its library and data relative to its own folder, so an installed tree
# can be moved (or installed under a temporary prefix for the tests).
file(RELATIVE_PATH _lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${GLIMMET_PKGLIBDIR})
file(RELATIVE_PATH _data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${GLIMMET_PKGDATADIR})
set_source_files_properties(src/common/ProgramDir.cpp PROPERTIES COMPILE_DEFINITIONS
    "GLIMMET_LIBDIR_FROM_BIN=\"${_lib_from_bin}\";GLIMMET_DATADIR_FROM_BIN=\"${_data_from_bin}\"")

install(TARGETS glimmet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(GLIMMET_GUI)
    install(TARGETS Glimmet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET resample)
    install(TARGETS resample LIBRARY DESTINATION ${GLIMMET_PKGLIBDIR})
endif()
install(TARGETS glimmet_net LIBRARY DESTINATION ${GLIMMET_PKGLIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${GLIMMET_PKGDATADIR})

set(_dist ${CMAKE_SOURCE_DIR}/dist/linux)
install(FILES ${_dist}/glimmet.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_dist}/glimmet.metainfo.xml ${CMAKE_BINARY_DIR}/dist/glimmet.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/glimmet.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_dist}/icons/glimmet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${_dist}/icons/glimmet-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME glimmet.png)
endforeach()

# The manual page is written from glimmet-cli's own help texts (not in sanitizer or fuzz
# builds, whose glimmet-cli is no program to run during a build).
if(NOT GLIMMET_SANITIZE AND NOT GLIMMET_FUZZ)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/glimmet-cli.1.gz
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/manpage $<TARGET_FILE:glimmet-cli> ${PROJECT_VERSION}
            > ${CMAKE_BINARY_DIR}/dist/glimmet-cli.1
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/dist/glimmet-cli.1
    DEPENDS glimmet-cli ${CMAKE_SOURCE_DIR}/scripts/manpage
    COMMENT "Writing the glimmet-cli manual page")
add_custom_target(glimmet_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/glimmet-cli.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/glimmet-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The window program's page is written by hand; only its version is filled in.
if(GLIMMET_GUI)
    configure_file(${_dist}/Glimmet.1 ${CMAKE_BINARY_DIR}/dist/Glimmet.1 @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/Glimmet.1.gz
        COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/dist/Glimmet.1 > ${CMAKE_BINARY_DIR}/dist/Glimmet.1.gz
        DEPENDS ${CMAKE_BINARY_DIR}/dist/Glimmet.1
        COMMENT "Compressing the Glimmet manual page")
    add_custom_target(glimmet_window_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/Glimmet.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/dist/Glimmet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmet)
set(CPACK_PACKAGE_VENDOR "The Glimmet developers")
set(CPACK_PACKAGE_CONTACT "The Glimmet developers <glimmet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse camera photos with everything the camera stored in them")
set(CPACK_PACKAGE_DESCRIPTION
    "Glimmet shows each JPEG of a folder with its EXIF data, maker notes, APP12 text,\
 comment and embedded thumbnail, derives exposure value, brightness, 35 mm focal length,\
 zoom and field of view, and runs jobs over photos. glimmet-cli runs them without a window.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY glimmet)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://glimmet.example.org/")
# Dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjpeg-turbo-progs")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
