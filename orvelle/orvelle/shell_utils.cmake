# orvelle_shell_utils: the sequenced image package, the name search index
# with its pinyin initials, and the small system utilities of the shell.

# The pinyin initials of the GB2312 hanzi, generated from the Unihan
# database that Debian's unicode-data package ships.
set(ORVELLE_UNIHAN_DIR /usr/share/unicode CACHE PATH "Folder of the Unihan_*.txt.bz2 files")
find_package(BZip2 REQUIRED)
add_executable(pinyin_initials_generator ${CMAKE_CURRENT_LIST_DIR}/pinyin_initials_generator.cc)
target_link_libraries(pinyin_initials_generator PRIVATE BZip2::BZip2)
set_target_properties(pinyin_initials_generator PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(_pinyin_inc ${CMAKE_BINARY_DIR}/gen/orvelle/orvelle/pinyin_initials_data.inc)
add_custom_command(OUTPUT ${_pinyin_inc}
  COMMAND pinyin_initials_generator ${ORVELLE_UNIHAN_DIR}/Unihan_Readings.txt.bz2
          ${ORVELLE_UNIHAN_DIR}/Unihan_OtherMappings.txt.bz2 ${_pinyin_inc}
  DEPENDS pinyin_initials_generator ${ORVELLE_UNIHAN_DIR}/Unihan_Readings.txt.bz2
          ${ORVELLE_UNIHAN_DIR}/Unihan_OtherMappings.txt.bz2
  COMMENT "Generating the pinyin initials table")

add_library(orvelle_shell_utils STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pinyin_initials.cc
  ${CMAKE_CURRENT_LIST_DIR}/process_lookup.cc
  ${CMAKE_CURRENT_LIST_DIR}/search_index.cc
  ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package.cc
  ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.cc
  ${_pinyin_inc}
)
target_link_libraries(orvelle_shell_utils PUBLIC kit_base)

orvelle_test(orvelle_shell_utils_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/process_lookup_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/search_index_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_package_unittest.cc
  LIBS orvelle_shell_utils
  LABELS unit)
target_compile_definitions(orvelle_shell_utils_unittests PRIVATE
  ORVELLE_SHELL_UTILS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/test/data")

# Writes a package from frame files at build time ("orvelle_animation.pak"):
#   pack_image_sequences OUT --sequence ID FRAME... [--sequence ID FRAME...]
add_executable(pack_image_sequences
  ${CMAKE_CURRENT_LIST_DIR}/pack_image_sequences.cc
  ${CMAKE_CURRENT_LIST_DIR}/sequenced_image_table.cc)
set_target_properties(pack_image_sequences PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_dependencies(orvelle_shell_utils_unittests pack_image_sequences)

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
