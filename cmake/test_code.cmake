# How the test programs' own code compiles: the tests, their fixtures and
# fakes. The code they test keeps the build type's flags.
#
# - Optimisation -Og: a test's code spends its time waiting on what it
#   tests, so -O2's work on it buys nothing; -Og keeps the warnings that
#   need the optimiser's analysis.
# - One precompiled header of what nearly every test includes (the C++
#   library, GoogleTest and GoogleMock, the JSON library), built once and
#   reused by every test program and test library: reading those headers
#   was about half the processor time of a test's batch. The header is
#   included first in every test source, as the sources' own includes
#   would. A header that a target's flags make unusable for it is only
#   read as text, which -Winvalid-pch reports. All test code compiles with
#   -pthread, as what includes GLib does, so that one header serves all.
set(ORVELLE_TEST_CODE_OPTIONS -Og -pthread)
option(ORVELLE_TEST_PCH "Test code shares one precompiled header" ON)

# Gives |target| (a test program or a library only tests link) the test
# code's options and the shared header. Programs and libraries each have
# one: their code is position-independent in two ways (-fPIE, -fPIC), and
# a header is only used with the way it was built with.
function(orvelle_test_code target)
  target_compile_options(${target} PRIVATE ${ORVELLE_TEST_CODE_OPTIONS})
  # GoogleTest's own flags (a definition), which its header was built
  # with, also where the code does not link it (a helper program, a
  # fixture library).
  target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
  if(NOT ORVELLE_TEST_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    _orvelle_test_pch(orvelle_test_program_pch EXECUTABLE)
    target_precompile_headers(${target} REUSE_FROM orvelle_test_program_pch)
  else()
    _orvelle_test_pch(orvelle_test_library_pch STATIC)
    target_precompile_headers(${target} REUSE_FROM orvelle_test_library_pch)
  endif()
endfunction()

function(_orvelle_test_pch name type)
  if(TARGET ${name})
    return()
  endif()
  if(type STREQUAL EXECUTABLE)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/cmake/test_pch.cc)
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/test_pch.cc)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json Threads::Threads)
  target_compile_options(${name} PRIVATE ${ORVELLE_TEST_CODE_OPTIONS})
  target_precompile_headers(${name} PRIVATE
    <algorithm> <atomic> <chrono> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility>
    <vector> <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp>)
endfunction()
