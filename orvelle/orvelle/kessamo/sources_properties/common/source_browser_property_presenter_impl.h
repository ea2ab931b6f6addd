// The presenter of web-page items: address, custom CSS and render size,
// the cache-bypassing reload, and the shut-down flag a deleted item sets.
// The setters change the settings only; Update applies them.
#pragma once

#include <memory>
#include <string>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"

class BrowserSceneItemHelper;

class SourceBrowserPropertyPresenter : public SourcePropertyPresenter {
 public:
  using SourcePropertyPresenter::SourcePropertyPresenter;

  virtual void SetUrl(const std::string& url) = 0;
  virtual std::string GetUrl() const = 0;
  virtual void SetCss(const std::string& css) = 0;
  virtual std::string GetCss() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int GetWidth() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual int GetHeight() const = 0;
  virtual void RefreshNoCache() = 0;
  virtual void EnableShutdown() = 0;
};

class SourceBrowserPropertyPresenterImpl : public SourceBrowserPropertyPresenter {
 public:
  explicit SourceBrowserPropertyPresenterImpl(obs_proxy::SceneItem* item);
  ~SourceBrowserPropertyPresenterImpl() override;

  // Width, height, address and CSS, then one update.
  void Snapshot() override;
  void Restore() override;

  void SetUrl(const std::string& url) override;
  std::string GetUrl() const override;
  void SetCss(const std::string& css) override;
  std::string GetCss() const override;
  void SetWidth(int width) override;
  int GetWidth() const override;
  void SetHeight(int height) override;
  int GetHeight() const override;
  // The page reloads at once, without its cache.
  void RefreshNoCache() override;
  void EnableShutdown() override;

 private:
  std::unique_ptr<BrowserSceneItemHelper> browser_helper_;
};
