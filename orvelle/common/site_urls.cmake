# The site's page addresses and opening them in the desktop's browser.
pkg_check_modules(ORVELLE_SITE_URLS_GIO REQUIRED IMPORTED_TARGET gio-2.0)
add_library(orvelle_site_urls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/desktop_browser.cc
  ${CMAKE_CURRENT_LIST_DIR}/site_urls.cc
)
target_link_libraries(orvelle_site_urls PUBLIC kit_base PRIVATE PkgConfig::ORVELLE_SITE_URLS_GIO)

orvelle_test(orvelle_site_urls_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_urls_unittest.cc ${CMAKE_CURRENT_LIST_DIR}/desktop_browser_unittest.cc
  LIBS orvelle_site_urls)
