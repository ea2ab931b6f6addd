// Keeps one instance of the program per user and application mode. The
// first instance holds the mode's instance lock and, once started up,
// listens for activation requests; a second instance finds the lock taken,
// sends one request and refuses to start. Requests repeated within a
// second raise the main window once. UI thread only.
#pragma once

#include <glib.h>

#include <memory>
#include <string>

#include "base/callback.h"
#include "orvelle/orvelle/activation_channel.h"
#include "orvelle/orvelle/instance_lock.h"

class OrvelleSingleInstanceGuarantor {
 public:
  struct Names {
    std::string activate_message;  // Names the activation socket.
    std::string mutex;             // Names the instance lock.
  };

  // The names of application mode |mode| (0 live streaming, 1 upload).
  static Names NamesForMode(int mode);

  // |runtime_dir| holds the lock and the socket; |activate_main_window|
  // runs for every accepted activation request.
  OrvelleSingleInstanceGuarantor(std::string runtime_dir, const Names& names,
                                 base::Closure activate_main_window);
  OrvelleSingleInstanceGuarantor(const OrvelleSingleInstanceGuarantor&) = delete;
  OrvelleSingleInstanceGuarantor& operator=(const OrvelleSingleInstanceGuarantor&) = delete;
  ~OrvelleSingleInstanceGuarantor();

  // Takes the instance lock. False when another instance holds it (that
  // instance is then asked to show its main window) or the lock cannot be
  // made; both refuse the start.
  bool CreateInstanceMutex();

  // Listens for activation requests on the current (UI) message loop.
  void StartMonitoring();
  // Stops listening and gives the instance lock up.
  void StopMonitoring();

  bool monitoring() const { return monitoring_; }

 private:
  static gboolean OnSocketReadable(gint fd, GIOCondition condition, gpointer self);
  void HandleRequests();

  orvelle::InstanceLock lock_;
  orvelle::ActivationChannel channel_;
  orvelle::ActivationDebouncer debouncer_;
  base::Closure activate_main_window_;
  unsigned watch_ = 0;
  bool monitoring_ = false;
};
