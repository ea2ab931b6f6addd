# The program's named threads (UI, DB, FILE, IO) and the blocking pool.
add_library(orvelle_threads STATIC
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_thread.cc
)
target_link_libraries(orvelle_threads PUBLIC kit_base)

orvelle_test(orvelle_threads_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/orvelle_thread_unittest.cc
  LIBS orvelle_threads)
