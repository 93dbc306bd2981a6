# Desktop integration, installation and the Debian package.
# Included from the top level after the window target exists (GUI builds only).

include(GNUInstallDirs)

set(QUOMIRA_MAINTAINER "The Quomira developers <quomira@users.noreply.github.com>")

set(QUOMIRA_APP_ID io.github.quomira.Quomira)
set(QUOMIRA_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(QUOMIRA_ICON_SIZES 16 22 24 32 48 64 128 256)

# The window icon the program carries (one 32 x 32 picture in 16 colours) is
# compiled in from data/icons/quomira.xpm, so it needs no installed file.
target_include_directories(quomira PRIVATE ${QUOMIRA_DATA_DIR})

install(TARGETS quomira quomira-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The designer's module, which the program loads when the designer first
# opens: in the package's private library folder, where the program looks
# for it (src/app), read-only like every shared object.
install(TARGETS quomira_designer_module LIBRARY DESTINATION ${QUOMIRA_DESIGNER_MODULE_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Stripping keeps the compiler's identification in .comment (the C run-time
# start files bring one even when ours have none); as Debian's strip does,
# take it out of the installed programs and the module.
foreach(installed ${CMAKE_INSTALL_BINDIR}/quomira ${CMAKE_INSTALL_BINDIR}/quomira-cli
    ${QUOMIRA_DESIGNER_MODULE_DIR}/$<TARGET_FILE_NAME:quomira_designer_module>)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
install(FILES ${QUOMIRA_DATA_DIR}/${QUOMIRA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUOMIRA_DATA_DIR}/${QUOMIRA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS QUOMIRA_ICON_SIZES)
  install(FILES ${QUOMIRA_DATA_DIR}/icons/hicolor/${size}x${size}/apps/quomira.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QUOMIRA_DATA_DIR}/icons/hicolor/scalable/apps/quomira.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, changelog and copyright file.
add_subdirectory(${PROJECT_SOURCE_DIR}/doc ${PROJECT_BINARY_DIR}/doc)

# Debian package: quomira_1.0.0.0_amd64.deb. dpkg-shlibdeps works out the
# library dependencies; the Japanese font is a run-time choice it cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quomira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quomira developers")
set(CPACK_PACKAGE_CONTACT ${QUOMIRA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for 555 timer circuits")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/quomira/quomira")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
# Qt's own dialogs (the designer's file dialog) in Japanese; English without.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Lines kept under 80 columns: dpkg shows them as they stand.
set(CPACK_PACKAGE_DESCRIPTION "Quomira computes the frequency, the duty ratio, the resistors and the
capacitor of 555 timer circuits: the classic astable oscillator, the astable
oscillator with steering diodes, the monostable pulse generator, and the
astable oscillator with its resistor at the capacitor. Results are rounded
to three or four significant digits in a fitting unit.

The user interface is in Japanese.")
include(CPack)
