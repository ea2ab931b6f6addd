// The native lucky gift window: a frameless window modal to the main
// window with three pages under one header. The main page shows up to
// three cards of the room's current big awards, refreshed every 10
// seconds while the window is open, and a ticker of up to 20 normal
// awards; the records page the award records in three tabs; the rules
// page a text about lucky gifts. One window at a time. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/lucky_gift/lucky_gift_info_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/animated_notice_view.h"
#include "ui/views/controls/button/button.h"

class LuckyGiftImageView;
class LuckyGiftRecordTabsView;
class LuckyGiftStatusView;
class OrvelleImageButton;
class OrvelleLabel;

namespace views {
class ImageView;
}

class BigAwardCardView : public views::View {
 public:
  BigAwardCardView();
  ~BigAwardCardView() override;

  void SetType1Award(const std::string& image_url, const base::string16& amount_1, const base::string16& amount_2,
                     const base::string16& amount_3, const base::string16& amount_4);
  void SetType2Award(const std::string& image_url, const base::string16& time_text, const base::string16& amount_3,
                     const base::string16& amount_4);

  // Upper row A1 A2 A3 (0-2), lower row B1 B2 B3 (3-5).
  OrvelleLabel* label(int index) const { return labels_[index]; }
  LuckyGiftImageView* gift_image() const { return gift_image_; }

 private:
  void SetAmount(int index, int format, const base::string16& amount);

  LuckyGiftImageView* gift_image_ = nullptr;
  OrvelleLabel* labels_[6] = {};
};

class LuckyGiftRecordView : public OrvelleWidgetDelegate,
                            public LuckyGiftInfoDelegate,
                            public AnimatedNoticeViewDelegate,
                            public views::ButtonListener,
                            public FrameHitTestDelegate {
 public:
  static constexpr int kMaxCards = 3;
  static constexpr int kMaxTickerLines = 20;

  // |secret_core| null: the process's.
  explicit LuckyGiftRecordView(secret::SecretCore* secret_core = nullptr);
  ~LuckyGiftRecordView() override;

  static LuckyGiftRecordView* GetShown();

  LuckyGiftInfoPresenterImpl* presenter() { return presenter_.get(); }
  LuckyGiftStatusView* status_view() const { return status_view_; }
  views::View* award_panel() const { return award_panel_; }
  BigAwardCardView* card(int index) const { return cards_[index]; }
  AnimatedNoticeView* ticker() const { return ticker_; }
  views::View* main_page() const { return main_page_; }
  LuckyGiftRecordTabsView* records_page() const { return records_page_; }
  views::View* rules_page() const { return rules_page_; }
  OrvelleImageButton* records_button() const { return records_button_; }
  OrvelleImageButton* rules_button() const { return rules_button_; }
  OrvelleImageButton* close_button() const { return close_button_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;
  void WindowClosing() override;

  // LuckyGiftInfoDelegate:
  void OnAwardsReceived(bool success, const std::vector<BigAward>& big_awards,
                        const std::vector<NormalAward>& normal_awards) override;
  void OnBigAwardsRefreshed(bool success, const std::vector<BigAward>& big_awards) override;

  // AnimatedNoticeViewDelegate:
  void OnNoticeClicked() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  views::View* BuildMainPage();
  views::View* BuildRulesPage();
  void FillCards(const std::vector<BigAward>& big_awards);
  void FillTicker(const std::vector<NormalAward>& normal_awards);
  void ShowPage(views::View* page);

  secret::SecretCore* secret_core_;
  gfx::ImageSkia background_image_;
  views::View* content_ = nullptr;
  views::ImageView* header_ = nullptr;
  OrvelleImageButton* records_button_ = nullptr;
  OrvelleImageButton* rules_button_ = nullptr;
  OrvelleImageButton* close_button_ = nullptr;
  views::View* main_page_ = nullptr;
  LuckyGiftRecordTabsView* records_page_ = nullptr;
  views::View* rules_page_ = nullptr;
  LuckyGiftStatusView* status_view_ = nullptr;
  views::View* award_panel_ = nullptr;
  BigAwardCardView* cards_[kMaxCards] = {};
  AnimatedNoticeView* ticker_ = nullptr;
  std::unique_ptr<LuckyGiftInfoPresenterImpl> presenter_;
};

void ShowLuckyGiftRecordWindow(views::Widget* owner);
