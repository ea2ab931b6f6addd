/*
 * Builds the multipart body of one chunk post and reduces the finished post to a single number. A
 * caller makes a boundary and fills a ChunkForm, BuildChunkBody copies both into one string, and
 * ParseChunkReply later folds transport, status and JSON problems into kChunkLocalFailure. Nothing
 * is kept between calls but the random generator, one per thread.
 */
#include "orvelle/orvelle/ugc/video_upload_form.h"

#include <gio/gio.h>

#include <random>

#include "base/json/json_reader.h"
#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/values.h"
#include "net/base/net_errors.h"
#include "net/url_request/url_fetcher.h"

namespace orvelle {

namespace {

constexpr char kBoundaryPrefix[] = "---------------------------";
constexpr char kDefaultMimeType[] = "application/octet-stream";
// 2 MiB plus 4 KiB, so a 2 MiB chunk and its part headers fit without the string growing and
// copying the chunk again.
constexpr size_t kBodyReserve = 0x201000;

void AppendPart(std::string* body, const std::string& boundary, const std::string& name,
                const std::string& content_type, std::string_view value) {
  body->append("--").append(boundary).append("\r\n");
  body->append("Content-Disposition: form-data; name=\"").append(name).append("\"\r\n");
  if (!content_type.empty())
    body->append("Content-Type: ").append(content_type).append("\r\n");
  body->append("\r\n").append(value).append("\r\n");
}

}  // namespace

// The mask clears the top bit, so the first hex digit of either number is at most 7 whatever
// |random| returns.
std::string MakeChunkBoundary(const std::function<uint32_t()>& random) {
  const uint32_t first = random() & 0x7fffffff;
  const uint32_t second = random() & 0x7fffffff;
  return base::StringPrintf("%s%08X%08X", kBoundaryPrefix, first, second);
}

uint32_t RandomBoundaryNumber() {
  thread_local std::mt19937 generator(std::random_device{}());
  return std::uniform_int_distribution<uint32_t>(0, 0x7fffffff)(generator);
}

// A line break would end the header line early and a bare quote would end the name, so the first
// is dropped and the second escaped.
std::string QuoteSafeFileName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    if (c == '\r' || c == '\n')
      continue;
    if (c == '"' || c == '\\')
      safe.push_back('\\');
    safe.push_back(c);
  }
  return safe;
}

std::string BuildChunkBody(const std::string& boundary, const ChunkForm& form) {
  std::string body;
  body.reserve(kBodyReserve);
  AppendPart(&body, boundary, "version", "", form.version);
  AppendPart(&body, boundary, "filesize", "", std::to_string(form.bytes.size()));
  AppendPart(&body, boundary, "chunk", "", std::to_string(form.chunk));
  AppendPart(&body, boundary, "chunks", "", std::to_string(form.chunks));
  AppendPart(&body, boundary, "md5", "", form.md5);
  // AppendPart writes the name unescaped between quotes; this one closes the quote itself, opens
  // filename and leaves the last quote to AppendPart.
  AppendPart(&body, boundary, base::StringPrintf("file\"; filename=\"%s", QuoteSafeFileName(form.file_name).c_str()),
             form.mime_type, form.bytes);
  body.append("--").append(boundary).append("--\r\n");
  return body;
}

int ParseChunkReply(const net::URLFetcher* source) {
  const net::URLRequestStatus& status = source->GetStatus();
  if (!status.is_success() || source->GetResponseCode() != 200) {
    LOG(WARNING) << "Request for upload failure!\n"
                 << "upload url: " << source->GetURL() << "\n"
                 << "response code: " << source->GetResponseCode() << "\n"
                 << "error code: " << status.error() << " (" << net::ErrorToString(status.error()) << ")";
    return kChunkLocalFailure;
  }
  std::string text;
  if (!source->GetResponseAsString(&text)) {
    LOG(WARNING) << "Failed to read response as string!";
    return kChunkLocalFailure;
  }
  std::unique_ptr<base::Value> value = base::JSONReader::Read(text);
  base::DictionaryValue* reply = nullptr;
  // |reply| points into |value| and is valid while |value| lives.
  if (!value || !value->GetAsDictionary(&reply)) {
    LOG(WARNING) << "Response is not a valid json!";
    return kChunkLocalFailure;
  }
  int ok = 0;
  if (!reply->GetIntegerWithoutPathExpansion("OK", &ok)) {
    LOG(WARNING) << "Response doesn't contain OK field!";
    return kChunkLocalFailure;
  }
  // The number passes unfiltered, so callers must expect values outside ChunkReply, such as 0.
  return ok;
}

std::string MimeTypeForFileName(const std::string& file_name) {
  gboolean uncertain = FALSE;
  gchar* content_type = g_content_type_guess(file_name.c_str(), nullptr, 0, &uncertain);
  std::string mime_type = kDefaultMimeType;
  if (content_type) {
    gchar* mime = g_content_type_get_mime_type(content_type);
    // The guess has the name alone to go by; one that GLib marks uncertain is dropped for the
    // default type.
    if (mime && !uncertain)
      mime_type = mime;
    g_free(mime);
    g_free(content_type);
  }
  return mime_type;
}

}  // namespace orvelle
