# The installed program: its version, where its parts go, the manual page, the desktop entry.
# The one version is the project's (CMakeLists.txt); debian/changelog must name the same, and
# the package build checks that the program says it.
include(GNUInstallDirs)

set(DEVADODU_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/devadodu)
set(DEVADODU_DATA_DIR ${CMAKE_INSTALL_DATADIR}/devadodu)
set(DEVADODU_APP_ID org.example.devadodu)

set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/usage.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             "DEVADODU_VERSION=\"${PROJECT_VERSION}\""
             "DEVADODU_DATA_DIR=\"${CMAKE_INSTALL_PREFIX}/${DEVADODU_DATA_DIR}\"")
if(TARGET test_blackbox)
  target_compile_definitions(test_blackbox PRIVATE DEVADODU_VERSION="${PROJECT_VERSION}")
endif()
