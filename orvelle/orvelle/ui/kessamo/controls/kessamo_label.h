// The program's small grey text, and the streamer's level badge. UI thread
// only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"

// 12 px text in 0xFFA1B2BF unless a colour is given.
class KessamoLabel : public OrvelleLabel {
 public:
  static constexpr SkColor kDefaultColor = 0xFFA1B2BF;

  KessamoLabel();
  explicit KessamoLabel(const base::string16& text);
  KessamoLabel(const base::string16& text, SkColor color);
  ~KessamoLabel() override;
};

// "UP <level>" in the level's colour inside a rounded outline of the same
// colour.
class KessamoUpLevelLabel : public OrvelleLabel {
 public:
  KessamoUpLevelLabel();
  ~KessamoUpLevelLabel() override;

  void SetLevel(int level);
  int level() const { return level_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  int level_ = 0;
};
