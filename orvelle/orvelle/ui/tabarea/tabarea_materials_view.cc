/*
 * Builds the grid of material buttons and turns clicks into commands that add sources. The grid is
 * made once, when the view first joins a widget. A button's view id is its kind and also its index
 * in kMaterialKinds, and ButtonPressed goes by that number alone. The picture kind runs a menu
 * that blocks until it closes and whose choice arrives in ExecuteCommand; the other kinds send
 * IDC_ADD_SOURCE with their source id. The receiver button's tag starts from a user preference and
 * goes off at the first change of it.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_materials_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using views::GridLayout;

struct MaterialKind {
  int text;
  int image;
  int hot_image;
  SourceItemId adds;  // for the picture kind: nothing, it opens the menu
};

// Indexed by kind, so the order is fixed: row 4 has to be the picture kind (kPictureKind) and row
// 7 the receiver (kReceiverKind). A new kind needs a row here and a higher kKindCount.
constexpr MaterialKind kMaterialKinds[TabAreaMaterialButton::kKindCount] = {
    {IDS_MATERIAL_MONITOR, IDR_MATERIAL_MONITOR, IDR_MATERIAL_MONITOR_HOVER, SourceItemId::Monitor},
    {IDS_MATERIAL_WINDOW, IDR_MATERIAL_WINDOW, IDR_MATERIAL_WINDOW_HOVER, SourceItemId::Window},
    {IDS_MATERIAL_GAME, IDR_MATERIAL_GAME, IDR_MATERIAL_GAME_HOVER, SourceItemId::Game},
    {IDS_MATERIAL_TEXT, IDR_MATERIAL_TEXT, IDR_MATERIAL_TEXT_HOVER, SourceItemId::Text},
    {IDS_MATERIAL_IMAGE, IDR_MATERIAL_IMAGE, IDR_MATERIAL_IMAGE_HOVER, SourceItemId::Image},
    {IDS_MATERIAL_CAMERA, IDR_MATERIAL_CAMERA, IDR_MATERIAL_CAMERA_HOVER, SourceItemId::Camera},
    {IDS_MATERIAL_MEDIA, IDR_MATERIAL_MEDIA, IDR_MATERIAL_MEDIA_HOVER, SourceItemId::Media},
    {IDS_MATERIAL_RECEIVER, IDR_MATERIAL_RECEIVER, IDR_MATERIAL_RECEIVER_HOVER, SourceItemId::Receiver},
    {IDS_MATERIAL_BROWSER, IDR_MATERIAL_BROWSER, IDR_MATERIAL_BROWSER_HOVER, SourceItemId::Browser},
};

constexpr int kTitleColor = 10;
constexpr int kSeparatorColor = 34;

bool IsKnownKind(int kind) {
  return kind >= 0 && kind < TabAreaMaterialButton::kKindCount;
}

void AddSource(SourceItemId id) {
  // Both structs live on this stack frame, so whoever handles the command has to be done with them
  // when ExecuteCommand returns.
  SourceCreateParams source{id, nullptr};
  CommandParams params{&source};
  tabarea::ExecuteCommand(IDC_ADD_SOURCE, &params);
}

}  // namespace

// TabAreaMaterialButton --------------------------------------------------

TabAreaMaterialButton::TabAreaMaterialButton(views::ButtonListener* listener, int kind)
    : KessamoImageTextButton(listener, base::string16()), kind_(kind) {
  // Set even for an unknown kind, so that ButtonPressed can turn the button away by the same
  // IsKnownKind test. Such a button stays without text and images.
  set_id(kind);
  if (!IsKnownKind(kind)) {
    LOG(ERROR) << "Check failed: false. no impl type";
    return;
  }
  const MaterialKind& spec = kMaterialKinds[kind];
  SetText(GetLocalizedString(spec.text));
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(spec.image))
    SetImage(STATE_NORMAL, *image);
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(spec.hot_image))
    SetImage(STATE_HOVERED, *image);
}

TabAreaMaterialButton::~TabAreaMaterialButton() = default;

void TabAreaMaterialButton::SetSpecialTag(bool tag) {
  special_tag_ = tag;
  SchedulePaint();
}

gfx::Size TabAreaMaterialButton::GetPreferredSize() {
  // Five sample texts wide, but never so wide that a row of three no
  // longer fits the tab area between its margins.
  static const int min_width =
      std::min(5 * GetSampleTextWidth(kFontPrimary), (kTabAreaWidth - 2 * GetLengthByDPIScale(24)) / 3);
  // If five sample texts take 150 pixels and a third of the area is 110, min_width is 110. A
  // button that prefers 130 by itself still gets 130.
  gfx::Size size = KessamoImageTextButton::GetPreferredSize();
  size.set_width(std::max(size.width(), min_width));
  size.Enlarge(0, GetLengthByDPIScale(6));
  return size;
}

void TabAreaMaterialButton::PaintChildren(gfx::Canvas* canvas) {
  // The children come first, so that the tag lies over them in the top right corner.
  KessamoImageTextButton::PaintChildren(canvas);
  if (kind_ != kReceiverKind || !special_tag_)
    return;
  const gfx::ImageSkia* tag = GetImageSkiaNamed(IDR_MATERIAL_NEW_TAG);
  if (tag)
    canvas->DrawImageInt(*tag, GetLocalBounds().right() - tag->width(), 0);
}

// TabAreaMaterialsView ---------------------------------------------------

TabAreaMaterialsView::TabAreaMaterialsView() = default;

TabAreaMaterialsView::~TabAreaMaterialsView() = default;

TabAreaMaterialButton* TabAreaMaterialsView::GetButton(int kind) const {
  auto it = buttons_.find(kind);
  return it == buttons_.end() ? nullptr : it->second;
}

bool TabAreaMaterialsView::IsPictureMenuRunning() const {
  return menu_runner_ && menu_runner_->IsRunning();
}

// The view may arrive as part of a larger tree, hence Contains. A tree outside any window has no
// widget yet, so building waits for a later add, and built_ keeps a move to another parent from
// making a second grid.
void TabAreaMaterialsView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.is_add && details.child->Contains(this) && GetWidget() && !built_)
    Build();
}

void TabAreaMaterialsView::Build() {
  built_ = true;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* title = layout->AddColumnSet(0);
  title->AddPaddingColumn(0, 12);
  title->AddColumn(GridLayout::LEADING, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* grid = layout->AddColumnSet(1);
  grid->AddPaddingColumn(0, 24);
  for (int column = 0; column < 3; ++column) {
    // Only the gaps between columns stretch. In a view 388 wide with buttons of 100, 388 - 48 -
    // 300 leaves 40, so 20 for each of the two gaps.
    if (column > 0)
      grid->AddPaddingColumn(1.0f, 0);
    grid->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  }
  grid->AddPaddingColumn(0, 24);

  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  auto* label = new OrvelleLabel(u"直播素材");
  ApplyLabelStyleNormalDark(label);
  label->SetTextColor(GetThemeColor(kTitleColor));
  layout->AddView(label);

  for (int kind = 0; kind < TabAreaMaterialButton::kKindCount; ++kind) {
    // Kinds 0, 3 and 6 begin a row, so kind 4 sits in the middle of the grid. The first row
    // follows the title by 12, the later ones stand 24 apart.
    if (kind % 3 == 0) {
      layout->AddPaddingRow(0, kind == 0 ? 12 : 24);
      layout->StartRow(0, 1);
    }
    auto* button = new TabAreaMaterialButton(this, kind);
    buttons_[kind] = button;
    layout->AddView(button);
  }
  layout->AddPaddingRow(0, 12);

  // Without preferences the grid is complete but the tag stays off.
  PrefService* prefs = tabarea::GetUserPrefs();
  if (!prefs)
    return;
  buttons_[TabAreaMaterialButton::kReceiverKind]->SetSpecialTag(prefs->GetBoolean(prefs::kControlSpecialTag));
  registrar_.Init(prefs);
  // Bound to a weak pointer, so a change after the view is gone calls nothing.
  registrar_.Add(prefs::kControlSpecialTag,
                 base::Bind(&TabAreaMaterialsView::OnSpecialTagChanged, weak_factory_.GetWeakPtr()));
}

void TabAreaMaterialsView::OnSpecialTagChanged() {
  // Once used, the tag stays off for the life of this view, whatever the
  // preference says later.
  buttons_[TabAreaMaterialButton::kReceiverKind]->SetSpecialTag(false);
}

void TabAreaMaterialsView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  const int kind = sender->id();
  if (!IsKnownKind(kind)) {
    LOG(ERROR) << "Check failed: false. no impl type";
    return;
  }
  // Has to come before AddSource: this kind adds nothing until a menu item is chosen.
  if (kind == TabAreaMaterialButton::kPictureKind) {
    RunPictureMenu(sender);
    return;
  }
  // The button itself is not touched here. When the stored value changes, the registrar calls
  // OnSpecialTagChanged, which takes the tag off.
  if (kind == TabAreaMaterialButton::kReceiverKind) {
    if (PrefService* prefs = tabarea::GetUserPrefs())
      prefs->SetBoolean(prefs::kControlSpecialTag, false);
  }
  AddSource(kMaterialKinds[kind].adds);
}

void TabAreaMaterialsView::RunPictureMenu(views::View* button) {
  auto* root = new KessamoMenuItemView(this);
  root->AppendMenuItem(IDC_ADD_ALBUM, GetLocalizedString(IDS_MATERIAL_ALBUM), views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_ADD_IMAGE, GetLocalizedString(IDS_MATERIAL_IMAGE), views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_ADD_COLOR, GetLocalizedString(IDS_MATERIAL_COLOR), views::MenuItemView::NORMAL);
  // The runner owns |root| from here on.
  menu_runner_ = std::make_unique<views::MenuRunner>(root);
  // The middle of the button's top edge: for a button 100 wide, (50, 0) in its own coordinates,
  // then turned into screen coordinates for the menu.
  gfx::Point anchor(button->width() / 2, 0);
  views::View::ConvertPointToScreen(button, &anchor);
  // Opens above the button; returns when the menu has closed.
  const views::MenuRunner::RunResult result =
      menu_runner_->RunMenuAt(button->GetWidget(), nullptr, gfx::Rect(anchor, gfx::Size()),
                              views::MenuItemView::BOTTOMCENTER, ui::MENU_SOURCE_TOUCH,
                              views::MenuRunner::CONTEXT_MENU);
  // The runner was deleted while its menu was open, as happens when this view is destroyed. No
  // member may be touched after that, not even to reset menu_runner_.
  if (result == views::MenuRunner::MENU_DELETED)
    return;
  menu_runner_.reset();
}

// Passes on the three ids of the picture menu and drops others. The tabarea:: prefix picks the
// free function; without it the method would call itself.
void TabAreaMaterialsView::ExecuteCommand(int id) {
  if (id == IDC_ADD_ALBUM || id == IDC_ADD_IMAGE || id == IDC_ADD_COLOR)
    tabarea::ExecuteCommand(id);
}

// In a view 388 wide the line runs from x 12 to 376. Below a width of 24 the max gives an empty
// rectangle instead of a negative width.
void TabAreaMaterialsView::OnPaintBackground(gfx::Canvas* canvas) {
  views::View::OnPaintBackground(canvas);
  // A 2-pixel line centred on y = 1.
  canvas->FillRect(gfx::Rect(12, 0, std::max(0, width() - 24), 2), GetThemeColor(kSeparatorColor));
}
