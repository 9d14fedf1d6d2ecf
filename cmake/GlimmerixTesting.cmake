# How tests are added: one function for Qt Test programs, one for example scenarios.
#
# Naming rule: a test is called <area>.<program>, where <area> is the folder below
# tests/ with '.' for '/'. tests/platform/ktbase/tst_sigslot.cpp is the program
# tst_sigslot and the test "platform.ktbase.tst_sigslot"; the example scenario
# docs/scenarios/load-unload.jsonl is the test "scenario.load-unload". Every folder
# name of the area is a label ("platform", "ktbase"), so `ctest -L component` runs the
# component's tests and `ctest -L scenario` the example scenarios.

# glimmerix_add_test(NAME <program> SOURCES <file>... [LIBS <target>...]
#                    [LABELS <label>...] [ENV <VAR=value>...])
# Builds <program> from SOURCES with Qt Test and LIBS and registers it under the naming
# rule, with the area's labels plus LABELS. It runs offscreen (QT_QPA_PLATFORM=offscreen)
# and in the component's default language (GLIMMERIX_LANGUAGE=zh_CN, whatever the
# shell's LANG) with ENV added, in its build folder.
# Tests and scenarios compare the component's Chinese source texts and pictures.
set(_GLIMMERIX_TEST_LANGUAGE GLIMMERIX_LANGUAGE=zh_CN)

function(glimmerix_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "glimmerix_add_test(NAME <program> SOURCES <file>... [LIBS ...] [LABELS ...] [ENV ...])")
  endif()
  _glimmerix_test_area(area labels)
  list(APPEND labels ${ARG_LABELS})
  set(environment QT_QPA_PLATFORM=offscreen ${_GLIMMERIX_TEST_LANGUAGE} ${ARG_ENV})
  _glimmerix_test_program(${ARG_NAME} "${ARG_SOURCES}" "${ARG_LIBS}")
  add_test(NAME ${area}.${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${area}.${ARG_NAME} PROPERTIES
    ENVIRONMENT "${environment}"
    LABELS "${labels}")
endfunction()

# glimmerix_add_desktop_test(NAME <program> SOURCES <file>... [LIBS <target>...]
#                            [DESKTOP <tools/desktop.sh option>...])
# As glimmerix_add_test, but the program runs on a desktop of its own (tools/desktop.sh:
# Xvfb, a window manager and, unless DESKTOP says --no-compositor, a compositing manager)
# with the xcb platform, where focus, the keyboard and translucency are the desktop's.
# Labelled "desktop" too.
function(glimmerix_add_desktop_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;DESKTOP" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "glimmerix_add_desktop_test(NAME <program> SOURCES <file>... [LIBS ...] [DESKTOP ...])")
  endif()
  _glimmerix_test_area(area labels)
  _glimmerix_test_program(${ARG_NAME} "${ARG_SOURCES}" "${ARG_LIBS}")
  add_test(NAME ${area}.${ARG_NAME}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/desktop.sh ${ARG_DESKTOP} -- $<TARGET_FILE:${ARG_NAME}>)
  # Under the sanitizers: the system libraries' leaks of an X client (tools/lsan-suppressions.txt).
  set_tests_properties(${area}.${ARG_NAME} PROPERTIES
    LABELS "${labels};desktop"
    ENVIRONMENT
    "${_GLIMMERIX_TEST_LANGUAGE};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan-suppressions.txt:print_suppressions=0")
endfunction()

# glimmerix_add_scenario(<file.jsonl> HOST <target>)
# Runs one scenario through the host program and checks that it passed: exit 0 and an
# event log from "start" to a "done" with "ok": true (cmake/GlimmerixRunScenario.cmake).
function(glimmerix_add_scenario file)
  cmake_parse_arguments(ARG "" "HOST" "" ${ARGN})
  _glimmerix_test_area(area labels)
  get_filename_component(stem ${file} NAME_WE)
  add_test(NAME ${area}.${stem}
    COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:${ARG_HOST}> -DSCENARIO=${file}
            -P ${PROJECT_SOURCE_DIR}/cmake/GlimmerixRunScenario.cmake)
  set_tests_properties(${area}.${stem} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${_GLIMMERIX_TEST_LANGUAGE}"
    LABELS "${labels}")
endfunction()

# A Qt Test program of these sources, linked with Qt Test, the test main and libs.
function(_glimmerix_test_program name sources libs)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE Qt6::Test Glimmerix::TestMain ${libs})
  glimmerix_warnings(${name})
endfunction()

# The area (tests/a/b -> "a.b") and its labels ("a;b") of the folder being configured.
function(_glimmerix_test_area area_var labels_var)
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(area STREQUAL "" OR area MATCHES "^\\.\\.")
    message(FATAL_ERROR "tests are added from a folder below tests/, not from ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  string(REPLACE "/" "." dotted "${area}")
  string(REPLACE "/" ";" labels "${area}")
  set(${area_var} ${dotted} PARENT_SCOPE)
  set(${labels_var} ${labels} PARENT_SCOPE)
endfunction()
