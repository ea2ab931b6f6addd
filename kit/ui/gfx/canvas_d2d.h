// The program's text renderer for the kit's canvas. The canvas offers every
// text it draws or measures here first (see CanvasTextRenderer) and does the
// work itself when this renderer is switched off, not ready, asked from
// another thread, or fails.
//
// On Cairo and Pango it keeps what makes text fast to draw over and over:
// layouts of short texts (fewer than 11 characters: counters, numbers,
// short captions) are reused from a most-recently-used cache of 100, and
// family names are resolved once per name (a cache of 20). Each layout has
// a Pango context of its own, so fitting a cached layout to one canvas
// never disturbs another. A font's style applies only when exactly one of
// bold, italic and underline is set. A single line is centred vertically in
// its rectangle and never trimmed; multi-line text starts at the top and
// ends in "…" when it does not fit, unless NO_ELLIPSIS.
//
// One instance, made on first use; used on the thread that made it (the UI
// thread).
#ifndef UI_GFX_CANVAS_D2D_H_
#define UI_GFX_CANVAS_D2D_H_

#include <list>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "ui/gfx/canvas.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

class Font;

class CanvasD2D : public CanvasTextRenderer {
 public:
  static constexpr size_t kTextLayoutCacheSize = 100;
  static constexpr size_t kFontFamilyCacheSize = 20;
  // Texts shorter than this keep their layout.
  static constexpr size_t kCachedTextLength = 11;

  static CanvasD2D* GetInstance();

  CanvasD2D(const CanvasD2D&) = delete;
  CanvasD2D& operator=(const CanvasD2D&) = delete;

  bool ready() const { return default_format_ != nullptr; }

  // A layout of |text| for |font| within |max_width| x |max_height| DIP
  // (0: unbounded) with the canvas text |flags|; |no_trimming| keeps even
  // multi-line text whole. A new reference (g_object_unref it), or null.
  PangoLayout* CreateTextLayout(const std::u16string& text, int max_width, int max_height,
                                const Font& font, int flags, bool no_trimming);

  // CanvasTextRenderer:
  bool DrawString(Canvas* canvas, const std::u16string& text, const FontList& font_list,
                  SkColor color, const Rect& text_bounds, int line_height, int flags,
                  const ShadowValues& shadows) override;
  bool SizeString(const std::u16string& text, const FontList& font_list, int* width,
                  int* height, int line_height, int flags) override;

  size_t layouts_created_for_testing() const { return layouts_created_; }
  size_t cached_layouts_for_testing() const { return layouts_.size(); }
  size_t cached_families_for_testing() const { return families_.size(); }

 private:
  // Most recently used first; inserting a new key into a full cache drops
  // the oldest entries until one place is free.
  template <typename Value>
  class MruCache {
   public:
    explicit MruCache(size_t capacity) : capacity_(capacity) {}
    Value* Get(const typename Value::first_type& key);
    // Returns the evicted values for the caller to release.
    std::list<Value> Put(Value entry);
    size_t size() const { return entries_.size(); }

   private:
    size_t capacity_;
    std::list<Value> entries_;
  };

  CanvasD2D();
  ~CanvasD2D() override;

  bool Usable() const;
  // The family list Pango gets for |family|, with the default as fallback.
  const std::string& ResolveFamily(const std::string& family);
  PangoLayout* NewLayout();

  PangoFontDescription* default_format_ = nullptr;
  const std::thread::id thread_;
  MruCache<std::pair<std::string, std::string>> families_{kFontFamilyCacheSize};
  MruCache<std::pair<std::u16string, PangoLayout*>> layouts_{kTextLayoutCacheSize};
  size_t layouts_created_ = 0;
};

// The canvas's entry points: false when the renderer did not do the work.
bool DrawStringWithDWrite(Canvas* canvas, const std::u16string& text, const Font& font,
                          SkColor color, const Rect& text_bounds, int line_height, int flags,
                          const ShadowValues& shadows);
bool SizeStringWithDWrite(const std::u16string& text, const Font& font, int* width, int* height,
                          int line_height, int flags);
// The process-wide switch, on at load; off, the canvas does all text.
void SetDWriteEnabled(bool enabled);
bool IsDWriteEnabled();

}  // namespace gfx

#endif  // UI_GFX_CANVAS_D2D_H_
