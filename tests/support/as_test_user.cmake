# The normal account the walks of a streamer's own account run on
# (scripts/as-test-user).
orvelle_test(support_as_test_user_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/as_test_user_test.cc
  LABELS unit
  TIMEOUT 120)
