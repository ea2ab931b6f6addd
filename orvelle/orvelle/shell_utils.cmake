# orvelle_shell_utils: the sequenced image package, the name search index
# with its pinyin initials, and the small system utilities of the shell.
add_library(orvelle_shell_utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package.cc
  ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.cc
)
target_link_libraries(orvelle_shell_utils PUBLIC kit_base)

orvelle_test(orvelle_shell_utils_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package_unittest.cc
  LIBS orvelle_shell_utils
  LABELS unit)
target_compile_definitions(orvelle_shell_utils_unittests PRIVATE
  ORVELLE_SHELL_UTILS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/test/data")

# The package reader must survive any bytes: a libFuzzer target, built only
# where clang is installed. Crashers it finds go to test/data and are
# replayed by the unit test above.
find_program(ORVELLE_CLANGXX_FOR_FUZZING NAMES clang++ clang++-14)
if(ORVELLE_CLANGXX_FOR_FUZZING)
  set(_package_fuzzer ${CMAKE_BINARY_DIR}/tests/sequenced_image_package_fuzzer)
  add_custom_command(OUTPUT ${_package_fuzzer}
    COMMAND ${ORVELLE_CLANGXX_FOR_FUZZING} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -I${PROJECT_SOURCE_DIR}
            ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package_fuzzer.cc
            ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.cc -o ${_package_fuzzer}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package_fuzzer.cc
            ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.cc
            ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.h
    COMMENT "Building the image package fuzzer with clang")
  add_custom_target(sequenced_image_package_fuzzer ALL DEPENDS ${_package_fuzzer})
endif()
