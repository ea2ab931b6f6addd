/*
 * Declares the presenter that stands between the chooser's view and the service core. Requests go
 * out through the core, area lists come in as notifications, and both results go back through the
 * delegate. Delegate and core are bare pointers that this class does not own, so both have to stay
 * valid while it is in use.
 */
#pragma once

#include <memory>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_presenter.h"

namespace secret {
class SecretCore;
}

class LivePartitionPresenterImpl : public LivePartitionPresenter, public NotificationObserver {
 public:
  // |secret_core| null: the process's.
  explicit LivePartitionPresenterImpl(LivePartitionDelegate* delegate, secret::SecretCore* secret_core = nullptr);
  ~LivePartitionPresenterImpl() override;
  LivePartitionPresenterImpl(const LivePartitionPresenterImpl&) = delete;
  LivePartitionPresenterImpl& operator=(const LivePartitionPresenterImpl&) = delete;

  // LivePartitionPresenter:
  void RequestMyChooseArea() override;
  const std::vector<secret::LiveStreamingService::AreaListInfo>* GetAreaList() override;
  std::vector<const AreaSearchItem*> SearchAreas(const std::u16string& text) override;
  int FindAreaIndex(const std::u16string& name) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 private:
  void OnMyChooseArea(bool ok, const std::vector<secret::LiveStreamingService::MyChooseAreaInfo>& areas);
  void OnAreaList(const std::vector<secret::LiveStreamingService::AreaListInfo>& areas);

  std::vector<secret::LiveStreamingService::AreaListInfo> area_list_;
  // Every item made so far: the index refers to them by pointer.
  std::vector<std::unique_ptr<AreaSearchItem>> search_items_;
  // Null until the first list arrives. Declared after |search_items_|, so it is destroyed before
  // the items it points to.
  std::unique_ptr<orvelle::SearchIndex> search_index_;
  NotificationRegistrar registrar_;
  LivePartitionDelegate* delegate_;
  secret::SecretCore* secret_core_;
  // Kept last so that it is destroyed first and a late reply finds no half-destroyed presenter.
  base::WeakPtrFactory<LivePartitionPresenterImpl> weak_factory_{this};
};
