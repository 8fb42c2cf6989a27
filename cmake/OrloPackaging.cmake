# Installation into a /usr tree and the Debian packages `make package` builds with CPack into
# build/packages: orlo-devtool (the GUI, its skin, desktop entry, icons and AppStream metainfo),
# orlo-devtool-cli (the command line, without Qt) and orlo-devserver (the stand-in services).
# Each package carries a manual page, its copyright file and a changelog. Dependencies come from
# dpkg-shlibdeps.
include(GNUInstallDirs)

set(ORLO_PACKAGE_MAINTAINER "Orlo Developer Tool team <devtool@orlo.invalid>"
    CACHE STRING "Maintainer named in the Debian packages")
set(ORLO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORLO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(orlo_share_dir ${CMAKE_INSTALL_DATADIR}/orlo-devtool)

# The release date follows the last commit, so rebuilding the same tree gives the same files.
execute_process(
  COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
  OUTPUT_VARIABLE orlo_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT orlo_release_epoch)
  string(TIMESTAMP orlo_release_epoch "%s" UTC)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${orlo_release_epoch})
string(TIMESTAMP ORLO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP ORLO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
unset(ENV{SOURCE_DATE_EPOCH})

find_program(HELP2MAN_EXECUTABLE help2man REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

set(orlo_packaging_outputs)

# Manual pages: help2man from the programs' --help, with the sections --help lacks.
function(orlo_help2man target include_file)
  set(page ${ORLO_PACKAGING_OUT}/man/${target}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORLO_PACKAGING_OUT}/man
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info --no-discard-stderr --section 1
            --version-string ${PROJECT_VERSION} --include ${include_file}
            --output ${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP_EXECUTABLE} -9nf ${page}
    DEPENDS ${target} ${include_file}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  set(orlo_packaging_outputs ${orlo_packaging_outputs} ${page}.gz PARENT_SCOPE)
endfunction()
orlo_help2man(orlo-devtool-cli ${ORLO_PACKAGING_DIR}/man/orlo-devtool-cli.h2m)
orlo_help2man(orlo-devserver ${ORLO_PACKAGING_DIR}/man/orlo-devserver.h2m)

configure_file(${ORLO_PACKAGING_DIR}/man/orlo-devtool.1.in ${ORLO_PACKAGING_OUT}/man/orlo-devtool.1 @ONLY)
add_custom_command(
  OUTPUT ${ORLO_PACKAGING_OUT}/man/orlo-devtool.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9nkf ${ORLO_PACKAGING_OUT}/man/orlo-devtool.1
  DEPENDS ${ORLO_PACKAGING_OUT}/man/orlo-devtool.1
  VERBATIM)
list(APPEND orlo_packaging_outputs ${ORLO_PACKAGING_OUT}/man/orlo-devtool.1.gz)

# The icon: the SVG as the scalable one, raster sizes rendered from it.
set(orlo_icon_sizes 16 22 24 32 48 64 128 256)
set(orlo_icon_pngs)
foreach(size IN LISTS orlo_icon_sizes)
  list(APPEND orlo_icon_pngs ${ORLO_PACKAGING_OUT}/icons/${size}x${size}/apps/orlo-devtool.png)
endforeach()
add_custom_command(
  OUTPUT ${orlo_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:orlo-icon-export> ${ORLO_PACKAGING_DIR}/icons/orlo-devtool.svg
          ${ORLO_PACKAGING_OUT}/icons orlo-devtool ${orlo_icon_sizes}
  DEPENDS orlo-icon-export ${ORLO_PACKAGING_DIR}/icons/orlo-devtool.svg
  COMMENT "Rendering the program's icon"
  VERBATIM)
list(APPEND orlo_packaging_outputs ${orlo_icon_pngs})

configure_file(${ORLO_PACKAGING_DIR}/orlo-devtool.metainfo.xml.in
               ${ORLO_PACKAGING_OUT}/orlo-devtool.metainfo.xml @ONLY)

# Changelogs of the native packages, one per package as Debian wants them.
foreach(ORLO_PACKAGE IN ITEMS orlo-devtool orlo-devtool-cli orlo-devserver)
  configure_file(${ORLO_PACKAGING_DIR}/changelog.in
                 ${ORLO_PACKAGING_OUT}/doc/${ORLO_PACKAGE}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${ORLO_PACKAGING_OUT}/doc/${ORLO_PACKAGE}/changelog.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${ORLO_PACKAGING_OUT}/doc/${ORLO_PACKAGE}/changelog
    DEPENDS ${ORLO_PACKAGING_OUT}/doc/${ORLO_PACKAGE}/changelog
    VERBATIM)
  list(APPEND orlo_packaging_outputs ${ORLO_PACKAGING_OUT}/doc/${ORLO_PACKAGE}/changelog.gz)
endforeach()

add_custom_target(orlo_packaging_data ALL DEPENDS ${orlo_packaging_outputs})

# What each package installs.
install(TARGETS orlo-devtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/skin/ DESTINATION ${orlo_share_dir}/skin COMPONENT gui)
install(FILES ${ORLO_PACKAGING_DIR}/orlo-devtool.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
install(FILES ${ORLO_PACKAGING_OUT}/orlo-devtool.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
install(FILES ${ORLO_PACKAGING_DIR}/icons/orlo-devtool.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
foreach(size IN LISTS orlo_icon_sizes)
  install(FILES ${ORLO_PACKAGING_OUT}/icons/${size}x${size}/apps/orlo-devtool.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT gui)
endforeach()

install(TARGETS orlo-devtool-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(TARGETS orlo-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT devserver)

foreach(pair IN ITEMS gui:orlo-devtool cli:orlo-devtool-cli devserver:orlo-devserver)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 program)
  install(FILES ${ORLO_PACKAGING_OUT}/man/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  install(FILES ${ORLO_PACKAGING_DIR}/copyright ${ORLO_PACKAGING_OUT}/doc/${program}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlo-devtool)
set(CPACK_PACKAGE_VENDOR "Orlo Developer Tool team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL gui cli devserver)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORLO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GUI_PACKAGE_NAME orlo-devtool)
# Qt loads the skin's SVG images through the plugins of libqt6svg6; the windows speak Chinese.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_COMPONENT_GUI_DESCRIPTION
    "publish game builds on the Orlo platform (desktop program)
Orlo Developer Tool is the desktop program with which game developers
publish builds on the Orlo game platform: sign in, pick a game, see its
uploaded packages and their build states, upload a zip package (resumable
multipart upload checked with CRC-64), and create and delete versions on
the Release, Developer and QA branches.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME orlo-devtool-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "publish game builds on the Orlo platform (command line)
orlo-devtool-cli does what the Orlo Developer Tool does, for build
pipelines: sign in, list games and packages, upload a zip as a package
(resumable, CRC-64 checked), register it, follow its build, delete
packages, and create and delete versions. It needs no display and no Qt.")

set(CPACK_DEBIAN_DEVSERVER_PACKAGE_NAME orlo-devserver)
set(CPACK_COMPONENT_DEVSERVER_DESCRIPTION
    "stand-in Orlo platform and object storage services
orlo-devserver serves the Orlo platform service and an object storage
service on loopback, with their wire protocols, a SQLite catalogue, objects
on disk and fault injection, for teams that want a local platform for their
own pipeline tests.")

include(CPack)
