// The small views the lucky gift windows share: the placeholder shown
// while a list loads, is empty or failed (LuckyGiftStatusView), a gift
// picture looked up by gift id or downloaded from an address
// (LuckyGiftImageView), the thin scroll bar of the lists and the rules
// (LuckyGiftScrollBar), and the resource formats these windows fill.
// UI thread only.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_async.h"
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "ui/views/view.h"

class OrvelleLabel;

namespace secret {
class SecretCore;
}

namespace views {
class ImageView;
}

// Text |id| with each "%ls" replaced by the next of |args|, in order; the
// arguments are never read as formats themselves.
base::string16 FormatLocalized(int id, std::initializer_list<base::string16> args);

// |text| cut at its end with an ellipsis to |times| sample widths of the
// primary font.
base::string16 ElideToSampleWidths(const base::string16& text, int times);

enum LuckyGiftStatus { kLoading = 0, kEmpty = 1, kFailed = 2 };

class LuckyGiftStatusView : public views::View {
 public:
  LuckyGiftStatusView();
  ~LuckyGiftStatusView() override;

  void SetStateText(LuckyGiftStatus state, const base::string16& text);
  // 0, 1 or 2; any other value changes nothing.
  void SetState(int state);
  void SetTextColor(SkColor color);
  int state() const { return state_; }
  OrvelleLabel* label() { return label_; }

 private:
  views::ImageView* image_ = nullptr;
  OrvelleLabel* label_ = nullptr;
  std::map<int, base::string16> texts_;
  int state_ = kLoading;
};

class LuckyGiftImageView : public OrvelleImageButton, public ImageFetcherAsync::Delegate {
 public:
  // |secret_core| null: the process's (downloads); |fetcher| null: the
  // process's gift images.
  explicit LuckyGiftImageView(secret::SecretCore* secret_core = nullptr, ImageFetcher* fetcher = nullptr);
  ~LuckyGiftImageView() override;

  void SetGiftId(int gift_id);
  void SetImageUrl(const std::string& url);
  // Whether a gift's picture (not the default) is shown.
  bool showing_gift_image() const { return showing_gift_image_; }

  // ImageFetcherAsync::Delegate:
  void OnGiftInfoReady(const GiftInfoResult& result) override;

 private:
  void ShowDefault();
  void ShowEncoded(const std::string& bytes);
  void OnDownloaded(bool ok, const std::string& bytes);

  secret::SecretCore* secret_core_;
  std::unique_ptr<ImageFetcherAsync> fetcher_;
  std::string image_url_;
  bool showing_gift_image_ = false;
  base::WeakPtrFactory<LuckyGiftImageView> weak_factory_{this};
};

class LuckyGiftScrollBar : public FloatingScrollBar {
 public:
  static constexpr SkColor kThumbColor = 0xFFE57752;

  LuckyGiftScrollBar();

  // FloatingScrollBar:
  void Paint(gfx::Canvas* canvas) override;
};
