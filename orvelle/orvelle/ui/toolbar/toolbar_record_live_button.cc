/*
 * Wraps one label button and the timer that runs while its output is active. Starting and stopping
 * the timer also switches the record button's picture, while the live button has none. The ticks
 * serve only to send the scene and camera reports once per timer run, after five minutes.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_record_live_button.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_usage_reports.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/fill_layout.h"

namespace {

constexpr int kReportAfterMinutes = 5;

}  // namespace

ToolBarRecordLiveButton::ToolBarRecordLiveButton(Kind kind, views::ButtonListener* listener, int tag,
                                                 const base::string16& text)
    : kind_(kind),
      button_(new KessamoLabelButton(listener, text, kind == Kind::kRecord ? kStyleLight : kStyleDefault)) {
  SetLayoutManager(new views::FillLayout);
  button_->set_tag(tag);
  button_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  if (kind_ == Kind::kRecord)
    button_->set_min_size(gfx::Size(kToolbarButtonWidth, kToolbarButtonHeight));
  else
    button_->set_min_size(gfx::Size(kToolbarWideButtonWidth, kToolbarWideButtonHeight));
  AddChildView(button_);
  RefreshImage();
}

ToolBarRecordLiveButton::~ToolBarRecordLiveButton() = default;

void ToolBarRecordLiveButton::StartTimer() {
  // A start while the timer runs keeps the old start time and report state, so the elapsed time is
  // not reset.
  if (!timer_.IsRunning()) {
    report_pending_ = true;
    start_time_ = base::TimeTicks::Now();
    timer_.Start(FROM_HERE, base::TimeDelta::FromMicroseconds(1000000), this, &ToolBarRecordLiveButton::OnTick);
  }
  RefreshImage();
}

void ToolBarRecordLiveButton::StopTimer() {
  // The start time is kept, so Elapsed goes on counting from the last start even after the timer
  // has stopped; the live-minutes report relies on that.
  timer_.Stop();
  RefreshImage();
}

base::TimeDelta ToolBarRecordLiveButton::Elapsed() const {
  if (start_time_.is_null())
    return base::TimeDelta();
  return base::TimeTicks::Now() - start_time_;
}

void ToolBarRecordLiveButton::SetText(const base::string16& text) {
  button_->SetText(text);
}

const base::string16& ToolBarRecordLiveButton::GetText() const {
  return button_->GetText();
}

gfx::Size ToolBarRecordLiveButton::GetPreferredSize() {
  return button_->GetPreferredSize();
}

void ToolBarRecordLiveButton::OnEnabledChanged() {
  // Clicks land on the inner button, so it must follow the enabled state set on this wrapper.
  button_->SetEnabled(enabled());
  views::View::OnEnabledChanged();
}

void ToolBarRecordLiveButton::RefreshImage() {
  if (kind_ != Kind::kRecord)
    return;
  gfx::ImageSkia* image = GetImageSkiaNamed(timer_.IsRunning() ? IDR_TOOLBAR_RECORDING : IDR_TOOLBAR_RECORD);
  if (image)
    button_->SetImageForAllStates(*image);
}

void ToolBarRecordLiveButton::OnTick() {
  if (!report_pending_)
    return;
  const base::TimeDelta elapsed = Elapsed();
  // Compares the minutes within the current hour: 4 min 59 s gives 4 and waits, 5 min gives 5 - 0
  // = 5 and reports, and 62 min would give 62 - 60 = 2.
  if (elapsed.InMinutes() - 60 * elapsed.InHours() < kReportAfterMinutes)
    return;
  // Cleared before sending, so later ticks of the same run return early.
  report_pending_ = false;
  toolbar_reports::Report(orvelle::USAGE_EVENT_SCENE_SOURCE_KINDS,
                          toolbar_reports::SourceKindsText(toolbar_reports::CurrentSceneItemKinds()));
  toolbar_reports::CameraBeauty camera;
  if (toolbar_reports::ReadCurrentSceneCamera(&camera))
    toolbar_reports::Report(orvelle::USAGE_EVENT_CAMERA_BEAUTY, toolbar_reports::CameraBeautyText(camera));
}
