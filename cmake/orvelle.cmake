# orvelle_test(<name> SOURCES ... [LIBS ...] [LABELS unit|engine|e2e [bare]] [ENV K=V ...]
#              [TIMEOUT seconds] [MAIN <target>])
# One gtest executable registered as one ctest test. Label "unit" runs
# without X; "engine" and "e2e" tests each run on an Xvfb display of their
# own (scripts/own-display), with the desktop ORVELLE_TEST_DESKTOP names.
# "bare" ones run once more on a bare display when that is another desktop,
# and under xfwm4 with its compositor (scripts/test).
# MAIN names the library that provides main(); gtest_main by default.
function(orvelle_test name)
  cmake_parse_arguments(T "" "TIMEOUT;MAIN" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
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
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests that need X get a display of their own (scripts/own-display), so
  # the pointer, the keyboard focus and the screen are theirs alone.
  if("engine" IN_LIST T_LABELS OR "e2e" IN_LIST T_LABELS)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-display $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ORVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVELLE_BUILD_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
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
