# The application shell: command ids and updater, notification and usage
# event tables, and (as their dependencies land) the main runner, main loop,
# process object, profiles, single-instance guard, first run and hotkeys.
add_library(orvelle_shell_tables STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_ids.cc
  ${CMAKE_CURRENT_LIST_DIR}/command_updater.cc
  ${CMAKE_CURRENT_LIST_DIR}/enabled_commands.cc
  ${CMAKE_CURRENT_LIST_DIR}/usage_event_text.cc
)

orvelle_test(orvelle_shell_tables_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_updater_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/usage_event_text_unittest.cc
  LIBS orvelle_shell_tables)

# Platform pieces of the shell that stand on POSIX and X11 alone.
add_library(orvelle_shell_platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/activation_channel.cc
  ${CMAKE_CURRENT_LIST_DIR}/graphics_probe.cc
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock.cc
  ${CMAKE_CURRENT_LIST_DIR}/relogin_launcher.cc
  ${CMAKE_CURRENT_LIST_DIR}/system_info.cc
  ${CMAKE_CURRENT_LIST_DIR}/user_runtime_dir.cc
)
target_link_libraries(orvelle_shell_platform PUBLIC orvelle_shell_tables ${CMAKE_DL_LIBS})

pkg_check_modules(ORVELLE_SHELL_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 x11)
add_library(orvelle_hotkeys STATIC
  ${CMAKE_CURRENT_LIST_DIR}/global_hotkey_registrar.cc
  ${CMAKE_CURRENT_LIST_DIR}/hotkey_keysyms.cc
)
target_link_libraries(orvelle_hotkeys PUBLIC PkgConfig::ORVELLE_SHELL_GTK)

orvelle_test(orvelle_shell_platform_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/instance_guard_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/shell_platform_unittest.cc
  LIBS orvelle_shell_platform)

orvelle_test(orvelle_hotkeys_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hotkey_registrar_unittest.cc
  LIBS orvelle_hotkeys
  LABELS engine)

orvelle_test(orvelle_hotkeys_enginetests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hotkey_registrar_enginetest.cc
  LIBS orvelle_hotkeys obs_proxy_test_support
  LABELS engine)

# The window system the toolkit opens: X11, on Xwayland in a Wayland session.
add_library(orvelle_display_backend STATIC ${CMAKE_CURRENT_LIST_DIR}/display_backend.cc)
target_link_libraries(orvelle_display_backend PUBLIC kit_base PkgConfig::ORVELLE_SHELL_GTK)

orvelle_test(orvelle_display_backend_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_backend_unittest.cc
  LIBS orvelle_display_backend)

# Shell pieces on the kit's message loop.
add_library(orvelle_shell_loop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_single_instance_guarantor.cc
  ${CMAKE_CURRENT_LIST_DIR}/startup_task_runner.cc
)
target_link_libraries(orvelle_shell_loop PUBLIC orvelle_shell_platform kit_base)

orvelle_test(orvelle_shell_loop_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_notifications_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_single_instance_guarantor_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/startup_task_runner_unittest.cc
  LIBS orvelle_shell_loop)

# The main runner, main loop and parts, the process object and profiles.
# They join the build once the kit's preferences and notifications and the
# program's threads, context and logging are there.
include(${CMAKE_CURRENT_LIST_DIR}/shell_readiness.cmake.inc)

if(ORVELLE_SHELL_READY)
  add_library(orvelle_shell STATIC
    ${CMAKE_CURRENT_LIST_DIR}/crash_server_binding.cc
    ${CMAKE_CURRENT_LIST_DIR}/critical_message_box.cc
    ${CMAKE_CURRENT_LIST_DIR}/exit_mode_delegate.cc
    ${CMAKE_CURRENT_LIST_DIR}/first_run.cc
    ${CMAKE_CURRENT_LIST_DIR}/global_hotkeys.cc
    ${CMAKE_CURRENT_LIST_DIR}/installation_rejecter.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_command_controller.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_command_owner.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_extra_parts_kessamo.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_extra_parts_ugc.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_extra_parts_views.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_hooks.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_loop.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_parts_impl.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_main_runner.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_process_impl.cc
    ${CMAKE_CURRENT_LIST_DIR}/profile_impl.cc
    ${CMAKE_CURRENT_LIST_DIR}/screen_metrics.cc
    ${CMAKE_CURRENT_LIST_DIR}/ui_latency_diagnostics.cc
    ${CMAKE_CURRENT_LIST_DIR}/upload_mode_end.cc
  )
  target_link_libraries(orvelle_shell PUBLIC
    orvelle_shell_loop orvelle_hotkeys orvelle_display_backend orvelle_common orvelle_threads orvelle_secret_public crash_handler
    orvelle_database orvelle_crash_report orvelle_kessamo_theme orvelle_client_update orvelle_ugc kit_views
    PkgConfig::ORVELLE_SHELL_GTK)

  orvelle_test(orvelle_shell_unittests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/orvelle_command_controller_unittest.cc
      ${CMAKE_CURRENT_LIST_DIR}/profile_impl_unittest.cc
    LIBS orvelle_shell orvelle_themes_pack_test_util)
endif()
