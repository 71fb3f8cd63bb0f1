# `cmake --install` for the library, in two components:
#   runtime      libdistance.so.1 and the file it links to
#   development  include/distance.h, the libdistance.so link, distance.pc and
#                the CMake package: find_package(distance CONFIG) gives the
#                imported target distance::distance
# cmake/Packaging.cmake turns them into libdistance1 and libdistance-dev.
#
# A Windows build installs the flat folder of the zip that Windows hosts
# get: distance.dll, include/distance.h and README.txt.

if(WIN32)
  install(TARGETS distance RUNTIME DESTINATION . COMPONENT runtime)
  install(FILES include/distance.h DESTINATION include COMPONENT runtime)
  set(DISTLINE_VERSION ${PROJECT_VERSION})
  configure_file(packaging/windows/README.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION . COMPONENT runtime)
  return()
endif()

include(CMakePackageConfigHelpers)

set(DISTANCE_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/distance)

install(TARGETS distance EXPORT distanceTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT runtime
    NAMELINK_COMPONENT development)
install(FILES include/distance.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT development)

# distance.pc names the installation's own folders, below ${prefix} where
# they lie inside it.
foreach(folder LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${folder}}")
    set(DISTANCE_PC_${folder} "${CMAKE_INSTALL_${folder}}")
  else()
    set(DISTANCE_PC_${folder} "\${prefix}/${CMAKE_INSTALL_${folder}}")
  endif()
endforeach()
configure_file(cmake/distance.pc.in ${PROJECT_BINARY_DIR}/distance.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/distance.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

# The CMake package finds the library relative to itself, wherever the
# installation was put.
install(EXPORT distanceTargets
  NAMESPACE distance::
  DESTINATION ${DISTANCE_CMAKE_PACKAGE_DIR}
  COMPONENT development)
configure_package_config_file(cmake/distanceConfig.cmake.in
  ${PROJECT_BINARY_DIR}/distanceConfig.cmake
  INSTALL_DESTINATION ${DISTANCE_CMAKE_PACKAGE_DIR})
# Another major version changes the exports' contract.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/distanceConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/distanceConfig.cmake
    ${PROJECT_BINARY_DIR}/distanceConfigVersion.cmake
  DESTINATION ${DISTANCE_CMAKE_PACKAGE_DIR}
  COMPONENT development)
