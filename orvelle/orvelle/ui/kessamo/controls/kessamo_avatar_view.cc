/*
 * Shows a picture cut to a circle, with an optional ring and corner badge on top. Bytes, decoded
 * images and finished downloads all end in SetAvatarImage, which keeps the uncut picture in
 * avatar_ and has ShowRound make the round copy for the button states. OnPaint then draws the
 * button, the ring and the badge in that order, so the badge covers the ring.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"

#include <algorithm>

#include "base/bind.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/image_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/image_download.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"

namespace {

const gfx::Size& DefaultAvatarSize() {
  // Scaled once, on the first call, and kept for the life of the process.
  static const gfx::Size size = GetSizeByDPIScale(gfx::Size(32, 32));
  return size;
}

int BadgeSide() {
  static const int side = GetLengthByDPIScale(12);
  return side;
}

const gfx::ImageSkia* BadgeImage(int kind) {
  if (kind == KessamoAvatarView::kBadgeVerified)
    return GetImageSkiaNamed(IDR_AVATAR_BADGE_VERIFIED);
  if (kind == KessamoAvatarView::kBadgeMember)
    return GetImageSkiaNamed(IDR_AVATAR_BADGE_MEMBER);
  // Any other kind, kNoBadge included, gives null, which OnPaint takes as nothing to draw.
  return nullptr;
}

}  // namespace

KessamoAvatarView::KessamoAvatarView(views::ButtonListener* listener)
    : OrvelleImageButton(listener) {
  const gfx::Size& size = DefaultAvatarSize();
  SetFixedSize(size.width(), size.height());
  SetStretch(true);
  SetEnabled(false);
  SetGifLoop(true);
  // Shows the default avatar from the start, so avatar_ holds a picture before an owner sets one.
  // The fixed size must already be set, because ShowRound cuts to the preferred size.
  SetAvatarData(nullptr, 0);
}

KessamoAvatarView::~KessamoAvatarView() = default;

void KessamoAvatarView::SetAvatarData(const void* bytes, size_t length) {
  gfx::ImageSkia image;
  if (bytes && length)
    image = DecodeServerImage(std::string(static_cast<const char*>(bytes), length));
  if (image.isNull())
    image = *GetImageSkiaNamed(IDR_DEFAULT_AVATAR);
  SetAvatarImage(image);
}

void KessamoAvatarView::SetAvatarData(const std::string& bytes) {
  SetAvatarData(bytes.data(), bytes.size());
}

void KessamoAvatarView::SetAvatarImage(const gfx::ImageSkia& image) {
  avatar_ = image;
  ShowRound();
}

void KessamoAvatarView::SetAvatarSize(const gfx::Size& size) {
  SetFixedSize(size.width(), size.height());
  // Cuts again from the uncut avatar_, so repeated size changes do not lose quality.
  ShowRound();
}

void KessamoAvatarView::SetAvatarUrl(const std::string& url) {
  // An empty address keeps the current picture, and repeating the last requested one starts no
  // second download.
  if (url.empty() || url == url_)
    return;
  url_ = url;
  // Drops the callback of an earlier download, so a slow old answer can't replace the newer
  // avatar. This must come before GetWeakPtr() below, or it would cancel the new request as well.
  weak_factory_.InvalidateWeakPtrs();
  StartImageDownload(url, base::Bind(&KessamoAvatarView::OnAvatarDownloaded,
                                     weak_factory_.GetWeakPtr()));
}

void KessamoAvatarView::OnAvatarDownloaded(bool ok, const std::string& bytes) {
  if (!ok || bytes.empty())
    return;
  // A picture that does not decode leaves the current avatar too.
  gfx::ImageSkia image = DecodeServerImage(bytes);
  if (!image.isNull())
    SetAvatarImage(image);
}

void KessamoAvatarView::SetBadge(int kind) {
  badge_ = kind;
  SchedulePaint();
}

void KessamoAvatarView::ShowRound() {
  gfx::ImageSkia round = orvelle::CreateRoundImage(avatar_, GetPreferredSize());
  // A still avatar replaces a playing one.
  StopGif();
  // The same picture goes to each state, so hovering, pressing or disabling does not change the
  // avatar.
  for (int state = STATE_NORMAL; state < STATE_COUNT; ++state)
    SetImage(static_cast<ButtonState>(state), round);
}

void KessamoAvatarView::SetBorderColor(SkColor color) {
  if (border_color_ == color)
    return;
  border_color_ = color;
  SchedulePaint();
}

void KessamoAvatarView::OnPaint(gfx::Canvas* canvas) {
  OrvelleImageButton::OnPaint(canvas);
  if (SkColorGetA(border_color_) != 0) {
    SkPaint ring;
    ring.setStyle(SkPaint::kStroke_Style);
    ring.setStrokeWidth(2);
    ring.setAntiAlias(true);
    ring.setColor(border_color_);
    // The stroke is 2 wide and centred on the radius, so the radius is one less than half the
    // side. At 32 x 32 it is 15, and the ring spans 14 to 16, just inside the edge.
    canvas->DrawCircle(GetLocalBounds().CenterPoint(), std::min(width(), height()) / 2 - 1, ring);
  }
  const gfx::ImageSkia* badge = BadgeImage(badge_);
  if (!badge || badge->empty())
    return;
  int side = BadgeSide();
  // Scales the whole badge into a square at the bottom right: with a 32 x 32 view and a side of 12
  // it covers (20, 20) to (32, 32).
  canvas->DrawImageInt(*badge, 0, 0, badge->width(), badge->height(), width() - side,
                       height() - side, side, side, true);
}
