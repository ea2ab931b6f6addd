/*
 * Lets the user rename a scene item in a text field and passes the new name to the OBS core.
 * BeginEdit fills the field, Enter or Escape asks the delegate to end the edit, and the rename
 * itself happens when the field loses focus. Only Enter marks the text for saving, so a click
 * elsewhere drops it.
 */
#include "orvelle/orvelle/ui/tabarea/scene_item_name_edit.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace tabarea {
namespace {

constexpr SkColor kEditTextColor = 0xFF8D9AA4;

}  // namespace

bool IsRenameWanted(const base::string16& before, const base::string16& now) {
  // An empty name or one of spaces only is never sent. Other names are not trimmed: "Cam " differs
  // from "Cam" and counts as a rename.
  if (now.find_first_not_of(u' ') == base::string16::npos)
    return false;
  return now != before;
}

RenameResult RenameSceneItem(const std::wstring& scene, const std::wstring& item, const base::string16& new_name) {
  // A core that is not running gives the same result as a missing scene or item, as there is
  // nothing to rename in either case.
  if (!obs_proxy::IsOBSCoreStarted())
    return RenameResult::kItemGone;
  obs_proxy::SceneCollection* collection = obs_proxy::GetCoreProxy()->GetSceneCollection();
  obs_proxy::Scene* owner = collection ? collection->GetScene(base::WideToUTF8(scene)) : nullptr;
  obs_proxy::SceneItem* target = owner ? owner->GetItem(base::WideToUTF8(item)) : nullptr;
  if (!target)
    return RenameResult::kItemGone;
  return target->Rename(base::UTF16ToUTF8(new_name)) ? RenameResult::kRenamed : RenameResult::kRefused;
}

SceneItemNameEdit::SceneItemNameEdit(SceneItemNameEditDelegate* delegate) : delegate_(delegate) {
  LOG_IF(ERROR, !delegate_) << "Check failed: delegate_. ";
  // The delegate is also the field's controller; it must not be null and has to outlive the field.
  SetController(delegate_);
}

SceneItemNameEdit::~SceneItemNameEdit() = default;

void SceneItemNameEdit::BeginEdit(const base::string16& name) {
  // Serves both as the text to compare with and as the name by which OnBlur finds the item.
  text_before_editing_ = name;
  commit_requested_ = false;
  SetText(name);
  SelectAll(false);
  RequestFocus();
}

bool SceneItemNameEdit::OnKeyPressed(const ui::KeyEvent& event) {
  if (event.key_code() == ui::VKEY_ESCAPE) {
    delegate_->EndEdit();
    return true;
  }
  if (event.key_code() == ui::VKEY_RETURN) {
    // Set before EndEdit, because the field may lose focus during that call and OnBlur reads the
    // flag.
    commit_requested_ = true;
    delegate_->EndEdit();
    return true;
  }
  return views::Textfield::OnKeyPressed(event);
}

void SceneItemNameEdit::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::Textfield::ViewHierarchyChanged(details);
  // Font and colour are set once, on the first addition at which both the widget and entry()
  // exist.
  if (!details.is_add || !details.child->Contains(this) || !GetWidget() || !first_show_ || !entry())
    return;
  first_show_ = false;
  SetFont(kFontPrimary);
  SetTextColor(kEditTextColor);
}

void SceneItemNameEdit::OnBlur() {
  views::Textfield::OnBlur();
  if (!visible())
    return;
  RenameResult result = RenameResult::kDropped;
  if (commit_requested_) {
    // Cleared first, so that a further loss of focus does not rename again.
    commit_requested_ = false;
    if (IsRenameWanted(text_before_editing_, text()))
      result = RenameSceneItem(delegate_->GetSceneName(), base::UTF16ToWide(text_before_editing_), text());
  }
  // Only a refusal is reported as true; a dropped edit, a vanished item and a successful rename
  // all pass false.
  delegate_->OnFinishEdit(result == RenameResult::kRefused);
}

}  // namespace tabarea
