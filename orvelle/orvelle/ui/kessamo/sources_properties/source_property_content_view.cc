/*
 * Holds what the property editors share: form widths measured from the fonts, the name check and
 * rename with their notice, and the hook that builds an editor when it enters a view tree.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"

#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"

// The sample text holds four characters, so the label column is 4 * 4 = 16 characters wide.
SourcePropertySetup::SourcePropertySetup()
    : label_column_width_(4 * GetSampleTextWidth(GetMediumFont())) {}

SourcePropertySetup::~SourcePropertySetup() = default;

// Twenty characters wide: the sample text holds four.
SourcePropertyContentView::SourcePropertyContentView()
    : control_column_width_(5 * GetSampleTextWidth(kFontPrimary)), indent_width_(label_column_width_ + 33) {}

SourcePropertyContentView::~SourcePropertyContentView() = default;

gfx::ImageSkia SourcePropertyContentView::GetCaptionImage() {
  return gfx::ImageSkia();
}

base::string16 SourcePropertyContentView::GetCaptionText() {
  return base::string16();
}

bool SourcePropertyContentView::CheckSourceName(const SourcePropertyPresenter& presenter,
                                                const base::string16& name) {
  if (presenter.IsSourceNameAvailable(name))
    return true;
  ShowRenameFailedMessageBox(nullptr);
  return false;
}

bool SourcePropertyContentView::SaveSourceName(SourcePropertyPresenter* presenter, const base::string16& name) {
  // The rename can still be refused after CheckSourceName passed, so its own result decides.
  if (presenter->SetSourceName(name))
    return true;
  ShowRenameFailedMessageBox(nullptr);
  return false;
}

void SourcePropertyContentView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // Views also hear of changes to their descendants. InitViews adds children itself, and without
  // this test each of them would start InitViews again.
  if (details.child != this)
    return;
  if (details.is_add) {
    InitViews();
    InitData();
  } else {
    UninitViews();
  }
}
