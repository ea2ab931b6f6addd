// The overlay's second top-bar row: the room's popularity, the upload bit
// rate, a rating of the output's status samples and the share of dropped
// frames, following the broadcast through the output notifications.
//
// UI thread only.
#pragma once

#include <deque>
#include <memory>

#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "ui/views/view.h"

class OrvelleLabel;

namespace views {
class ImageView;
}

// "%d" below 10000; ten-thousands cut to 5 characters and "万" (text
// 32806) up to 100000000; text 32807 above.
base::string16 FormatPopularity(int n);
// Kilobytes per second as bits with a unit, cut to 4 characters: 50 -> "400kbps".
base::string16 FormatBitrate(double kilobytes_per_second);
// The drop icon by dropped-frame percentage.
int DropImageId(double drop);
// The rating text and icon of an average sample.
struct QualityRating {
  int text_id;
  int image_id;
};
QualityRating RateQuality(int average);

class DanmakuQualityStrip : public views::View, public ObsStatusDelegate {
 public:
  static constexpr size_t kMaxSamples = 10;

  DanmakuQualityStrip();
  ~DanmakuQualityStrip() override;

  void SetQualityChecking(bool enabled);
  void SetColors(uint32_t title_argb, uint32_t value_argb);
  void OnPopularityChanged(int popularity);
  void OnRoomListeningStopped(const void* details);
  // Adds one output status sample (while checking).
  void OnOutputStatusSample(int sample);
  // The quality timer's tick: rates the average of the samples.
  void OnQualityTimer();
  void Reset();

  const base::string16& popularity_text() const;
  const base::string16& bitrate_text() const;
  const base::string16& rating_text() const;
  const base::string16& drop_text() const;
  int drop_image_id() const { return drop_image_id_; }
  int rating_image_id() const { return rating_image_id_; }
  bool timer_running() const { return timer_.IsRunning(); }
  const std::deque<int>& samples() const { return samples_; }

  // ObsStatusDelegate:
  void OnStreamingIgniting(bool restart) override;
  void OnStreamingStopped() override;
  void OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                        const obs_proxy::StreamingErrorDetails& details) override;
  void OnColiveJoinChannelSuccess() override;
  void OnStreamingFeedback(double bitrate, double dropped_frame_ratio) override;
  void OnEncodedQP(int qp) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 private:
  void Stop();
  void StartTimerIfNeeded();
  void SetDropImage(int id);
  void SetRatingImage(int id);

  bool checking_ = true;
  std::vector<views::View*> cells_;
  OrvelleLabel* popularity_ = nullptr;
  OrvelleLabel* bitrate_ = nullptr;
  views::ImageView* rating_image_ = nullptr;
  OrvelleLabel* rating_ = nullptr;
  views::ImageView* drop_image_ = nullptr;
  OrvelleLabel* drop_ = nullptr;
  std::vector<OrvelleLabel*> titles_;
  int drop_image_id_ = 0;
  int rating_image_id_ = 0;
  std::deque<int> samples_;
  base::RepeatingTimer timer_;
  std::unique_ptr<ObsStatus> status_;
};
