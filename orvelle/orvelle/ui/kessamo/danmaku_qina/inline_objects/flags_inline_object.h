// The tags before a commenter's name: one outlined box with its text per
// tag, each in its own colour.
#pragma once

#include <memory>
#include <vector>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

class TextLayout;

class FlagsInlineObject : public InlineObject {
 public:
  // Keeps the order of `flags`, so an index taken by the methods below is the index in that vector
  // and must be below size().
  explicit FlagsInlineObject(const std::vector<DanmakuFlag>& flags);

  Kind kind() const override { return Kind::kFlags; }
  float GetWidth() const override;
  void Draw(cairo_t* cr, float x, float y) override;

  void SetFontSize(float size);
  void SetColor(size_t index, const ColorF& color);
  size_t size() const { return flags_.size(); }
  int kind_at(size_t index) const { return flags_[index].kind; }
  TextLayout& layout_at(size_t index) { return *flags_[index].layout; }

 private:
  // Private because the last reference deletes the object; it can't be a local variable.
  ~FlagsInlineObject() override;

  // One box. `kind` is only handed back by kind_at, while `color` paints both outline and text.
  struct Flag {
    int kind;
    ColorF color;
    std::unique_ptr<TextLayout> layout;
  };
  std::vector<Flag> flags_;
};
