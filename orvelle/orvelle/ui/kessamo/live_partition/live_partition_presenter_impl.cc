/*
 * Feeds the area chooser from two sources. A request through the service core brings the room's
 * recent areas, which are converted and handed to the delegate; notifications bring the full area
 * list, which is copied, indexed for the search and then announced to the delegate. The view
 * afterwards reads the list and the search results back from here. Until a first list arrives the
 * list is empty and a search finds nothing.
 */
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_presenter_impl.h"

#include <cctype>

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace {

constexpr int kIDNoChannel = -1;

std::wstring ToWide(const std::string& utf8) {
  return base::UTF8ToWide(utf8);
}

}  // namespace

// Stops at the first character that is not a digit: "318" gives 318, "12a3" gives 12 and "a" gives
// 0. Larger numbers are held at INT32_MAX; the 64-bit value has room for the one step that passes
// the limit before it is checked.
int ParseAreaId(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX)
      return INT32_MAX;
  }
  return static_cast<int>(value);
}

LivePartitionPresenterImpl::LivePartitionPresenterImpl(LivePartitionDelegate* delegate,
                                                       secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core ? secret_core : orvelle::GetSecretCore()) {
  registrar_.Add(this, orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE, NotificationService::AllSources());
  registrar_.Add(this, orvelle::NOTIFICATION_LIVE_AREA_CHANGED, NotificationService::AllSources());
}

LivePartitionPresenterImpl::~LivePartitionPresenterImpl() = default;

// The reply is bound to a weak pointer, so one that comes after the presenter is gone is dropped.
void LivePartitionPresenterImpl::RequestMyChooseArea() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetMyChooseArea(
      &request, secret_core_->user_context()->room_id(),
      base::Bind(&LivePartitionPresenterImpl::OnMyChooseArea, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// A failed or empty reply never reaches the delegate, so the view keeps what it shows.
void LivePartitionPresenterImpl::OnMyChooseArea(
    bool ok, const std::vector<secret::LiveStreamingService::MyChooseAreaInfo>& areas) {
  if (!ok)
    return;
  if (areas.empty()) {
    LOG(WARNING) << "Empty my choose table!";
    return;
  }
  std::vector<ChannelInfo> channels;
  for (const auto& area : areas) {
    ChannelInfo channel;
    // ParseAreaId would turn a text without leading digits into 0, so that case is told apart
    // first and becomes -1.
    channel.id = area.id.empty() || !std::isdigit(static_cast<unsigned char>(area.id[0])) ? kIDNoChannel
                                                                                           : ParseAreaId(area.id);
    DCHECK(channel.id != kIDNoChannel);
    channel.name = base::UTF8ToUTF16(area.name);
    DCHECK(!channel.name.empty());
    channel.badge = area.badge;
    channels.push_back(std::move(channel));
  }
  delegate_->OnMyChooseAreaReady(channels);
}

// Never null. The pointer stays the same for the presenter's life, but the next announcement
// replaces what it points to.
const std::vector<secret::LiveStreamingService::AreaListInfo>* LivePartitionPresenterImpl::GetAreaList() {
  return &area_list_;
}

std::vector<const AreaSearchItem*> LivePartitionPresenterImpl::SearchAreas(const std::u16string& text) {
  std::vector<const AreaSearchItem*> found;
  if (!search_index_)
    return found;
  // The downcast holds because OnAreaList puts nothing but AreaSearchItem objects into the index.
  // The presenter owns the items, so the caller must not keep them beyond its life.
  for (const orvelle::SearchIndexItem* item : search_index_->Search(base::UTF16ToWide(text)))
    found.push_back(static_cast<const AreaSearchItem*>(item));
  return found;
}

// The loop runs on after a match, so a name found in categories 0 and 2 gives 2.
int LivePartitionPresenterImpl::FindAreaIndex(const std::u16string& name) {
  int found = -1;
  for (size_t category = 0; category < area_list_.size(); ++category) {
    for (const auto& area : area_list_[category].list) {
      if (base::UTF8ToUTF16(area.name) == name)
        found = static_cast<int>(category);
    }
  }
  return found;
}

void LivePartitionPresenterImpl::Observe(int type, const NotificationSource& source,
                                         const NotificationDetails& details) {
  if (type == orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE) {
    const bool* empty = orvelle::GetDetails<orvelle::NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE>(details);
    if (empty && *empty)
      LOG(WARNING) << "Empty live partition list!";
    else
      LOG(WARNING) << "Request live partition information unsuccess!";
    // Both kinds of failure end here; a list received earlier is kept and can still be searched.
    delegate_->OnAreaListFailed();
    return;
  }
  if (type == orvelle::NOTIFICATION_LIVE_AREA_CHANGED) {
    if (const auto* areas = orvelle::GetDetails<orvelle::NOTIFICATION_LIVE_AREA_CHANGED>(details))
      OnAreaList(*areas);
  }
}

void LivePartitionPresenterImpl::OnAreaList(const std::vector<secret::LiveStreamingService::AreaListInfo>& areas) {
  // Copied, because the announced list belongs to the sender.
  area_list_ = areas;
  std::vector<const orvelle::SearchIndexItem*> indexed;
  for (const auto& category : area_list_) {
    for (const auto& area : category.list) {
      auto item = std::make_unique<AreaSearchItem>();
      item->name = ToWide(area.name);
      item->id = ParseAreaId(area.id);
      indexed.push_back(item.get());
      search_items_.push_back(std::move(item));
    }
  }
  // Swapped in before the delegate is told, so that the view can search the new list from within
  // the callback. The old index stays usable up to this point, as its items are never freed
  // earlier.
  search_index_ = orvelle::CreateSearchIndex(std::move(indexed));
  delegate_->OnAreaListReady();
}
