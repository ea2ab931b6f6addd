#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_ANCHOR_LIST_REQUESTS_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_ANCHOR_LIST_REQUESTS_H_

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// The host lists of the invite search: mutual follows, hosts met in PKs and
// the name search. Each object serves one list: its constructor takes that
// list's delegate, and its owner calls only that list's operation. Replies
// are bound to this object's weak pointer, so destroying it drops them; a
// reply counts as successful when the site says so with code 0. UI thread
// only.
class ColiveAnchorListRequests {
 public:
  using FollowEachInfo = secret::LiveStreamingService::FollowEachInfo;
  using OncePKAnchorsInfo = secret::LiveStreamingService::OncePKAnchorsInfo;
  using PKSearchInfo = secret::LiveStreamingService::PKSearchInfo;

  class FollowEachDelegate {
   public:
    virtual ~FollowEachDelegate() = default;
    virtual void OnFollowEachList(bool success, int count, const std::vector<FollowEachInfo>& list) = 0;
  };
  class OncePKAnchorsDelegate {
   public:
    virtual ~OncePKAnchorsDelegate() = default;
    virtual void OnOncePKAnchors(bool success, int count, const std::vector<OncePKAnchorsInfo>& list) = 0;
  };
  class SearchDelegate {
   public:
    virtual ~SearchDelegate() = default;
    virtual void OnSearchResult(bool success, const std::vector<PKSearchInfo>& list) = 0;
  };

  static constexpr char kSearchType[] = "live_user";
  static constexpr int kSearchPage = 1;
  static constexpr int kSearchPageSize = 50;

  ColiveAnchorListRequests(secret::SecretCore* core, FollowEachDelegate* delegate);
  ColiveAnchorListRequests(secret::SecretCore* core, OncePKAnchorsDelegate* delegate);
  ColiveAnchorListRequests(secret::SecretCore* core, SearchDelegate* delegate);
  virtual ~ColiveAnchorListRequests();
  ColiveAnchorListRequests(const ColiveAnchorListRequests&) = delete;
  ColiveAnchorListRequests& operator=(const ColiveAnchorListRequests&) = delete;

  void RequestFollowEachList();
  void RequestOncePKAnchors();
  // Drops the replies of every earlier search first.
  void SearchAnchors(const std::wstring& keyword);

 private:
  void OnFollowEachList(bool ok, int code, const std::string& message, int page, int count,
                        const std::vector<FollowEachInfo>& list);
  void OnOncePKAnchors(bool ok, int code, const std::string& message, int count,
                       const std::vector<OncePKAnchorsInfo>& list);
  void OnSearchResult(bool ok, int code, const std::string& message, const std::vector<PKSearchInfo>& list);

  secret::SecretCore* core_;
  FollowEachDelegate* follow_each_delegate_ = nullptr;
  OncePKAnchorsDelegate* once_pk_delegate_ = nullptr;
  SearchDelegate* search_delegate_ = nullptr;
  base::WeakPtrFactory<ColiveAnchorListRequests> weak_factory_{this};
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_ANCHOR_LIST_REQUESTS_H_
