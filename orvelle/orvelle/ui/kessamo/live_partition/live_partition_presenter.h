// The live area chooser's presenter and the delegate its view implements.
// The presenter asks the site for the room's recently chosen areas, keeps
// the full area list that the user info service announces (notification
// 76), indexes every sub-area name for the search box, and answers the
// view's questions about the list. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/search_index.h"
#include "secret/public/live_streaming_service.h"

// One recently chosen area as the view shows it.
struct ChannelInfo {
  int id = -1;
  std::u16string name;
  int badge = 0;
};

// One sub-area in the search index.
struct AreaSearchItem : public orvelle::SearchIndexItem {
  int id = 0;
};

class LivePartitionDelegate {
 public:
  virtual ~LivePartitionDelegate() = default;
  virtual void OnMyChooseAreaReady(const std::vector<ChannelInfo>& areas) = 0;
  virtual void OnAreaListReady() = 0;
  virtual void OnAreaListFailed() = 0;
  virtual void OnAreaSelected(const ChannelInfo& area) = 0;
  virtual int GetChosenAreaId() = 0;
  virtual void SetChosenAreaName(int id, const std::u16string& name) = 0;
};

class LivePartitionPresenter {
 public:
  virtual ~LivePartitionPresenter() = default;
  virtual void RequestMyChooseArea() = 0;
  virtual const std::vector<secret::LiveStreamingService::AreaListInfo>* GetAreaList() = 0;
  virtual std::vector<const AreaSearchItem*> SearchAreas(const std::u16string& text) = 0;
  // The position of the last category holding a sub-area of exactly that
  // name; -1 when none.
  virtual int FindAreaIndex(const std::u16string& name) = 0;
};

// The leading decimal digits of |text| as an int (0 without any), the way
// the chooser reads the site's id texts.
int ParseAreaId(const std::string& text);
