/*
 * Keeps pictures in a map sorted by key, sizes the view to cover them and paints them one over
 * another. An item can hold a static picture from SetImage and a dynamic one from decoded bytes or
 * a download; the dynamic one is painted whenever it is not null. Setting a picture drops its
 * scaled copy, and painting makes a new one when a size is set. Setters that can change the
 * preferred size measure it beforehand, so that the parent is laid out only when it differs.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/image_util/image_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "ui/base/cursor/cursor.h"
#include "ui/gfx/canvas.h"

namespace {

// Owners use this text for "no picture here".
constexpr char kNoImageUrl[] = "xxx";

// |cache| holds |image| fitted into |target|, made again when it was made
// for another size.
const gfx::ImageSkia& FittedImage(const gfx::ImageSkia& image, const gfx::Size& target,
                                  gfx::ImageSkia* cache) {
  // Fitting keeps the proportions, so one side equal to the target and neither side beyond it is
  // enough. A 16 x 8 copy still serves a 16 x 16 target, but for 20 x 20 no side matches and it is
  // made again.
  bool fits = !cache->isNull() &&
              (cache->width() == target.width() || cache->height() == target.height()) &&
              cache->width() <= target.width() && cache->height() <= target.height();
  if (!fits)
    *cache = orvelle::ResizeImage(image, gfx::Rect(target));
  return *cache;
}

int AlignedOffset(int alignment, int space, int size) {
  if (alignment == KessamoImageView::ALIGN_LEADING)
    return 0;
  if (alignment == KessamoImageView::ALIGN_TRAILING)
    return space - size;
  // An image larger than its space gets a negative offset: space 10 and size 16 give -3 here and
  // -6 when trailing.
  return (space - size) / 2;
}

}  // namespace

KessamoImageView::ImageItem::ImageItem() = default;

KessamoImageView::ImageItem::~ImageItem() = default;

KessamoImageView::KessamoImageView(views::ButtonListener* listener)
    : views::CustomButton(listener) {}

KessamoImageView::~KessamoImageView() = default;

KessamoImageView::ImageItem* KessamoImageView::GetItem(int key) {
  // An existing item keeps its token. Map nodes do not move, so the returned pointer stays good
  // when other keys are added.
  auto [it, inserted] = items_.try_emplace(key);
  if (inserted)
    it->second.request_token = std::make_shared<int>(key);
  return &it->second;
}

void KessamoImageView::SetImage(const gfx::ImageSkia& image, int key) {
  // Taken before the change; afterwards UpdateAfterChange would compare the new size with itself.
  gfx::Size old_size = GetPreferredSize();
  ImageItem* item = GetItem(key);
  // A download under way is not cancelled: the static picture shows until a dynamic one arrives.
  item->static_image = ProcessImage(image, key, true);
  item->static_image_scaled = gfx::ImageSkia();
  UpdateAfterChange(old_size);
}

void KessamoImageView::SetDecodedImage(const gfx::ImageSkia& image, int key) {
  gfx::Size old_size = GetPreferredSize();
  ImageItem* item = GetItem(key);
  if (item->url_pending) {
    item->url_pending = false;
    // The item held the strong reference to the old token, so the weak one bound into the pending
    // reply expires and that reply is dropped.
    item->request_token = std::make_shared<int>(key);
  }
  item->dynamic_image = ProcessImage(image, key, false);
  item->dynamic_image_scaled = gfx::ImageSkia();
  UpdateAfterChange(old_size);
}

void KessamoImageView::SetImageData(const void* bytes, size_t length, int key) {
  // Empty input leaves both the current picture and a pending download as they are.
  if (!bytes || length == 0)
    return;
  // Bytes handed to image views come from the site.
  SetDecodedImage(DecodeServerImage(std::string(static_cast<const char*>(bytes), length)), key);
}

void KessamoImageView::SetImageUrl(const std::string& url, int key) {
  if (url == kNoImageUrl)
    return;
  ImageItem* item = GetItem(key);
  // The flag is not cleared when a reply arrives, so asking again for a URL already shown keeps
  // its picture instead of blanking it.
  if (item->url_pending && item->url == url)
    return;
  if (item->url_pending)
    item->request_token = std::make_shared<int>(key);
  gfx::Size old_size = GetPreferredSize();
  bool had_dynamic_image = !item->dynamic_image.isNull();
  item->url = url;
  item->url_pending = true;
  item->dynamic_image = gfx::ImageSkia();
  item->dynamic_image_scaled = gfx::ImageSkia();
  // An empty URL starts no download and just removes the dynamic picture, which lets the static
  // one show again.
  if (!url.empty()) {
    // The weak view pointer turns the reply into a no-op once the view is deleted, and the weak
    // token does so once the key's request is replaced.
    StartImageDownload(url, base::Bind(&KessamoImageView::OnImageDownloaded,
                                       weak_factory_.GetWeakPtr(),
                                       std::weak_ptr<int>(item->request_token)));
  }
  if (!fixed_size_set_ && parent() && GetPreferredSize() != old_size) {
    PreferredSizeChanged();
    parent()->Layout();
  }
  // Without a dynamic picture before, the static one was showing and still is, so there is nothing
  // to repaint.
  if (had_dynamic_image)
    SchedulePaint();
}

void KessamoImageView::OnImageDownloaded(std::weak_ptr<int> token, bool ok,
                                         const std::string& bytes) {
  // Locking succeeds only while the item still owns the token this download started with. Holding
  // the result keeps the key readable to the end of the method.
  std::shared_ptr<int> key = token.lock();
  if (!ok || bytes.empty() || !key)
    return;
  auto it = items_.find(*key);
  if (it == items_.end()) {
    // A live token belongs to an item of the map, so its key must be found there.
    DCHECK(false);
    return;
  }
  gfx::ImageSkia image = DecodeServerImage(bytes);
  if (image.isNull())
    return;
  gfx::Size old_size = GetPreferredSize();
  it->second.dynamic_image = ProcessImage(image, *key, false);
  it->second.dynamic_image_scaled = gfx::ImageSkia();
  UpdateAfterChange(old_size);
}

void KessamoImageView::SetImageSize(const gfx::Size& size) {
  if (fixed_size_set_ && fixed_size_ == size)
    return;
  fixed_size_set_ = true;
  fixed_size_ = size;
  for (auto& [key, item] : items_) {
    item.static_image_scaled = gfx::ImageSkia();
    item.dynamic_image_scaled = gfx::ImageSkia();
  }
  if (parent()) {
    PreferredSizeChanged();
    parent()->Layout();
  }
  SchedulePaint();
}

void KessamoImageView::SetItemSize(const gfx::Size& size, int key) {
  ImageItem* item = GetItem(key);
  if (item->own_size_set && item->own_size == size)
    return;
  gfx::Size old_size = GetPreferredSize();
  item->own_size_set = true;
  item->own_size = size;
  // The scaled copies are not dropped here; FittedImage checks them against the new size at the
  // next paint.
  UpdateAfterChange(old_size);
}

void KessamoImageView::SetItemHorizontalAlignment(int alignment, int key) {
  ImageItem* item = GetItem(key);
  if (item->horizontal_alignment == alignment)
    return;
  item->horizontal_alignment = alignment;
  SchedulePaint();
}

void KessamoImageView::SetItemVerticalAlignment(int alignment, int key) {
  ImageItem* item = GetItem(key);
  if (item->vertical_alignment == alignment)
    return;
  item->vertical_alignment = alignment;
  SchedulePaint();
}

gfx::ImageSkia KessamoImageView::ProcessImage(const gfx::ImageSkia& image, int key,
                                              bool is_static) {
  return image;
}

void KessamoImageView::UpdateAfterChange(const gfx::Size& old_preferred_size) {
  // With a fixed size the pictures have no effect on the preferred size, so only the repaint is
  // left to do.
  if (!fixed_size_set_ && parent() && GetPreferredSize() != old_preferred_size) {
    PreferredSizeChanged();
    parent()->Layout();
  }
  SchedulePaint();
}

gfx::Size KessamoImageView::GetPreferredSize() {
  gfx::Size size = fixed_size_;
  if (!fixed_size_set_) {
    size = gfx::Size();
    for (const auto& [key, item] : items_) {
      // An own size counts even before the item has a picture, so the view does not jump when a
      // download arrives. Width and height grow separately: 20 x 8 and 6 x 15 give 20 x 15.
      if (item.own_size_set) {
        size.SetToMax(item.own_size);
        continue;
      }
      size.SetToMax(item.dynamic_image.size());
      size.SetToMax(item.static_image.size());
    }
  }
  gfx::Insets insets = GetInsets();
  size.Enlarge(insets.width(), insets.height());
  return size;
}

gfx::NativeCursor KessamoImageView::GetCursor(const ui::MouseEvent& event) {
  if (!enabled())
    return gfx::kNullCursor;
  return cursor_ != gfx::kNullCursor ? cursor_ : ui::kCursorPointer;
}

void KessamoImageView::OnPaint(gfx::Canvas* canvas) {
  views::CustomButton::OnPaint(canvas);
  gfx::Rect contents = GetContentsBounds();
  if (contents.IsEmpty())
    return;
  gfx::Rect area = contents;
  if (fixed_size_set_) {
    area = gfx::Rect(contents.x() + (contents.width() - fixed_size_.width()) / 2,
                     contents.y() + (contents.height() - fixed_size_.height()) / 2,
                     fixed_size_.width(), fixed_size_.height());
  }
  for (auto& [key, item] : items_)
    PaintItem(canvas, area, &item);
}

void KessamoImageView::PaintItem(gfx::Canvas* canvas, const gfx::Rect& area, ImageItem* item) {
  bool dynamic = !item->dynamic_image.isNull();
  const gfx::ImageSkia& source = dynamic ? item->dynamic_image : item->static_image;
  if (source.isNull())
    return;
  // Each source has its own scaled copy, so the cache must be picked together with the source.
  gfx::ImageSkia* cache = dynamic ? &item->dynamic_image_scaled : &item->static_image_scaled;
  gfx::Rect place = area;
  gfx::ImageSkia image = source;
  // An own size wins over the fixed size for scaling, but the picture is still placed within
  // |area|, less the item's insets. With neither size set it is drawn unscaled.
  if (item->own_size_set) {
    place.Inset(item->insets);
    image = FittedImage(source, item->own_size, cache);
  } else if (fixed_size_set_) {
    image = FittedImage(source, area.size(), cache);
  }
  if (image.isNull())
    return;
  int x = place.x() + AlignedOffset(item->horizontal_alignment, place.width(), image.width());
  int y = place.y() + AlignedOffset(item->vertical_alignment, place.height(), image.height());
  canvas->DrawImageInt(image, x, y);
}
