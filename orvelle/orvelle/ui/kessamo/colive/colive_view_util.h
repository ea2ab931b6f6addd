// Small pieces the co-streaming views share.
#pragma once

#include <initializer_list>
#include <string>

#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "base/strings/string16.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

namespace views {
class ColumnSet;
class GridLayout;
}  // namespace views

// Adds |observers| to the presenter when |view| itself joins a widget's
// views and removes them when it leaves. True when |view| was added.
bool FollowColivePresenter(views::View* view, const views::View::ViewHierarchyChangedDetails& details,
                           std::initializer_list<orvelle::ColiveUIObserver*> observers);

class KessamoLabelButton;
class OrvelleImageButton;

// An image button with |tag|, its |normal| image and |hot| while hovered or
// pressed, and the tooltip text |tooltip| (0 for none).
OrvelleImageButton* MakeColiveImageButton(views::ButtonListener* listener, int tag, int normal, int hot, int tooltip);

// A centred label button of |style| with |tag|, at least the medium size.
KessamoLabelButton* MakeColiveButton(views::ButtonListener* listener, const base::string16& text, int tag, int style);

// Column set |id| of |layout| for |count| buttons centred in a row, 24
// pixels apart.
views::ColumnSet* AddColiveButtonColumns(views::GridLayout* layout, int id, int count);

// Logs "<what> at X,Y" with the screen centre of |view|, for those who drive
// the windows from outside (the end-to-end tests).
void LogColiveScreenCentre(const std::string& what, views::View* view);
