/*
 * Blocks its caller on a nested run loop while the login window is open, and skips the loop if the
 * window has already closed during its creation.
 */
#include "orvelle/orvelle/ui/login/login_window_modal.h"

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/ui/login/orvelle_login_main_view.h"

namespace orvelle {

namespace {

// Both pointers lead to locals of ShowLoginWindowModal, so this must not run after that function
// has returned.
void QuitLoop(base::RunLoop* run_loop, bool* closed) {
  *closed = true;
  run_loop->Quit();
}

}  // namespace

void ShowLoginWindowModal(secret::SecretCore* secret_core, int* result, LoginPresenterImpl::Options options) {
  base::RunLoop run_loop;
  bool closed = false;
  OrvelleLoginMainView::Create(secret_core, result, base::Bind(&QuitLoop, &run_loop, &closed),
                               std::move(options));
  if (closed)
    return;
  // The caller may itself be running inside a task; without this, the nested loop would not run
  // the posted tasks the login depends on.
  base::MessageLoop::ScopedNestableTaskAllower allow(base::MessageLoop::current());
  run_loop.Run();
}

}  // namespace orvelle
