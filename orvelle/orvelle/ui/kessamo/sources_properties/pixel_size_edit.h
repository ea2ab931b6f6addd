// A width or height in pixels typed into a digits-only edit of a property
// form, and the line under the form's size rows that names the sizes it
// takes. The line is grey, and turns to the error colour while a typed
// size was changed (a number above the limit becomes the limit) or not
// taken (0), so that no size changes without a word. UI thread only.
#pragma once

class KessamoLabel;
class KessamoNativeEditView;

namespace property_form {

// The size |edit| now holds, or 0 when it holds none to apply (an empty
// text or 0). A number above |limit| is replaced by |limit| in the edit,
// leading zeros are dropped. |*corrected| tells whether the streamer's
// number was changed or not taken.
int JudgePixelSize(KessamoNativeEditView* edit, int limit, bool* corrected);

// The edit's size, or |current| while it holds none to apply.
int PixelSizeOr(KessamoNativeEditView* edit, int current);

// "宽度和高度可以是 1 到 <limit> 像素", grey.
KessamoLabel* CreatePixelSizeNotice(int limit);
void ShowPixelSizeNotice(KessamoLabel* notice, bool corrected);

}  // namespace property_form
