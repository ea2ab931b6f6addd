/*
 * Shows one browser page in a modal window and swaps it with a notice as load events arrive.
 * ShowWebDialog makes the widget and the dialog, but the child views are built only once the
 * dialog joins the view tree, so page() and notice() are null before that. The page starts hidden;
 * a load that ends with status 200 or the page's own message reveals it, and a failure hides it
 * again behind the notice. The button, Esc and the page's message close through the widget, after
 * a check that there is one.
 */
#include "orvelle/orvelle/ui/kessamo/web_dialog/web_page_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "base/logging.h"

#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"
#include "ui/views/widget/widget.h"

namespace {

// State numbers of notice_: InitViews gives each its text, and SetState picks between them.
constexpr int kNoticeLoading = 0;
constexpr int kNoticeFailed = 1;

}  // namespace

// The address is parsed once, here; size, colour and the address to load are later read from
// params_, not from |url|.
WebPageDialog::WebPageDialog(const std::string& url, bool reserve_strip, gfx::NativeView owner)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), base::string16(), 1),
      reserve_strip_(reserve_strip),
      owner_(owner),
      params_(ParsePcUiParams(url)) {}

WebPageDialog::~WebPageDialog() = default;

ui::ModalType WebPageDialog::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

void WebPageDialog::OnFrameViewCreated(OrvelleFrameView* frame_view) {
  // The page brings its own close button: no title bar above it.
  frame_view->SetTitleBar(nullptr);
}

// Builds the children when the dialog itself is added. Adding the children comes back here with
// another details.child and is passed over, and the page_ test keeps a second add from building a
// second set.
void WebPageDialog::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.is_add && details.child == this && !page_)
    InitViews();
}

void WebPageDialog::InitViews() {
  close_button_ = new OrvelleImageButton(this);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_WEB_DIALOG_CLOSE));
  close_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_WEB_DIALOG_CLOSE_HOVER));
  close_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(IDR_WEB_DIALOG_CLOSE_HOVER));
  close_button_->SetTooltipText(GetLocalizedString(IDS_TITLEBAR_CLOSE));
  notice_ = new KessamoStateLabel;
  notice_->SetStateText(kNoticeLoading, GetLocalizedString(IDS_WEB_DIALOG_LOADING), false);
  notice_->SetStateText(kNoticeFailed, GetLocalizedString(IDS_WEB_DIALOG_LOAD_FAILED), false);
  notice_->SetState(kNoticeLoading, false);
  page_ = new KessamoWebBrowserView(BROWSER_KIND_TARKAMI_PAGE, params_.url, this);
  AddChildView(close_button_);
  AddChildView(notice_);
  AddChildView(page_);
  // Has no value until GetPcUiColour returns true, so it is read only inside the branch.
  SkColor colour;
  if (GetPcUiColour(params_, &colour)) {
    set_background(views::Background::CreateSolidBackground(colour));
    notice_->SetColorMode(true, colour);
  }
  // Hidden until ShowPage, so that the loading notice can be seen where the page will be.
  page_->HideBrowser(true, false);
}

// Takes the size from the page's parameters, else the defaults, and limits it to the monitor's
// work area. A negative width or height becomes 0; a scaled height of 600 on a work area 500 high
// becomes 500.
gfx::Size WebPageDialog::GetPreferredSize() {
  int width = 0;
  int height = 0;
  gfx::Size size;
  if (GetPcUiSize(params_, &width, &height)) {
    if (reserve_strip_ && close_button_)
      height += close_button_->GetPreferredSize().height();
    size = gfx::Size(std::max(0, GetLengthByDPIScale(width)), std::max(0, GetLengthByDPIScale(height)));
  } else {
    size = gfx::Size(GetLengthByDPIScale(kDefaultWidth), GetLengthByDPIScale(kDefaultHeight));
  }
  // The page may ask for more than the owner's monitor holds.
  gfx::Screen* screen = gfx::Screen::GetNativeScreen();
  const gfx::Rect work_area =
      owner_ ? screen->GetDisplayNearestWindow(owner_).work_area() : screen->GetPrimaryDisplay().work_area();
  size.SetSize(std::min(size.width(), work_area.width()), std::min(size.height(), work_area.height()));
  return size;
}

// Needs the views from InitViews. The notice is centred in the space below the button: with
// content 600 high, a button of 30 and a notice of 20, it starts at 30 + (570 - 20) / 2 = 305. The
// page gets the whole content or, with reserve_strip_, what lies below the button.
void WebPageDialog::Layout() {
  gfx::Rect content = GetContentsBounds();
  const gfx::Size button = close_button_->GetPreferredSize();
  close_button_->SetBounds(content.right() - button.width(), content.y(), button.width(), button.height());
  const int notice_height = notice_->GetPreferredSize().height();
  const int below = content.height() - button.height();
  notice_->SetBounds(content.x(), content.y() + button.height() + (below - notice_height) / 2, content.width(),
                     notice_height);
  if (reserve_strip_)
    content.Inset(0, button.height(), 0, 0);
  page_->SetBoundsRect(content);
  // The close button stays over the page's corner.
  ReorderChildView(close_button_, -1);
}

bool WebPageDialog::PreHandleNativeEvent(const views::NativeEvent& event) {
  // Esc inside the page is the page's (an editable field keeps it); the
  // page hands back what it leaves alone. Anywhere else Esc closes.
  if (event.type == views::NativeEvent::kKeyPressed && event.key_code == ui::VKEY_ESCAPE && page_ &&
      !page_->HasPageFocus() && GetWidget()) {
    GetWidget()->Close();
    return true;
  }
  return OrvelleWidgetDelegate::PreHandleNativeEvent(event);
}

void WebPageDialog::ShowPage() {
  page_->HideBrowser(false, true);
  notice_->SetVisible(false);
}

// Only status 200 counts as loaded. A server's error page, say with 404, also ends its load here
// and is sent on to OnLoadError, so the notice shows instead of it.
void WebPageDialog::OnLoadEnd(const std::string& url, int http_status_code) {
  if (http_status_code == 200) {
    ShowPage();
    return;
  }
  OnLoadError(url, http_status_code, "");
}

void WebPageDialog::OnLoadError(const std::string& url, int error_code, const std::string& error_text) {
  LOG(WARNING) << "Web page dialog: the page could not be loaded (" << error_code << ")";
  notice_->SetVisible(true);
  // Set again on each failure, because an earlier ShowPage may have hidden the notice.
  notice_->SetState(kNoticeFailed, true);
  page_->HideBrowser(true, false);
}

// The page may announce itself before or after OnLoadEnd; ShowPage can run twice without harm.
// Other message names are ignored.
void WebPageDialog::OnWebMessage(const std::string& name, const VelumValueMap* args) {
  if (name == "TarkamiPageFinished")
    ShowPage();
  else if (name == "TarkamiPageClosed" && GetWidget())
    GetWidget()->Close();
}

void WebPageDialog::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == close_button_ && GetWidget())
    GetWidget()->Close();
}

void ShowWebDialog(views::Widget* parent, const std::string& url, bool reserve_strip) {
  if (url.empty())
    return;
  // Esc is handled by the dialog, which leaves it to a focused page first.
  views::Widget::InitParams params;
  // Has to come before the dialog is made: it is given |params|, and the dialog takes its owner
  // from params.parent.
  views::Widget* widget = CreateProgramWidget(OrvelleNativeWidget::kActionNone, parent, &params);
  auto* dialog = new WebPageDialog(url, reserve_strip, params.parent);
  dialog->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(dialog, widget, params);
}
