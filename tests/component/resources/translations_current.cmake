# Fails when the English catalogue is behind the sources: lupdate, run over the
# component's sources into a copy of the .ts, marks a text no translation has yet as
# unfinished and a text the sources no longer have as vanished.
#   cmake -DLUPDATE=... -DSOURCES=<folder> -DTS=<file.ts> -DWORK=<folder> -P translations_current.cmake
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TS} ${copy})
execute_process(COMMAND ${LUPDATE} -silent -locations none ${SOURCES} -ts ${copy} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result})")
endif()
file(STRINGS ${copy} behind REGEX "type=\"(unfinished|vanished|obsolete)\"")
if(behind)
  execute_process(COMMAND diff -u ${TS} ${copy})
  message(FATAL_ERROR "${name} is behind the sources: build the target update_translations and translate")
endif()
message(STATUS "${name}: every text translated")
