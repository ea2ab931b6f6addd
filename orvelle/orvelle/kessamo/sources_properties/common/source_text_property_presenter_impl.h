// The presenter of text items: the text or its file, the font, colours,
// outline, scrolling and opacity, with slider values as ratios over fixed
// ranges; the installed font families with a typed search over them; and
// the choices of the font size box. Its snapshot holds the look (font,
// colours, outline, opacity, scrolling); the text, the file and the
// read-from-file switch are written only on OK.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"
#include "orvelle/orvelle/search_index.h"

class TextSceneItemHelper;

class SourceTextPropertyPresenterImpl : public SourcePropertyPresenter {
 public:
  // Font style bits.
  static constexpr int kBold = 1 << 0;
  static constexpr int kItalic = 1 << 1;

  explicit SourceTextPropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceTextPropertyPresenterImpl() override;

  void Snapshot() override;
  void Restore() override;

  base::string16 GetText() const;
  void SetText(const base::string16& text);
  bool GetReadFromFile() const;
  void SetReadFromFile(bool on);
  base::string16 GetFilePath() const;
  void SetFilePath(const base::string16& path);
  base::string16 GetFontFace() const;
  void SetFontFace(const base::string16& face);
  // Decimal text; the setter stores the text's leading integer ("12abc"
  // stores 12, a text without digits 0).
  base::string16 GetFontSize() const;
  void SetFontSize(const base::string16& size);
  int GetFontStyle() const;
  void SetFontStyle(int style);
  uint32_t GetColor() const;
  void SetColor(uint32_t argb);
  float GetOpacity() const;
  void SetOpacity(float ratio);
  float GetScrollSpeedX() const;
  void SetScrollSpeedX(float ratio);
  float GetScrollSpeedY() const;
  void SetScrollSpeedY(float ratio);
  bool GetOutline() const;
  void SetOutline(bool on);
  float GetOutlineSize() const;
  void SetOutlineSize(float ratio);
  uint32_t GetOutlineColor() const;
  void SetOutlineColor(uint32_t argb);

  const std::vector<base::string16>& GetFontFamilies() const { return font_name_families_; }
  // Appends the entries of a list written with a '#' after every entry;
  // what follows the last '#' is not an entry.
  void AddFontSizes(const base::string16& list);
  const std::vector<base::string16>& GetFontSizes() const { return font_sizes_; }
  // The families matching |keyword|, in the index's order.
  std::vector<base::string16> SearchFontFamilies(const base::string16& keyword) const;

 private:
  std::unique_ptr<TextSceneItemHelper> text_helper_;
  std::vector<base::string16> font_name_families_;
  std::vector<base::string16> font_sizes_;
  // One record per family, in the same order, for the index.
  std::vector<orvelle::SearchIndexItem> font_records_;
  std::unique_ptr<orvelle::SearchIndex> font_search_index_;
};
