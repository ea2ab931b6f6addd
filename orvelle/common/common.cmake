# Process-wide facts: the context, feature switches, path keys and logging.
add_library(orvelle_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ini_parser.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_context.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_features.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_logging.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_paths.cc
  ${CMAKE_CURRENT_LIST_DIR}/program_language.cc
  ${CMAKE_CURRENT_LIST_DIR}/ref_counted_dictionary.cc
)
target_link_libraries(orvelle_common PUBLIC kit_base)

orvelle_test(orvelle_common_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_common_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/program_language_unittest.cc
  LIBS orvelle_common)
