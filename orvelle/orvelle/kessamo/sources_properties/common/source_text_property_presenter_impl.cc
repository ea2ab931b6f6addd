/*
 * Edits a text item through a TextSceneItemHelper and offers the font lists its editor needs.
 * Sliders work in ratios, which are converted to whole numbers within the ranges below, and the
 * font size travels as text. Snapshot reads the look of the text, from font to scroll speed, and
 * queues the steps that Restore replays. The constructor lists the font families once and builds a
 * search index over them, which SearchFontFamilies later queries.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_text_property_presenter_impl.h"

#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/source_names.h"
#include "obs/obs_proxy/public/proxy/source_property_values.h"
#include "orvelle/orvelle/kessamo/obs/sources/text_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/font_families.h"

namespace {

constexpr int kOpacityMax = 100;
constexpr int kScrollSpeedMax = 300;
constexpr int kOutlineSizeMin = 1;
// The range starts at 1, so the outline is switched off through SetOutline and not by its size.
constexpr int kOutlineSizeMax = 20;

// Restores which keys of the object |object_key| had no value of their
// own, so that a restore gives the font back exactly; an object that was
// absent as a whole is the top-level KeepUnsetStep's.
std::function<void()> KeepUnsetInObjectStep(SceneItemHelper* helper, const std::string& object_key,
                                            const std::vector<std::string>& keys) {
  obs_proxy::SourcePropertyValues object;
  std::vector<std::string> unset;
  // If the object has no value of its own, unset stays empty and the step built below does
  // nothing. If "font" holds just "face", unset becomes "size" and "flags".
  if (obs_proxy::HasUserValue(helper->item()->GetPropertyValues(), object_key) &&
      helper->item()->GetPropertyValues().GetObject(object_key, object)) {
    for (const std::string& key : keys) {
      if (!obs_proxy::HasUserValue(object, key))
        unset.push_back(key);
    }
  }
  return [helper, object_key, unset] {
    // Leaves early so that the object is not written back when there is nothing to clear.
    if (unset.empty())
      return;
    // The object is read afresh at replay, after the setters have run, so the keys that are not
    // cleared keep the values just restored.
    obs_proxy::SourcePropertyValues now;
    if (!helper->item()->GetPropertyValues().GetObject(object_key, now))
      return;
    for (const std::string& key : unset)
      now.UnsetUserValue(key);
    // The edited object goes back as a whole, since the keys were cleared in the local one.
    helper->item()->GetPropertyValues().SetObject(object_key, std::move(now));
  };
}

}  // namespace

SourceTextPropertyPresenterImpl::SourceTextPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourcePropertyPresenter(item),
      text_helper_(std::make_unique<TextSceneItemHelper>(item)),
      font_name_families_(EnumerateFontFamilies()) {
  // Sized in full before the loop takes addresses of its elements. The index is given these
  // pointers, so font_records_ must not grow or shrink afterwards, as a reallocation would leave
  // them dangling.
  font_records_.resize(font_name_families_.size());
  std::vector<const orvelle::SearchIndexItem*> indexed;
  for (size_t i = 0; i < font_name_families_.size(); ++i) {
    // Record i carries the name of family i; SearchFontFamilies depends on both vectors keeping
    // the same order.
    font_records_[i].name = base::UTF16ToWide(font_name_families_[i]);
    indexed.push_back(&font_records_[i]);
  }
  font_search_index_ = orvelle::CreateSearchIndex(std::move(indexed));
}

SourceTextPropertyPresenterImpl::~SourceTextPropertyPresenterImpl() = default;

// The text, the read-from-file flag and the file path are not read here, so Restore leaves them as
// they are.
void SourceTextPropertyPresenterImpl::Snapshot() {
  // The steps capture this bare pointer and not the presenter, so the helper must stay the same
  // one for as long as the snapshot may be replayed.
  TextSceneItemHelper* helper = text_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  const base::string16 face = helper->GetFontFace();
  const int size = helper->GetFontSize();
  const bool bold = helper->IsBold();
  const bool italic = helper->IsItalic();
  const uint32_t color = helper->GetColor();
  const bool outline = helper->GetOutline();
  const uint32_t outline_color = helper->GetOutlineColor();
  const int outline_size = helper->GetOutlineSize();
  const int opacity = helper->GetOpacity();
  const int speed_x = helper->GetScrollSpeedX();
  const int speed_y = helper->GetScrollSpeedY();
  // Read before the setters below run: they give every key a value.
  std::function<void()> keep_font_keys = KeepUnsetInObjectStep(helper, "font", {"face", "size", "flags"});
  // Covers top-level keys, while the step above covers keys inside "font". A font that was unset
  // as a whole is removed here, and one that was partly set is trimmed there.
  std::function<void()> keep_keys = KeepUnsetStep(
      helper, {"font", "color", "outline", "outline_color", "outline_size", "opacity", "outline_opacity"});
  snapshot->Add([helper, face] { helper->SetFontFace(face); });
  snapshot->Add([helper, size] { helper->SetFontSize(size); });
  snapshot->Add([helper, bold] { helper->SetBold(bold); });
  snapshot->Add([helper, italic] { helper->SetItalic(italic); });
  snapshot->Add([helper, color] { helper->SetColor(color); });
  snapshot->Add([helper, outline] { helper->SetOutline(outline); });
  snapshot->Add([helper, outline_color] { helper->SetOutlineColor(outline_color); });
  snapshot->Add([helper, outline_size] { helper->SetOutlineSize(outline_size); });
  snapshot->Add([helper, opacity] { helper->SetOpacity(opacity); });
  // x first, then y: a pair that was 0, 0 removes the filter again.
  snapshot->Add([helper, speed_x] { helper->SetScrollSpeedX(speed_x); });
  snapshot->Add([helper, speed_y] { helper->SetScrollSpeedY(speed_y); });
  // Both clearing steps must come after all the setters, which would otherwise fill the keys
  // again, and before Update, so that the source applies the settings with those keys already
  // cleared.
  snapshot->Add(std::move(keep_font_keys));
  snapshot->Add(std::move(keep_keys));
  snapshot->Add([helper] { helper->Update(); });
  snapshot_ = std::move(snapshot);
}

void SourceTextPropertyPresenterImpl::Restore() {
  RunSnapshot();
}

base::string16 SourceTextPropertyPresenterImpl::GetText() const {
  return text_helper_->GetText();
}

void SourceTextPropertyPresenterImpl::SetText(const base::string16& text) {
  text_helper_->SetText(text);
}

bool SourceTextPropertyPresenterImpl::GetReadFromFile() const {
  return text_helper_->GetReadFromFile();
}

void SourceTextPropertyPresenterImpl::SetReadFromFile(bool on) {
  text_helper_->SetReadFromFile(on);
}

base::string16 SourceTextPropertyPresenterImpl::GetFilePath() const {
  return text_helper_->GetFile();
}

void SourceTextPropertyPresenterImpl::SetFilePath(const base::string16& path) {
  text_helper_->SetFile(path);
}

base::string16 SourceTextPropertyPresenterImpl::GetFontFace() const {
  return text_helper_->GetFontFace();
}

void SourceTextPropertyPresenterImpl::SetFontFace(const base::string16& face) {
  text_helper_->SetFontFace(face);
}

base::string16 SourceTextPropertyPresenterImpl::GetFontSize() const {
  return base::UTF8ToUTF16(std::to_string(text_helper_->GetFontSize()));
}

// The value starts at 0, which is what an empty text passes on; "36" passes 36.
void SourceTextPropertyPresenterImpl::SetFontSize(const base::string16& size) {
  int value = 0;
  base::StringToInt(size, &value);
  text_helper_->SetFontSize(value);
}

// The style is a set of bits: bold and italic together give kBold | kItalic, and neither gives 0.
int SourceTextPropertyPresenterImpl::GetFontStyle() const {
  return (text_helper_->IsItalic() ? kItalic : 0) | (text_helper_->IsBold() ? kBold : 0);
}

// Both flags are written on each call, so a style of 0 clears bold and italic, and bits other than
// these two are ignored.
void SourceTextPropertyPresenterImpl::SetFontStyle(int style) {
  text_helper_->SetBold((style & kBold) != 0);
  text_helper_->SetItalic((style & kItalic) != 0);
}

uint32_t SourceTextPropertyPresenterImpl::GetColor() const {
  return text_helper_->GetColor();
}

void SourceTextPropertyPresenterImpl::SetColor(uint32_t argb) {
  text_helper_->SetColor(argb);
}

float SourceTextPropertyPresenterImpl::GetOpacity() const {
  return ValueToRatio(text_helper_->GetOpacity(), 0, kOpacityMax);
}

void SourceTextPropertyPresenterImpl::SetOpacity(float ratio) {
  text_helper_->SetOpacity(RatioToValue(ratio, 0, kOpacityMax));
}

// The slider covers 0 to 300, so a speed of 150 stands at the middle, ratio 0.5.
float SourceTextPropertyPresenterImpl::GetScrollSpeedX() const {
  return ValueToRatio(text_helper_->GetScrollSpeedX(), 0, kScrollSpeedMax);
}

void SourceTextPropertyPresenterImpl::SetScrollSpeedX(float ratio) {
  text_helper_->SetScrollSpeedX(RatioToValue(ratio, 0, kScrollSpeedMax));
}

float SourceTextPropertyPresenterImpl::GetScrollSpeedY() const {
  return ValueToRatio(text_helper_->GetScrollSpeedY(), 0, kScrollSpeedMax);
}

void SourceTextPropertyPresenterImpl::SetScrollSpeedY(float ratio) {
  text_helper_->SetScrollSpeedY(RatioToValue(ratio, 0, kScrollSpeedMax));
}

bool SourceTextPropertyPresenterImpl::GetOutline() const {
  return text_helper_->GetOutline();
}

void SourceTextPropertyPresenterImpl::SetOutline(bool on) {
  text_helper_->SetOutline(on);
}

// The ratio spans 1 to 20, so size 1 is ratio 0 and size 20 is ratio 1. SetOutlineSize must use
// the same two bounds, or a value read and written back would shift.
float SourceTextPropertyPresenterImpl::GetOutlineSize() const {
  return ValueToRatio(text_helper_->GetOutlineSize(), kOutlineSizeMin, kOutlineSizeMax);
}

void SourceTextPropertyPresenterImpl::SetOutlineSize(float ratio) {
  text_helper_->SetOutlineSize(RatioToValue(ratio, kOutlineSizeMin, kOutlineSizeMax));
}

uint32_t SourceTextPropertyPresenterImpl::GetOutlineColor() const {
  return text_helper_->GetOutlineColor();
}

void SourceTextPropertyPresenterImpl::SetOutlineColor(uint32_t argb) {
  text_helper_->SetOutlineColor(argb);
}

// Each size must be closed by a '#': "12#14#16#" adds 12, 14 and 16, while "12#14" adds only 12.
// Sizes are appended to those already held, so a second call extends the list and does not replace
// it.
void SourceTextPropertyPresenterImpl::AddFontSizes(const base::string16& list) {
  size_t position = 0;
  while (position < list.size()) {
    const size_t end = list.find(u'#', position);
    if (end == base::string16::npos)
      return;
    // Two '#' in a row add an empty entry, as pieces are not checked.
    font_sizes_.push_back(list.substr(position, end - position));
    position = end + 1;
  }
}

std::vector<base::string16> SourceTextPropertyPresenterImpl::SearchFontFamilies(
    const base::string16& keyword) const {
  std::vector<base::string16> matches;
  // Without an index the search finds nothing and returns an empty list.
  if (!font_search_index_)
    return matches;
  for (const orvelle::SearchIndexItem* record : font_search_index_->Search(base::UTF16ToWide(keyword)))
    matches.push_back(font_name_families_[record - font_records_.data()]);
  return matches;
}
