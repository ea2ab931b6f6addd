// The two small dialogs of the comment author's menu: blacklisting the
// author for some hours, and reporting the comment with a reason. They do
// not talk to the site: they announce what the streamer chose
// (notifications 59 and 61) and the comment tab carries it out. UI thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class OrvelleLabel;
class TarkamiNativeEditView;

class BlacklistAddDialog : public OrvelleWidgetDelegate,
                           public TarkamiNativeEditController,
                           public views::ButtonListener {
 public:
  static void ShowDialog(views::Widget* owner, const std::string& user_name, int64_t uid);

  BlacklistAddDialog(const std::string& user_name, int64_t uid);
  ~BlacklistAddDialog() override;

  TarkamiNativeEditView* hours_edit() const { return hours_edit_; }
  KessamoLabelButton* ok_button() const { return ok_button_; }
  OrvelleLabel* notice_label() const { return notice_; }

  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  const int64_t uid_;
  const std::string user_name_;
  TarkamiNativeEditView* hours_edit_ = nullptr;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
  OrvelleLabel* notice_ = nullptr;
};

class DanmakuReportDialog : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  static void ShowDialog(views::Widget* owner, const std::string& user_name, int64_t uid, const std::string& comment);

  DanmakuReportDialog(const std::string& user_name, int64_t uid, const std::string& comment);
  ~DanmakuReportDialog() override;

  TarkamiNativeEditView* reason_edit() const { return reason_edit_; }
  KessamoLabelButton* ok_button() const { return ok_button_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  const int64_t uid_;
  const std::string user_name_;
  const std::string comment_;
  TarkamiNativeEditView* reason_edit_ = nullptr;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
};
