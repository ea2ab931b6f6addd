// The pairing panel of a phone receiver item: the volume row, the hints,
// and below them either the QR code of the address the phone is to push to
// (with a switch between the local addresses when there are several, and a
// help link) or the status pane shown while a phone is connected. Used by
// the receiver's property window and by the novice guide's phone page.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoTextButton;
class OrvelleLabel;
class SourceReceiverPropertyPresenterImpl;
class SourceVolumeControlView;

namespace views {
class ImageView;
class Widget;
}  // namespace views

class MobileReceiverView : public views::View, public views::ButtonListener {
 public:
  // |new_source|: the item was just added (its volume row follows the
  // item's audio activation).
  explicit MobileReceiverView(bool new_source);
  ~MobileReceiverView() override;
  MobileReceiverView(const MobileReceiverView&) = delete;
  MobileReceiverView& operator=(const MobileReceiverView&) = delete;

  // Binds the panel to |presenter| and starts a pairing: a new key, the
  // code for the first address, the source's settings applied so that it
  // listens with them. An empty presenter unbinds the volume row.
  void SetPresenter(std::shared_ptr<SourceReceiverPropertyPresenterImpl> presenter);
  // True shows the QR pane, false the status pane.
  void SetConnectedState(bool show_code);

  views::ImageView* qr_image() const { return qr_image_; }
  // Shown in the code's place when the machine has no local address.
  OrvelleLabel* no_address_label() const { return no_address_label_; }
  views::View* qr_pane() const { return qr_pane_; }
  views::View* status_pane() const { return status_pane_; }
  KessamoTextButton* help_link() const { return help_link_; }
  KessamoTextButton* switch_button() const { return switch_button_; }
  SourceVolumeControlView* volume_row() const { return volume_row_; }
  size_t address_index() const { return address_index_; }
  // The address in the code shown now; empty without a code.
  const std::string& pairing_url() const { return pairing_url_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  views::View* CreateQRPane();
  views::View* CreateStatusPane();
  void BuildQRCode(size_t index);

  SourceVolumeControlView* volume_row_;
  views::ImageView* qr_image_ = nullptr;
  OrvelleLabel* no_address_label_ = nullptr;
  views::ImageView* status_image_ = nullptr;
  views::View* qr_pane_ = nullptr;
  views::View* status_pane_ = nullptr;
  KessamoTextButton* help_link_ = nullptr;
  KessamoTextButton* switch_button_ = nullptr;
  std::shared_ptr<SourceReceiverPropertyPresenterImpl> presenter_;
  std::string pairing_key_;
  std::string pairing_url_;
  size_t address_index_ = 0;
  size_t address_count_ = 0;
};

// The help window of the pairing panel, modal over |parent|; only one is
// open at a time (a second call brings it to the front).
void ShowMobileReceiverHelpWindow(views::Widget* parent);
// The open help window's widget, or null.
views::Widget* GetMobileReceiverHelpWindowForTesting();
