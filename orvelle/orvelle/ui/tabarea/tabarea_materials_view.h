// The materials below the scene item list: a titled 3 x 3 grid with one
// button per kind of source the streamer can add to the current scene. The
// picture button opens a small menu of three more kinds; the phone-screen
// button carries a "new" tag until it has been used once. UI thread only.
#pragma once

#include <map>
#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/prefs/pref_change_registrar.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_text_button.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/view.h"

namespace views {
class MenuRunner;
}

class TabAreaMaterialButton : public KessamoImageTextButton {
 public:
  static constexpr int kPictureKind = 4;
  static constexpr int kReceiverKind = 7;
  static constexpr int kKindCount = 9;

  TabAreaMaterialButton(views::ButtonListener* listener, int kind);
  ~TabAreaMaterialButton() override;

  int kind() const { return kind_; }
  bool special_tag() const { return special_tag_; }
  void SetSpecialTag(bool tag);

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void PaintChildren(gfx::Canvas* canvas) override;

 private:
  bool special_tag_ = false;
  int kind_;
};

class TabAreaMaterialsView : public views::View, public views::ButtonListener, public views::MenuDelegate {
 public:
  TabAreaMaterialsView();
  ~TabAreaMaterialsView() override;

  // Null before the view joined a widget.
  TabAreaMaterialButton* GetButton(int kind) const;
  // True while the picture menu is open.
  bool IsPictureMenuRunning() const;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::MenuDelegate:
  void ExecuteCommand(int id) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  void Build();
  void OnSpecialTagChanged();
  void RunPictureMenu(views::View* button);

  bool built_ = false;
  std::map<int, TabAreaMaterialButton*> buttons_;
  PrefChangeRegistrar registrar_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  base::WeakPtrFactory<TabAreaMaterialsView> weak_factory_{this};
};
