#include "orvelle/orvelle/ui/kessamo/sources_properties/color_property_view.h"

#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_color_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/pixel_size_edit.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr int kSizeLimit = 1000;

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

}  // namespace

SourcePropertyContentView* CreateColorPropertyView(obs_proxy::SceneItem* item) {
  return new ColorPropertyView(item);
}

ColorPropertyView::ColorPropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourceColorPropertyPresenterImpl>(item)) {}

ColorPropertyView::~ColorPropertyView() = default;

void ColorPropertyView::InitViews() {
  using views::GridLayout;
  using property_form::CreateRowLabel;
  name_edit_ = new KessamoNativeEditView;
  color_button_ = new KessamoFunctionLabelButton(this, base::string16(), kStyleFunction);
  width_edit_ = new KessamoNativeEditView;
  height_edit_ = new KessamoNativeEditView;
  for (KessamoNativeEditView* edit : {width_edit_, height_edit_}) {
    edit->SetInputFlags(true, false, false);
    edit->SetDefaultWidthInChars(6, u"0");
    edit->set_controller(this);
  }
  size_notice_ = property_form::CreatePixelSizeNotice(kSizeLimit);
  opacity_slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
  value_label_ = property_form::CreateValueLabel(u"0");

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  property_form::AddFormColumnSet(layout, 1, label_column_width_, false);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  const std::pair<int, views::View*> fixed_rows[] = {
      {IDS_COLOR_PROPERTY_COLOR, color_button_},
      {IDS_COLOR_PROPERTY_WIDTH, width_edit_},
      {IDS_COLOR_PROPERTY_HEIGHT, height_edit_},
  };
  for (const auto& [text_id, control] : fixed_rows) {
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 1);
    layout->AddView(CreateRowLabel(text_id));
    layout->AddView(control);
  }
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 0);
  layout->SkipColumns(1);
  layout->AddView(size_notice_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_COLOR_PROPERTY_OPACITY));
  layout->AddView(property_form::CreateSliderRow(opacity_slider_, value_label_, u"100"));
}

void ColorPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  color_button_->SetBackgroundColor(presenter_->GetColor());
  width_edit_->SetText(Decimal(presenter_->GetWidth()));
  height_edit_->SetText(Decimal(presenter_->GetHeight()));
  opacity_slider_->SetValue(presenter_->GetOpacity());
  presenter_->Snapshot();
  initialised_ = true;
}

bool ColorPropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

bool ColorPropertyView::SaveSetupChange() {
  if (!initialised_)
    return false;
  presenter_->SetColor(color_button_->GetBackgroundColor());
  presenter_->SetWidth(property_form::PixelSizeOr(width_edit_, presenter_->GetWidth()));
  presenter_->SetHeight(property_form::PixelSizeOr(height_edit_, presenter_->GetHeight()));
  presenter_->SetOpacity(opacity_slider_->value());
  presenter_->Update();
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

bool ColorPropertyView::CancelSetupChange() {
  presenter_->Restore();
  return true;
}

gfx::ImageSkia ColorPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_PICTURE);
}

base::string16 ColorPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_COLOR_PROPERTY_TITLE);
}

void ColorPropertyView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                           views::SliderChangeReason reason) {
  value_label_->SetText(Decimal(RatioToValue(value, 0, 100)));
  ApplyChange(kOpacity);
}

void ColorPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != color_button_)
    return;
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(color_button_);
  dialog->set_color(color_button_->GetBackgroundColor());
  // The picker answers false when a colour was chosen.
  if (!dialog->ChooseColor(color_button_))
    color_button_->SetBackgroundColor(dialog->color() | 0xFF000000);
  ApplyChange(kColor);
}

void ColorPropertyView::ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) {
  // The texts InitData puts in are the item's own: nothing to write back.
  if (!initialised_ || (sender != width_edit_ && sender != height_edit_))
    return;
  bool corrected = false;
  const int size = property_form::JudgePixelSize(static_cast<KessamoNativeEditView*>(sender), kSizeLimit, &corrected);
  property_form::ShowPixelSizeNotice(size_notice_, corrected);
  if (size > 0)
    ApplyChange(sender == width_edit_ ? kWidth : kHeight);
}

void ColorPropertyView::ApplyChange(int change) {
  int value = 0;
  switch (change) {
    case kColor:
      presenter_->SetColor(color_button_->GetBackgroundColor());
      break;
    case kWidth:
      if (!(value = property_form::PixelSizeOr(width_edit_, 0)))
        return;
      presenter_->SetWidth(value);
      break;
    case kHeight:
      if (!(value = property_form::PixelSizeOr(height_edit_, 0)))
        return;
      presenter_->SetHeight(value);
      break;
    case kOpacity:
      presenter_->SetOpacity(opacity_slider_->value());
      break;
    default:
      return;
  }
  presenter_->Update();
}
