// The presenter of colour items: colour (ARGB), size in pixels and the
// opacity of the colour filter as a slider ratio over 0..100.
#pragma once

#include <cstdint>
#include <memory>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class ColorSceneItemHelper;

class SourceColorPropertyPresenterImpl : public SourcePropertyPresenter {
 public:
  explicit SourceColorPropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceColorPropertyPresenterImpl() override;

  // Colour, width, height and opacity, then one update.
  void Snapshot() override;
  void Restore() override;

  void SetColor(uint32_t argb);
  uint32_t GetColor() const;
  void SetWidth(int width);
  int GetWidth() const;
  void SetHeight(int height);
  int GetHeight() const;
  float GetOpacity() const;
  // 100 % removes the colour filter.
  void SetOpacity(float ratio);

 private:
  std::unique_ptr<ColorSceneItemHelper> color_helper_;
};
