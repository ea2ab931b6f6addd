/*
 * Checks view trees that have no widget: notifications, lookups, conversions, layout, hit testing
 * and painting, and then an image painter by itself. Each tree hangs from a root on the stack, and
 * children made with new are deleted by their parent unless they were removed from it or marked as
 * client-owned. Hierarchy and layout are observed through a view subclass that writes to a
 * caller's log or bumps counters. Painting is checked by drawing into an offscreen canvas and
 * reading single pixels back.
 */
#include "ui/views/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/painter.h"

namespace views {
namespace {

// Records the hierarchy notifications it receives.
class RecordingView : public View {
 public:
  // The log is borrowed and is written to even from the destructor, so it must outlive the view;
  // the tests declare it before any view on the stack.
  explicit RecordingView(std::vector<std::string>* log, std::string name)
      : log_(log), name_(std::move(name)) {}
  // This body runs before ~View deletes the children, so a parent's entry comes ahead of its
  // children's. Once it has finished, notifications sent by ~View no longer reach the override
  // below.
  ~RecordingView() override { log_->push_back("~" + name_); }

  // The cast holds only while every view in the tree is a RecordingView; adding a plain View to
  // such a tree would make it invalid.
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& d) override {
    log_->push_back(name_ + (d.is_add ? " add " : " remove ") +
                    static_cast<RecordingView*>(d.child)->name_);
  }
  void OnBoundsChanged(const gfx::Rect& previous) override { ++bounds_changes; }
  // Counts the pass, then hands over to the base class, which lays out the children.
  void Layout() override {
    ++layouts;
    View::Layout();
  }

  int bounds_changes = 0;
  int layouts = 0;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(ViewTest, HierarchyChangesReachTheParentChainAndTheSubtree) {
  std::vector<std::string> log;
  RecordingView root(&log, "root");
  RecordingView* parent = new RecordingView(&log, "parent");
  root.AddChildView(parent);
  log.clear();

  RecordingView* child = new RecordingView(&log, "child");
  RecordingView* grandchild = new RecordingView(&log, "grandchild");
  child->AddChildView(grandchild);
  log.clear();
  // On an add, the parent chain hears first, from the new parent up to the root, then the added
  // subtree with descendants ahead of the child itself. All four entries name child, the top of
  // what was added.
  parent->AddChildView(child);
  EXPECT_EQ((std::vector<std::string>{"parent add child", "root add child",
                                      "grandchild add child", "child add child"}),
            log);

  log.clear();
  // Removal reports each view of the subtree separately, deepest first: four entries for
  // grandchild (itself, child, parent, root), then three for child.
  parent->RemoveChildView(child);
  // Every removed view tells the whole chain above it.
  EXPECT_EQ((std::vector<std::string>{"grandchild remove grandchild",
                                      "child remove grandchild", "parent remove grandchild",
                                      "root remove grandchild", "child remove child",
                                      "parent remove child", "root remove child"}),
            log);
  EXPECT_EQ(nullptr, child->parent());

  // Children die with their parent; a client-owned child survives.
  log.clear();
  // A separate log keeps whatever kept records out of the list compared below.
  std::vector<std::string> kept_log;
  RecordingView* kept = new RecordingView(&kept_log, "kept");
  kept->set_owned_by_client();
  child->AddChildView(kept);
  log.clear();
  // child left the tree above, so the test has to delete it. That takes grandchild along but only
  // detaches kept, which the test deletes last.
  delete child;
  EXPECT_EQ((std::vector<std::string>{"~child", "~grandchild"}), log);
  EXPECT_EQ(nullptr, kept->parent());
  delete kept;
}

TEST(ViewTest, OrderIndexesAndLookups) {
  View root;
  View* a = new View;
  View* b = new View;
  View* c = new View;
  root.AddChildView(a);
  root.AddChildView(b);
  // Inserting at 0 shifts the others, giving c, a, b, so b ends up at index 2.
  root.AddChildViewAt(c, 0);
  EXPECT_EQ(0, root.GetIndexOf(c));
  EXPECT_EQ(2, root.GetIndexOf(b));
  // An index of -1 means last: the order becomes a, b, c, which is also the order in which the
  // group lookup returns a and c.
  root.ReorderChildView(c, -1);
  EXPECT_EQ(2, root.GetIndexOf(c));
  b->set_id(7);
  EXPECT_EQ(b, root.GetViewByID(7));
  EXPECT_TRUE(root.Contains(b));
  EXPECT_FALSE(a->Contains(b));
  a->SetGroup(3);
  c->SetGroup(3);
  View::Views group;
  root.GetViewsInGroup(3, &group);
  EXPECT_EQ((View::Views{a, c}), group);
  // A view is not its own child, so the index is -1.
  EXPECT_EQ(-1, root.GetIndexOf(&root));
}

TEST(ViewTest, BoundsConversionAndVisibleBounds) {
  View root;
  root.SetBounds(0, 0, 100, 100);
  View* panel = new View;
  panel->SetBounds(10, 20, 50, 50);
  root.AddChildView(panel);
  View* inner = new View;
  inner->SetBounds(40, 40, 30, 30);
  panel->AddChildView(inner);

  gfx::Point p(1, 2);
  // Each step up adds the origin of the view being left: (1, 2) + (40, 40) + (10, 20) = (51, 62).
  // The way back subtracts the same origins.
  View::ConvertPointToTarget(inner, &root, &p);
  EXPECT_EQ(gfx::Point(51, 62), p);
  View::ConvertPointToTarget(&root, inner, &p);
  EXPECT_EQ(gfx::Point(1, 2), p);
  View* sibling = new View;
  sibling->SetBounds(5, 5, 10, 10);
  root.AddChildView(sibling);
  gfx::Point q;
  // Neither view contains the other, so the point goes through the root they share: (0, 0) becomes
  // (50, 60) there, and subtracting the sibling's origin (5, 5) gives (45, 55).
  View::ConvertPointToTarget(inner, sibling, &q);
  EXPECT_EQ(gfx::Point(45, 55), q);
  // Conversion does not clip: inner sticks out of the 50x50 panel, yet the rectangle keeps its
  // full 30x30 size.
  EXPECT_EQ(gfx::Rect(50, 60, 30, 30), inner->ConvertRectToWidget(inner->GetLocalBounds()));
  // A view without a widget is never drawn.
  EXPECT_TRUE(inner->GetVisibleBounds().IsEmpty());
  EXPECT_FALSE(inner->IsDrawn());
}

TEST(ViewTest, LayoutRunsWhenTheSizeChangesOrWasInvalidated) {
  std::vector<std::string> log;
  RecordingView view(&log, "v");
  // Growing from an empty size triggers the first layout and counts as the first bounds change.
  view.SetBounds(0, 0, 10, 10);
  EXPECT_EQ(1, view.layouts);
  view.SetBounds(5, 5, 10, 10);  // moved only
  EXPECT_EQ(1, view.layouts);
  EXPECT_EQ(2, view.bounds_changes);
  view.InvalidateLayout();
  // Unchanged bounds still lead to a layout because the view was marked; otherwise this call would
  // leave the count at 1.
  view.SetBounds(5, 5, 10, 10);  // same bounds, but marked
  EXPECT_EQ(2, view.layouts);
}

TEST(ViewTest, HitTestingSkipsHiddenViewsAndPrefersTheTopChild) {
  View root;
  root.SetBounds(0, 0, 100, 100);
  View* bottom = new View;
  bottom->SetBounds(0, 0, 50, 50);
  View* top = new View;
  top->SetBounds(25, 25, 50, 50);
  root.AddChildView(bottom);
  root.AddChildView(top);
  // (30, 30) lies in both children, and the one added later wins. (90, 10) lies in neither, so the
  // root itself is returned.
  EXPECT_EQ(top, root.GetEventHandlerForPoint(gfx::Point(30, 30)));
  EXPECT_EQ(bottom, root.GetEventHandlerForPoint(gfx::Point(10, 10)));
  EXPECT_EQ(&root, root.GetEventHandlerForPoint(gfx::Point(90, 10)));
  top->SetVisible(false);
  EXPECT_EQ(bottom, root.GetEventHandlerForPoint(gfx::Point(30, 30)));
}

// Paints a view tree into an offscreen surface: each view's background,
// border and children stay inside its bounds.
TEST(ViewTest, PaintClipsAndTranslatesEachView) {
  View root;
  root.SetBounds(0, 0, 40, 40);
  root.set_background(Background::CreateSolidBackground(SK_ColorWHITE));
  View* box = new View;
  box->SetBounds(10, 10, 20, 20);
  box->set_background(Background::CreateSolidBackground(SK_ColorBLUE));
  box->set_border(Border::CreateSolidBorder(2, SK_ColorRED));
  root.AddChildView(box);
  View* overflowing = new View;
  // These bounds are relative to box, so in the root the view starts at (25, 25) and would reach
  // 55, but box ends at 30.
  overflowing->SetBounds(15, 15, 30, 30);
  overflowing->set_background(Background::CreateSolidBackground(SK_ColorGREEN));
  box->AddChildView(overflowing);
  // Added last and covering (2, 2), this view would turn that pixel black if hidden views were
  // painted.
  View* hidden = new View;
  hidden->SetBounds(0, 0, 5, 5);
  hidden->set_background(Background::CreateSolidBackground(SK_ColorBLACK));
  hidden->SetVisible(false);
  root.AddChildView(hidden);

  gfx::Canvas canvas(root.size(), 1.0f, true);
  root.Paint(&canvas);
  gfx::ImageSkiaRep rep = canvas.ExtractImageRep();
  const SkBitmap& pixels = rep.sk_bitmap();
  EXPECT_EQ(SK_ColorWHITE, pixels.getColor(2, 2));
  EXPECT_EQ(SK_ColorRED, pixels.getColor(10, 10));
  // The two-pixel right border covers x 28 and 29; at y 20 the green child, which starts at 25,
  // does not cover it yet.
  EXPECT_EQ(SK_ColorRED, pixels.getColor(29, 20));
  EXPECT_EQ(SK_ColorBLUE, pixels.getColor(14, 14));
  // The child paints over its parent, but only inside the parent.
  EXPECT_EQ(SK_ColorGREEN, pixels.getColor(26, 26));
  // (31, 31) is inside the green view's own bounds but outside box, so white here proves the clip.
  EXPECT_EQ(SK_ColorWHITE, pixels.getColor(31, 31));
}

TEST(PainterTest, NinePatchKeepsCornersAndStretchesTheMiddle) {
  // A 6x6 image: 2-pixel red corners, green edges, a blue centre.
  SkBitmap bitmap;
  bitmap.allocN32Pixels(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // With insets of 2 on a side of 6, indexes 0, 1, 4 and 5 are edge and 2 and 3 are middle.
      // Both axes on an edge make a corner, one makes a side, none the centre.
      bool edge_x = x < 2 || x >= 4, edge_y = y < 2 || y >= 4;
      SkColor c = edge_x && edge_y ? SK_ColorRED : (edge_x || edge_y ? SK_ColorGREEN : SK_ColorBLUE);
      *bitmap.getAddr32(x, y) = SkPreMultiplyColor(c);
    }
  // The pixels were written directly, so Skia must be told, or it could go on using cached data
  // for this bitmap.
  bitmap.notifyPixelsChanged();
  std::unique_ptr<Painter> painter(Painter::CreateImagePainter(
      gfx::ImageSkia::CreateFrom1xBitmap(bitmap), gfx::Insets(2, 2, 2, 2)));
  gfx::Canvas canvas(gfx::Size(40, 20), 1.0f, false);
  // Corners stay 2x2 at the target size, leaving a 36x16 centre, so (39, 19) is still corner and
  // (20, 10) is stretched centre.
  painter->Paint(&canvas, gfx::Size(40, 20));
  gfx::ImageSkiaRep rep = canvas.ExtractImageRep();
  const SkBitmap& out = rep.sk_bitmap();
  EXPECT_EQ(SK_ColorRED, out.getColor(0, 0));
  EXPECT_EQ(SK_ColorRED, out.getColor(39, 19));
  EXPECT_EQ(SK_ColorGREEN, out.getColor(20, 0));
  EXPECT_EQ(SK_ColorGREEN, out.getColor(0, 10));
  EXPECT_EQ(SK_ColorBLUE, out.getColor(20, 10));
}

}  // namespace
}  // namespace views
