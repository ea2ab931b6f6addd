/*
 * Shows the small modal boxes of the co-streaming window and reports how they were closed. A show
 * function finds the parent, creates a box and passes it to ShowBox; the box builds its content
 * once it is added to a view tree. A button press stores a result and closes the widget, and
 * WindowClosing then hands type, parameter and result to the handler. The list of open boxes is
 * shared: the constructor appends to it, closing removes from it, and its last entry tells which
 * window to disable or enable. UI thread only, as nothing here is locked.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/string_split.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_frame_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::ColiveUIPresenter;

// In unscaled units; GetPreferredSize scales it for the display.
constexpr int kMinWidth = 358;
constexpr int kStateExiting = ColiveUIPresenter::kExiting;

// Holds plain pointers and owns nothing, so a box must take itself off before it is gone.
std::vector<ColiveMessageBox*>& OpenBoxes() {
  static std::vector<ColiveMessageBox*> boxes;
  return boxes;
}

// Set in the constructors and cleared in the destructors, not on closing, so a second box of the
// same kind is turned down until the first object is destroyed.
ColiveMessageBox* g_encore_box = nullptr;
ColiveMessageBox* g_escape_box = nullptr;

// Null while the co-streaming window is not shown; the show functions take that as a reason to
// show nothing.
views::Widget* ColiveWindowWidget() {
  ColiveFrameView* view = ColiveFrameView::GetShown();
  return view ? view->GetWidget() : nullptr;
}

// Accepts a null widget, because the box below on the list may have none yet and the co-streaming
// window may be closed.
void SetWidgetEnabled(views::Widget* widget, bool enabled) {
  if (widget && widget->native_widget())
    widget->native_widget()->SetEnabled(enabled);
}

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

// A popup open beside the co-streaming window stands above it; a box it
// does not own opened partly under it.
views::Widget* BoxOwner(views::Widget* parent) {
  // Only the co-streaming window is swapped for a popup; a toast or another widget stays the owner
  // as given.
  if (!parent || parent != ColiveWindowWidget())
    return parent;
  // Type 1 is tried before type 0, and the first popup that is visible wins.
  for (int type : {1, 0}) {
    ColivePopupView* popup = GetColivePopup(type);
    if (popup && popup->GetWidget() && popup->GetWidget()->IsVisible())
      return popup->GetWidget();
  }
  return parent;
}

// Gives a new box its widget and puts it on screen. The box must already be constructed, which
// means it is on the open list and the window below it is disabled.
void ShowBox(ColiveMessageBox* box, views::Widget* parent) {
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  views::Widget* owner = BoxOwner(parent);
  params.parent = owner ? owner->GetNativeView() : nullptr;
  // When a popup became the owner, centring on it would put the box off the middle of the
  // co-streaming window, so that is turned off and the position is worked out below.
  box->set_centre_on_parent(owner == parent);
  OrvelleWidgetDelegate::ShowWindow(box, widget, params, true, true);
  // Still over the middle of the co-streaming window.
  if (owner != parent) {
    // The size is known only after ShowWindow. For a window at x 100 that is 900 wide and a box
    // 358 wide, x becomes 100 + (900 - 358) / 2 = 371.
    const gfx::Rect window = parent->GetWindowBoundsInScreen();
    const gfx::Size size = widget->GetWindowBoundsInScreen().size();
    widget->SetBounds(gfx::Rect(window.x() + (window.width() - size.width()) / 2,
                                window.y() + (window.height() - size.height()) / 2, size.width(), size.height()));
  }
  // Comes last, because the logged positions are right only once the final bounds are set.
  box->LogButtons();
}

// Kind 1: a message and the buttons of a comma-separated list.
class CommonBox : public ColiveMessageBox {
 public:
  // The texts are kept as members because Build runs later, when the box enters a view tree, and
  // not from this constructor.
  CommonBox(intptr_t param, ColiveMessageBoxHandler* handler, const std::wstring& title,
            const std::wstring& message, const std::wstring& buttons)
      : ColiveMessageBox(1, base::WideToUTF16(title), handler, param), message_(message), buttons_(buttons) {}

 private:
  // "Yes,No" gives a button "Yes" with tag 0 in the default style and "No" with tag 1 outlined. A
  // comma always separates, so a button text can't contain one, and spaces around it stay part of
  // the text and of the result.
  void Build() override {
    std::vector<views::Button*> buttons;
    std::vector<base::string16> texts;
    base::SplitStringDontTrim(base::WideToUTF16(buttons_), u',', &texts);
    for (const base::string16& text : texts)
      buttons.push_back(MakeButton(text, static_cast<int>(buttons.size()),
                                   buttons.empty() ? kStyleDefault : kStyleOutlined));
    LayoutBox(MakeMessage(base::WideToUTF16(message_)), nullptr, buttons);
  }

  const std::wstring message_;
  const std::wstring buttons_;
};

// Kind 2: another round with the same peer?
class EncoreBox : public ColiveMessageBox {
 public:
  EncoreBox(intptr_t param, ColiveMessageBoxHandler* handler)
      : ColiveMessageBox(2, Text(IDS_COLIVE_BOX_TITLE), handler, param) {
    g_encore_box = this;
  }
  ~EncoreBox() override {
    // The comparison keeps a box from clearing the pointer if it belongs to another one.
    if (g_encore_box == this)
      g_encore_box = nullptr;
  }

  // The peer may ask for another round while the box is open, in which case just the hint changes.
  // hint_ is null until Build has run, hence the check.
  void OnJoinMicStatusChanged(int status) override {
    if (status == ColiveUIPresenter::kRemoteEncoreRequested && hint_)
      hint_->SetText(Text(IDS_COLIVE_ENCORE_REMOTE_HINT));
    else if (status == kStateExiting)
      Close();
  }

  // Tag 0 accepts and the other button refuses. answered_ is set first so that WindowClosing,
  // which follows from the base class closing the box, doesn't send a refusal on top of the
  // answer. The base class also stores the button's text as the result.
  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    answered_ = true;
    if (sender->tag() == 0)
      ColiveUIPresenter::GetInstance()->Encore();
    else
      ColiveUIPresenter::GetInstance()->RefuseEncore(false);
    ColiveMessageBox::ButtonPressed(sender, event);
  }

  void WindowClosing() override {
    // Closed by its frame: declined.
    if (!answered_ && !exiting_) {
      // Marked as answered before the call, so the refusal is sent once even if closing is
      // reported again.
      answered_ = true;
      ColiveUIPresenter::GetInstance()->RefuseEncore(true);
    }
    ColiveMessageBox::WindowClosing();
  }

 private:
  // The peer may have asked before this box opened, so the first hint depends on the presenter's
  // present state; later requests arrive through OnJoinMicStatusChanged.
  void Build() override {
    ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
    const base::string16 message = base::WideToUTF16(L"是否愿意与 " + presenter->GetRemoteName() + L" 再来一局？");
    hint_ = new OrvelleLabel(Text(presenter->IsRemoteEncoreRequested() ? IDS_COLIVE_ENCORE_REMOTE_HINT
                                                                         : IDS_COLIVE_ENCORE_HINT),
                             kFontPrimary);
    hint_->SetTextColor(0xFFFB7299);
    LayoutBox(MakeMessage(message), hint_,
              {MakeButton(Text(IDS_COLIVE_ENCORE), 0, kStyleDefault), MakeButton(Text(IDS_COLIVE_REFUSE), 1, kStyleOutlined)});
  }

  OrvelleLabel* hint_ = nullptr;
  bool answered_ = false;
  bool exiting_ = false;
};

// Kind 3: leave the session early?
class EscapeBox : public ColiveMessageBox {
 public:
  // Copies |msg|, since Build reads it later and the caller's parameter need not live that long.
  EscapeBox(intptr_t param, ColiveMessageBoxHandler* handler, const ColiveMessageParam& msg)
      : ColiveMessageBox(3, Text(IDS_COLIVE_BOX_TITLE), handler, param), msg_(msg) {
    g_escape_box = this;
  }
  ~EscapeBox() override {
    if (g_escape_box == this)
      g_escape_box = nullptr;
  }

  // The session the box asks about is over once it exits, or once a
  // running attempt falls back to idle (cancelled, refused, failed): its
  // leave button must not end the next one.
  void OnJoinMicStatusChanged(int status) override {
    // With no session seen yet, an idle status leaves the box open. Once a status above kIdle has
    // set session_seen_, the next idle, refused or failed status closes it. Exiting closes it in
    // both cases.
    const bool over = status == ColiveUIPresenter::kIdle || status == ColiveUIPresenter::kInviteRefused ||
                      status == ColiveUIPresenter::kInviteFailed;
    if (status == kStateExiting || (over && session_seen_)) {
      LOG(INFO) << "Co-streaming box 3: the session it asked about ended";
      Close();
      return;
    }
    session_seen_ = session_seen_ || status > ColiveUIPresenter::kIdle;
  }

  // Stores fixed words instead of the button's text, so a handler can compare them whatever the
  // language. The base class version is not called because it would overwrite them. Closing the
  // box by its frame leaves the result empty.
  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    if (sender->tag() == 1) {
      set_result(L"again");
      ColiveUIPresenter::GetInstance()->DoQuit();
    } else {
      set_result(L"refuse");
    }
    Close();
  }

 private:
  void Build() override {
    base::string16 message, stay, leave;
    // The stage decides the question and the texts of both buttons; what the buttons do is the
    // same in all stages.
    switch (msg_.first) {
      case orvelle::ColiveController::ESCAPE_STAGE_BEFORE_LINK:
        message = Text(IDS_COLIVE_ESCAPE_BEFORE_LINK);
        stay = Text(IDS_COLIVE_ESCAPE_STAY_0);
        leave = Text(IDS_COLIVE_ESCAPE_LEAVE_0);
        break;
      case orvelle::ColiveController::ESCAPE_STAGE_IN_PK:
        // The localized text is itself the format and must keep three integer placeholders in the
        // order total, escape count, total. With second = 1 and third = 3 the arguments are 3, 1,
        // 3. It passes through UTF-8 because StringPrintf takes a narrow format here.
        message = base::UTF8ToUTF16(base::StringPrintf(base::UTF16ToUTF8(Text(IDS_COLIVE_ESCAPE_IN_PK)).c_str(),
                                                       msg_.third, msg_.second, msg_.third));
        stay = Text(IDS_COLIVE_ESCAPE_STAY_1);
        leave = Text(IDS_COLIVE_ESCAPE_LEAVE_1);
        break;
      case orvelle::ColiveController::ESCAPE_STAGE_AFTER_RESULT:
        message = Text(IDS_COLIVE_ESCAPE_AFTER_RESULT);
        stay = Text(IDS_COLIVE_ESCAPE_STAY_2);
        leave = Text(IDS_COLIVE_ESCAPE_LEAVE_2);
        break;
      default:
        LOG(ERROR) << "Check failed: false. ";
    }
    // ButtonPressed relies on these tags: 1 leaves the session, 0 stays.
    LayoutBox(MakeMessage(message), nullptr, {MakeButton(stay, 0, kStyleDefault), MakeButton(leave, 1, kStyleOutlined)});
  }

  const ColiveMessageParam msg_;
  bool session_seen_ = false;
};

}  // namespace

// ButtonPressed compares a sender's class name with this to decide whether its text becomes the
// result.
const char ColiveMessageBox::kActionButtonClassName[] = "KessamoActionLabelButton";

namespace {

// A label button that a kind-1 box knows by its class name.
class ActionLabelButton : public KessamoLabelButton {
 public:
  using KessamoLabelButton::KessamoLabelButton;
  // MakeButton creates this class, so the buttons it makes report their text through the base
  // class ButtonPressed.
  const char* GetClassName() const override { return ColiveMessageBox::kActionButtonClassName; }
};

}  // namespace

// Disables whatever is on top at this moment: with window W open, box A disables W and a later box
// B disables A. This has to come before the push_back, or back() would be the new box itself.
// Constructing a box therefore already has an effect, so callers check their conditions first.
ColiveMessageBox::ColiveMessageBox(int type, const base::string16& title, ColiveMessageBoxHandler* handler,
                                   intptr_t param)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), title, 1), type_(type), handler_(handler), param_(param) {
  std::vector<ColiveMessageBox*>& boxes = OpenBoxes();
  if (!boxes.empty())
    SetWidgetEnabled(boxes.back()->GetWidget(), false);
  else
    SetWidgetEnabled(ColiveWindowWidget(), false);
  boxes.push_back(this);
}

// Covers a box that is destroyed without having gone through WindowClosing. If it did, remove
// finds nothing and the erase leaves the list as it is.
ColiveMessageBox::~ColiveMessageBox() {
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  std::vector<ColiveMessageBox*>& boxes = OpenBoxes();
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

// static
const std::vector<ColiveMessageBox*>& ColiveMessageBox::open_boxes() {
  return OpenBoxes();
}

// The scaled minimum is worked out on the first call and kept. With a scaled minimum of 358,
// content 300 wide gives 358 and content 400 wide stays 400.
gfx::Size ColiveMessageBox::GetPreferredSize() {
  static const int min_width = GetLengthByDPIScale(kMinWidth);
  gfx::Size size = OrvelleWidgetDelegate::GetPreferredSize();
  size.set_width(std::max(size.width(), min_width));
  return size;
}

// Modal to the owner window, which is why ShowBox chooses the owner with care.
ui::ModalType ColiveMessageBox::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// Runs for changes to child views too, so only the adding of the box itself counts. Build is
// called from here because a base constructor can't reach a derived override, and built_ keeps the
// content from being made twice if the box is added again.
void ColiveMessageBox::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.child == this && details.is_add && !built_) {
    built_ = true;
    Build();
  }
  // Stands outside the condition so that removal is passed on as well, and after Build so that the
  // labels a status update writes to exist.
  FollowColivePresenter(this, details, {this});
}

// Closing may be reported more than once; closed_ makes sure that the handler hears of it once and
// the windows are switched once.
void ColiveMessageBox::WindowClosing() {
  if (closed_)
    return;
  closed_ = true;
  LOG(INFO) << "Co-streaming box " << type_ << " closed";
  ColiveUIPresenter::GetInstance()->RemoveObserver(this);
  // The co-streaming window stays disabled while other boxes are open and is enabled below only
  // when the list has become empty.
  SetWidgetEnabled(ColiveWindowWidget(), false);
  std::vector<ColiveMessageBox*>& boxes = OpenBoxes();
  // Has to be read before the erase. With A and B open, closing B enables A, while closing A from
  // underneath changes nothing for B.
  const bool was_last = !boxes.empty() && boxes.back() == this;
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
  if (!boxes.empty()) {
    if (was_last)
      SetWidgetEnabled(boxes.back()->GetWidget(), true);
  } else {
    SetWidgetEnabled(ColiveWindowWidget(), true);
  }
  // Told after the list and the enabled states are settled, so a handler that opens another box
  // finds them consistent. The handler is not owned and has to outlive the box. The result is
  // empty when no button stored one.
  if (handler_)
    handler_->OnColiveMessageBoxClosed(type_, param_, result_);
  OrvelleWidgetDelegate::WindowClosing();
}

// The class name check is what makes the cast valid. A button of another class closes the box and
// leaves the result as it was.
void ColiveMessageBox::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (std::string(sender->GetClassName()) == kActionButtonClassName)
    result_ = base::UTF16ToWide(static_cast<views::LabelButton*>(sender)->GetText());
  Close();
}

// Goes through the widget so that WindowClosing does the clean-up; before there is a widget it
// does nothing.
void ColiveMessageBox::Close() {
  if (GetWidget())
    GetWidget()->Close();
}

// buttons_ keeps the pointer for logging and tests but does not own it. The view tree does, once
// the caller has passed the button to LayoutBox.
KessamoLabelButton* ColiveMessageBox::MakeButton(const base::string16& text, int tag, int style) {
  auto* button = new ActionLabelButton(this, text, style);
  button->set_tag(tag);
  button->set_min_size(GetMediumButtonSize());
  button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  buttons_.push_back(button);
  return button;
}

void ColiveMessageBox::LogButtons() {
  for (views::Button* button : buttons_)
    LogColiveScreenCentre("Co-streaming box " + std::to_string(type_) + " button " + std::to_string(button->tag()),
                          button);
}

// Multi-line, so a long text wraps within the column instead of being cut to one line.
OrvelleLabel* ColiveMessageBox::MakeMessage(const base::string16& text) {
  auto* label = new OrvelleLabel(text, kFontPrimary);
  label->SetMultiLine(true);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

// Column set 0 is a single full-width column for the texts and set 1 holds the button row. A null
// |message| or |extra| drops its padding row as well, so no gap is left.
void ColiveMessageBox::LayoutBox(views::View* message, views::View* extra, const std::vector<views::Button*>& buttons) {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* full = layout->AddColumnSet(0);
  full->AddPaddingColumn(0, 21);
  full->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  full->AddPaddingColumn(0, 21);
  // Must be given the number of buttons added below, since a grid row is filled cell by cell in
  // the order of AddView.
  AddColiveButtonColumns(layout, 1, static_cast<int>(buttons.size()));
  if (message) {
    layout->AddPaddingRow(0, 24);
    layout->StartRow(0, 0);
    layout->AddView(message);
  }
  if (extra) {
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 0);
    layout->AddView(extra);
  }
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  for (views::Button* button : buttons)
    layout->AddView(button);
  layout->AddPaddingRow(0, 24);
}

// Show functions ---------------------------------------------------------------

bool ShowColiveMessageBox(int type, intptr_t param, ColiveMessageBoxHandler* handler,
                          const ColiveMessageParam* msg_param) {
  // Checked before a box is created, because the constructor already disables the window below.
  views::Widget* parent = ColiveWindowWidget();
  if (!parent)
    return false;
  ColiveMessageBox* box = nullptr;
  switch (type) {
    case 2:
      // The single-box checks also come before construction: a second box would take over the
      // global pointer.
      if (g_encore_box)
        return false;
      box = new EncoreBox(param, handler);
      break;
    case 3:
      if (g_escape_box)
        return false;
      if (!msg_param) {
        // Kinds 3 and 4 are built from the parameter, so without it there is nothing to show.
        LOG(ERROR) << "Check failed: msg_param. ";
        return false;
      }
      box = new EscapeBox(param, handler, *msg_param);
      break;
    case 4:
      if (!msg_param) {
        LOG(ERROR) << "Check failed: msg_param. ";
        return false;
      }
      box = CreateColiveInviteSettingsBox(param, handler, *msg_param);
      break;
    default:
      LOG(ERROR) << "Check failed: false. ";
      return false;
  }
  ShowBox(box, parent);
  return true;
}

// Unlike kinds 2 and 3, these boxes are not limited to one; they stack through the open list.
bool ShowColiveCommonMessageBox(intptr_t param, ColiveMessageBoxHandler* handler, const std::wstring& title,
                                const std::wstring& message, const std::wstring& buttons) {
  views::Widget* parent = ColiveWindowWidget();
  if (!parent)
    return false;
  ShowBox(new CommonBox(param, handler, title, message, buttons), parent);
  return true;
}

bool ShowColiveCommonMessageBoxOn(const std::wstring& title, const std::wstring& message,
                                  const std::wstring& buttons, views::Widget* parent) {
  if (!parent)
    return false;
  // With no handler the pressed button is not reported to anyone. The constructor still disables
  // the latest box or the co-streaming window, whatever |parent| is.
  ShowBox(new CommonBox(-1, nullptr, title, message, buttons), parent);
  return true;
}

namespace {

// A request that got no answer has no text of its own, so |message| is ignored unless |success| is
// true. |message| is UTF-8.
std::wstring ErrorText(bool success, const std::string& message) {
  return success ? base::UTF8ToWide(message) : base::UTF16ToWide(Text(IDS_COLIVE_REQUEST_FAILED));
}

}  // namespace

// Shows nothing when the co-streaming window is closed; use the variant with a parent for errors
// that must appear elsewhere.
void ShowColiveErrorMessage(bool success, int code, const std::string& message) {
  ShowColiveCommonMessageBox(-1, nullptr, base::UTF16ToWide(Text(IDS_SETTINGS_RESTART_TITLE)),
                             ErrorText(success, message), base::UTF16ToWide(Text(IDS_MESSAGEBOX_OK)));
}

void ShowColiveErrorMessageOn(bool success, int code, const std::string& message, views::Widget* parent) {
  ShowColiveCommonMessageBoxOn(base::UTF16ToWide(Text(IDS_SETTINGS_RESTART_TITLE)), ErrorText(success, message),
                               base::UTF16ToWide(Text(IDS_MESSAGEBOX_OK)), parent);
}

void ShowColiveNotice(int message_id) {
  ShowColiveCommonMessageBox(-1, nullptr, base::UTF16ToWide(Text(IDS_MESSAGEBOX_TITLE_NOTICE)),
                             base::UTF16ToWide(Text(message_id)), base::UTF16ToWide(Text(IDS_MESSAGEBOX_OK)));
}

// Returns true without showing anything when both checks pass. The pending invitation is checked
// first, so at most one notice appears.
bool CheckColiveAvailable() {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  if (presenter->IsColiveBusy()) {
    ShowColiveNotice(IDS_COLIVE_INVITE_PENDING_NOTICE);
    return false;
  }
  if (!presenter->IsColiveAvailable()) {
    ShowColiveNotice(IDS_COLIVE_UNAVAILABLE_NOTICE);
    return false;
  }
  return true;
}

// No output controller counts as not streaming. Recording is looked at only when the stream is
// live, so here too one notice at most is shown.
bool CheckStreamingForColive() {
  orvelle::OutputController* output = orvelle::OutputController::GetInstance();
  if (!output || !output->IsStreaming()) {
    ShowColiveNotice(IDS_COLIVE_NOT_STREAMING_NOTICE);
    return false;
  }
  if (output->IsRecordingReady()) {
    return true;
  }
  ShowColiveNotice(IDS_COLIVE_RECORDING_NOTICE);
  return false;
}
