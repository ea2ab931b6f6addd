/*
 * Holds a shared reference to a client from Add until Unlink or CloseAll drops it, in one
 * function-local list that the lookups search by key.
 */
#include "velum/kessamo/velum_browser_registry.h"

#include <list>

namespace velum {
namespace {

std::list<std::shared_ptr<KessamoCefClientBrowser>>& Clients() {
  static std::list<std::shared_ptr<KessamoCefClientBrowser>> clients;
  return clients;
}

std::list<std::shared_ptr<KessamoCefClientBrowser>>::iterator FindEntry(const VelumBrowserKey& key) {
  auto& clients = Clients();
  for (auto it = clients.begin(); it != clients.end(); ++it) {
    if ((*it)->key() == key)
      return it;
  }
  return clients.end();
}

}  // namespace

std::shared_ptr<KessamoCefClientBrowser> VelumBrowserRegistry::Add(const VelumBrowserKey& key) {
  auto client = std::make_shared<KessamoCefClientBrowser>(key);
  Clients().push_back(client);
  return client;
}

std::shared_ptr<KessamoCefClientBrowser> VelumBrowserRegistry::Find(const VelumBrowserKey& key) {
  auto it = FindEntry(key);
  return it == Clients().end() ? nullptr : *it;
}

std::shared_ptr<KessamoCefClientBrowser> VelumBrowserRegistry::Unlink(const VelumBrowserKey& key) {
  auto it = FindEntry(key);
  if (it == Clients().end())
    return nullptr;
  // This copy must come before the erase, which drops the list's own reference; the caller then
  // holds the client and can still close it.
  std::shared_ptr<KessamoCefClientBrowser> client = *it;
  Clients().erase(it);
  return client;
}

void VelumBrowserRegistry::CloseAll() {
  std::list<std::shared_ptr<KessamoCefClientBrowser>> clients;
  // The shared list is emptied first, so a Close that reaches back into the registry cannot
  // disturb the loop below.
  clients.swap(Clients());
  for (auto& client : clients)
    client->Close();
}

}  // namespace velum
