// A commenter's fan medal: the medal's name on its colour, then the level
// on white, in one outlined capsule.
#pragma once

#include <memory>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/inline_object.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

class TextLayout;

class MedalInlineObject : public InlineObject {
 public:
  MedalInlineObject(const base::string16& name, const base::string16& level, const ColorF& color);

  Kind kind() const override { return Kind::kMedal; }
  float GetWidth() const override;
  void Draw(cairo_t* cr, float x, float y) override;

  void SetFontSize(float size);
  TextLayout& name_layout() { return *name_; }
  TextLayout& level_layout() { return *level_; }

 private:
  ~MedalInlineObject() override;

  ColorF color_;
  ColorF second_color_;
  std::unique_ptr<TextLayout> name_;
  std::unique_ptr<TextLayout> level_;
};
