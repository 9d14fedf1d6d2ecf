# glimmerix_warnings(<target>): the project's warning set; errors when GLIMMERIX_WERROR is on.
function(glimmerix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    # Qt Test's main macros pass empty variadic arguments.
    $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local -Wno-gnu-zero-variadic-macro-arguments>
    $<$<BOOL:${GLIMMERIX_WERROR}>:-Werror>)
endfunction()

