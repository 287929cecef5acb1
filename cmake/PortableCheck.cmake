# Build-time check: the portable layers reach the system only through the platform API.
add_custom_target(portable_check ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckPortable.cmake
  COMMENT "Checking that portable code includes no Windows header"
  VERBATIM)
