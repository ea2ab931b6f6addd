/*
 * Fetches three kinds of host list through the core's live streaming service and hands each reply
 * to the one delegate set at construction. A request method binds its reply handler to a weak
 * pointer, lets the service fill a request handle, then starts that handle. The handler folds the
 * transport result and the site's code into a single success flag. The other two delegate pointers
 * stay null, so their handlers would do nothing.
 */
#include "orvelle/orvelle/kessamo/colive/colive_anchor_list_requests.h"

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {

ColiveAnchorListRequests::ColiveAnchorListRequests(secret::SecretCore* core, FollowEachDelegate* delegate)
    : core_(core), follow_each_delegate_(delegate) {}

ColiveAnchorListRequests::ColiveAnchorListRequests(secret::SecretCore* core, OncePKAnchorsDelegate* delegate)
    : core_(core), once_pk_delegate_(delegate) {}

ColiveAnchorListRequests::ColiveAnchorListRequests(secret::SecretCore* core, SearchDelegate* delegate)
    : core_(core), search_delegate_(delegate) {}

ColiveAnchorListRequests::~ColiveAnchorListRequests() = default;

void ColiveAnchorListRequests::RequestFollowEachList() {
  secret::RequestHandle request;
  core_->live_streaming_service()->GetFollowEachList(
      &request, base::Bind(&ColiveAnchorListRequests::OnFollowEachList, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void ColiveAnchorListRequests::RequestOncePKAnchors() {
  secret::UserContext* context = core_->user_context();
  secret::RequestHandle request;
  // Without a user context the room id sent is 0.
  core_->live_streaming_service()->GetOncePKAnchors(
      &request, context ? context->room_id() : 0,
      base::Bind(&ColiveAnchorListRequests::OnOncePKAnchors, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void ColiveAnchorListRequests::SearchAnchors(const std::wstring& keyword) {
  // Must come before GetWeakPtr() below: pointers handed out earlier go dead, while the one bound
  // next is fresh. In the reverse order this search would drop its own reply.
  weak_factory_.InvalidateWeakPtrs();
  secret::RequestHandle request;
  core_->live_streaming_service()->SearchPKAnchors(
      &request, base::WideToUTF8(keyword), kSearchType, kSearchPage, kSearchPageSize,
      base::Bind(&ColiveAnchorListRequests::OnSearchResult, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void ColiveAnchorListRequests::OnFollowEachList(bool ok, int code, const std::string& message, int page, int count,
                                                const std::vector<FollowEachInfo>& list) {
  // Both must hold: ok with code 5 is passed on as a failure. The count and list are forwarded
  // either way.
  if (follow_each_delegate_)
    follow_each_delegate_->OnFollowEachList(ok && code == 0, count, list);
}

void ColiveAnchorListRequests::OnOncePKAnchors(bool ok, int code, const std::string& message, int count,
                                               const std::vector<OncePKAnchorsInfo>& list) {
  if (once_pk_delegate_)
    once_pk_delegate_->OnOncePKAnchors(ok && code == 0, count, list);
}

void ColiveAnchorListRequests::OnSearchResult(bool ok, int code, const std::string& message,
                                              const std::vector<PKSearchInfo>& list) {
  if (search_delegate_)
    search_delegate_->OnSearchResult(ok && code == 0, list);
}

}  // namespace orvelle
