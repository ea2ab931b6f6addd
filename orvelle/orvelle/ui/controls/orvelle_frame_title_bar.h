// Title bars of the program's frames. OrvelleFrameTitleBar is the base:
// an empty bar whose free space drags the window. OrvelleStandardTitleBar
// adds the window icon, the title and the minimise, maximise/restore and
// close buttons that the window's title-bar flags ask for.
// UI thread only.
#pragma once

#include <map>

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class OrvelleLabel;

namespace views {
class ImageButton;
class ImageView;
}

// Told before a title-bar button acts; false stops the button's action.
class TitleBarDelegate {
 public:
  virtual bool OnTitleBarButtonPressed(int button_flag) = 0;

 protected:
  virtual ~TitleBarDelegate() = default;
};

class OrvelleFrameTitleBar : public views::View {
 public:
  static const char kViewClassName[];

  // Title-bar button flags.
  static constexpr int kCloseButton = 1;
  static constexpr int kMaximizeButton = 2;
  static constexpr int kMinimizeButton = 4;

  OrvelleFrameTitleBar() = default;

  void set_title_bar_delegate(TitleBarDelegate* delegate) { delegate_ = delegate; }
  TitleBarDelegate* title_bar_delegate() const { return delegate_; }
  // Tells OnActiveChanged when the state changes.
  void SetActive(bool active);
  bool active() const { return active_; }

  // HTCAPTION where no child claims the point, else HTNOWHERE.
  virtual int NonClientHitTest(const gfx::Point& point);
  virtual void SetTitle(const base::string16& title) {}
  virtual void OnActiveChanged(bool inactive) {}

  // views::View:
  const char* GetClassName() const override;

 private:
  TitleBarDelegate* delegate_ = nullptr;
  bool active_ = true;
};

class OrvelleStandardTitleBar : public OrvelleFrameTitleBar, public views::ButtonListener {
 public:
  OrvelleStandardTitleBar(const gfx::ImageSkia& icon, const base::string16& title, int flags);

  // The button for |flag|, or null when the flags did not ask for it.
  views::ImageButton* GetButton(int flag) const;
  const OrvelleLabel* title_label() const { return title_label_; }

  // Shows the restore look while the window is maximised.
  virtual void UpdateMaximizeButton();

  // OrvelleFrameTitleBar:
  void SetTitle(const base::string16& title) override;
  void OnActiveChanged(bool inactive) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  views::ImageView* icon_ = nullptr;
  OrvelleLabel* title_label_ = nullptr;
  std::map<int, views::ImageButton*> buttons_;
};
