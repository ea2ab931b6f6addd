// The wire form of one chunk of a video upload: the multipart body posted
// to the upload address, and the JSON reply that says whether the chunk
// was taken.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace net {
class URLFetcher;
}

namespace orvelle {

// What the reply of a chunk post means.
enum ChunkReply {
  kChunkTaken = 1,
  kChunkRefusedForGood = -2,
  kChunkLocalFailure = -9,  // no usable reply: transport, status or body
};

struct ChunkForm {
  std::string version;
  int64_t chunk = 0;
  int64_t chunks = 0;
  std::string md5;        // of |bytes|, lower-case hex
  std::string file_name;  // base name of the video, UTF-8
  std::string mime_type;
  std::string_view bytes;
};

// "---------------------------" and two random numbers of 0..0x7fffffff as
// eight upper-case hex digits each; |random| gives the numbers.
std::string MakeChunkBoundary(const std::function<uint32_t()>& random);
// A random number of 0..0x7fffffff.
uint32_t RandomBoundaryNumber();

// The multipart body: parts version, filesize, chunk, chunks, md5 and file
// in this order; only the file part has a content type.
std::string BuildChunkBody(const std::string& boundary, const ChunkForm& form);

// The file name as it may stand inside the part header's quotes.
std::string QuoteSafeFileName(const std::string& name);

// The value of "OK" of a finished chunk post, or kChunkLocalFailure.
int ParseChunkReply(const net::URLFetcher* source);

// The MIME type guessed from |file_name|'s extension;
// "application/octet-stream" when none is known.
std::string MimeTypeForFileName(const std::string& file_name);

}  // namespace orvelle
