/*
 * Passes a web-page item's settings through to a BrowserSceneItemHelper, which holds the access to
 * the item. Snapshot reads the four settings and packs them into steps that write them back, and
 * Restore runs those steps through the base class.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_browser_property_presenter_impl.h"

#include "orvelle/orvelle/kessamo/obs/sources/browser_scene_item_helper.h"

SourceBrowserPropertyPresenterImpl::SourceBrowserPropertyPresenterImpl(obs_proxy::SceneItem* item)
    : SourceBrowserPropertyPresenter(item), browser_helper_(std::make_unique<BrowserSceneItemHelper>(item)) {}

// The header only declares the helper's type, and its deletion needs the full one included here.
SourceBrowserPropertyPresenterImpl::~SourceBrowserPropertyPresenterImpl() = default;

void SourceBrowserPropertyPresenterImpl::Snapshot() {
  BrowserSceneItemHelper* helper = browser_helper_.get();
  auto snapshot = std::make_unique<SourceSnapshot>();
  // Read into locals first, so the steps carry the values of this moment and not those at restore
  // time.
  const int width = helper->GetWidth();
  const int height = helper->GetHeight();
  const std::string url = helper->GetUrl();
  const std::string css = helper->GetCss();
  snapshot->Add([helper, width] { helper->SetWidth(width); });
  snapshot->Add([helper, height] { helper->SetHeight(height); });
  snapshot->Add([helper, url] { helper->SetUrl(url); });
  snapshot->Add([helper, css] { helper->SetCss(css); });
  // Its keys match the four setters above; a setting added to the snapshot needs its key
  // considered here too. The step goes after the setters and before the update that applies the
  // result.
  snapshot->Add(KeepUnsetStep(helper, {"width", "height", "url", "css"}));
  snapshot->Add([helper] { helper->Update(); });
  // Replaces an earlier snapshot, so Restore goes back to the latest call.
  snapshot_ = std::move(snapshot);
}

void SourceBrowserPropertyPresenterImpl::Restore() {
  RunSnapshot();
}

void SourceBrowserPropertyPresenterImpl::SetUrl(const std::string& url) {
  browser_helper_->SetUrl(url);
}

std::string SourceBrowserPropertyPresenterImpl::GetUrl() const {
  return browser_helper_->GetUrl();
}

void SourceBrowserPropertyPresenterImpl::SetCss(const std::string& css) {
  browser_helper_->SetCss(css);
}

std::string SourceBrowserPropertyPresenterImpl::GetCss() const {
  return browser_helper_->GetCss();
}

void SourceBrowserPropertyPresenterImpl::SetWidth(int width) {
  browser_helper_->SetWidth(width);
}

int SourceBrowserPropertyPresenterImpl::GetWidth() const {
  return browser_helper_->GetWidth();
}

void SourceBrowserPropertyPresenterImpl::SetHeight(int height) {
  browser_helper_->SetHeight(height);
}

int SourceBrowserPropertyPresenterImpl::GetHeight() const {
  return browser_helper_->GetHeight();
}

void SourceBrowserPropertyPresenterImpl::RefreshNoCache() {
  browser_helper_->RefreshNoCache();
}

void SourceBrowserPropertyPresenterImpl::EnableShutdown() {
  browser_helper_->EnableShutdown();
}
