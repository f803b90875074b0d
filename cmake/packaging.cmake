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

# The manual pages, from their scdoc sources into <build dir>/<name>.<section>: devadodu(1)
# and devadodu-journal(5) are written by hand in docs/man/; devadodu-response(5) is printed by
# tools/response_manual.cpp from the reader's and the field tables, so it lists what the
# program reads.
find_program(DEVADODU_SCDOC scdoc)
set(DEVADODU_RESPONSE_SCD ${CMAKE_BINARY_DIR}/devadodu-response.5.scd)
add_custom_command(
  OUTPUT ${DEVADODU_RESPONSE_SCD}
  COMMAND sh -c "\"$0\" >\"$1.tmp\" && mv \"$1.tmp\" \"$1\"" $<TARGET_FILE:response_manual> ${DEVADODU_RESPONSE_SCD}
  DEPENDS response_manual
  COMMENT "Writing the source of the manual page devadodu-response.5 from the program's tables"
  VERBATIM)
add_custom_target(devadodu_response_scd ALL DEPENDS ${DEVADODU_RESPONSE_SCD})
set(DEVADODU_MAN_PAGES)
if(DEVADODU_SCDOC)
  foreach(page IN ITEMS docs/man/devadodu.1.scd docs/man/devadodu-journal.5.scd ${DEVADODU_RESPONSE_SCD})
    get_filename_component(name ${page} NAME_WLE)   # devadodu.1
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${name})
    get_filename_component(source ${page} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${name}
      COMMAND sh -c "\"$0\" <\"$1\" >\"$2.tmp\" && mv \"$2.tmp\" \"$2\"" ${DEVADODU_SCDOC} ${source}
              ${CMAKE_BINARY_DIR}/${name}
      DEPENDS ${source}
      COMMENT "Building the manual page ${name}"
      VERBATIM)
    list(APPEND DEVADODU_MAN_PAGES ${CMAKE_BINARY_DIR}/${name})
    install(FILES ${CMAKE_BINARY_DIR}/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(devadodu_man ALL DEPENDS ${DEVADODU_MAN_PAGES})
else()
  message(STATUS "scdoc not found: no manual pages (scripts/deps installs it)")
endif()

# The format pages' tests read what the build made of them.
if(TARGET test_blackbox)
  add_dependencies(test_blackbox devadodu_response_scd)
  if(DEVADODU_SCDOC)
    add_dependencies(test_blackbox devadodu_man)
    target_compile_definitions(test_blackbox PRIVATE DEVADODU_SCDOC_FOUND=1)
  endif()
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
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DEVADODU_DATA_DIR}/DEVADODU.HLP\" SYMBOLIC)")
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
