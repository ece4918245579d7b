# Installing (cmake --install) and the Debian packages (cpack -G DEB).
# The two programs install their own rules beside their targets; this adds the manual pages,
# the shell completions, the licence, the data files the desktop needs and the packages'
# descriptions. Every install rule belongs to one of two components, each its own package:
# "cli" is zelvo-cli (the terminal program, its page and completions; no Qt), "gui" is zelvo
# (the window, its page and the desktop's files), which depends on zelvo-cli.

set(ZELVO_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
# The date of this release, as in data/debian/changelog: the manual pages carry it, so that the
# same sources make the same pages.
set(ZELVO_RELEASE_EPOCH 1797033600)  # 2026-12-12
set(ZELVO_MAINTAINER "Zelvo developers <dev@zelvo.invalid>")

# ---- Manual pages: one scdoc source each in data/man; the build makes the page and its gzip -9n
# form (Debian's), and installs the latter.
find_program(ZELVO_SCDOC scdoc REQUIRED)
set(ZELVO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(ZELVO_MAN_PAGES zelvo-cli)
if(ZELVO_BUILD_GUI)
  list(APPEND ZELVO_MAN_PAGES zelvo)
endif()
set(ZELVO_MAN_OUTPUTS)
foreach(page ${ZELVO_MAN_PAGES})
  configure_file(${ZELVO_DATA}/man/${page}.1.scd ${ZELVO_MAN_DIR}/${page}.1.scd @ONLY)
  set(roff ${ZELVO_MAN_DIR}/${page}.1)
  # The man macros turn hyphenation back on after scdoc's .nh, with English patterns: off again.
  add_custom_command(
    OUTPUT ${roff} ${roff}.gz
    COMMAND sh -c "SOURCE_DATE_EPOCH=${ZELVO_RELEASE_EPOCH} '${ZELVO_SCDOC}' < '${roff}.scd' | sed '/^\\.TH /a .nh' > '${roff}'"
    COMMAND gzip -9nkf ${roff}
    DEPENDS ${ZELVO_MAN_DIR}/${page}.1.scd
    COMMENT "Manual page ${page}(1)"
    VERBATIM)
  list(APPEND ZELVO_MAN_OUTPUTS ${roff} ${roff}.gz)
  if(page STREQUAL "zelvo-cli")
    set(component cli)
  else()
    set(component gui)
  endif()
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZELVO_MAN_OUTPUTS})

# ---- Shell completions for zelvo-cli, where each shell looks for them. Debian's zsh reads
# share/zsh/vendor-completions under /usr and share/zsh/site-functions under /usr/local; the
# choice is made when installing, since the package installs under /usr whatever was configured.
install(FILES ${ZELVO_DATA}/completions/zelvo-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zelvo-cli COMPONENT cli)
install(FILES ${ZELVO_DATA}/completions/zelvo-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"/usr$\")
    set(zelvo_zsh_folder vendor-completions)
  else()
    set(zelvo_zsh_folder site-functions)
  endif()
  # file(INSTALL) puts DESTDIR in front of an absolute destination itself.
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${zelvo_zsh_folder}\"
       TYPE FILE FILES \"${ZELVO_DATA}/completions/_zelvo-cli\")"
        COMPONENT cli)

# ---- Licence and Debian's documentation files: the copyright file in its machine-readable
# form and the changelog compressed as Debian wants it.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  COMMAND sh -c "gzip -9nc '${ZELVO_DATA}/debian/changelog' > '${CMAKE_BINARY_DIR}/changelog.Debian.gz'"
  DEPENDS ${ZELVO_DATA}/debian/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
# Each package carries them under its own name, with its own lintian overrides.
function(zelvo_package_documents component package)
  install(FILES ${ZELVO_DATA}/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  set(ZELVO_PACKAGE ${package})
  configure_file(${ZELVO_DATA}/debian/lintian-overrides.in ${CMAKE_BINARY_DIR}/lintian-overrides/${package} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/lintian-overrides/${package}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
endfunction()
zelvo_package_documents(cli zelvo-cli)

if(ZELVO_BUILD_GUI)
  zelvo_package_documents(gui zelvo)
  install(FILES ${ZELVO_DATA}/zelvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${ZELVO_DATA}/zelvo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME zelvo.xml COMPONENT gui)
  # The "send to" action of Dolphin. With these three system-wide, an installed program writes
  # only the desktop launcher and the Nautilus script into the home.
  install(FILES ${ZELVO_DATA}/zelvo-servicemenu.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME zelvo.desktop COMPONENT gui)
  install(FILES ${ZELVO_DATA}/example.morvane.zelvo.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
  # The help opener looks beside the program, then in ../share/zelvo.
  install(FILES ${ZELVO_DATA}/zelvo.html DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo COMPONENT gui)
  install(DIRECTORY ${ZELVO_DATA}/pictures DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvo
          COMPONENT gui FILES_MATCHING PATTERN "*.png")
  install(DIRECTORY ${ZELVO_DATA}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
          COMPONENT gui FILES_MATCHING PATTERN "*.png" PATTERN "*.svg")
endif()

set(CPACK_PACKAGE_NAME zelvo)
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZELVO_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(ZELVO_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the packages' own changelog is changelog.Debian.gz. Both come from one
# source, "zelvo", as that changelog says.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE zelvo)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each program links come from dpkg-shlibdeps; what it loads or uses at run time is
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# zelvo-cli: libisal and the C and C++ runtime, nothing of Qt, and par2, which makes, checks and
# uses the recovery data. bash reads its completion only through bash-completion.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME zelvo-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS par2)
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS bash-completion)
# Debian's extended description: lines of at most 80 characters, none starting with ".".
string(CONCAT CPACK_DEBIAN_CLI_DESCRIPTION
  "corta archivos en partes numeradas y vuelve a pegarlas (terminal)\n"
  "Zelvo corta un archivo en un juego de partes numeradas, nombre.0, nombre.1 y\n"
  "siguientes, y vuelve a crear el original a partir de ellas, comprobando el\n"
  "número de partes, sus tamaños y un CRC-32 del archivo entero.\n"
  "Este paquete trae el programa de terminal, zelvo-cli, con su página de manual\n"
  "y las terminaciones de bash, zsh y fish; no necesita pantalla ni Qt.")

# zelvo: the window, on Qt, with the layout's fonts, Qt's Spanish texts and the caches the
# desktop files need; zelvo-cli of the very same build.
set(CPACK_DEBIAN_GUI_PACKAGE_NAME zelvo)
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS
    "zelvo-cli (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}), fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "qt6-qpa-plugins, shared-mime-info, desktop-file-utils, xdg-utils")
string(CONCAT CPACK_DEBIAN_GUI_DESCRIPTION
  "corta archivos en partes numeradas y vuelve a pegarlas (ventana)\n"
  "Zelvo corta un archivo en un juego de partes numeradas, nombre.0, nombre.1 y\n"
  "siguientes, y vuelve a crear el original a partir de ellas, comprobando el\n"
  "número de partes, sus tamaños y un CRC-32 del archivo entero.\n"
  "Este paquete trae la ventana de escritorio, zelvo, con su página de manual, su\n"
  "ayuda, su entrada de menú y el tipo de archivo de las partes 0.")
include(CPack)

if(ZELVO_BUILD_TESTS)
  set(ZELVO_TEST_PROGRAMS $<TARGET_FILE:zelvo-cli>)
  if(ZELVO_BUILD_GUI)
    list(APPEND ZELVO_TEST_PROGRAMS $<TARGET_FILE:zelvo>)
  endif()
  add_test(NAME man_pages
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/man_pages.sh
                   ${CMAKE_BINARY_DIR} ${ZELVO_TEST_PROGRAMS})
  add_test(NAME completions
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/completions.sh
                   $<TARGET_FILE:zelvo-cli> ${ZELVO_DATA}/completions)
  set_tests_properties(man_pages completions PROPERTIES TIMEOUT 180)
endif()

# The package test builds the .debs into a temporary folder, runs lintian on them, unpacks them
# with dpkg -x, and installs and purges them in a root of their own.
if(ZELVO_BUILD_TESTS)
  # lintian judges the packages as they are shipped: built optimised, without the sanitizers (a
  # debug build cannot have fortified calls).
  if(NOT ZELVO_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(ZELVO_LINTIAN lintian)
  else()
    set(ZELVO_LINTIAN no-lintian)
  endif()
  if(ZELVO_BUILD_GUI)
    set(ZELVO_PACKAGES gui)
  else()
    set(ZELVO_PACKAGES cli)
  endif()
  add_test(NAME deb_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/shell/deb_package.sh
                   ${CMAKE_BINARY_DIR} ${ZELVO_LINTIAN} ${ZELVO_PACKAGES})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 600)
endif()
if(ZELVO_BUILD_TESTS AND ZELVO_BUILD_GUI AND TARGET zelvo)
  if(TARGET test_startup_process)
    add_dependencies(test_startup_process zelvo zelvo-cli)
  endif()
  # It installs the build folder into a temporary prefix and runs the programs there.
  if(TARGET test_installed_copy)
    add_dependencies(test_installed_copy zelvo zelvo-cli)
  endif()
endif()
