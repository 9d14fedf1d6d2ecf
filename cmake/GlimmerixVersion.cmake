# The project's one version (project() in the top CMakeLists.txt) as code reads it.
#   GLIMMERIX_VERSION         "1.0.0"
#   GLIMMERIX_VERSION_NUMBER  0x010000: major, minor and patch one byte each, as QT_VERSION
#                             is; the 32-bit form of the component's load report
foreach(_part MAJOR MINOR PATCH)
  if(NOT DEFINED PROJECT_VERSION_${_part} OR PROJECT_VERSION_${_part} GREATER 255)
    message(FATAL_ERROR "project version ${PROJECT_VERSION}: give major.minor.patch, each 0 to 255")
  endif()
endforeach()
math(EXPR GLIMMERIX_VERSION_NUMBER
  "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 8) | ${PROJECT_VERSION_PATCH}"
  OUTPUT_FORMAT HEXADECIMAL)

# glimmerix_version_definitions(<target>): GLIMMERIX_VERSION and GLIMMERIX_VERSION_NUMBER
# for the target's own sources.
function(glimmerix_version_definitions target)
  target_compile_definitions(${target} PRIVATE
    GLIMMERIX_VERSION="${PROJECT_VERSION}" GLIMMERIX_VERSION_NUMBER=${GLIMMERIX_VERSION_NUMBER})
endfunction()
