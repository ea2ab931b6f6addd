// Keeps the computer from sleeping while the upload mode runs: a "block"
// inhibitor lock of logind ("sleep:idle") over the system bus, held as the
// file descriptor logind hands out until Release closes it. Without a bus
// or logind the upload mode goes on awake or not, with a warning.
// UI thread only; the reply of logind arrives on the UI loop.
#pragma once

#include <gio/gio.h>

class SleepInhibitor {
 public:
  static SleepInhibitor* GetInstance();

  SleepInhibitor(const SleepInhibitor&) = delete;
  SleepInhibitor& operator=(const SleepInhibitor&) = delete;

  void Inhibit();
  void Release();
  bool inhibited() const { return inhibited_; }
  // Whether logind's lock is held now (its reply may still be on the way).
  bool holds_lock() const { return fd_ >= 0; }

 private:
  SleepInhibitor() = default;

  static void OnInhibitReply(GObject* source, GAsyncResult* result, gpointer data);
  void CancelPending();

  bool inhibited_ = false;
  int fd_ = -1;
  GCancellable* pending_ = nullptr;
};
