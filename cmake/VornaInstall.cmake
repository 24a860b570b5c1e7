# Installation and the exported CMake package.
#
# After `cmake --install <build> --prefix <prefix>` a consumer finds the libraries with
#   find_package(VornaAdvGeom REQUIRED)
#   target_link_libraries(app PRIVATE VornaAdvGeom::VornaAdvGeom)
# which brings VornaAdvGeom::VornaCore, the OCCT toolkits and the header tree along.
# With the bindings built, find_package(VornaAdvGeom REQUIRED COMPONENTS CSharp Java)
# also gives the assembly, the jar and the native libraries (VornaAdvGeomConfig.cmake.in).

include(CMakePackageConfigHelpers)

set(VORNA_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/VornaAdvGeom"
  CACHE STRING "Where the VornaAdvGeom CMake package files are installed, relative to the prefix")
mark_as_advanced(VORNA_INSTALL_CMAKEDIR)

# The public headers use C++17; say so in the usage requirements so that a
# consumer's compiler is put in the right mode without it having to know.
target_compile_features(VornaCore PUBLIC cxx_std_17)
target_compile_features(VornaAdvGeom PUBLIC cxx_std_17)

# Installed libraries find each other next to themselves.
set_target_properties(VornaCore VornaAdvGeom PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS VornaCore VornaAdvGeom
  EXPORT VornaAdvGeomTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# Header trees: <Package>/<Class>.hxx under include/vorna, for the core and the module alike.
foreach(header_root ${PROJECT_SOURCE_DIR}/core/include ${PROJECT_SOURCE_DIR}/include)
  if(IS_DIRECTORY ${header_root})
    install(DIRECTORY ${header_root}/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorna
      COMPONENT Development
      FILES_MATCHING PATTERN "*.hxx" PATTERN "*.lxx" PATTERN "*.h")
  endif()
endforeach()

install(EXPORT VornaAdvGeomTargets
  NAMESPACE VornaAdvGeom::
  FILE VornaAdvGeomTargets.cmake
  DESTINATION ${VORNA_INSTALL_CMAKEDIR}
  COMPONENT Development)

# The C# and Java bindings (bindings/CMakeLists.txt installs them): the package names
# their files relative to its own location, so a moved prefix still finds them.
set(VORNA_PACKAGE_BINDINGS OFF)
set(VORNA_PACKAGE_CSHARP_ASSEMBLY "")
set(VORNA_PACKAGE_JAVA_JAR "")
if(VORNA_BUILD_BINDINGS)
  set(VORNA_PACKAGE_BINDINGS ON)
  set(VORNA_PACKAGE_CSHARP_ASSEMBLY "${VORNA_INSTALL_CLIDIR}/VornaAdvGeom.dll")
  set(VORNA_PACKAGE_JAVA_JAR "${VORNA_INSTALL_JAVADIR}/VornaAdvGeom.jar")
endif()
set(VORNA_PACKAGE_LIBDIR "${CMAKE_INSTALL_LIBDIR}")

if(VORNA_BUILD_BINDINGS)
  install(EXPORT VornaAdvGeomBindingsTargets
    NAMESPACE VornaAdvGeom::
    FILE VornaAdvGeomBindingsTargets.cmake
    DESTINATION ${VORNA_INSTALL_CMAKEDIR}
    COMPONENT Bindings)
endif()

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/VornaAdvGeomConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VornaAdvGeomConfig.cmake
  INSTALL_DESTINATION ${VORNA_INSTALL_CMAKEDIR}
  PATH_VARS VORNA_PACKAGE_LIBDIR)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/VornaAdvGeomConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)

install(FILES
    ${PROJECT_BINARY_DIR}/VornaAdvGeomConfig.cmake
    ${PROJECT_BINARY_DIR}/VornaAdvGeomConfigVersion.cmake
  DESTINATION ${VORNA_INSTALL_CMAKEDIR}
  COMPONENT Development)
