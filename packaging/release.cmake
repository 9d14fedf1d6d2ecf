# The release the build ships, from the newest entry of CHANGELOG.md ("## [1.0.0] - 2026-12-25"):
# its version must be the project's, so that a new version comes with its changelog entry.
#   GLIMMERIX_RELEASE_DATE     2026-12-25
#   GLIMMERIX_RELEASE_EPOCH    that day at 00:00 UTC in seconds (SOURCE_DATE_EPOCH of the man pages)
#   GLIMMERIX_RELEASE_RFC2822  that day as the Debian changelog writes it
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md _release REGEX "^## \\[" LIMIT_COUNT 1)
if(NOT _release MATCHES "^## \\[([0-9.]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the newest entry starts \"## [VERSION] - YYYY-MM-DD\", not \"${_release}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(GLIMMERIX_RELEASE_DATE ${CMAKE_MATCH_2})
find_program(GLIMMERIX_DATE date REQUIRED)
execute_process(COMMAND ${GLIMMERIX_DATE} -u -d ${GLIMMERIX_RELEASE_DATE} +%s
  OUTPUT_VARIABLE GLIMMERIX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GLIMMERIX_DATE} -u -R -d ${GLIMMERIX_RELEASE_DATE}
  OUTPUT_VARIABLE GLIMMERIX_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
