# The installed program: its version, where its parts go, the manual page, the desktop entry.
# The one version is the project's (CMakeLists.txt); debian/changelog must name the same, and
# the package build checks that the program says it.
include(GNUInstallDirs)

set(DEVADODU_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/devadodu)
set(DEVADODU_DATA_DIR ${CMAKE_INSTALL_DATADIR}/devadodu)
set(DEVADODU_APP_ID org.example.devadodu)

# The program finds its Qt module from its own place, so the installed tree can move as a
# whole (an unpacked package works from any directory).
file(RELATIVE_PATH DEVADODU_QT_MODULE_RELDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${DEVADODU_MODULE_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/window/app.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "DEVADODU_QT_MODULE_DIR=\"${DEVADODU_QT_MODULE_RELDIR}\"")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/usage.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             "DEVADODU_VERSION=\"${PROJECT_VERSION}\""
             "DEVADODU_DATA_DIR=\"${CMAKE_INSTALL_PREFIX}/${DEVADODU_DATA_DIR}\"")
if(TARGET test_blackbox)
  target_compile_definitions(test_blackbox PRIVATE
    DEVADODU_QT_MODULE_RELDIR="${DEVADODU_QT_MODULE_RELDIR}" DEVADODU_VERSION="${PROJECT_VERSION}")
endif()

# The manual page, from its scdoc source into <build dir>/devadodu.1.
find_program(DEVADODU_SCDOC scdoc)
set(DEVADODU_MAN_SOURCE ${CMAKE_SOURCE_DIR}/docs/man/devadodu.1.scd)
set(DEVADODU_MAN_PAGE ${CMAKE_BINARY_DIR}/devadodu.1)
if(DEVADODU_SCDOC)
  add_custom_command(
    OUTPUT ${DEVADODU_MAN_PAGE}
    COMMAND sh -c "\"$0\" <\"$1\" >\"$2.tmp\" && mv \"$2.tmp\" \"$2\""
            ${DEVADODU_SCDOC} ${DEVADODU_MAN_SOURCE} ${DEVADODU_MAN_PAGE}
    DEPENDS ${DEVADODU_MAN_SOURCE}
    COMMENT "Building the manual page devadodu.1"
    VERBATIM)
  add_custom_target(devadodu_man ALL DEPENDS ${DEVADODU_MAN_PAGE})
  install(FILES ${DEVADODU_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: no manual page (scripts/deps installs it)")
endif()

# The targets an installed program needs; the package builds only these.
add_custom_target(devadodu_installed DEPENDS devadodu devadodu-qt dv_help_library)
if(DEVADODU_SCDOC)
  add_dependencies(devadodu_installed devadodu_man)
endif()

install(TARGETS devadodu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS devadodu-qt LIBRARY DESTINATION ${DEVADODU_MODULE_DIR})

# The demo workstation carries the help library in its program directory, as every
# workstation must; the data directory names the same file for copying into others.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/workstation/ DESTINATION ${DEVADODU_DATA_DIR}/workstation
        PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/examples/workstation/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/workstation)
install(FILES ${CMAKE_BINARY_DIR}/DEVADODU.HLP DESTINATION ${DEVADODU_DATA_DIR}/workstation/C/VELTRO)
install(CODE "file(CREATE_LINK workstation/C/VELTRO/DEVADODU.HLP
  \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${DEVADODU_DATA_DIR}/DEVADODU.HLP\" SYMBOLIC)")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/responses/ DESTINATION ${DEVADODU_DATA_DIR}/responses)
# The Ansible collection veltro.devadodu where Ansible looks for collections without being told
# (its default collections path), and its example playbooks (see contrib/ansible/README.md).
# Its README goes with the other documents, beside contrib/ansible's as collection.md; its
# licence text is the package's copyright file; its sanity ignores are for ansible-test only.
set(DEVADODU_COLLECTION ${CMAKE_SOURCE_DIR}/contrib/ansible/ansible_collections/veltro/devadodu)
install(DIRECTORY ${DEVADODU_COLLECTION}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ansible/collections/ansible_collections/veltro/devadodu
        PATTERN tests EXCLUDE PATTERN README.md EXCLUDE PATTERN LICENSE EXCLUDE)
install(FILES ${DEVADODU_COLLECTION}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/ansible RENAME collection.md)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/contrib/ansible/examples/ DESTINATION ${DEVADODU_DATA_DIR}/ansible/examples)
install(FILES ${CMAKE_SOURCE_DIR}/contrib/ansible/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/ansible)

install(FILES ${CMAKE_SOURCE_DIR}/data/${DEVADODU_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Where bash-completion loads a command's completion from when it is first completed.
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/devadodu.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME devadodu)
install(FILES ${CMAKE_SOURCE_DIR}/data/${DEVADODU_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/${DEVADODU_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The README and docs/ keep their relative places, so the links between them hold.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB DEVADODU_DOCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${DEVADODU_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
