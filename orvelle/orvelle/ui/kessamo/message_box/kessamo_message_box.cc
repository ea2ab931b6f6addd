/*
 * Builds the message box, shows it over a parent and carries the pressed button's caption back to
 * the caller. Show and ShowModal both go through Create, which looks the key up in a table of open
 * boxes before it makes anything. A box enters that table when it is added to its widget and
 * leaves it when the widget is being destroyed. ButtonPressed writes the caption into a string
 * shared with ShowModal and then closes the widget; a box with a closure has the result posted
 * from OnWidgetDestroying instead. The table has no lock, so all of this has to stay on one
 * thread.
 */
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/base64.h"
#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/sha1.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kSidePadding = 21;
constexpr int kIconGap = 12;
constexpr int kTopPadding = 24;
constexpr int kMessageToButtons = 21;
constexpr int kBottomPadding = 24;
constexpr int kButtonSpacing = 24;
// The button column is always as wide as three buttons at least.
constexpr int kMinButtonColumnCount = 3;

// Ids of the two column sets in the constructor's grid. StartRow picks a set by its id, so the two
// must differ.
constexpr int kContentColumns = 0;
constexpr int kButtonColumns = 1;

// Key -> window of every open box.
std::map<std::string, gfx::NativeWindow>& OpenBoxes() {
  // Made on the first call and then shared by all boxes. Callers get a reference, so an insert or
  // erase through it changes the one table.
  static std::map<std::string, gfx::NativeWindow> boxes;
  return boxes;
}

// Every comma separates two captions, kept as written; no text, no buttons.
std::vector<std::wstring> SplitCaptions(const std::wstring& buttons) {
  std::vector<std::wstring> captions;
  if (buttons.empty())
    return captions;
  size_t start = 0;
  // Each round cuts the piece between start and the next comma. For "a,,b " the loop yields "a"
  // and "", and the push after it adds "b ". A trailing comma therefore gives one more, empty
  // caption.
  for (size_t comma = buttons.find(L','); comma != std::wstring::npos;
       comma = buttons.find(L',', start)) {
    captions.push_back(buttons.substr(start, comma - start));
    start = comma + 1;
  }
  captions.push_back(buttons.substr(start));
  return captions;
}

// Values other than 0 and 2 fall back to centre, so an unexpected number still gives a usable
// label.
views::Label::Alignment ToLabelAlignment(int alignment) {
  switch (alignment) {
    case 0:
      return views::Label::ALIGN_LEFT;
    case 2:
      return views::Label::ALIGN_RIGHT;
    default:
      return views::Label::ALIGN_CENTER;
  }
}

// A free function, so the task that OnWidgetDestroying posts binds copies of the closure and
// result and holds no pointer to the box, which may be gone when the task runs.
void RunResultClosure(const KessamoMessageBox::ResultClosure& closure,
                      const std::wstring& result) {
  closure.callback.Run(result, closure.data);
}

// Null tells the constructor to leave out the icon view and its column; types other than 1 end up
// there.
const gfx::ImageSkia* IconForType(int icon_type) {
  return icon_type == 1 ? GetImageSkiaNamed(IDR_MESSAGEBOX_ICON) : nullptr;
}

}  // namespace

// Showing --------------------------------------------------------------------------

KessamoMessageBox* KessamoMessageBox::Create(gfx::NativeView parent, const std::wstring& title,
                                             const std::wstring& message,
                                             const std::wstring& buttons,
                                             const gfx::ImageSkia* icon,
                                             const ResultClosure* closure, int alignment,
                                             std::shared_ptr<std::wstring> result,
                                             views::Widget** widget,
                                             views::Widget::InitParams* params) {
  // An empty text would split into no captions and leave a box without a button to press.
  DCHECK(!buttons.empty()) << "!buttons.empty()";
  std::string key = MakeKey(title, message, buttons);
  // IsShowing also flashes on a hit, so a repeated request draws attention to the box that is
  // already there. The null return leaves *widget and *params as the caller set them.
  if (IsShowing(key))
    return nullptr;
  auto* box = new KessamoMessageBox(std::move(result), title, message, icon, buttons, closure,
                                    alignment);
  // Must be set before the box is put into a widget, because ViewHierarchyChanged files the window
  // under key_.
  box->key_ = key;
  *widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(*widget);
  // Escape closes the widget without passing through ButtonPressed, so the result stays the empty
  // string it began as.
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  params->opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  params->parent = parent;
  params->native_widget = native_widget;
  return box;
}

void KessamoMessageBox::Show(gfx::NativeView parent, const std::wstring& title,
                             const std::wstring& message, const std::wstring& buttons,
                             const gfx::ImageSkia* icon, const ResultClosure* closure,
                             int alignment) {
  views::Widget* widget = nullptr;
  views::Widget::InitParams params;
  // The result string is made here and kept by the box alone; the caller hears of it through the
  // closure. When the key is already open, the new closure is dropped and not called.
  KessamoMessageBox* box = Create(parent, title, message, buttons, icon, closure, alignment,
                                  std::make_shared<std::wstring>(), &widget, &params);
  if (box)
    ShowModalWindow(box, widget, params);
}

std::wstring KessamoMessageBox::ShowModal(gfx::NativeView parent, const std::wstring& title,
                                          const std::wstring& message,
                                          const std::wstring& buttons,
                                          const gfx::ImageSkia* icon, int alignment) {
  // Held here as well as in the box, so the text can still be read after DoModal, when the box may
  // already be deleted.
  auto result = std::make_shared<std::wstring>();
  views::Widget* widget = nullptr;
  views::Widget::InitParams params;
  // No closure is passed, so OnWidgetDestroying posts nothing and the shared string is the one way
  // the answer comes back.
  KessamoMessageBox* box =
      Create(parent, title, message, buttons, icon, nullptr, alignment, result, &widget, &params);
  // A duplicate request returns the same empty text as a box closed without a button; the caller
  // can't tell the two apart from the result.
  if (!box)
    return std::wstring();
  DoModal(box, widget, params);
  return *result;
}

void KessamoMessageBox::ShowWithIconType(gfx::NativeView parent, const std::wstring& title,
                                         const std::wstring& message,
                                         const std::wstring& buttons,
                                         const ResultClosure* closure, int icon_type) {
  // The 1 asks for centred text, which holds for a box without an icon; the constructor turns it
  // to left when IconForType gives one.
  Show(parent, title, message, buttons, IconForType(icon_type), closure, 1);
}

std::wstring KessamoMessageBox::ShowModalWithIconType(gfx::NativeView parent,
                                                      const std::wstring& title,
                                                      const std::wstring& message,
                                                      const std::wstring& buttons,
                                                      int icon_type) {
  return ShowModal(parent, title, message, buttons, IconForType(icon_type), 1);
}

// The key has a fixed length however long the message is: SHA-1 gives 20 bytes, which Base64 turns
// into 28 characters.
std::string KessamoMessageBox::MakeKey(const std::wstring& title, const std::wstring& message,
                                       const std::wstring& buttons) {
  base::string16 text = base::WideToUTF16(title + message + buttons);
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // The low byte goes first whatever the machine's own byte order, so the same texts give the
    // same key everywhere. U+63D0, for example, becomes D0 63.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::string key;
  base::Base64Encode(base::SHA1HashString(bytes), &key);
  return key;
}

bool KessamoMessageBox::IsShowing(const std::string& key) {
  auto it = OpenBoxes().find(key);
  if (it == OpenBoxes().end())
    return false;
  FlashModalChild(it->second);
  return true;
}

// The box ------------------------------------------------------------------------------

KessamoMessageBox::KessamoMessageBox(std::shared_ptr<std::wstring> result,
                                     const std::wstring& title, const std::wstring& message,
                                     const gfx::ImageSkia* icon, const std::wstring& buttons,
                                     const ResultClosure* closure, int alignment)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), base::WideToUTF16(title), 1),
      result_(std::move(result)) {
  // Copied, so the caller's ResultClosure need only live through the call. What its data points to
  // must last until the result is delivered. Without a closure the callback stays null, which
  // OnWidgetDestroying tests.
  if (closure)
    closure_ = *closure;
  set_centre_on_parent(true);

  message_label_ = new OrvelleLabel(base::WideToUTF16(message));
  ApplyLabelStyleNormal(message_label_);
  message_label_->SetHorizontalAlignment(ToLabelAlignment(alignment));
  message_label_->SetMultiLine(true);
  // Lets a long run without spaces, such as a path, wrap inside the fixed width.
  message_label_->SetAllowCharacterBreak(true);
  if (icon) {
    icon_view_ = new views::ImageView;
    icon_view_->SetImage(*icon);
    // Comes after the general alignment above and overrides it, so text beside an icon starts at
    // the icon.
    message_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  }

  button_row_ = new views::View;
  button_row_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0,
                                                     kButtonSpacing));
  std::vector<std::wstring> captions = SplitCaptions(buttons);
  for (size_t i = 0; i < captions.size(); ++i) {
    auto* button = new KessamoActionLabelButton(this, base::WideToUTF16(captions[i]),
                                                i == 0 ? kStyleDefault : kStyleOutlined);
    // The first caption is the default answer: it gets the filled-in default style and is the
    // button Enter presses.
    if (i == 0)
      button->SetIsDefault(true);
    button_row_->AddChildView(button);
  }

  int column_count = std::max(static_cast<int>(captions.size()), kMinButtonColumnCount);
  // One gap is taken off because n buttons have n - 1 gaps between them. With buttons 80 wide, two
  // captions still count as three columns: 3 * (80 + 24) - 24 = 288. Five captions give 5 * 104 -
  // 24 = 496.
  int button_column_width =
      column_count * (GetMediumButtonSize().width() + kButtonSpacing) - kButtonSpacing;

  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* content = layout->AddColumnSet(kContentColumns);
  content->AddPaddingColumn(0, kSidePadding);
  // The icon column exists just when there is an icon view. The row below adds its views under the
  // same condition, since the grid hands out columns in the order views are added.
  if (icon_view_) {
    content->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0,
                       views::GridLayout::FIXED, icon_view_->GetPreferredSize().width(), 0);
    content->AddPaddingColumn(0, kIconGap);
  }
  // The one column here with a resize weight, so the message takes whatever width the paddings and
  // icon leave.
  content->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 1,
                     views::GridLayout::USE_PREF, 0, 0);
  content->AddPaddingColumn(0, kSidePadding);

  views::ColumnSet* button_columns = layout->AddColumnSet(kButtonColumns);
  button_columns->AddPaddingColumn(0, kSidePadding);
  // This padding and its twin after the column have equal weight and share the spare width, which
  // keeps the buttons in the middle.
  button_columns->AddPaddingColumn(1, 0);
  button_columns->AddColumn(views::GridLayout::CENTER, views::GridLayout::FILL, 0,
                            views::GridLayout::FIXED, button_column_width, button_column_width);
  button_columns->AddPaddingColumn(1, 0);
  button_columns->AddPaddingColumn(0, kSidePadding);

  layout->AddPaddingRow(0, kTopPadding);
  // Weight 1 gives spare height to the message row; the button row has weight 0 and keeps its own
  // height.
  layout->StartRow(1, kContentColumns);
  if (icon_view_)
    layout->AddView(icon_view_);
  layout->AddView(message_label_);
  layout->AddPaddingRow(0, kMessageToButtons);
  layout->StartRow(0, kButtonColumns);
  layout->AddView(button_row_);
  layout->AddPaddingRow(0, kBottomPadding);
}

KessamoMessageBox::~KessamoMessageBox() = default;

ui::ModalType KessamoMessageBox::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// The width is fixed and the height follows from the wrapped text. The sums repeat the paddings of
// the constructor's grid, so a change to one needs the same change in the other.
gfx::Size KessamoMessageBox::GetPreferredSize() {
  int icon_width = icon_view_ ? icon_view_->GetPreferredSize().width() + kIconGap : 0;
  int icon_height = icon_view_ ? icon_view_->GetPreferredSize().height() : 0;
  // With a box width of 400 and an icon 32 wide, the message gets 400 - 42 - 44 = 314. A negative
  // remainder is raised to 0 before the text is measured.
  int message_width = kMessageBoxWidth - 2 * kSidePadding - icon_width;
  // The taller of message and icon sets the row's height; the button row and 24 + 21 + 24 = 69 of
  // padding are added to it.
  int height = std::max(message_label_->GetHeightForWidth(std::max(0, message_width)),
                        icon_height) +
               button_row_->GetPreferredSize().height() + kTopPadding + kMessageToButtons +
               kBottomPadding;
  return gfx::Size(std::max(0, kMessageBoxWidth), std::max(0, height));
}

void KessamoMessageBox::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // The hook also hears of removals and of child views; the table entry is made just when the box
  // itself is added.
  if (!details.is_add || details.child != this)
    return;
  views::Widget* widget = GetWidget();
  DCHECK(widget) << "GetWidget()";
  if (!widget)
    return;
  table_window_ = widget->GetNativeWindow();
  OpenBoxes()[key_] = table_window_;
}

void KessamoMessageBox::OnWidgetDestroying(views::Widget* widget) {
  if (widget != GetWidget())
    return;
  auto it = OpenBoxes().find(key_);
  // Erases the entry only while it still names this box's window, so an entry since taken over by
  // another window stays.
  if (it != OpenBoxes().end() && it->second == table_window_)
    OpenBoxes().erase(it);
  OrvelleWidgetDelegate::OnWidgetDestroying(widget);
  // The result is dropped when nobody asked for it or when the thread has no message loop left to
  // post to.
  if (closure_.callback.is_null() || !base::MessageLoop::current())
    return;
  // Posted, not run here, so the caller's code doesn't run in the middle of the widget's
  // destruction. The key is already out of the table, so the callback may ask for the same box
  // again.
  base::MessageLoop::current()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("KessamoMessageBox::OnWidgetDestroying"),
      base::Bind(&RunResultClosure, closure_, *result_));
}

void KessamoMessageBox::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // The class name is checked before the cast, as sender is just a views::Button. The caption must
  // be stored before Close, because the result is read while the widget is destroyed.
  if (std::strcmp(sender->GetClassName(), KessamoActionLabelButton::kViewClassName) == 0)
    *result_ = base::UTF16ToWide(static_cast<views::LabelButton*>(sender)->GetText());
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

void ShowRenameFailedMessageBox(const KessamoMessageBox::ResultClosure* closure) {
  views::Widget* main_widget =
      views::Widget::GetWidgetForNativeWindow(OrvelleWidgetDelegate::GetMainWindow());
  // Without a main window the box gets no parent. The localised button text is split at commas
  // like any other, so a translation containing one would show two buttons.
  KessamoMessageBox::Show(main_widget ? main_widget->GetNativeView() : nullptr,
                          base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_TITLE_NOTICE)),
                          base::UTF16ToWide(GetLocalizedString(IDS_RENAME_FAILED_MESSAGE)),
                          base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr,
                          closure, 1);
}
