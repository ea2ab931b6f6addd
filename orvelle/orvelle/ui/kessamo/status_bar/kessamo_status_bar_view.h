// The strip at the bottom of the main window: how long the current
// recording and the current live broadcast have been running, each shown
// only while its output runs. It follows the outputs through an ObsStatus
// while it is in a window hierarchy.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "ui/views/view.h"

class AnimateNoticeView;
class RecordLiveTimeView;

class KessamoStatusBarView : public views::View, public ObsStatusDelegate {
 public:
  KessamoStatusBarView();
  ~KessamoStatusBarView() override;
  KessamoStatusBarView(const KessamoStatusBarView&) = delete;
  KessamoStatusBarView& operator=(const KessamoStatusBarView&) = delete;

  RecordLiveTimeView* recording_clock() const { return recording_clock_; }
  RecordLiveTimeView* live_clock() const { return live_clock_; }

  // ObsStatusDelegate:
  void OnRecordingStarted() override;
  void OnRecordingStopping() override;
  void OnRecordingStopped(const std::string& path) override;
  void OnRecordingStartFailed(const std::string& path, const std::u16string& error_text) override;
  void OnStreamingStarted(bool restarted) override;
  void OnStreamingStopping() override;
  void OnLiveRoomClosed(bool restart_follows) override;
  void OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                        const obs_proxy::StreamingErrorDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // A clock shown, hidden or grown a digit: the bar keeps its height, so
  // nothing above lays it out again.
  void ChildPreferredSizeChanged(views::View* child) override;

 private:
  void InitViews();

  AnimateNoticeView* notice_view_ = nullptr;
  RecordLiveTimeView* recording_clock_ = nullptr;
  RecordLiveTimeView* live_clock_ = nullptr;
  std::unique_ptr<ObsStatus> obs_status_;
};
