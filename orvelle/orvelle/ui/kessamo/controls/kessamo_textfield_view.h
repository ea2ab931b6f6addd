// The program's text field look, applied each time the view is added to a
// parent, so that it survives being moved between views. Views are not
// thread safe: use them on the UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_textfield_view.h"

class KessamoTextfieldView : public OrvelleTextfieldView {
 public:
  // |leading_view|, when given, sits before the text.
  KessamoTextfieldView(views::TextfieldController* controller, views::View* leading_view,
                       views::Textfield::StyleFlags style);
  explicit KessamoTextfieldView(views::TextfieldController* controller);
  ~KessamoTextfieldView() override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
};
