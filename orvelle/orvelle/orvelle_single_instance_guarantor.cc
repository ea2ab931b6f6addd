#include "orvelle/orvelle/orvelle_single_instance_guarantor.h"

// The activation socket is watched with a GLib fd source on the default
// context, which the UI loop runs: the kit's message loop has no
// file-descriptor watcher.
#include <glib-unix.h>
#include <string.h>

#include <cerrno>
#include <utility>

#include "base/logging.h"
#include "base/message_loop/message_loop.h"

namespace {

uint32_t MonotonicMilliseconds() {
  return static_cast<uint32_t>(g_get_monotonic_time() / 1000);
}

}  // namespace

OrvelleSingleInstanceGuarantor::Names OrvelleSingleInstanceGuarantor::NamesForMode(int mode) {
  DCHECK(mode == 0 || mode == 1);
  if (mode == 1)
    return {"{28693832-F829-4F88-A41A-57F8B185B118}", "{F2AD8D0A-F8AE-4467-8D1E-D406B3943CD8}"};
  return {"{FA99D2D4-BA27-4A92-95CC-A8AD1F0FCFD5}", "{9FD4ED93-D289-45CA-AED7-4BCF99C7483C}"};
}

OrvelleSingleInstanceGuarantor::OrvelleSingleInstanceGuarantor(std::string runtime_dir,
                                                               const Names& names,
                                                               base::Closure activate_main_window)
    : lock_(runtime_dir + "/" + names.mutex + ".lock"),
      channel_(runtime_dir + "/" + names.activate_message + ".sock"),
      activate_main_window_(std::move(activate_main_window)) {}

OrvelleSingleInstanceGuarantor::~OrvelleSingleInstanceGuarantor() {
  StopMonitoring();
}

bool OrvelleSingleInstanceGuarantor::CreateInstanceMutex() {
  switch (lock_.TryAcquire()) {
    case orvelle::InstanceLock::Result::kAcquired:
      return true;
    case orvelle::InstanceLock::Result::kHeldElsewhere:
      // The running instance may still be logging in and not listen yet;
      // then the request is lost, as it would be before its window exists.
      orvelle::ActivationChannel::SendActivation(channel_.path());
      return false;
    case orvelle::InstanceLock::Result::kFailed:
      LOG(WARNING) << "Failed to create instance mutex! " << strerror(errno) << " (" << lock_.path() << ")";
      return false;
  }
  return false;
}

void OrvelleSingleInstanceGuarantor::StartMonitoring() {
  DCHECK(!monitoring_);
  if (monitoring_)
    return;
  if (!channel_.Listen()) {
    LOG(WARNING) << "Register activate window message failure! " << strerror(errno);
    return;
  }
  DCHECK_EQ(base::MessageLoop::current()->context(), g_main_context_default());
  watch_ = g_unix_fd_add(channel_.fd(), G_IO_IN, &OnSocketReadable, this);
  monitoring_ = true;
}

void OrvelleSingleInstanceGuarantor::StopMonitoring() {
  if (monitoring_) {
    g_source_remove(watch_);
    watch_ = 0;
    channel_.Close();
    monitoring_ = false;
  }
  lock_.Release();
}

gboolean OrvelleSingleInstanceGuarantor::OnSocketReadable(gint fd, GIOCondition condition, gpointer self) {
  static_cast<OrvelleSingleInstanceGuarantor*>(self)->HandleRequests();
  return G_SOURCE_CONTINUE;
}

void OrvelleSingleInstanceGuarantor::HandleRequests() {
  const int requests = channel_.DrainRequests();
  if (requests == 0)
    return;
  // A burst read at once counts as one request at this moment.
  if (!debouncer_.Accept(MonotonicMilliseconds()))
    return;
  LOG(INFO) << "Instance activation requested";
  if (!activate_main_window_.is_null())
    activate_main_window_.Run();
}
