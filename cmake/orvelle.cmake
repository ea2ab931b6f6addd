# orvelle_test(<name> SOURCES ... [LIBS ...] [LABELS unit|engine|e2e [bare]] [ENV K=V ...]
#              [TIMEOUT seconds] [MAIN <target>] [PROGRAMS n] [WAYLAND_FILTER <gtest filter>])
# One gtest executable registered as one ctest test. Label "unit" runs
# without X; "engine" and "e2e" tests each run on an Xvfb display of their
# own (scripts/own-display), with the desktop ORVELLE_TEST_DESKTOP names.
# A "bare" one is registered twice more, to run in the same ctest run on the
# desktops a streamer's may differ by: <name>.on_bare_display (no window
# manager, no compositor; label "copy-bare") and <name>.on_xfwm4 (xfwm4 with
# its compositor; label "copy-xfwm4"). A "wayland" one is registered once
# more as <name>.in_wayland (a headless Wayland session with Xwayland; label
# "copy-wayland"), which scripts/own-display runs on the test user's account;
# WAYLAND_FILTER gives a test that copy for the cases its gtest filter names
# alone. scripts/test leaves out a copy whose desktop its first one already
# is.
# A test that runs the whole program asks ctest for one slot (PROCESSORS)
# a program it runs at once (PROGRAMS, 1 by default); scripts/test gives
# ctest two slots a processor (up to four more than the processors),
# since a walk keeps a third to a half of a processor busy: the engine
# draws 10 frames a second on the processor (no GPU), and the walk spends
# the rest of its time waiting on windows, the site and the ingest. Such a
# test starts only while the processors have room (scripts/own-display).
# MAIN names the library that provides main(); gtest_main by default.
function(orvelle_test name)
  cmake_parse_arguments(T "" "TIMEOUT;MAIN;PROGRAMS;WAYLAND_FILTER" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_MAIN)
    set(T_MAIN GTest::gtest_main)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ${T_MAIN})
  orvelle_test_code(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests that need X get a display of their own (scripts/own-display), so
  # the pointer, the keyboard focus and the screen are theirs alone.
  set(environment "ORVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVELLE_BUILD_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
  if(NOT "engine" IN_LIST T_LABELS AND NOT "e2e" IN_LIST T_LABELS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
    return()
  endif()
  set(processors 1)
  if(T_PROGRAMS)
    set(processors ${T_PROGRAMS})
  endif()
  _orvelle_display_test(${name} ${name} "${T_LABELS}" ${T_TIMEOUT} ${processors} "${environment}")
  if("bare" IN_LIST T_LABELS)
    _orvelle_display_test(${name}.on_bare_display ${name} "${T_LABELS};copy-bare" ${T_TIMEOUT} ${processors}
      "${environment};ORVELLE_TEST_DESKTOP=bare;ORVELLE_TEST_CPU_TAG=.on_bare_display")
    _orvelle_display_test(${name}.on_xfwm4 ${name} "${T_LABELS};copy-xfwm4" ${T_TIMEOUT} ${processors}
      "${environment};ORVELLE_TEST_DESKTOP=compositing;ORVELLE_TEST_WM=xfwm4;ORVELLE_TEST_CPU_TAG=.on_xfwm4")
  endif()
  if("wayland" IN_LIST T_LABELS OR T_WAYLAND_FILTER)
    set(wayland_environment "${environment};ORVELLE_TEST_DESKTOP=wayland;ORVELLE_TEST_CPU_TAG=.in_wayland")
    if(T_WAYLAND_FILTER)
      string(APPEND wayland_environment ";GTEST_FILTER=${T_WAYLAND_FILTER}")
    endif()
    _orvelle_display_test(${name}.in_wayland ${name} "${T_LABELS};copy-wayland" ${T_TIMEOUT} ${processors}
      "${wayland_environment}")
  endif()
endfunction()

# A test of |target| on an X display of its own (scripts/own-display). Its
# time limit stands for its cost until ctest has timed it, so the longest
# walks start first and the run does not end on one of them alone.
# AS_TEST_USER runs it on the test user's account (scripts/as-test-user),
# which skips it (77) where that user cannot reach the checkout; WITH_PORTAL
# with the desktop portal's screen casts (scripts/with-portal).
function(_orvelle_display_test name target labels timeout processors environment)
  set(command ${PROJECT_SOURCE_DIR}/scripts/own-display)
  foreach(option AS_TEST_USER WITH_PORTAL)
    if(option IN_LIST ARGN)
      string(TOLOWER ${option} script)
      string(REPLACE "_" "-" script ${script})
      list(APPEND command ${PROJECT_SOURCE_DIR}/scripts/${script})
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${command} $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} PROCESSORS ${processors} COST ${timeout}
    SKIP_RETURN_CODE 77 ENVIRONMENT "${environment}")
endfunction()

# orvelle_add_parts(): the build file of a folder shared by several areas.
# Includes every <area>.cmake beside it (one static library per area, so
# areas land independently) and adds every immediate subfolder that holds a
# CMakeLists.txt. Targets may name each other in any order.
macro(orvelle_add_parts)
  file(GLOB _orvelle_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _orvelle_parts)
  foreach(_part ${_orvelle_parts})
    include(${_part})
  endforeach()
  file(GLOB _orvelle_subdirs CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _orvelle_subdirs)
  foreach(_sub ${_orvelle_subdirs})
    if(IS_DIRECTORY ${_sub} AND EXISTS ${_sub}/CMakeLists.txt)
      add_subdirectory(${_sub})
    endif()
  endforeach()
endmacro()
