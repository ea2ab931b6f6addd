// The strip above the preview in the main window: the room's live area as
// a button (a click opens the live-area chooser) and the room title, which
// the streamer edits in place. A new title goes to the server; once the
// server accepts it, it becomes the room's title in the service core and
// the newest entry of a short title history that the edit offers as its
// drop-down list. A title the server refuses, or a request that gets no
// answer, is reported to the streamer and the stored title comes back.
//
// Two states: showing (title label and edit button) and editing (the edit
// with its counter, OK and Cancel).
//
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/ui/controls/tarkami_search_list_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class FillLayoutView;
class KessamoCapsuleButton;
class OrvelleImageButton;
class OrvelleLabel;
class OrvelleLabelButton;
class PrefService;

namespace secret {
class SecretCore;
}

class KessamoTopToolbarView : public views::View,
                              public views::ButtonListener,
                              public TarkamiSearchListViewDelegate,
                              public NotificationObserver {
 public:
  static const char kViewClassName[];

  // Button tags.
  enum Tag { kTagArea = 0, kTagTitle = 1, kTagEditTitle = 2, kTagOk = 3, kTagCancel = 4 };

  // Characters a room title may have.
  static constexpr int kMaxTitleLength = 20;

  // Works with the process's service core and user preferences.
  KessamoTopToolbarView();
  // Works with these; either may be null (nothing is sent, resp. no
  // history is kept).
  KessamoTopToolbarView(secret::SecretCore* secret_core, PrefService* prefs);
  ~KessamoTopToolbarView() override;
  KessamoTopToolbarView(const KessamoTopToolbarView&) = delete;
  KessamoTopToolbarView& operator=(const KessamoTopToolbarView&) = delete;

  // The stored title history, newest first.
  std::vector<std::wstring> GetTitleHistory() const;
  // Sends |title| (UTF-8) to the server as the room's new title.
  void UpdateRoomTitle(const std::string& title);

  // Parts ------------------------------------------------------------------
  // Null until the view is first added to a widget.
  KessamoCapsuleButton* area_button() const { return area_button_; }
  OrvelleLabelButton* title_label() const { return title_label_; }
  TarkamiSearchListView* title_edit() const { return title_edit_; }
  OrvelleLabel* counter() const { return counter_; }
  OrvelleImageButton* edit_button() const { return edit_button_; }
  OrvelleLabelButton* ok_button() const { return ok_button_; }
  OrvelleLabelButton* cancel_button() const { return cancel_button_; }
  bool editing() const;

  // views::View:
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  const char* GetClassName() const override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // TarkamiSearchListViewDelegate:
  void ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) override;
  void OnFocusGained(TarkamiSearchListView* sender) override;
  void OnClickOutside(TarkamiSearchListView* sender, const gfx::Point& screen_point) override;
  void OnFocusLost(TarkamiSearchListView* sender, int reason) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source,
               const NotificationDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void InitViews();
  void InitLayout(FillLayoutView* title_stack, FillLayoutView* button_stack);
  void StartObserving();
  void StartEditing();
  void ShowEditing(bool editing);
  void UpdateCounter(const base::string16& text);
  bool PointerOnOk() const;

  void OnRoomTitleUpdated(const std::string& title, bool ok, int code, const std::string& message);
  // The history after |accepted| was taken, from the drop-down's entries.
  void SaveTitleHistory(const std::wstring& accepted);
  // The stored title on the label (and in the edit unless the streamer is
  // typing), and the drop-down rebuilt from it and the history.
  void RefreshTitle();
  void RefreshArea();
  void ShowFailure(const std::wstring& text);
  void Relayout();

  secret::SecretCore* secret_core() const;
  PrefService* prefs() const;

  const bool process_services_;
  secret::SecretCore* const secret_core_;
  PrefService* const prefs_;

  KessamoCapsuleButton* area_button_ = nullptr;
  OrvelleLabelButton* title_label_ = nullptr;
  TarkamiSearchListView* title_edit_ = nullptr;
  OrvelleLabel* counter_ = nullptr;
  views::View* edit_group_ = nullptr;
  OrvelleImageButton* edit_button_ = nullptr;
  views::View* confirm_group_ = nullptr;
  OrvelleLabelButton* ok_button_ = nullptr;
  OrvelleLabelButton* cancel_button_ = nullptr;
  NotificationRegistrar registrar_;
  base::WeakPtrFactory<KessamoTopToolbarView> weak_factory_{this};
};
