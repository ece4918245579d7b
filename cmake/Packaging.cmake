# Installing (cmake --install) and the Debian package (cpack -G DEB).
# The two programs install their own rules beside their targets; this adds the data files the
# desktop needs and the package description.

set(ZELVO_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)

if(ZELVO_BUILD_GUI)
  install(FILES ${ZELVO_DATA}/zelvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ZELVO_DATA}/zelvo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME zelvo.xml)
  # The "send to" action of Dolphin. With these three system-wide, an installed program writes
  # only the desktop launcher and the Nautilus script into the home.
  install(FILES ${ZELVO_DATA}/zelvo-servicemenu.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME zelvo.desktop)
  install(FILES ${ZELVO_DATA}/zelvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The help opener looks beside the program, then in ../share/zelvo.
  install(FILES ${ZELVO_DATA}/zelvo.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo)
  install(DIRECTORY ${ZELVO_DATA}/pictures DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo
          FILES_MATCHING PATTERN "*.png")
  install(DIRECTORY ${ZELVO_DATA}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
          FILES_MATCHING PATTERN "*.png")
endif()

set(CPACK_PACKAGE_NAME zelvo)
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "corta archivos en partes y vuelve a pegarlas")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zelvo corta un archivo en un juego de partes numeradas (nombre.0, nombre.1, ...)\n"
  "y vuelve a crear el original a partir de ellas, comprobando partes, tamaños y,\n"
  "si se pide, un CRC-32. Incluye una ventana de escritorio (zelvo) y un programa\n"
  "de terminal (zelvo-cli).")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zelvo developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what they load or use at run time
# (the layout's fonts, Qt's Spanish texts, the caches the desktop files need) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-qpa-plugins, shared-mime-info, desktop-file-utils, xdg-utils")
include(CPack)

# The package test builds the .deb into a temporary folder and unpacks it with dpkg -x.
if(ZELVO_BUILD_TESTS AND ZELVO_BUILD_GUI AND TARGET zelvo)
  add_test(NAME deb_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/deb_package.sh
                   ${CMAKE_BINARY_DIR})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 300)
  if(TARGET test_startup_process)
    add_dependencies(test_startup_process zelvo)
  endif()
  # It installs the build folder into a temporary prefix and runs the programs there.
  if(TARGET test_installed_copy)
    add_dependencies(test_installed_copy zelvo zelvo-cli)
  endif()
endif()
