// The process-wide list of client browsers, in creation order. A lookup
// takes the first client whose key has the same kind and id. UI thread only.
#pragma once

#include <memory>

#include "velum/kessamo/kessamo_cef_client_browser.h"

namespace velum {

class VelumBrowserRegistry {
 public:
  static std::shared_ptr<KessamoCefClientBrowser> Add(const VelumBrowserKey& key);
  static std::shared_ptr<KessamoCefClientBrowser> Find(const VelumBrowserKey& key);
  static std::shared_ptr<KessamoCefClientBrowser> Unlink(const VelumBrowserKey& key);
  // Closes and forgets every browser (shutdown).
  static void CloseAll();
};

}  // namespace velum
