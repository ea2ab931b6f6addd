// URLDownloader fetches one file over HTTP into a local path and resumes
// where an earlier, interrupted attempt stopped. It writes into the save
// path with ".part" appended and moves that file to the save path only when
// the whole body has arrived, so the save path holds either nothing or a
// complete body. Received data is buffered and written in blocks of 4 MiB;
// the delegate hears the byte count after each write.
//
// FILE thread only: construction, Start, Cancel, deletion and every request
// callback.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "net/base/io_buffer.h"
#include "net/url_request/url_request.h"
#include "url/gurl.h"

namespace net {
class URLRequestContext;
}

class URLDownloader : public net::URLRequest::Delegate {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The body is complete and has been moved to the save path.
    virtual void OnDownloadSuccess() = 0;
    // The download cannot go on; the ".part" file stays for a resumption.
    virtual void OnDownloadFailure() = 0;
    // |bytes_received| bytes are now in the ".part" file.
    virtual void OnDownloadProgressUpdated(int64_t bytes_received) {}
  };

  static constexpr int kReadSize = 0x4000;
  static constexpr size_t kWriteBlockSize = 0x400000;

  URLDownloader(const GURL& url, const base::FilePath& save_path, Delegate* delegate);
  URLDownloader(const URLDownloader&) = delete;
  URLDownloader& operator=(const URLDownloader&) = delete;
  ~URLDownloader() override;

  void Start();
  // Stops the request; what was buffered is written. The delegate is not told.
  void Cancel();

  const base::FilePath& part_path() const { return part_path_; }

  // net::URLRequest::Delegate:
  void OnResponseStarted(net::URLRequest* request) override;
  void OnReadCompleted(net::URLRequest* request, int bytes_read) override;

 private:
  // Whether the reply's status lets the body be written, after putting the
  // ".part" file in the state it describes; false after reporting failure.
  // Sets |finished| for a range past the end of a complete part.
  bool AcceptResponse(net::URLRequest* request, bool* finished);
  void ReadMore(net::URLRequest* request);
  // False after reporting a failed write.
  bool ProcessReceivedBytes(int bytes_received, bool flush);
  void FlushForCancel();
  void Finish();
  void Fail(const char* what, const net::URLRequestStatus& status);

  GURL url_;
  base::FilePath save_path_;
  base::FilePath part_path_;
  Delegate* delegate_;
  int64_t bytes_written_ = 0;
  std::vector<char> write_buffer_;
  scoped_refptr<net::IOBuffer> io_buffer_;
  std::unique_ptr<net::URLRequestContext> context_;
  std::unique_ptr<net::URLRequest> request_;
  bool canceled_ = false;
};
