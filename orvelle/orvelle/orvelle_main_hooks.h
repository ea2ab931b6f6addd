// The entry points of areas that the main parts call but that live in
// other libraries: the engine layer, the login window, the application
// object and the browser bridge. The entry
// (OrvelleMain) fills in the ones the build holds before the runner starts;
// a phase whose hook is empty logs that it skipped the step, so the program
// starts, runs and stops in order with whatever the build has.
#pragma once

#include <functional>
#include <string>
#include <vector>

class OrvelleMainParts;
class PrefRegistrySimple;

namespace orvelle {

struct MainHooks {
  // Live mode: creates the OBS proxy service, binds the engine layer and
  // adds its extra parts. False is fatal.
  std::function<bool(OrvelleMainParts* parts)> bind_obs_proxy;
  std::function<void()> destroy_obs_proxy;
  // Saves the current scene collection and pre-shuts the engine down.
  std::function<void()> save_scene_collection;

  std::function<void()> create_views_delegate;
  std::function<void()> load_browser_bridge;
  std::function<void()> shutdown_browser_bridge;

  // Shows the modal login window; 1 when the user logged in.
  std::function<int()> show_login_window_modal;
  // Creates the live mode's application object and its main window.
  std::function<bool()> start_kessamo_application;
  // Closes every top-level window of the UI thread; the main window's
  // closing shuts the application object down and quits the loop.
  std::function<void()> close_application;
  // Ends the live mode as its exit command does: the outputs stop and the
  // live room closes at the site (bounded waits), then close_application.
  std::function<void()> exit_application;

  // Loads the resource packs with |locale|; answers the locale loaded.
  std::function<std::string(const std::string& locale)> load_resources;

  // Registrations of the profiles' preferences beyond the shell's own, in
  // the order they run.
  std::vector<std::function<void(PrefRegistrySimple* registry)>> global_pref_registrations;
  std::vector<std::function<void(PrefRegistrySimple* registry)>> user_pref_registrations;

  // Starts the automatic update check of the application object.
  std::function<void()> start_update_check;
  // Initialises speech of comments (only while that feature is enabled).
  std::function<bool()> init_danmaku_tts;
};

MainHooks* GetMainHooks();

}  // namespace orvelle
