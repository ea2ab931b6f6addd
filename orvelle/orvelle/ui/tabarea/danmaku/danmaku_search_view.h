// The history search popup: a key (author or text) and a time range. A
// press of the search button or Enter asks the comment tab to search
// (notification 65); the popup stays open. UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/textfield/textfield_controller.h"
#include "ui/views/view.h"

class KessamoCombobox;
class KessamoTextfieldView;

namespace views {
class ImageButton;
}

class DanmakuSearchView : public views::View,
                          public views::ButtonListener,
                          public views::TextfieldController,
                          public OrvelleComboboxExDelegate {
 public:
  DanmakuSearchView();
  ~DanmakuSearchView() override;

  KessamoTextfieldView* search_field() const { return search_field_; }
  KessamoCombobox* range_box() const { return range_box_; }
  views::ImageButton* search_button() const { return search_button_; }

  // Sends the search of what is typed in the chosen range.
  void Search();

  // views::View:
  int GetHeightForWidth(int width) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::TextfieldController:
  void ContentsChanged(views::Textfield* sender, const base::string16& new_contents) override {}
  bool HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override {}

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  views::ImageButton* search_button_ = nullptr;
  KessamoTextfieldView* search_field_ = nullptr;
  KessamoCombobox* range_box_ = nullptr;
};
