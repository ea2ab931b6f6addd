// What a grid view shows: its owner's answers about sections, headers and
// items. Sizes are in pixels; an item size must not be empty. The grid
// calls it on the UI thread only.
#pragma once

#include "ui/gfx/size.h"

class GridItemView;

class GridViewModel {
 public:
  virtual int GetSectionCount() = 0;
  // 0 for a section without a header.
  virtual int GetSectionHeaderHeight(int section) = 0;
  virtual int GetItemCount(int section) = 0;
  // The size of one item of the section.
  virtual gfx::Size GetItemSize(int section) = 0;
  virtual int GetHeaderTypeId(int section) = 0;
  virtual int GetItemTypeId(int section, int index) = 0;
  // Fills |view| for the section and index it carries.
  virtual void UpdateItemView(GridItemView* view) = 0;
  // Whether a section without items still shows its header.
  virtual bool ShowEmptySection(int section) { return false; }
  // Whether the section's items differ in height (GetItemSizeAt then gives
  // each one, with the section's item width).
  virtual bool HasItemsOfOwnHeight(int section) { return false; }
  virtual gfx::Size GetItemSizeAt(int section, int index) { return GetItemSize(section); }
  // The visible part came within the edge distance of the top or bottom
  // (for loading more). |direction|: 2 scrolled down, 1 up, 0 neither;
  // |scroll_reason|: why the scroll view last moved (3 the wheel).
  virtual void OnScrollNearTop(int unused, int direction, int scroll_reason) {}
  virtual void OnScrollNearBottom(int unused, int direction, int scroll_reason) {}

 protected:
  virtual ~GridViewModel() = default;
};
