/*
 * Offers a client package and serves its bytes, with faults that can be switched on for tests.
 * AdminPackage maps the file and fills package_; from then on Offer compares the client's version
 * with it and ServeDownload sends slices of the mapping. Routes on SiteServer handle the JSON
 * calls, while Attach hooks the download straight into libsoup, because it needs the raw message
 * and, for faults, its connection. These paths share package_, mapped_ and faults_ without a lock,
 * so they have to run on one thread.
 */
#include "site/update_service.h"

#include <charconv>
#include <filesystem>

#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"

namespace site {
namespace {

constexpr size_t kRequestLogSize = 100;

// Splits on dots and needs each part to be a plain number up to 0xFFFF. An empty part fails, so
// "1." and "1..2" give nullopt; "1.10" gives {1, 10}.
std::optional<std::vector<uint32_t>> ParseVersion(const std::string& text) {
  std::vector<uint32_t> parts;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view part = std::string_view(text).substr(start, dot == std::string::npos ? dot : dot - start);
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value > 0xFFFF)
      return std::nullopt;
    parts.push_back(value);
    if (dot == std::string::npos)
      return parts;
    start = dot + 1;
  }
}

std::string FileMd5(GMappedFile* file) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(g_mapped_file_get_contents(file)),
                    g_mapped_file_get_length(file));
  std::string digest = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return digest;
}

// The first byte a "bytes=N-" Range asks for; nullopt for any other form.
std::optional<int64_t> RangeStart(const std::string& range) {
  constexpr std::string_view kPrefix = "bytes=";
  if (range.rfind(kPrefix, 0) != 0 || range.empty() || range.back() != '-')
    return std::nullopt;
  // For "bytes=400-" this is "400". Ranges with an end, such as "bytes=0-99", were turned away
  // above, and "bytes=-" leaves an empty number, which fails below; ServeDownload then sends the
  // whole file.
  std::string_view number = std::string_view(range).substr(kPrefix.size(), range.size() - kPrefix.size() - 1);
  int64_t start = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), start);
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() || start < 0)
    return std::nullopt;
  return start;
}

// A digest that differs from |md5| in its first digit.
std::string Spoiled(std::string md5) {
  if (!md5.empty())
    md5[0] = md5[0] == '0' ? '1' : '0';
  return md5;
}

}  // namespace

std::optional<int> CompareVersions(const std::string& a, const std::string& b) {
  auto left = ParseVersion(a);
  auto right = ParseVersion(b);
  if (!left || !right)
    return std::nullopt;
  // Compares number by number up to the longer length: "1.10" beats "1.9" because 10 > 9, and
  // "1.2" equals "1.2.0".
  const size_t count = std::max(left->size(), right->size());
  for (size_t i = 0; i < count; ++i) {
    uint32_t l = i < left->size() ? (*left)[i] : 0;
    uint32_t r = i < right->size() ? (*right)[i] : 0;
    if (l != r)
      return l < r ? -1 : 1;
  }
  return 0;
}

std::string ShownVersion(const std::string& version_text) {
  size_t dash = version_text.rfind('-');
  if (dash == std::string::npos || dash + 1 == version_text.size())
    return version_text;
  return version_text.substr(dash + 1);
}

UpdateService::~UpdateService() {
  // Stalled connections still hold the reference taken in WriteRawReply, unless AdminFaults has
  // released them already.
  for (GIOStream* stream : stalled_)
    g_object_unref(stream);
  if (mapped_)
    g_mapped_file_unref(mapped_);
}

void UpdateService::Attach(SoupServer* server) {
  // Passes this as user data with no destroy notice, so the service has to outlive the handler on
  // |server|.
  soup_server_add_handler(server, kDownloadPath, &UpdateService::OnDownload, this, nullptr);
}

void UpdateService::RegisterRoutes(SiteServer* server) {
  auto bind = [this](void (UpdateService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/app/check-update", Access::kOptionalAuth, bind(&UpdateService::CheckUpdate));
  server->AddRoute("GET", "/api/app/download-update", Access::kOptionalAuth, bind(&UpdateService::DownloadUpdate));
  server->AddRoute("GET", "/api/app/upgrade-info", Access::kOptionalAuth, bind(&UpdateService::UpgradeInfo));
  server->AddRoute("", "/admin/update/package", Access::kLoopback, bind(&UpdateService::AdminPackage));
  server->AddRoute("POST", "/admin/update/faults", Access::kLoopback, bind(&UpdateService::AdminFaults));
  server->AddRoute("GET", "/admin/update/requests", Access::kLoopback, bind(&UpdateService::AdminRequests));
}

HttpReply UpdateService::Offer(const HttpRequest& request) const {
  auto it = request.query.find("version");
  // Comparing the version with itself is only a parse check. The client's text is not passed
  // through ShownVersion, so "app-3.6.1" is answered with an error.
  if (it == request.query.end() || !CompareVersions(it->second, it->second))
    return HttpReply::Error(-2, "version is required");
  // Only a strictly newer package is offered: published as "app-3.6.2" it is compared as 3.6.2, so
  // a client on 3.6.1 gets result 2 and one on 3.6.2 or 3.7 gets result 1.
  if (!package_ || CompareVersions(ShownVersion(package_->version), it->second).value_or(0) <= 0)
    return HttpReply::Ok({{"result", 1}});
  return HttpReply::Ok({{"result", 2},
                        {"build", package_->build},
                        {"version", package_->version},
                        {"url", context_->base_url + kDownloadPath + package_->name},
                        {"size", package_->size},
                        {"md5", faults_.wrong_md5 ? Spoiled(package_->md5) : package_->md5},
                        {"notes", package_->notes}});
}

void UpdateService::CheckUpdate(const HttpRequest& request, Respond respond) {
  respond(Offer(request));
}

void UpdateService::DownloadUpdate(const HttpRequest& request, Respond respond) {
  respond(Offer(request));
}

void UpdateService::UpgradeInfo(const HttpRequest&, Respond respond) {
  // Sent as the texts "1" and "0". Without a package the answer is "0", and the client's version
  // plays no part.
  respond(HttpReply::Ok({{"forced", package_ && package_->forced ? "1" : "0"}}));
}

void UpdateService::AdminPackage(const HttpRequest& request, Respond respond) {
  if (request.method == "DELETE") {
    // Leaves mapped_ in place; with package_ empty ServeDownload answers 404, and the mapping is
    // released by the next publish or the destructor.
    package_.reset();
    return respond(HttpReply::Ok());
  }
  if (request.method != "POST")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object()));
  auto body = request.JsonObject();
  Package package;
  if (!body || !ReadString(*body, "file", &package.file) || !ReadString(*body, "version", &package.version) ||
      !ReadInt(*body, "build", &package.build)) {
    return respond(HttpReply::BadRequest("file, version and build are required"));
  }
  // Checked here so that Offer later compares against a version that is known to parse.
  if (!CompareVersions(ShownVersion(package.version), "0"))
    return respond(HttpReply::Error(-2, "the version does not parse"));
  GError* error = nullptr;
  // Mapped before any member changes, so when the file cannot be opened the package published
  // before stays on offer.
  GMappedFile* mapped = g_mapped_file_new(package.file.c_str(), FALSE, &error);
  if (!mapped) {
    std::string message = error->message;
    g_error_free(error);
    return respond(HttpReply::Error(-2, "cannot read the package: " + message));
  }
  ReadString(*body, "md5", &package.md5);
  ReadString(*body, "notes", &package.notes);
  package.forced = body->value("forced", false);
  // A digest given in the request is used as it is; one is computed from the file only when none
  // was given.
  if (package.md5.empty())
    package.md5 = FileMd5(mapped);
  package.size = static_cast<int64_t>(g_mapped_file_get_length(mapped));
  package.name = std::filesystem::path(package.file).filename().string();
  // Downloads still being sent are not cut off: their GBytes hold a reference of their own on the
  // old mapping.
  if (mapped_)
    g_mapped_file_unref(mapped_);
  mapped_ = mapped;
  package_ = package;
  LogInfo("update package %s published (%lld bytes)", package.version.c_str(), static_cast<long long>(package.size));
  respond(HttpReply::Ok({{"url", context_->base_url + kDownloadPath + package.name},
                         {"size", package.size},
                         {"md5", package.md5}}));
}

void UpdateService::AdminFaults(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("a JSON object is required"));
  // Starts from defaults, so a request replaces the whole set of faults rather than adding to it;
  // an empty object switches them off.
  Faults faults;
  ReadInt(*body, "drop_after", &faults.drop_after);
  ReadInt(*body, "stall_after", &faults.stall_after);
  faults.ignore_range = body->value("ignore_range", false);
  faults.wrong_md5 = body->value("wrong_md5", false);
  faults_ = faults;
  for (GIOStream* stream : stalled_) {
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }
  stalled_.clear();
  respond(HttpReply::Ok());
}

void UpdateService::AdminRequests(const HttpRequest&, Respond respond) {
  nlohmann::json list = nlohmann::json::array();
  for (const LoggedRequest& logged : requests_)
    list.push_back({{"range", logged.range}, {"status", logged.status}, {"offset", logged.offset}});
  respond(HttpReply::Ok({{"requests", list}}));
}

// static
void UpdateService::OnDownload(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  static_cast<UpdateService*>(self)->ServeDownload(msg, path);
}

void UpdateService::ServeDownload(SoupServerMessage* msg, const std::string& path) {
  if (strcmp(soup_server_message_get_method(msg), "GET") != 0) {
    soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  const char* range_header = soup_message_headers_get_one(headers, "Range");
  LoggedRequest logged{range_header ? range_header : "", 0, 0};
  // Notes the outcome and keeps the latest 100 entries, dropping the oldest. It copies |logged| as
  // it stands, so the offset has to be set before the call.
  auto log = [this, &logged](int status) {
    logged.status = status;
    requests_.push_back(logged);
    if (requests_.size() > kRequestLogSize)
      requests_.pop_front();
    LogInfo("GET package range \"%s\" -> %d", logged.range.c_str(), status);
  };
  if (!package_ || path != kDownloadPath + package_->name) {
    log(SOUP_STATUS_NOT_FOUND);
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  const int64_t size = package_->size;
  // With ignore_range the header is still logged but treated as absent, so the reply is a 200 with
  // the file from byte 0.
  std::optional<int64_t> start = faults_.ignore_range ? std::nullopt : RangeStart(logged.range);
  if (start && *start >= size) {
    log(SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE);
    soup_server_message_set_status(msg, SOUP_STATUS_REQUESTED_RANGE_NOT_SATISFIABLE, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Content-Range",
                                 ("bytes */" + std::to_string(size)).c_str());
    return;
  }
  const int64_t offset = start.value_or(0);
  const int status = start ? SOUP_STATUS_PARTIAL_CONTENT : SOUP_STATUS_OK;
  logged.offset = offset;
  log(status);
  GBytes* whole = g_mapped_file_get_bytes(mapped_);
  // A view into the mapping, not a copy. With size 1000 and offset 400 it covers 600 bytes,
  // announced as 400-999/1000. It keeps the mapping alive, so |whole| can be released at once.
  GBytes* body = g_bytes_new_from_bytes(whole, offset, size - offset);
  g_bytes_unref(whole);
  // A fault value of 0 is active too: headers go out and no body follows. If both are set,
  // drop_after wins.
  if (faults_.drop_after >= 0 || faults_.stall_after >= 0) {
    const bool drop = faults_.drop_after >= 0;
    WriteRawReply(msg, status, offset, body, drop ? faults_.drop_after : faults_.stall_after, drop);
    g_bytes_unref(body);
    return;
  }
  soup_server_message_set_status(msg, status, nullptr);
  SoupMessageHeaders* reply = soup_server_message_get_response_headers(msg);
  soup_message_headers_set_content_type(reply, "application/octet-stream", nullptr);
  if (start)
    soup_message_headers_set_content_range(reply, offset, size - 1, size);
  soup_message_body_append_bytes(soup_server_message_get_response_body(msg), body);
  g_bytes_unref(body);
}

// Writes the reply by hand on the stolen connection so that the body can
// end early: the headers announce the whole remainder, |cut| bytes follow,
// then the connection closes (|drop|) or stays silent.
void UpdateService::WriteRawReply(SoupServerMessage* msg, int status, int64_t offset, GBytes* body, int64_t cut,
                                  bool drop) {
  const int64_t size = package_->size;
  std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 206 ? " Partial Content" : " OK") +
                     "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     std::to_string(size - offset) + "\r\n";
  if (status == 206)
    head += "Content-Range: bytes " + std::to_string(offset) + "-" + std::to_string(size - 1) + "/" +
            std::to_string(size) + "\r\n";
  head += "Connection: close\r\n\r\n";
  // A cut beyond the end sends the full remainder: with 600 bytes left, cut 100 sends 100 and cut
  // 5000 sends 600, while Content-Length says 600 in both cases.
  GBytes* part = g_bytes_new_from_bytes(body, 0, std::min<gsize>(cut, g_bytes_get_size(body)));
  GByteArray* bytes = g_byte_array_new();
  g_byte_array_append(bytes, reinterpret_cast<const guint8*>(head.data()), head.size());
  g_byte_array_append(bytes, static_cast<const guint8*>(g_bytes_get_data(part, nullptr)), g_bytes_get_size(part));
  g_bytes_unref(part);
  GBytes* data = g_byte_array_free_to_bytes(bytes);

  // After this the stream belongs to this code and libsoup no longer writes to it or closes it;
  // null means that there is no connection left to answer.
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (!stream) {
    g_bytes_unref(data);
    return;
  }
  // State for the asynchronous write. The output buffer must stay valid until the callback runs,
  // so the data travels with it and is released there.
  struct Write {
    UpdateService* service;
    GIOStream* stream;
    GBytes* data;
    bool drop;
  };
  auto* write = new Write{this, stream, data, drop};
  g_output_stream_write_all_async(
      g_io_stream_get_output_stream(stream), g_bytes_get_data(data, nullptr), g_bytes_get_size(data),
      G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer user_data) {
        auto* write = static_cast<Write*>(user_data);
        g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, nullptr);
        // A dropped connection is closed and released here; a stalled one is handed to stalled_,
        // reference included, and stays open until AdminFaults or the destructor lets it go.
        if (write->drop) {
          g_io_stream_close(write->stream, nullptr, nullptr);
          g_object_unref(write->stream);
        } else {
          write->service->stalled_.push_back(write->stream);
        }
        g_bytes_unref(write->data);
        delete write;
      },
      write);
}

}  // namespace site
