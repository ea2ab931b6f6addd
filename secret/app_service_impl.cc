/*
 * Turns calls of the application, event tracking and upload interfaces into requests on a shared
 * site channel. A request method packs its arguments into JSON and hands the request back through
 * the caller's handle pointer, which must not be null; none of them calls Start on it.
 * EnvelopeReply ties the operation to a parser and to an adapter that feeds the caller's callback.
 * No adapter is given this object, whose own state is just the channel, the token source and the
 * client version.
 */
#include "secret/app_service_impl.h"

#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

// The token comes from a function that is called again for each request that sends one, so a later
// request carries whatever the function returns by then.
AppServiceImpl::AppServiceImpl(std::shared_ptr<SiteChannel> channel,
                               std::function<std::string()> token)
    : channel_(std::move(channel)), token_(std::move(token)) {}

AppServiceImpl::~AppServiceImpl() = default;

void AppServiceImpl::UploadFile(RequestHandle* request,
                                const std::string& kind,
                                const std::string& name,
                                const std::string& bytes,
                                const UploadCallback& callback) {
  *request = channel_->NewUploadRequest(
      ops::kUploadFile, {{"kind", kind}, {"name", name}}, token_(), "application/octet-stream",
      bytes, EnvelopeReply(ops::kUploadFile, &ops::ParseUpload, ToCodeCallback(callback)));
}

// CheckUpdate and DownloadUpdate read this value when they build a request, so it has to be set
// before them; until then they send an empty version.
void AppServiceImpl::SetClientVersion(const std::string& version) {
  client_version_ = version;
}

void AppServiceImpl::CheckUpdate(RequestHandle* request, const CheckUpdateCallback& callback) {
  *request = channel_->NewRequest(
      ops::kCheckUpdate, {{"version", client_version_}}, token_(),
      EnvelopeReply(ops::kCheckUpdate, &ops::ParseUpdateOffer,
                    [callback](const SiteReply& reply, const ops::UpdateOffer& offer) {
                      // The info is passed on whatever the result is, so the receiver has to look
                      // at the result first.
                      if (!callback.is_null())
                        callback.Run(ops::OfferResult(reply, offer), offer.info);
                    }));
}

// Sends the same arguments and uses the same parser as CheckUpdate, under another operation. The
// callback gets the offer's details; the file itself is not fetched here.
void AppServiceImpl::DownloadUpdate(RequestHandle* request, const DownloadUpdateCallback& callback) {
  *request = channel_->NewRequest(
      ops::kDownloadUpdate, {{"version", client_version_}}, token_(),
      EnvelopeReply(ops::kDownloadUpdate, &ops::ParseUpdateOffer,
                    [callback](const SiteReply& reply, const ops::UpdateOffer& offer) {
                      if (callback.is_null())
                        return;
                      const AppUpdateInfo& from = offer.info;
                      // The values fill DownloadInfo by position, so a field moved or inserted
                      // there needs the same change in this list.
                      DownloadInfo info{from.version, from.build, from.url, from.size, from.md5, from.notes};
                      callback.Run(ops::OfferResult(reply, offer), info);
                    }));
}

void AppServiceImpl::GetUpgradeInfo(RequestHandle* request, const UpgradeInfoCallback& callback) {
  *request = channel_->NewRequest(ops::kGetUpgradeInfo, nlohmann::json::object(), token_(),
                                  EnvelopeReply(ops::kGetUpgradeInfo, &ops::ParseUpgradeInfo,
                                                ToCodeCallback(callback)));
}

void AppServiceImpl::ReportEvent(RequestHandle* request,
                                 int event_id,
                                 int64_t uid,
                                 const std::string& text,
                                 const ReportCallback& callback) {
  // A list of pairs that each start with a string becomes a JSON object: event 7 for uid 42 with
  // text "x" gives {"event_id":7,"uid":42,"text":"x"}.
  nlohmann::json args = {{"event_id", event_id}, {"uid", uid}, {"text", text}};
  *request = channel_->NewRequest(
      ops::kReportEvent, args, token_(),
      EnvelopeReply(ops::kReportEvent, &ops::ParseEmpty, ToStatusCallback(callback)));
}


void AppServiceImpl::ReportStartup(RequestHandle* request,
                                   int kind,
                                   const std::string& text,
                                   const ReportCallback& callback) {
  *request = channel_->NewRequest(
      ops::kReportStartup, {{"kind", kind}, {"text", text}}, token_(),
      EnvelopeReply(ops::kReportStartup, &ops::ParseEmpty, ToStatusCallback(callback)));
}

void AppServiceImpl::ReportUploadEvent(RequestHandle* request,
                                       int kind,
                                       const std::map<std::string, std::string>& fields,
                                       const ReportCallback& callback) {
  // The map becomes a nested object: kind 2 with one field a=b gives
  // {"kind":2,"fields":{"a":"b"}}.
  nlohmann::json args = {{"kind", kind}, {"fields", fields}};
  *request = channel_->NewRequest(
      ops::kReportUploadEvent, args, token_(),
      EnvelopeReply(ops::kReportUploadEvent, &ops::ParseEmpty, ToStatusCallback(callback)));
}

void AppServiceImpl::CompleteUpload(RequestHandle* request,
                                    const std::string& complete_url,
                                    const std::string& filename,
                                    int64_t chunks,
                                    int64_t file_size,
                                    const std::string& md5,
                                    const CompleteCallback& callback) {
  // The size travels under the key filesize, which differs from the parameter's spelling.
  nlohmann::json args = {{"filename", filename}, {"chunks", chunks}, {"filesize", file_size}, {"md5", md5}};
  *request = channel_->NewUrlRequest(
      ops::kCompleteUpload, complete_url, args,
      EnvelopeReply(ops::kCompleteUpload, &ops::ParseEmpty, ToStatusCallback(callback)));
}

}  // namespace secret
