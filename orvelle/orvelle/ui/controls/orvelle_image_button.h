// The program's image button: a hand cursor, an optional fixed size,
// images painted stretched to the bounds, cut to a circle or fitted with
// their aspect ratio kept, and animated GIFs played as its image.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_render.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/views/controls/button/image_button.h"

class OrvelleImageButton : public views::ImageButton, public OrvelleImageRenderDelegate {
 public:
  explicit OrvelleImageButton(views::ButtonListener* listener);
  ~OrvelleImageButton() override;

  // The preferred size becomes exactly this.
  void SetFixedSize(int width, int height);
  void SetStretch(bool stretch);
  // With stretch: the state's image cut to a circle (the default), or
  // fitted into the bounds.
  void SetRoundImage(bool round);
  void set_cursor(gfx::NativeCursor cursor) { cursor_ = cursor; }

  // GIF playback ---
  // Whether a GIF plays (true) or shows its first frame; passed on to a
  // playing GIF.
  void SetGifLoop(bool loop);
  // Shows |bytes| (a GIF, PNG or JPEG) as the image of every state, playing
  // a GIF while the loop flag is set. With |keep_buffer| the caller's bytes
  // are used and must outlive the playback. False when they are refused.
  bool PlayGif(const uint8_t* bytes, size_t size, bool keep_buffer);
  void StopGif();
  // The playing GIF player, or null.
  OrvelleImageRender* gif_render() const { return gif_render_.get(); }

  // OrvelleImageRenderDelegate:
  void OnImageChanged(const gfx::ImageSkia* image) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  bool stretch() const { return stretch_; }

 private:
  void PaintStretched(gfx::Canvas* canvas);
  // The state's image as painted with stretch, made once per image and size.
  const gfx::ImageSkia& GetStretchedStateImage(gfx::Point* position);

  bool round_image_ = true;
  bool stretch_ = false;
  bool fixed_size_set_ = false;
  gfx::Size fixed_size_;
  gfx::NativeCursor cursor_ = gfx::kNullCursor;
  bool gif_loop_ = false;
  scoped_refptr<OrvelleImageRender> gif_render_;

  // The last image made for painting, and what it was made from.
  gfx::ImageSkia painted_source_;
  gfx::Size painted_size_;
  bool painted_round_ = false;
  gfx::ImageSkia painted_image_;
  gfx::Point painted_position_;
};
