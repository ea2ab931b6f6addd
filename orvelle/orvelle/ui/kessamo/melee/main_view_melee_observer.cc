/*
 * Turns battle status changes into windows and an overlay on the preview. The presenter calls the
 * observer between its registration in the constructor and its removal in the destructor. The
 * state kept across calls is slot_request_, the id of the score bar's placement, with -1 for none.
 * Battle statuses place the bar once, and the ready status or destruction releases it; errors only
 * open a message box.
 */
#include "orvelle/orvelle/ui/kessamo/melee/main_view_melee_observer.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_matching_window.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_window.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_status_view.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_view.h"
#include "resources/orvelle_resource_ids.h"

namespace {

using Presenter = kessamo::MeleeUIPresenter;

// The score bar stands along the bottom edge of the preview.
constexpr int kScoreBarSlot = 1;

}  // namespace

MainViewMeleeObserver::MainViewMeleeObserver() {
  Presenter::GetInstance()->AddObserver(this, false);
}

// Unregisters first, so no status can place a new bar while the old one is being released.
MainViewMeleeObserver::~MainViewMeleeObserver() {
  Presenter::GetInstance()->RemoveObserver(this);
  if (slot_request_ != -1)
    KessamoPreviewView::ReleaseSlotContent(kScoreBarSlot, slot_request_, true);
}

void MainViewMeleeObserver::OnMeleeStatusChanged(int status) {
  switch (status) {
    case Presenter::kReady:
      if (slot_request_ != -1) {
        // std::exchange sets the member to -1 before the release call starts, so
        // score_bar_placed() is already false during it and a second kReady does nothing.
        KessamoPreviewView::ReleaseSlotContent(kScoreBarSlot, std::exchange(slot_request_, -1), true);
        LOG(INFO) << "## MELEE ## Score bar removed from the preview";
      }
      break;
    case Presenter::kMatching:
      ShowMeleeMatchingWindow();
      break;
    // Results share the case with the running battle, so the bar stays up from preparation through
    // the result until kReady. If placement was refused, the id is still -1 and the next of these
    // statuses tries again with a new view.
    case Presenter::kPreparing:
    case Presenter::kPking:
    case Presenter::kSelfWon:
    case Presenter::kSelfWonByKill:
    case Presenter::kRemoteWon:
    case Presenter::kRemoteWonByKill:
    case Presenter::kDraw:
      if (slot_request_ == -1) {
        // A refused placement deletes the overlay.
        slot_request_ = KessamoPreviewView::RequestSlotContent(kScoreBarSlot, new MeleePkStatusView);
        LOG(INFO) << "## MELEE ## Score bar over the preview: " << (slot_request_ != -1) << " status: " << status;
        // The bar's window has just come up over the preview, above every
        // window; the battle panel, still open over the main window, goes
        // back above it.
        MeleePanelView* panel = MeleePanelView::current();
        if (slot_request_ != -1 && panel && panel->GetWidget()) {
          panel->GetWidget()->StackAtTop();
          LOG(INFO) << "## MELEE ## Battle panel raised above the score bar";
        }
      }
      break;
    default:
      break;
  }
}

// The site's own text is used only with a valid response; otherwise msg is ignored and the
// localized request-failed text is shown. The code does not affect the choice.
void MainViewMeleeObserver::OnMeleeError(bool valid_resp, int code, const std::string& msg) {
  const std::wstring text =
      valid_resp ? base::UTF8ToWide(msg) : base::UTF16ToWide(GetLocalizedString(IDS_REQUEST_FAILED));
  gfx::NativeWindow main_window = OrvelleWidgetDelegate::GetMainWindow();
  KessamoMessageBox::ShowWithIconType(reinterpret_cast<gfx::NativeView>(main_window),
                                      base::UTF16ToWide(GetLocalizedString(IDS_BATTLE_TITLE)), text,
                                      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr, 0);
}
