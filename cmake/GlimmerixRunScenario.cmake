# cmake -DHOST=<glimmerix-host> -DSCENARIO=<file.jsonl> -P GlimmerixRunScenario.cmake
# Passes when the scenario run exits 0 and its JSON-lines event log starts with a
# "start" event and ends with a "done" event whose "ok" is true.
execute_process(COMMAND ${HOST} --scenario ${SCENARIO}
  OUTPUT_VARIABLE events ERROR_VARIABLE errors RESULT_VARIABLE exit_code)

string(STRIP "${events}" events)
string(FIND "${events}" "\n" first_end)
string(FIND "${events}" "\n" last_start REVERSE)
string(SUBSTRING "${events}" 0 ${first_end} first_line)
math(EXPR last_start "${last_start} + 1")
string(SUBSTRING "${events}" ${last_start} -1 last_line)
string(JSON first_event ERROR_VARIABLE first_error GET "${first_line}" event)
string(JSON last_event ERROR_VARIABLE last_error GET "${last_line}" event)
string(JSON last_ok ERROR_VARIABLE ok_error GET "${last_line}" ok)

if(NOT exit_code EQUAL 0 OR NOT first_event STREQUAL "start" OR NOT last_event STREQUAL "done" OR NOT last_ok)
  message(FATAL_ERROR "${SCENARIO}: exit ${exit_code}, first event '${first_event}', last event '${last_event}'"
                      " ok=${last_ok}\n--- events ---\n${events}\n--- standard error ---\n${errors}")
endif()
