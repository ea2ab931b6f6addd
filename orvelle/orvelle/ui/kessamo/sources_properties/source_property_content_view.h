// What every source property editor is to the property window: an editor
// that is initialised, validated, saved and undone without the window
// knowing its kind (SourcePropertySetup), and, for editors that are the
// window's whole content, a view with a caption (SourcePropertyContentView).
//
// A content view builds its children (InitViews) and loads its data
// (InitData) when it is added to a view tree, so exactly when the window
// puts it on screen. Views are not thread safe: use them on the UI thread
// only.
#pragma once

#include "base/callback.h"
#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/view.h"

class SourcePropertyPresenter;

class SourcePropertySetup {
 public:
  SourcePropertySetup();
  virtual void InitViews() {}
  virtual void UninitViews() {}
  virtual void InitData() {}
  // Whether the entered values may be saved; false writes nothing.
  virtual bool CheckSetupValid() { return false; }
  // False keeps the window open (the editor told the user why).
  virtual bool SaveSetupChange() { return false; }
  // Undoes the live edits; false keeps the window open.
  virtual bool CancelSetupChange() { return false; }
  virtual ~SourcePropertySetup();

  // What presses OK again for an editor that checked its values off the UI
  // thread and found them good; the property window sets it.
  void set_accept_again(base::Closure accept_again) { accept_again_ = std::move(accept_again); }

 protected:
  void AcceptAgain() {
    if (!accept_again_.is_null())
      accept_again_.Run();
  }

  // The fixed width of a form's label column.
  int label_column_width_ = 0;

 private:
  base::Closure accept_again_;
};

class SourcePropertyContentView : public SourcePropertySetup, public views::View {
 public:
  SourcePropertyContentView();
  ~SourcePropertyContentView() override;

  virtual gfx::ImageSkia GetCaptionImage();
  virtual base::string16 GetCaptionText();

 protected:
  // The name check every editor runs in CheckSetupValid: a new name that
  // another source bears shows the rename-failed notice and is refused
  // before anything is written.
  static bool CheckSourceName(const SourcePropertyPresenter& presenter, const base::string16& name);
  // The last step of every SaveSetupChange: the rename, or the
  // rename-failed notice and false, which keeps the window open.
  static bool SaveSourceName(SourcePropertyPresenter* presenter, const base::string16& name);

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // The width of a control column where a view wants a fixed one.
  int control_column_width_ = 0;
  // Where hint rows start, under the controls: 21 + label column + 12.
  int indent_width_ = 0;
};
