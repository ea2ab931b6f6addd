# orvelle_ui_web_browser: the embedded web page view, drawn by the bridge
# library (it hosts a GTK container for the page).
add_library(orvelle_ui_web_browser STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_web_browser_view.cc)
target_link_libraries(orvelle_ui_web_browser PUBLIC orvelle_kessamo_cef kit_views_controls kit_views)
