// The text editor on a real text source: the presenter's conversions and
// lists, what each control writes at once, the size and face boxes, and
// Cancel giving the settings back exactly.
#include "orvelle/orvelle/ui/kessamo/sources_properties/text_property_view.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <obs.h>

#include <algorithm>
#include <set>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/font_families.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_text_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"

namespace {

using obs_proxy::SceneItemType;

// Gives each test a text item of its own. TextSceneItemHelper reads and writes the stored settings
// directly, as a check independent of the presenter, and SourceState strings are compared to show
// that nothing else in the source has changed.
class TextPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // AddItem would run on a half-built fixture.
    if (HasFatalFailure())
      return;
    item_ = AddItem(SceneItemType::Text, "caption");
  }

  TextPropertyView* OpenView() {
    // ASSERT macros need a function returning void, so this one only records the failure and
    // callers assert on the pointer themselves.
    EXPECT_NE(Open(item_), nullptr);
    return content<TextPropertyView>();
  }

  bool HasScrollFilter() {
    obs_source_t* filter = obs_source_get_filter_by_name(item_->GetSource(), "scroll_filter");
    // Looking a filter up by name hands out a reference that has to be released. Afterwards the
    // pointer is merely compared with null, not followed.
    if (filter)
      obs_source_release(filter);
    return filter != nullptr;
  }

  // Copies the rows in order, so that a test can count how often a name appears.
  static std::vector<base::string16> Items(OrvelleComboboxEx* box) {
    std::vector<base::string16> items;
    for (int i = 0; i < box->GetItemCount(); ++i)
      items.push_back(box->GetItemText(i));
    return items;
  }

  obs_proxy::SceneItem* item_ = nullptr;
};

// The helper holds whole units and the presenter ratios from 0 to 1, so writing with one and
// reading with the other checks the conversion both ways.
TEST_F(TextPropertyViewTest, PresenterConvertsRatiosStyleBitsAndSizeTexts) {
  SourceTextPropertyPresenterImpl presenter(item_);
  TextSceneItemHelper helper(item_);

  helper.SetOpacity(50);
  EXPECT_FLOAT_EQ(presenter.GetOpacity(), 0.5f);
  // A stored 0 lies below the outline size's range of 1..20.
  helper.SetOutlineSize(0);
  // (0 - 1) / (20 - 1) = -1/19: the presenter passes the ratio on without clamping it.
  EXPECT_FLOAT_EQ(presenter.GetOutlineSize(), -1.f / 19.f);
  presenter.SetOpacity(0.5f);
  EXPECT_EQ(helper.GetOpacity(), 50);
  // Setting the opacity writes the outline's opacity as well, so that both fade together. The -1
  // would show that the key is absent.
  EXPECT_EQ(helper.GetIntValue("outline_opacity", -1), 50);
  const struct {
    float ratio;
    int outline_size;
    int scroll;
  } ratios[] = {{0.f, 1, 0}, {1.f, 20, 300}, {0.5f, 11, 150}};
  // The outline size is 1 + ratio * 19 and the scroll speed ratio * 300. At 0.5 the first is 10.5,
  // which has to round up to 11, and the second is 150.
  for (const auto& r : ratios) {
    SCOPED_TRACE(r.ratio);
    presenter.SetOutlineSize(r.ratio);
    presenter.SetScrollSpeedX(r.ratio);
    EXPECT_EQ(helper.GetOutlineSize(), r.outline_size);
    EXPECT_EQ(helper.GetScrollSpeedX(), r.scroll);
  }

  // Starting at 3 makes the following styles clear bits as well as set them. 7 carries a bit
  // beyond bold and italic, which must not come back: 7 & 3 = 3.
  for (int style : {3, 0, 2, 1, 7}) {
    SCOPED_TRACE(style);
    presenter.SetFontStyle(style);
    EXPECT_EQ(helper.IsBold(), (style & 1) != 0);
    EXPECT_EQ(helper.IsItalic(), (style & 2) != 0);
    EXPECT_EQ(presenter.GetFontStyle(), style & 3);
  }

  const struct {
    const char16_t* typed;
    int stored;
  } sizes[] = {{u"12", 12}, {u"12abc", 12}, {u" 7", 7}, {u"abc", 0}, {u"", 0}};
  // The leading number counts, even after a space, and reads back as plain digits: "12abc" returns
  // "12". The presenter does store 0 for "abc"; refusing such a size is left to OnEditFocusLost in
  // the view.
  for (const auto& s : sizes) {
    presenter.SetFontSize(s.typed);
    EXPECT_EQ(helper.GetFontSize(), s.stored) << base::UTF16ToUTF8(s.typed);
    EXPECT_EQ(presenter.GetFontSize(), base::UTF8ToUTF16(std::to_string(s.stored)));
  }
}

// A "#" ends an entry instead of separating two, so the 12 in "8#10#12" is dropped and "8##12#"
// has an empty entry in the middle.
TEST_F(TextPropertyViewTest, SizeListsTakeEveryEntryEndedByAHash) {
  const struct {
    const char16_t* list;
    std::vector<base::string16> added;
  } cases[] = {
      {u"8#10#12#", {u"8", u"10", u"12"}},
      {u"8#10#12", {u"8", u"10"}},
      {u"8##12#", {u"8", u"", u"12"}},
      {u"", {}},
      {u"#", {u""}},
  };
  for (const auto& c : cases) {
    // A new presenter for each case, because AddFontSizes adds to the list already there, as the
    // last check of this test shows.
    SourceTextPropertyPresenterImpl presenter(item_);
    presenter.AddFontSizes(c.list);
    EXPECT_EQ(presenter.GetFontSizes(), c.added) << base::UTF16ToUTF8(c.list);
  }
  SourceTextPropertyPresenterImpl presenter(item_);
  presenter.AddFontSizes(u"8#");
  presenter.AddFontSizes(u"9#");
  EXPECT_EQ(presenter.GetFontSizes(), (std::vector<base::string16>{u"8", u"9"}));
}

TEST_F(TextPropertyViewTest, FontFamiliesAreUniqueScalableAndSearchable) {
  const struct {
    const char* name;
    const char* format;
    bool listed;
  } kinds[] = {{"DejaVu Sans", "TrueType", true}, {"Noto Sans CJK SC", "CFF", true},
               {"@Noto Sans CJK SC", "CFF", false}, {"Fixed", "PCF", false}, {"Type One", "Type 1", false}};
  // TrueType and CFF faces are listed; names starting with "@" and the PCF and Type 1 formats are
  // left out.
  for (const auto& k : kinds)
    EXPECT_EQ(IsListedFontFamily(k.name, k.format), k.listed) << k.name;

  SourceTextPropertyPresenterImpl presenter(item_);
  // The reference points into the presenter's own list, so the presenter has to stay alive while
  // it is used.
  const std::vector<base::string16>& families = presenter.GetFontFamilies();
  ASSERT_FALSE(families.empty()) << "the test machine has TrueType fonts";
  // A set drops repeated names, so equal sizes mean that no family is listed twice.
  EXPECT_EQ(std::set<base::string16>(families.begin(), families.end()).size(), families.size());
  for (const base::string16& family : families)
    EXPECT_NE(family[0], u'@');
  // Part of a name, in another case, finds it.
  const base::string16 first = families.front();
  const base::string16 part = first.substr(0, 3);
  const std::vector<base::string16> matches = presenter.SearchFontFamilies(part);
  // Other families may match the same three letters, so the test asks only that the first one is
  // among the results.
  EXPECT_NE(std::find(matches.begin(), matches.end(), first), matches.end()) << base::UTF16ToUTF8(part);
  EXPECT_TRUE(presenter.SearchFontFamilies(u"zzqqxx").empty());
}

TEST_F(TextPropertyViewTest, RestoreGivesTheLookBackAndRemovesAnAddedScrollFilter) {
  SourceTextPropertyPresenterImpl presenter(item_);
  const std::string before = SourceState(item_);
  presenter.Restore();  // without a snapshot: a failed check, nothing written
  EXPECT_EQ(SourceState(item_), before);

  // Everything up to Restore is measured against this snapshot, which still equals the state in
  // before.
  presenter.Snapshot();
  // A scroll speed above 0 puts a filter on the source, so Restore has to remove that filter as
  // well as reset the settings.
  presenter.SetScrollSpeedX(0.5f);
  presenter.SetScrollSpeedY(0.2f);
  presenter.SetFontFace(u"DejaVu Serif");
  presenter.SetFontStyle(3);
  presenter.SetOpacity(0.3f);
  presenter.SetOutline(true);
  presenter.SetOutlineColor(0xFF00FF00);
  presenter.Update();
  // Without this check the test for the filter's absence after Restore would also pass if none had
  // ever been added.
  ASSERT_TRUE(HasScrollFilter());
  presenter.Restore();
  EXPECT_FALSE(HasScrollFilter());
  EXPECT_EQ(SourceState(item_), before);

  // A second snapshot replaces the first.
  presenter.SetOpacity(0.7f);
  presenter.Update();
  const std::string second = SourceState(item_);
  presenter.Snapshot();
  // Left without an Update, so Restore has to undo a change that was set but not yet applied.
  presenter.SetOpacity(0.1f);
  presenter.Restore();
  // Restoring a second time must leave the same state as restoring once.
  presenter.Restore();
  EXPECT_EQ(SourceState(item_), second);
}

TEST_F(TextPropertyViewTest, LiveEditsActAtOnceAndCancelGivesTheSettingsBackExactly) {
  TextSceneItemHelper helper(item_);
  helper.SetText(u"hello");
  helper.SetFontFace(u"DejaVu Sans");
  helper.SetFontSize(13);
  helper.SetOpacity(100);
  helper.Update();
  // Recorded after Update, so that it includes the settings just made; it is compared again after
  // opening and after Cancel.
  const std::string before = SourceState(item_);

  TextPropertyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text_edit()->GetText(), u"hello");
  EXPECT_EQ(view->face_box()->GetItemText(view->face_box()->selected_index()), u"DejaVu Sans");
  // 13 is not in the list: appended last and selected.
  EXPECT_EQ(view->size_box()->selected_index(), view->size_box()->GetItemCount() - 1);
  EXPECT_EQ(view->size_box()->GetItemText(view->size_box()->selected_index()), u"13");
  EXPECT_EQ(SourceState(item_), before) << "opening writes nothing";
  // Outline off: its colour and size are disabled.
  EXPECT_FALSE(view->outline_color_button()->enabled());
  EXPECT_FALSE(view->outline_size_slider()->enabled());

  const struct {
    KessamoSlider* slider;
    const char16_t* left;
    const char16_t* right;
  } ends[] = {{view->scroll_x_slider(), u"0", u"300"}, {view->scroll_y_slider(), u"0", u"300"},
              {view->opacity_slider(), u"0", u"100"}};
  // Visits both ends of each range and leaves the sliders at their right end, which the checks
  // after the loop rely on.
  for (const auto& e : ends) {
    Drag(e.slider, 0.f);
    EXPECT_EQ(view->value_label(e.slider)->text(), e.left);
    Drag(e.slider, 1.f);
    EXPECT_EQ(view->value_label(e.slider)->text(), e.right);
  }
  EXPECT_EQ(helper.GetScrollSpeedX(), 300);
  EXPECT_EQ(helper.GetOpacity(), 100);
  // The item started at 100, so only a move to another value shows that the slider really writes.
  Drag(view->opacity_slider(), 0.f);
  EXPECT_EQ(helper.GetOpacity(), 0);
  EXPECT_TRUE(HasScrollFilter());

  // The outline has to be on before its size can be dragged, since the slider is disabled until
  // then.
  Click(view->outline_box());
  EXPECT_TRUE(helper.GetOutline());
  EXPECT_TRUE(view->outline_size_slider()->enabled());
  Drag(view->outline_size_slider(), 0.f);
  EXPECT_EQ(view->value_label(view->outline_size_slider())->text(), u"1");
  Drag(view->outline_size_slider(), 1.f);
  EXPECT_EQ(view->value_label(view->outline_size_slider())->text(), u"20");
  EXPECT_EQ(helper.GetOutlineSize(), 20);

  // The size box: a typed size above 0 is taken whatever key ends the
  // edit; 0 is refused and the size in force stays.
  view->OnEditFocusLost(view->size_box(), u"30", OrvelleComboboxExDelegate::kReasonTabOrEscape);
  // 30 takes effect although the edit ended with Tab or Escape rather than Enter.
  EXPECT_EQ(helper.GetFontSize(), 30);
  EXPECT_EQ(view->size_box()->GetItemText(view->size_box()->selected_index()), u"30");
  // Counted after 30 has been selected, so that an unchanged count shows the refused 0 was not
  // added as a row.
  const int count = view->size_box()->GetItemCount();
  view->OnEditFocusLost(view->size_box(), u"0", OrvelleComboboxExDelegate::kReasonEnter);
  EXPECT_EQ(helper.GetFontSize(), 30);
  EXPECT_EQ(view->size_box()->GetItemCount(), count);

  // Read from file enables the path and writes nothing until OK.
  Click(view->read_file_box());
  EXPECT_TRUE(view->path_field()->enabled());
  EXPECT_TRUE(view->browse_button()->enabled());
  EXPECT_FALSE(view->text_edit()->edit_enabled());
  EXPECT_FALSE(helper.GetReadFromFile());

  // By now the font size, outline, opacity and both scroll speeds have been changed in the source,
  // and Cancel has to take all of them back.
  PressCancel();
  EXPECT_FALSE(WindowOpen());
  EXPECT_FALSE(HasScrollFilter());
  EXPECT_EQ(SourceState(item_), before);
}

// Plays the combobox's part by calling the view's delegate methods directly, with the box's rows
// changed by hand in between.
TEST_F(TextPropertyViewTest, TypingInTheFaceBoxListsMatchesAndLeavingKeepsTheChosenFace) {
  TextSceneItemHelper(item_).SetFontFace(u"DejaVu Sans");
  TextPropertyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  KessamoCombobox* face = view->face_box();
  // The full list is the measure for both the narrowed list and the list after leaving the box.
  const int all = face->GetItemCount();

  // What the box does while its edit has the focus and the user types.
  EXPECT_EQ(view->GetTextForEdit(face, u"DejaVu Sans"), u"DejaVu Sans");
  // ContentsChanged returns early while the edit lacks the focus, so its steps, clearing the box
  // and adding the matches, are carried out here instead.
  face->ClearItems();
  face->AddItem(u"stale", std::string());
  face->ClearItems();
  const std::vector<base::string16> matches = view->presenter()->SearchFontFamilies(u"serif");
  // Fatal, because matches.front() is used further down.
  ASSERT_FALSE(matches.empty());
  for (const base::string16& name : matches)
    face->AddItem(name, std::string());
  // Needs a listed family whose name does not match "serif", otherwise both counts would be equal.
  EXPECT_LT(face->GetItemCount(), all);

  // Leaving without choosing: all families again, the chosen face kept.
  view->OnEditFocusLost(face, u"serif", OrvelleComboboxExDelegate::kReasonNone);
  // The typed "serif" must neither stay in the box nor reach the source.
  EXPECT_EQ(face->GetItemCount(), all);
  EXPECT_EQ(face->GetItemText(face->selected_index()), u"DejaVu Sans");
  EXPECT_EQ(TextSceneItemHelper(item_).GetFontFace(), u"DejaVu Sans");

  // Choosing a row applies it and makes it the face kept.
  const int serif = face->FindItem(matches.front(), 0);
  ASSERT_GE(serif, 0);
  face->SetSelectedIndex(serif);
  view->OnSelectedIndexChanged(face);
  // Leaving the box refills it from the remembered face, which must now be the new choice and not
  // the one the view opened with.
  view->OnEditFocusLost(face, matches.front(), OrvelleComboboxExDelegate::kReasonItemChosen);
  EXPECT_EQ(face->GetItemText(face->selected_index()), matches.front());
  EXPECT_EQ(TextSceneItemHelper(item_).GetFontFace(), matches.front());
}

// The face box shows the face the item saves. One this machine lacks (a new
// text's 微软雅黑, a generic name) is an item of its own there, whose tooltip
// names the family that draws it instead; a size change or leaving the face
// box without choosing keeps it, so the saved face changes only when the
// streamer picks another. An item without a face names the family drawn.
TEST_F(TextPropertyViewTest, TheFaceBoxShowsTheSavedFaceAndSaysWhatDrawsOneNotInstalled) {
  // The match for an empty name is the default family, which the last two cases expect in the box:
  // once as the stored face and once in place of a missing one.
  const base::string16 installed = MatchFontFamily(u"");
  ASSERT_FALSE(installed.empty());
  const struct {
    base::string16 stored;
    base::string16 shown;
    bool installed;
  } cases[] = {
      {u"微软雅黑", u"微软雅黑", false},
      {u"Sans", u"Sans", false},
      {u"Face This Machine Lacks", u"Face This Machine Lacks", false},
      {installed, installed, true},
      {u"", installed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::UTF16ToUTF8(c.stored));
    // Each case has an item of its own under a different name, so that one case's changes cannot
    // reach the next.
    obs_proxy::SceneItem* item = AddItem(SceneItemType::Text, "new " + base::UTF16ToUTF8(c.stored));
    TextSceneItemHelper(item).SetFontFace(c.stored);
    TextSceneItemHelper(item).Update();
    const std::string before = SourceState(item);
    ASSERT_NE(Open(item, 0), nullptr);
    TextPropertyView* view = content<TextPropertyView>();
    KessamoCombobox* face = view->face_box();
    EXPECT_EQ(face->GetItemText(face->selected_index()), c.shown);
    EXPECT_EQ(SourceState(item), before) << "opening writes nothing";
    base::string16 tooltip;
    face->GetTooltipText(gfx::Point(), &tooltip);
    if (c.installed) {
      EXPECT_TRUE(tooltip.empty()) << base::UTF16ToUTF8(tooltip);
    } else {
      // The tooltip has to name both the missing face and the family that draws it.
      EXPECT_NE(tooltip.find(c.stored), base::string16::npos) << base::UTF16ToUTF8(tooltip);
      EXPECT_NE(tooltip.find(MatchFontFamily(c.stored)), base::string16::npos) << base::UTF16ToUTF8(tooltip);
    }

    KessamoCombobox* size = view->size_box();
    // Picks any row other than the selected one, so that the size really changes.
    size->SetSelectedIndex(size->selected_index() == 0 ? 1 : 0);
    view->OnSelectedIndexChanged(size);
    // A size change writes the face from the box too. For the item without a face that is the
    // family shown, hence shown and not stored.
    EXPECT_EQ(TextSceneItemHelper(item).GetFontFace(), c.shown) << "a size change wrote another face";
    view->OnEditFocusLost(face, u"typed", OrvelleComboboxExDelegate::kReasonNone);
    EXPECT_EQ(face->GetItemText(face->selected_index()), c.shown);
    const std::vector<base::string16> items = Items(face);
    // Leaving the box refills it; a face kept as its own row must be added again exactly once.
    EXPECT_EQ(std::count(items.begin(), items.end(), c.shown), 1);
    PressCancel();
    // The next case opens its own window, so this one has to be gone first.
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  }
}

TEST_F(TextPropertyViewTest, OkWritesTextFileAndSwitchWithTheName) {
  TextPropertyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  // Kept to compare with after editing, since typing alone must not reach the source.
  const base::string16 initial = TextSceneItemHelper(item_).GetText();
  Type(view->text_edit(), "line one\nline two");
  Click(view->read_file_box());
  // Set directly in the field, as the browse button does after a file is chosen. The test compares
  // the path alone and reads no file.
  view->path_field()->textfield()->SetText(u"/tmp/notes.txt");
  Type(view->name_edit(), "subtitle");
  EXPECT_EQ(TextSceneItemHelper(item_).GetText(), initial) << "nothing before OK";
  PressOk();
  EXPECT_FALSE(WindowOpen());
  // The window must report exactly one result, and 1 is the one for OK.
  EXPECT_EQ(results_, std::vector<int>{1});
  // From here on the source is read through the helper, because the view belongs to a window that
  // has closed.
  TextSceneItemHelper helper(item_);
  EXPECT_EQ(helper.GetText(), u"line one\nline two");
  EXPECT_TRUE(helper.GetReadFromFile());
  EXPECT_EQ(helper.GetFile(), u"/tmp/notes.txt");
  EXPECT_EQ(helper.GetName(), u"subtitle");
}

// Enter in the text box starts a new line, as Shift+Enter does; in the
// one-line name box it still presses OK. Enter in the text box pressed OK.
TEST_F(TextPropertyViewTest, EnterInTheTextBoxBreaksTheLineAndInTheNameBoxPressesOk) {
  TextPropertyView* view = OpenView();
  ASSERT_NE(view, nullptr);
  Type(view->text_edit(), "line one");
  // The key presses below go to the focused GTK widget, so the test needs the native edit inside
  // the view.
  GtkWidget* text = view->text_edit()->native_edit();
  ASSERT_NE(text, nullptr);
  gtk_widget_grab_focus(text);
  // Lets GTK process the focus change before the first key is sent.
  PumpGtk(20);
  const struct {
    GdkModifierType state;
    const char16_t* text;
  } keys[] = {{GdkModifierType(0), u"line one\n"}, {GDK_SHIFT_MASK, u"line one\n\n"}};
  // The two presses build on each other, so the second expected text has two line breaks.
  for (const auto& key : keys) {
    PressKey(GDK_KEY_Return, key.state);
    // Fatal, because a closed window would leave view pointing at a form that is gone.
    ASSERT_TRUE(WindowOpen()) << "Enter in the text box pressed OK";
    EXPECT_EQ(view->text_edit()->GetText(), key.text);
  }
  // The same key must now press OK, and moving the focus is the only thing that changes.
  gtk_widget_grab_focus(view->name_edit()->native_edit());
  PumpGtk(20);
  PressKey(GDK_KEY_Return);
  EXPECT_FALSE(WindowOpen());
  EXPECT_EQ(results_, std::vector<int>{1});
  // OK has to save both line breaks, including the empty line at the end.
  EXPECT_EQ(TextSceneItemHelper(item_).GetText(), u"line one\n\n");
}

}  // namespace
