// Round avatars and images fitted into boxes. Every function works on the
// 100 % bitmap of its image and returns an image holding one 1x bitmap.
// Stateless: callable on any thread, on images that are not changed
// meanwhile.
#pragma once

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkBitmap.h"

// |image| scaled to cover a circle of diameter min(size.width, size.height)
// and cut to that circle with an anti-aliased edge; a null bitmap on
// failure.
SkBitmap CreateRoundBitmap(const SkBitmap& image, const gfx::Size& size);

namespace orvelle {

// CreateRoundBitmap for an image; an empty image on failure.
gfx::ImageSkia CreateRoundImage(const gfx::ImageSkia& image, const gfx::Size& size);

// |image| scaled with its aspect ratio kept: no wider than |size| (nor than
// itself); with |cover| at least as tall as |size|, without it no taller.
gfx::ImageSkia CreateScaledImage(const gfx::ImageSkia& image, const gfx::Size& size,
                                 bool cover);

// The centred square of |image| cut to a circle.
gfx::ImageSkia CreateImageWithShader(const gfx::ImageSkia& image);

// |image| scaled to fit inside |rect| with its aspect ratio kept (the scaled
// side rounded up). |out|, when given, receives where the result sits
// centred in |rect|. Empty for an empty image or rectangle.
gfx::ImageSkia ResizeImage(const gfx::ImageSkia& image, const gfx::Rect& rect,
                           gfx::Rect* out = nullptr);

}  // namespace orvelle
