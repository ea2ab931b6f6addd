// The in-place editor of a scene item's name. Enter asks to keep the new
// name, Escape drops it; either way the edit gives up the focus, and
// losing the focus ends the edit: a kept name that is not blank and not
// the old one goes to the engine, which refuses a name any source already
// has. UI thread only.
#pragma once

#include <string>

#include "base/strings/string16.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/controls/textfield/textfield_controller.h"

namespace tabarea {

class SceneItemNameEditDelegate : public views::TextfieldController {
 public:
  virtual std::wstring GetSceneName() = 0;
  // Takes the focus away from the edit.
  virtual void EndEdit() = 0;
  // The edit has ended; |rename_refused| when the engine refused the name.
  virtual void OnFinishEdit(bool rename_refused) = 0;
};

// What became of an edit that was asked to keep its text.
enum class RenameResult { kDropped, kRenamed, kRefused, kItemGone };

// A kept text renames when it holds something other than spaces and is not
// the name the edit began with.
bool IsRenameWanted(const base::string16& before, const base::string16& now);

// Renames |item| of |scene| in the engine's collection.
RenameResult RenameSceneItem(const std::wstring& scene, const std::wstring& item, const base::string16& new_name);

class SceneItemNameEdit : public views::Textfield {
 public:
  explicit SceneItemNameEdit(SceneItemNameEditDelegate* delegate);
  ~SceneItemNameEdit() override;

  // Starts an edit of |name|: the whole text selected, the focus taken.
  void BeginEdit(const base::string16& name);
  const base::string16& text_before_editing() const { return text_before_editing_; }

  // views::Textfield:
  bool OnKeyPressed(const ui::KeyEvent& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnBlur() override;

 private:
  SceneItemNameEditDelegate* delegate_;
  bool commit_requested_ = false;
  bool first_show_ = true;
  base::string16 text_before_editing_;
};

}  // namespace tabarea
