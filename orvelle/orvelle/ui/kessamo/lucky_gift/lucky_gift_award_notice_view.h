// The native notice of a lucky gift award of the room: a header picture,
// the gift's image beside the coin figure, a framed paragraph naming the
// winner, the time span and the gift, a confirm and a close button. A
// frameless window modal to the main window, dragged by its header; one at
// a time (a second notice only brings the first to the front). UI thread.
#pragma once

#include <string>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class LuckyGiftImageView;
class OrvelleImageButton;
class OrvelleLabel;

namespace views {
class ImageView;
}

struct LuckyGiftAwardNotice {
  std::string gift_icon_url;
  base::string16 coin;
  base::string16 user_name;
  base::string16 start_time;
  base::string16 end_time;
  base::string16 gift_name;
};

class LuckyGiftAwardNoticeView : public OrvelleWidgetDelegate,
                                 public views::ButtonListener,
                                 public FrameHitTestDelegate {
 public:
  explicit LuckyGiftAwardNoticeView(const LuckyGiftAwardNotice& notice);
  ~LuckyGiftAwardNoticeView() override;

  static LuckyGiftAwardNoticeView* GetShown();

  OrvelleLabel* coin_label() const { return coin_label_; }
  OrvelleLabel* paragraph_label() const { return paragraph_label_; }
  OrvelleImageButton* confirm_button() const { return confirm_button_; }
  OrvelleImageButton* close_button() const { return close_button_; }
  views::ImageView* header() const { return header_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();

  const LuckyGiftAwardNotice notice_;
  gfx::ImageSkia background_image_;
  views::View* content_ = nullptr;
  views::ImageView* header_ = nullptr;
  LuckyGiftImageView* gift_image_ = nullptr;
  OrvelleLabel* coin_label_ = nullptr;
  OrvelleLabel* paragraph_label_ = nullptr;
  OrvelleImageButton* confirm_button_ = nullptr;
  OrvelleImageButton* close_button_ = nullptr;
};

void ShowLuckyGiftAwardNoticeWindow(views::Widget* owner, const LuckyGiftAwardNotice& notice);
