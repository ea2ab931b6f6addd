/*
 * Takes files uploaded in chunks and lets tests steer and inspect the process. AdminCreate makes
 * an upload and hands out two addresses that carry its id and key; the client posts chunks to
 * Chunk and then calls Complete, which checks the digest of the whole. Both look up the upload
 * first and then let a configured fault answer in place of the real work. AdminUpload shows an
 * upload's state or sets its faults. Event and startup reports are simply collected for
 * AdminEvents.
 */
#include "site/upload_service.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <charconv>

#include "site/crypto_util.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"

namespace site {
namespace {

// Codes used by both endpoints: Chunk sends them as OK, Complete as the code of the envelope.
// There kTaken goes through HttpReply::Error although it means success.
constexpr int kTaken = 1;
constexpr int kRetry = 0;
constexpr int kRefused = -2;

HttpReply ChunkReply(int ok, const std::string& message = "") {
  HttpReply reply;
  nlohmann::json body = {{"OK", ok}};
  if (!message.empty())
    body["message"] = message;
  reply.body = body.dump();
  return reply;
}

void RespondLater(int64_t delay_ms, Respond respond, HttpReply reply) {
  struct Later {
    Respond respond;
    HttpReply reply;
  };
  // The source owns Later and deletes it through the destroy notice, whether the timer fired or
  // the source was removed first. Reply and callback are moved in because the handler has returned
  // by the time they are used.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay_ms),
      +[](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        later->respond(later->reply);
        return G_SOURCE_REMOVE;
      },
      new Later{std::move(respond), std::move(reply)}, +[](gpointer data) { delete static_cast<Later*>(data); });
}

HttpReply NotFound() {
  return HttpReply::Envelope(404, -404, "not found", nlohmann::json::object());
}

std::string Md5Hex(const std::string& bytes) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size());
  std::string hex(digest);
  g_free(digest);
  return hex;
}

bool ParseDecimal(const std::string& text, int64_t* value) {
  // The whole text must be a number, but |value| can change even on failure: "12a" stores 12 and
  // returns false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The named parts of a multipart/form-data body; the file part's bytes
// under "file". False when the body is not such a form.
bool ParseForm(const HttpRequest& request, std::map<std::string, std::string>* fields) {
  // The libsoup parser reads the boundary from a Content-Type header, so a header set with just
  // that one is made for it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  soup_message_headers_replace(headers, "Content-Type", request.Header("content-type").c_str());
  GBytes* body = g_bytes_new(request.body.data(), request.body.size());
  SoupMultipart* form = soup_multipart_new_from_message(headers, body);
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
  if (!form)
    return false;
  for (int i = 0; i < soup_multipart_get_length(form); ++i) {
    SoupMessageHeaders* part_headers = nullptr;
    GBytes* part_body = nullptr;
    // Headers and body of a part still belong to |form|, so the bytes are copied before it is
    // freed.
    if (!soup_multipart_get_part(form, i, &part_headers, &part_body))
      continue;
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    if (soup_message_headers_get_content_disposition(part_headers, &disposition, &params)) {
      const char* name = static_cast<const char*>(g_hash_table_lookup(params, "name"));
      gsize size = 0;
      const char* data = static_cast<const char*>(g_bytes_get_data(part_body, &size));
      // An empty part may have a null data pointer. Parts without a name are skipped, and a
      // repeated name keeps the last content.
      if (name)
        (*fields)[name].assign(data ? data : "", size);
      g_free(disposition);
      g_hash_table_destroy(params);
    }
  }
  soup_multipart_free(form);
  return true;
}

}  // namespace

void UploadService::RegisterRoutes(SiteServer* server) {
  auto bind = [this](void (UploadService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  // Public because the upload's id and key in the query take the place of a login; see FindUpload.
  server->AddRoute("POST", "/ugc/chunk", Access::kPublic, bind(&UploadService::Chunk));
  server->AddRoute("POST", "/ugc/complete", Access::kPublic, bind(&UploadService::Complete));
  server->AddRoute("POST", "/api/app/upload-event", Access::kOptionalAuth, bind(&UploadService::ReportUploadEvent));
  server->AddRoute("POST", "/api/app/startup", Access::kOptionalAuth, bind(&UploadService::ReportStartup));
  server->AddRoute("POST", "/admin/uploads", Access::kLoopback, bind(&UploadService::AdminCreate));
  server->AddRoute("", "/admin/uploads/", Access::kLoopback, bind(&UploadService::AdminUpload));
  server->AddRoute("GET", "/admin/upload-events", Access::kLoopback, bind(&UploadService::AdminEvents));
}

UploadService::Upload* UploadService::FindUpload(const HttpRequest& request) {
  // A missing id, an unknown id and a wrong key all give null, so callers answer them alike.
  std::optional<int64_t> id = request.QueryInt("upload_id");
  auto key = request.query.find("key");
  if (!id || key == request.query.end())
    return nullptr;
  auto it = uploads_.find(*id);
  if (it == uploads_.end() || !SecureEquals(it->second.key, key->second))
    return nullptr;
  return &it->second;
}

bool UploadService::TakeFault(Fault* fault, bool envelope, HttpReply* reply, int64_t* hold_ms) {
  // A positive count runs down and stops at 0; a negative one never runs out. With times 2, two
  // requests get the fault and the third is handled normally.
  if (fault->times == 0 || fault->reply.empty())
    return false;
  if (fault->times > 0)
    --fault->times;
  *hold_ms = fault->reply == "hold" ? fault->delay_ms : 0;
  // "hold" and "ok0" share the last branch and differ only in |hold_ms|. |envelope| picks the
  // reply format, false for Chunk and true for Complete.
  if (fault->reply == "drop") {
    reply->drop = true;
  } else if (fault->reply == "http500") {
    *reply = HttpReply::Envelope(500, -500, "injected fault", nlohmann::json::object());
  } else if (fault->reply == "fatal") {
    *reply = envelope ? HttpReply::Error(kRefused, "refused (fault)") : ChunkReply(kRefused, "refused (fault)");
  } else {
    *reply = envelope ? HttpReply::Ok() : ChunkReply(kRetry, "try again (fault)");
  }
  return true;
}

void UploadService::Chunk(const HttpRequest& request, Respond respond) {
  Upload* upload = FindUpload(request);
  if (!upload)
    return respond(ChunkReply(kRefused, "unknown upload"));
  std::map<std::string, std::string> form;
  int64_t index = -1;
  bool parsed = ParseForm(request, &form);
  // Asking count first keeps [] from adding an empty "chunk" entry, which would defeat the check
  // for missing parts below. The index is put back to -1 since a failed parse may have changed it.
  if (parsed && form.count("chunk") && !ParseDecimal(form["chunk"], &index))
    index = -1;
  // Recorded before faults and checks, so the list also shows posts that were refused; -1 stands
  // for no readable index.
  upload->posts.push_back(index);
  // A faulted post returns before anything is stored, so the client has to send that chunk again.
  if (auto fault = upload->chunk_faults.find(index); fault != upload->chunk_faults.end()) {
    HttpReply reply;
    int64_t hold_ms = 0;
    if (TakeFault(&fault->second, false, &reply, &hold_ms))
      return hold_ms > 0 ? RespondLater(hold_ms, std::move(respond), reply) : respond(reply);
  }
  if (!parsed)
    return respond(ChunkReply(kRetry, "the body is not a multipart form"));
  for (const char* name : {"version", "filesize", "chunk", "chunks", "md5", "file"}) {
    if (!form.count(name))
      return respond(ChunkReply(kRetry, std::string("missing part ") + name));
  }
  int64_t filesize = 0;
  int64_t chunks = 0;
  const std::string& bytes = form["file"];
  // With 3 chunks the index runs from 0 to 2. Complete relies on this range.
  if (!ParseDecimal(form["filesize"], &filesize) || !ParseDecimal(form["chunks"], &chunks) || index < 0 ||
      chunks <= 0 || index >= chunks || bytes.size() > kMaxChunkBytes) {
    return respond(ChunkReply(kRefused, "bad chunk numbers"));
  }
  // A negative total means that no chunk has been taken yet; the first one taken fixes the count
  // for the rest.
  if (upload->total_chunks >= 0 && upload->total_chunks != chunks)
    return respond(ChunkReply(kRefused, "the chunk count changed"));
  // Damage on the way can be cured by sending again, hence kRetry. The digest is compared as text,
  // and GLib writes lower-case hex.
  if (static_cast<int64_t>(bytes.size()) != filesize || Md5Hex(bytes) != form["md5"])
    return respond(ChunkReply(kRetry, "the chunk does not match its size or digest"));
  // A client that did not hear of the completion sends the same chunks
  // again; anything else no longer belongs to the file.
  if (upload->completed) {
    auto stored = upload->chunks.find(index);
    const bool same = stored != upload->chunks.end() && stored->second.md5 == form["md5"];
    return respond(same ? ChunkReply(kTaken) : ChunkReply(kRefused, "the upload is already complete"));
  }
  upload->total_chunks = chunks;
  // Keyed by index, so a chunk sent twice replaces itself and the number of entries stays the
  // number of different chunks.
  upload->chunks[index] = {bytes, form["md5"]};
  respond(ChunkReply(kTaken));
}

void UploadService::Complete(const HttpRequest& request, Respond respond) {
  Upload* upload = FindUpload(request);
  if (!upload)
    return respond(HttpReply::Error(kRefused, "unknown upload"));
  ++upload->complete_calls;
  HttpReply fault_reply;
  int64_t hold_ms = 0;
  if (TakeFault(&upload->complete_fault, true, &fault_reply, &hold_ms))
    return hold_ms > 0 ? RespondLater(hold_ms, std::move(respond), fault_reply) : respond(fault_reply);
  auto body = request.JsonObject();
  int64_t chunks = 0;
  int64_t filesize = 0;
  std::string md5;
  std::string filename;
  if (!body || !ReadInt(*body, "chunks", &chunks) || !ReadInt(*body, "filesize", &filesize) ||
      !ReadString(*body, "md5", &md5) || !ReadString(*body, "filename", &filename)) {
    return respond(HttpReply::BadRequest("chunks, filesize, md5 and filename are required"));
  }
  // A repeated call after success is answered by digest alone, so a client that missed the first
  // reply gets kTaken again.
  if (upload->completed)
    return respond(upload->md5 == md5 ? HttpReply::Error(kTaken, "") : HttpReply::Error(kRefused, "digest differs"));
  // Chunk admits only indexes from 0 to total_chunks - 1, so having that many entries means that
  // there is no gap.
  if (chunks != upload->total_chunks || static_cast<int64_t>(upload->chunks.size()) != chunks)
    return respond(HttpReply::Error(kRefused, "chunks are missing"));
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
  int64_t size = 0;
  // Feeds the digest chunk by chunk instead of joining the file. The order of iteration has to be
  // ascending by index, or the digest would not be that of the file.
  for (const auto& [index, chunk] : upload->chunks) {
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(chunk.bytes.data()), chunk.bytes.size());
    size += static_cast<int64_t>(chunk.bytes.size());
  }
  std::string whole_md5 = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  if (size != filesize || whole_md5 != md5)
    return respond(HttpReply::Error(kRefused, "the file does not match its size or digest"));
  // Set only after the checks; a failed call leaves the upload open for further chunks and another
  // try.
  upload->completed = true;
  upload->md5 = md5;
  upload->filesize = filesize;
  upload->filename = filename;
  LogInfo("upload %s complete: %lld bytes", request.query.at("upload_id").c_str(), static_cast<long long>(size));
  respond(HttpReply::Error(kTaken, ""));
}

void UploadService::ReportUploadEvent(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t kind = 0;
  if (!body || !ReadInt(*body, "kind", &kind) || !body->contains("fields") || !(*body)["fields"].is_object())
    return respond(HttpReply::BadRequest("kind and fields are required"));
  // Checked before anything is stored, so one bad field rejects the whole event.
  for (const auto& [key, value] : (*body)["fields"].items()) {
    if (!value.is_string())
      return respond(HttpReply::BadRequest("fields hold texts only"));
  }
  upload_events_.push_back({{"kind", kind}, {"uid", request.uid}, {"fields", (*body)["fields"]}});
  respond(HttpReply::Ok());
}

void UploadService::ReportStartup(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t kind = 0;
  std::string text;
  if (!body || !ReadInt(*body, "kind", &kind) || !ReadString(*body, "text", &text))
    return respond(HttpReply::BadRequest("kind and text are required"));
  startup_reports_.push_back({{"kind", kind}, {"uid", request.uid}, {"text", text}});
  respond(HttpReply::Ok());
}

void UploadService::AdminCreate(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  Upload upload;
  upload.key = RandomToken(16);
  if (body)
    ReadString(*body, "filename", &upload.filename);
  const int64_t id = next_upload_id_++;
  // Built before the move below, after which upload.key can no longer be relied on.
  const std::string query = "?upload_id=" + std::to_string(id) + "&key=" + upload.key;
  uploads_[id] = std::move(upload);
  respond(HttpReply::Ok({{"upload_id", id},
                         {"upload_url", context_->base_url + "/ugc/chunk" + query},
                         {"complete_url", context_->base_url + "/ugc/complete" + query}}));
}

void UploadService::AdminUpload(const HttpRequest& request, Respond respond) {
  std::string_view rest = std::string_view(request.path).substr(std::string_view("/admin/uploads/").size());
  // For "7/faults" the id is 7 and the action "faults"; "7" and "7/" both give an empty action.
  const size_t slash = rest.find('/');
  int64_t id = 0;
  if (!ParseDecimal(std::string(rest.substr(0, slash)), &id))
    return respond(NotFound());
  auto it = uploads_.find(id);
  if (it == uploads_.end())
    return respond(HttpReply::Error(-404, "no such upload"));
  Upload& upload = it->second;
  const std::string action = slash == std::string_view::npos ? "" : std::string(rest.substr(slash + 1));
  if (request.method == "GET" && action.empty()) {
    nlohmann::json chunks = nlohmann::json::array();
    for (const auto& [index, chunk] : upload.chunks)
      chunks.push_back({{"index", index}, {"size", chunk.bytes.size()}, {"md5", chunk.md5}});
    return respond(HttpReply::Ok({{"upload_id", id},
                                  {"completed", upload.completed},
                                  {"filename", upload.filename},
                                  {"filesize", upload.filesize},
                                  {"md5", upload.md5},
                                  {"total_chunks", upload.total_chunks},
                                  {"chunks", chunks},
                                  {"posts", upload.posts},
                                  {"complete_calls", upload.complete_calls}}));
  }
  if (request.method != "POST" || action != "faults")
    return respond(NotFound());
  auto body = request.JsonObject();
  Fault fault;
  // Without "times" the fault applies once; 0 leaves it switched off.
  int64_t times = 1;
  if (!body || !ReadString(*body, "reply", &fault.reply) ||
      (fault.reply != "ok0" && fault.reply != "fatal" && fault.reply != "http500" && fault.reply != "drop" &&
       fault.reply != "hold")) {
    return respond(HttpReply::BadRequest("reply is one of ok0, fatal, http500, drop, hold"));
  }
  if ((body->contains("times") && !ReadInt(*body, "times", &times)) ||
      (body->contains("delay_ms") && (!ReadInt(*body, "delay_ms", &fault.delay_ms) || fault.delay_ms <= 0))) {
    return respond(HttpReply::BadRequest("times and delay_ms are integers"));
  }
  fault.times = static_cast<int>(times);
  int64_t chunk = 0;
  auto complete = body->find("complete");
  // "complete": true wins over "chunk". A fault set again for the same target replaces the earlier
  // one, and chunk -1 hits posts without a readable index.
  if (complete != body->end() && complete->is_boolean() && complete->get<bool>())
    upload.complete_fault = fault;
  else if (ReadInt(*body, "chunk", &chunk))
    upload.chunk_faults[chunk] = fault;
  else
    return respond(HttpReply::BadRequest("chunk or complete is required"));
  respond(HttpReply::Ok());
}

void UploadService::AdminEvents(const HttpRequest&, Respond respond) {
  // Both lists are copied into the reply and not cleared, so asking twice shows the same entries
  // again.
  respond(HttpReply::Ok({{"events", upload_events_}, {"startups", startup_reports_}}));
}

}  // namespace site
