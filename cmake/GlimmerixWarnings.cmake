# glimmerix_warnings(<target>): the project's warning set; errors when GLIMMERIX_WERROR is on.
function(glimmerix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    $<$<BOOL:${GLIMMERIX_WERROR}>:-Werror>)
endfunction()

# glimmerix_optional_subdirs(<dir>...): adds each listed sub-folder that has a CMakeLists.txt.
macro(glimmerix_optional_subdirs)
  foreach(_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()
