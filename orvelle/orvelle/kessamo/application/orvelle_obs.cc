#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_registry_simple.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"
#include "ui/views/widget/widget.h"

bool StartKessamoApplication() {
  scoped_refptr<OrvelleOBS> obs = new OrvelleOBS;
  GetOrvelleProcess()->set_orvelle_obs(obs.get());
  obs->Init();
  return true;
}

void CloseKessamoApplication() {
  scoped_refptr<OrvelleCommandOwner> owner = GetOrvelleProcess()->orvelle_obs();
  auto* obs = static_cast<OrvelleOBS*>(owner.get());
  views::Widget::CloseAllSecondaryWidgets();
  if (obs && obs->obs_view())
    obs->obs_view()->GetWidget()->Close();
}

OrvelleOBS::OrvelleOBS() {
  GetOrvelleProcess()->AddRefModule();
}

OrvelleOBS::~OrvelleOBS() = default;

// static
void OrvelleOBS::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  registry->RegisterBooleanPref("kessamo.novice_guide_show", true);
  registry->RegisterListPref("kessamo.roominfo.title_history");
  OrvelleOBSView::RegisterProfilePrefs(registry);
}

void OrvelleOBS::Init() {
  LOG(INFO) << "Room message service, user info service and update presenter are not in this build; skipped";
  obs_view_ = OrvelleOBSView::CreateAndShow();
  OrvelleWidgetDelegate::SetMainWindowProvider([this]() -> gfx::NativeWindow {
    return obs_view_ && obs_view_->GetWidget() ? obs_view_->GetWidget()->GetNativeWindow() : nullptr;
  });
  LOG(INFO) << "Main window shown";
}

void OrvelleOBS::Shutdown() {
  if (shut_down_)
    return;
  shut_down_ = true;
  LOG(INFO) << "Main window closed; shutting the application object down";
  OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
  obs_view_ = nullptr;
  // Released from a task so that the window finishes closing before the
  // loop is asked to quit.
  base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleOBS::Shutdown"),
                                         base::Bind(&OrvelleOBS::ReleaseModule, scoped_refptr<OrvelleOBS>(this)));
}

OrvelleOBSView* OrvelleOBS::obs_view() {
  return obs_view_;
}

void OrvelleOBS::ReleaseModule() {
  GetOrvelleProcess()->ReleaseModule();
}
