# What `cmake --install` puts where, and the packages CPack makes from it.
#
# Linux (and any Unix): the CLI, the shared library with the entry point IKORVEN
# (libkorven.so), the C++ engine as a static library (libkorven_core.a), the public
# headers, a CMake package (find_package(korven CONFIG): korven::korven is the C++ engine,
# korven::korven_shared the IKORVEN library), korven.pc for pkg-config, and the examples.
# `cpack -G DEB` makes korven_VERSION_ARCH.deb of all of it.
#
# Windows: one folder a Windows user unzips: korven.exe, korven.dll and its import
# library korven.dll.a side by side, include/korven/korven.h (so a host writes
# #include "korven/korven.h" as everywhere else), the README and the examples.
# `cpack -G ZIP`.
#
# The static engine keeps its own name rather than libkorven.a: beside libkorven.so,
# `-lkorven` would pick the shared library, which exports IKORVEN alone, and a C++
# consumer linking the engine's API through it would fail at link time.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(WIN32)
  set(KORVEN_INSTALL_DOCDIR .)
  install(TARGETS korven_shared korven_cli
          RUNTIME DESTINATION . COMPONENT runtime
          ARCHIVE DESTINATION . COMPONENT runtime)
  install(FILES ${CMAKE_SOURCE_DIR}/include/korven/korven.h DESTINATION include/korven
          COMPONENT runtime)
else()
  set(KORVEN_INSTALL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
  set(KORVEN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/korven)

  target_include_directories(korven_core INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_include_directories(korven_shared INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The public headers use C++20; a consumer compiles them as such.
  target_compile_features(korven_core INTERFACE cxx_std_20)
  set_target_properties(korven_core PROPERTIES EXPORT_NAME korven)
  set_target_properties(korven_shared PROPERTIES EXPORT_NAME korven_shared
                                                 VERSION ${PROJECT_VERSION}
                                                 SOVERSION ${PROJECT_VERSION_MAJOR})

  install(TARGETS korven_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(TARGETS korven_shared EXPORT korvenTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
  install(TARGETS korven_core EXPORT korvenTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/korven ${CMAKE_BINARY_DIR}/generated/korven
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
          FILES_MATCHING PATTERN "*.h")

  install(EXPORT korvenTargets NAMESPACE korven:: DESTINATION ${KORVEN_CMAKE_DIR}
          COMPONENT development)
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/korvenConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/package/korvenConfig.cmake
                                INSTALL_DESTINATION ${KORVEN_CMAKE_DIR})
  # Before 1.0 a minor release may change the API, so only the same minor version matches.
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/korvenConfigVersion.cmake
                                   COMPATIBILITY SameMinorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/package/korvenConfig.cmake
                ${CMAKE_BINARY_DIR}/package/korvenConfigVersion.cmake
          DESTINATION ${KORVEN_CMAKE_DIR} COMPONENT development)

  # korven.pc names the prefix it is installed under, which is known at install time
  # only (`cmake --install --prefix`, CPack's /usr).
  set(KORVEN_PREFIX "@KORVEN_PREFIX@")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/korven.pc.in ${CMAKE_BINARY_DIR}/package/korven.pc.in @ONLY)
  install(CODE "
    set(KORVEN_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${CMAKE_BINARY_DIR}/package/korven.pc.in\" \"${CMAKE_BINARY_DIR}/package/korven.pc\" @ONLY)"
    COMPONENT development)
  install(FILES ${CMAKE_BINARY_DIR}/package/korven.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endif()

# `korven studio` reads its page from PREFIX/share/korven.
if(KORVEN_STUDIO AND NOT WIN32)
  install(FILES ${KORVEN_STUDIO_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/korven COMPONENT runtime)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${KORVEN_INSTALL_DOCDIR} COMPONENT runtime)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${KORVEN_INSTALL_DOCDIR}/examples
        COMPONENT examples FILES_MATCHING PATTERN "*.dat" PATTERN "*.md" PATTERN "python" EXCLUDE)

# ---- packages ----------------------------------------------------------------
set(CPACK_PACKAGE_NAME korven)
set(CPACK_PACKAGE_VENDOR "korven developers")
set(CPACK_PACKAGE_CONTACT "korven developers <korven@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analysis of flexible retaining walls on nonlinear soil springs")
set(CPACK_PACKAGE_DESCRIPTION
    "korven analyses sheet-pile and soldier-pile walls, with or without tie
backs, struts, rakers and wales, as beam-columns on nonlinear p-y soil
springs loaded by earth pressure, water and surcharges, solved by finite
differences until the deflections settle.
This package holds the command-line tool korven, the shared library with
the entry point IKORVEN, the C++ engine as a static library with its
headers, a CMake package and a pkg-config file, and the examples.")
if(KORVEN_STUDIO)
  string(APPEND CPACK_PACKAGE_DESCRIPTION
         "\n`korven studio` writes the studio, a page where a wall is analysed as it is typed.")
endif()
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
# Only what this file installs; other parts of the tree (the Python package) have
# their own route. A package of one piece installs every component unless told which.
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component runtime development examples)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} korven ${component} /)
endforeach()

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME korven-${PROJECT_VERSION}-windows-x86)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME korven-${PROJECT_VERSION}-windows-x64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The dependencies are what the binaries link: dpkg-shlibdeps reads them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # A shlibs file for packages built against libkorven.so, and ldconfig after the install.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
endif()

include(CPack)
