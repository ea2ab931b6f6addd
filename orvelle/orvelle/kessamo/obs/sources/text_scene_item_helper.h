// Settings of text items: the text or the file it is read from, the font,
// colours and outline, and scrolling through the scroll filter.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

// Keeps no state of its own: each getter and setter goes through the keyed values of
// SceneItemHelper, so a read sees what the item holds at that moment. The font keys sit together
// inside the "font" object, while the others are top-level keys or belong to the filter.
class TextSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  base::string16 GetText() const { return GetWStringValue("text"); }
  void SetText(const base::string16& text) { SetWStringValue("text", text); }
  bool GetReadFromFile() const { return GetBoolValue("read_from_file", false); }
  void SetReadFromFile(bool on) { SetBoolValue("read_from_file", on); }

  // Font --------------------------------------------------------------------
  base::string16 GetFontFace() const { return GetObjectWStringValue("font", "face"); }
  void SetFontFace(const base::string16& face) { SetObjectWStringValue("font", "face", face); }
  int GetFontSize() const { return GetObjectIntValue("font", "size", 0); }
  void SetFontSize(int size) { SetObjectIntValue("font", "size", size); }
  bool IsBold() const { return (GetObjectIntValue("font", "flags", 0) & kBold) != 0; }
  // Bold and italic share one integer, so a change must keep the other bit: with flags 3,
  // SetBold(false) leaves 2 and the text stays italic.
  void SetBold(bool bold) { SetFontFlag(kBold, bold); }
  bool IsItalic() const { return (GetObjectIntValue("font", "flags", 0) & kItalic) != 0; }
  void SetItalic(bool italic) { SetFontFlag(kItalic, italic); }

  // Colours, ARGB -------------------------------------------------------------
  uint32_t GetColor() const { return GetArgbValue("color", 0); }
  // Reads the text's own value; "outline_opacity" is written beside it but not consulted here.
  int GetOpacity() const { return GetIntValue("opacity", 0); }
  // The outline fades with the text.
  void SetOpacity(int opacity);
  bool GetOutline() const { return GetBoolValue("outline", false); }
  void SetOutline(bool on) { SetBoolValue("outline", on); }
  uint32_t GetOutlineColor() const { return GetArgbValue("outline_color", 0); }
  void SetOutlineColor(uint32_t argb) { SetColorValue("outline_color", argb); }
  int GetOutlineSize() const { return GetIntValue("outline_size", 0); }
  void SetOutlineSize(int size) { SetIntValue("outline_size", size); }

  // Scrolling: the filter lives while either direction moves ----------------
  int GetScrollSpeedX() { return GetFilterIntValue("scroll_filter", "speed_x", 0).value; }
  // The first key is the one written, the second is only looked at to decide whether the filter
  // can go.
  void SetScrollSpeedX(int speed) { SetScrollSpeed("speed_x", "speed_y", speed); }
  int GetScrollSpeedY() { return GetFilterIntValue("scroll_filter", "speed_y", 0).value; }
  void SetScrollSpeedY(int speed) { SetScrollSpeed("speed_y", "speed_x", speed); }

 private:
  // Separate bits, so that both styles together are 1 | 2 = 3.
  static constexpr int kBold = 1 << 0;
  static constexpr int kItalic = 1 << 1;

  void SetFontFlag(int flag, bool on);
  void SetScrollSpeed(const std::string& key, const std::string& other_key, int speed);
};
