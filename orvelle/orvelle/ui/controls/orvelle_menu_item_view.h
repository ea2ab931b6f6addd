// The program's menu item on the kit's: it paints items with colours,
// images and a font that the menu's root item holds for the whole menu,
// keeps item widths between a minimum and a maximum, and gives submenus a
// one-pixel coloured border and a minimum width. Child items read the
// look from their root at paint time when the root is one of these.
//
// Use on the UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/submenu_view.h"

class OrvelleMenuItemView : public views::MenuItemView {
 public:
  static const char kViewClassName[];

  // Indexes of the text and background colours.
  enum ColorState { kStateNormal = 0, kStateSelected = 1, kStatePressed = 2, kStateDisabled = 3 };

  // A root item; its look starts as the native theme's and the kit's.
  explicit OrvelleMenuItemView(views::MenuDelegate* delegate);
  ~OrvelleMenuItemView() override;

  // Adds an item (or, for SEPARATOR, a separator, returning null) at
  // |index| of this item's submenu.
  views::MenuItemView* AddMenuItemAt(int index, int item_id, const base::string16& label,
                                     const base::string16& sublabel, const gfx::ImageSkia& icon,
                                     Type type, ui::MenuSeparatorType separator_style);
  views::MenuItemView* AppendCheckItem(int item_id, const base::string16& label);
  views::MenuItemView* AppendMenuItemWithType(int item_id, const base::string16& label,
                                              Type type);

  // The look of the whole menu, set on its root --------------------------
  void SetTextColor(int state, SkColor color);
  void SetBackgroundColor(int state, SkColor color);
  // The one-pixel border of the submenus.
  void SetBorderColor(SkColor color);
  void SetSubmenuArrowImages(const gfx::ImageSkia& normal, const gfx::ImageSkia& selected);
  void set_min_width(int width) { min_width_ = width; }
  // -1: no maximum.
  void set_max_width(int width) { max_width_ = width; }
  void set_font(const gfx::Font& font) { font_list_ = gfx::FontList(font); }
  void set_check_image(const gfx::ImageSkia& image) { check_image_ = image; }
  void set_radio_images(const gfx::ImageSkia& unchecked, const gfx::ImageSkia& checked) {
    radio_unchecked_image_ = unchecked;
    radio_checked_image_ = checked;
  }

  // What an item paints with: the root's when the root is one of these.
  const OrvelleMenuItemView* GetLookSource() const;
  int min_width() const { return GetLookSource()->min_width_; }
  int max_width() const { return GetLookSource()->max_width_; }
  SkColor border_color() const { return GetLookSource()->border_color_; }
  SkColor text_color(int state) const { return GetLookSource()->text_colors_[state]; }
  SkColor background_color(int state) const {
    return GetLookSource()->background_colors_[state];
  }

  // views::MenuItemView:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  views::SubmenuView* CreateSubmenu() override;
  const gfx::FontList& GetFontList() const override;

 protected:
  // A child item of |parent|.
  OrvelleMenuItemView(views::MenuItemView* parent, int item_id, Type type);

  // views::MenuItemView:
  views::MenuItemView* AllocateMenuItemView(int item_id, Type type) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void InitDefaultLook();
  // The colour state the item paints in.
  int GetPaintState() const;
  // The check or radio image of a checkable item, or null.
  const gfx::ImageSkia* GetMarkImage() const;

  int min_width_ = 0;
  int max_width_ = -1;
  gfx::FontList font_list_;
  SkColor border_color_ = 0;
  SkColor text_colors_[4] = {};
  SkColor background_colors_[4] = {};
  gfx::ImageSkia submenu_arrow_image_;
  gfx::ImageSkia submenu_arrow_selected_image_;
  gfx::ImageSkia check_image_;
  gfx::ImageSkia radio_unchecked_image_;
  gfx::ImageSkia radio_checked_image_;
};

// The submenu of an OrvelleMenuItemView: at least the root's minimum width,
// framed by a one-pixel border in the root's border colour.
class OrvelleSubmenuView : public views::SubmenuView {
 public:
  explicit OrvelleSubmenuView(OrvelleMenuItemView* parent);
  ~OrvelleSubmenuView() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

 private:
  OrvelleMenuItemView* item_;
  const int min_width_;
};
