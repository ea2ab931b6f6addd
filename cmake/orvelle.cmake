# orvelle_test(<name> SOURCES ... [LIBS ...] [LABELS unit|engine|e2e] [ENV K=V ...]
#              [TIMEOUT seconds] [MAIN <target>])
# One gtest executable registered as one ctest test. Label "unit" runs
# without X; "engine" and "e2e" need the DISPLAY that scripts/test provides.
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
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ORVELLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVELLE_BUILD_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
endfunction()
