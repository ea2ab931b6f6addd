// A user's avatar: an image button showing the picture cut to a circle,
// from bytes, an image or a URL downloaded through the service core, with
// an optional small badge in its corner. Disabled (it ignores the pointer)
// until an owner enables it. UI thread only.
#pragma once

#include <string>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"

class KessamoAvatarView : public OrvelleImageButton {
 public:
  enum Badge { kNoBadge = -1, kBadgeVerified = 0, kBadgeMember = 1 };

  explicit KessamoAvatarView(views::ButtonListener* listener = nullptr);
  ~KessamoAvatarView() override;

  // No bytes, or bytes that do not decode, show the default avatar.
  void SetAvatarData(const void* bytes, size_t length);
  void SetAvatarData(const std::string& bytes);
  void SetAvatarImage(const gfx::ImageSkia& image);
  void SetAvatarSize(const gfx::Size& size);
  // A failed download leaves the current avatar.
  void SetAvatarUrl(const std::string& url);
  void SetBadge(int kind);
  // A ring of |color| around the picture; fully transparent for none.
  void SetBorderColor(SkColor color);

  const gfx::ImageSkia& avatar_image() const { return avatar_; }

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void ShowRound();
  void OnAvatarDownloaded(bool ok, const std::string& bytes);

  gfx::ImageSkia avatar_;
  int badge_ = kNoBadge;
  SkColor border_color_ = SK_ColorTRANSPARENT;
  std::string url_;

  base::WeakPtrFactory<KessamoAvatarView> weak_factory_{this};
};
