# A manual page per program, made by help2man from its --help and --version and dated
# with the release. The program runs from its build folder through PATH, so that its
# usage line names it without a folder.
find_program(GLIMMERIX_HELP2MAN help2man REQUIRED)
find_program(GLIMMERIX_GZIP gzip REQUIRED)
set(_man ${CMAKE_CURRENT_BINARY_DIR}/man)
set(_man_pages)
function(_glimmerix_man_page program summary)
  set(page ${_man}/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man}
    COMMAND ${CMAKE_COMMAND} -E env --modify PATH=path_list_prepend:$<TARGET_FILE_DIR:${program}>
            QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
            SOURCE_DATE_EPOCH=${GLIMMERIX_RELEASE_EPOCH}
            ${GLIMMERIX_HELP2MAN} --no-info --section=1 --name=${summary} --output=${page} ${program}
    COMMAND ${GLIMMERIX_GZIP} -9nf ${page}
    DEPENDS ${program}
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  set(_man_pages ${_man_pages} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT sandbox)
endfunction()
_glimmerix_man_page(glimmerix-sandbox "desktop host client with the entglimmerix component")
_glimmerix_man_page(glimmerix-host "run the entglimmerix component in the reference host kit")
_glimmerix_man_page(glimmerix-backend "backend simulator for the entglimmerix component")
_glimmerix_man_page(glimmerix-wire "pack requests and decode backend frames of the entglimmerix wire protocol")
add_custom_target(glimmerix_man_pages ALL DEPENDS ${_man_pages})
