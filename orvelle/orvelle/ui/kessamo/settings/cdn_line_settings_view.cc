/*
 * Shows the room's streaming lines in one box and passes the chosen one to the presenter.
 * InitViews builds the content hidden, InitData fills it from the list copied at construction and
 * reveals it, and SaveSetupChange reports the selection by index.
 */
#include "orvelle/orvelle/ui/kessamo/settings/cdn_line_settings_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

CdnLineSettingsView::CdnLineSettingsView(const CdnLineList& lines)
    : lines_(lines), presenter_(std::make_unique<SettingsPresenterImpl>(this)) {}

CdnLineSettingsView::~CdnLineSettingsView() = default;

void CdnLineSettingsView::InitViews() {
  inner_ = new views::View;
  line_box_ = new KessamoCombobox(false);
  // The content sits in an inner view so that it can be hidden as a whole until the box has its
  // items.
  views::GridLayout* inner_layout = CreateSettingsPageLayout(inner_);
  AddSettingsRow(inner_layout, 24, CreateSettingsCaption(IDS_SETTINGS_CDN_LINE_CAPTION));
  AddSettingsRow(inner_layout, 12, line_box_);
  AddSettingsRow(inner_layout, 6, CreateSettingsHint(IDS_SETTINGS_CDN_LINE_HINT));
  inner_->SetVisible(false);

  auto* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* single = layout->AddColumnSet(0);
  single->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1, views::GridLayout::USE_PREF, 0, 0);
  layout->StartRow(0, 0);
  layout->AddView(inner_);
}

void CdnLineSettingsView::InitData() {
  // Clearing first lets InitData run again without doubling the lines.
  line_box_->ClearItems();
  for (const secret::LiveStreamingService::LiveRoomCdnLineInfo& line : lines_) {
    // The line in use is preselected and shows a fixed text in place of its name.
    if (line.checked == 1) {
      line_box_->SetSelectedIndex(line_box_->AddItem(GetLocalizedString(IDS_SETTINGS_CDN_LINE_IN_USE),
                                                     static_cast<int64_t>(line.id)));
    } else {
      line_box_->AddItem(base::UTF8ToUTF16(line.name), static_cast<int64_t>(line.id));
    }
  }
  inner_->SetVisible(true);
  Layout();
}

void CdnLineSettingsView::SaveSetupChange(bool check_only, int* flags) {
  // The index fits lines_ because InitData adds exactly one item per line, in list order; skipping
  // or sorting items would save the wrong line.
  presenter_->SaveCdnLine(lines_, line_box_->selected_index(), check_only, flags);
}
