/*
 * Drives one request through its callbacks. Start asks for the bytes the part file lacks,
 * OnResponseStarted has AcceptResponse bring the part into line with the reply, and then ReadMore
 * and OnReadCompleted hand control to each other until a read of 0 bytes leads to Finish.
 * |bytes_written_| counts what the part file holds, earlier attempts included, and is raised only
 * after a successful append. The request is built once, in the constructor, so an object serves
 * one download.
 */
#include "orvelle/orvelle/update/url_downloader.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/stringprintf.h"
#include "net/base/load_flags.h"
#include "net/base/net_errors.h"
#include "net/url_request/url_request_context.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

// Neither sends nor saves cookies, and keeps nothing in a cache.
constexpr int kDownloadLoadFlags = 0xD4020;

constexpr int kHttpOk = 200;
constexpr int kHttpPartialContent = 206;
constexpr int kHttpRangeNotSatisfiable = 416;

std::string StatusText(const net::URLRequestStatus& status) {
  return "status: " + std::to_string(status.status()) + "\nerror: " + net::ErrorToString(status.error());
}

// The total of a "bytes */<total>" Content-Range, -1 when it has none.
int64_t UnsatisfiedRangeTotal(const std::string& content_range) {
  const size_t slash = content_range.rfind('/');
  int64_t total = -1;
  if (slash == std::string::npos || !base::StringToInt64(content_range.substr(slash + 1), &total))
    return -1;
  return total;
}

bool TruncatePart(const base::FilePath& path) {
  // WriteFile returns the number of bytes written, so 0 is success here and a negative value
  // failure. It also creates a file that does not exist yet.
  return base::WriteFile(path, "", 0) == 0;
}

}  // namespace

URLDownloader::URLDownloader(const GURL& url, const base::FilePath& save_path, Delegate* delegate)
    : url_(url),
      save_path_(save_path),
      part_path_(save_path.AddExtension("part")),
      delegate_(delegate),
      io_buffer_(new net::IOBuffer(kReadSize)),
      context_(net::URLRequestContextBuilder().Build()),
      request_(std::make_unique<net::URLRequest>(url_, this, context_.get())) {
  DCHECK(OrvelleThread::CurrentlyOn(OrvelleThread::FILE));
  // The buffer holds less than one block before each read adds at most kReadSize bytes, so this
  // capacity is enough and the buffer does not reallocate.
  write_buffer_.reserve(kWriteBlockSize + kReadSize);
  request_->set_load_flags(kDownloadLoadFlags);
}

URLDownloader::~URLDownloader() {
  // The request uses the context, so it has to go first. Bytes still buffered are not written
  // here; Cancel does that.
  request_.reset();
  context_.reset();
}

void URLDownloader::Start() {
  int64_t size = 0;
  if (base::PathExists(part_path_) && base::GetFileSize(part_path_, &size)) {
    bytes_written_ = size;
    request_->SetExtraRequestHeaderByName("Range", base::StringPrintf("bytes=%" PRId64 "-", size), true);
  } else {
    DCHECK(!base::PathExists(part_path_));
    // The failure is reported from inside Start, so the delegate must be ready for it before Start
    // returns.
    if (!TruncatePart(part_path_)) {
      PLOG(WARNING) << "Failed to create " << part_path_.value();
      delegate_->OnDownloadFailure();
      return;
    }
  }
  request_->Start();
}

void URLDownloader::Cancel() {
  canceled_ = true;
  request_->Cancel();
  // This empties the buffer, so a later OnReadCompleted with a canceled status has nothing left to
  // write twice.
  FlushForCancel();
}

void URLDownloader::OnResponseStarted(net::URLRequest* request) {
  DCHECK(!request->status().is_io_pending());
  const net::URLRequestStatus& status = request->status();
  if (status.status() != net::URLRequestStatus::SUCCESS) {
    if (status.status() == net::URLRequestStatus::CANCELED)
      return;
    if (status.status() != net::URLRequestStatus::FAILED)
      LOG(ERROR) << "Request failed with invalid status: " << status.status();
    LOG(WARNING) << "Initiate request failed;\n" << StatusText(status);
    delegate_->OnDownloadFailure();
    return;
  }
  bool finished = false;
  if (!AcceptResponse(request, &finished))
    return;
  if (finished) {
    Finish();
    return;
  }
  ReadMore(request);
}

bool URLDownloader::AcceptResponse(net::URLRequest* request, bool* finished) {
  const int code = request->GetResponseCode();
  if (code == kHttpPartialContent)
    return true;
  if (code == kHttpOk) {
    // The server sends the whole file: what the part holds goes.
    if (bytes_written_ > 0) {
      LOG(INFO) << "The server ignored the range; downloading " << url_.spec() << " from the start";
      bytes_written_ = 0;
      if (!TruncatePart(part_path_)) {
        PLOG(WARNING) << "Failed to empty " << part_path_.value();
        delegate_->OnDownloadFailure();
        return false;
      }
    }
    return true;
  }
  if (code == kHttpRangeNotSatisfiable &&
      UnsatisfiedRangeTotal(request->GetResponseHeader("Content-Range")) == bytes_written_) {
    *finished = true;
    return true;
  }
  LOG(WARNING) << "Unexpected response " << code << " to the request for " << url_.spec();
  if (code == kHttpRangeNotSatisfiable) {
    // The part does not fit the file on the server; the next attempt starts over.
    base::DeleteFile(part_path_, false);
  }
  delegate_->OnDownloadFailure();
  return false;
}

void URLDownloader::ReadMore(net::URLRequest* request) {
  int bytes_read = 0;
  if (request->Read(io_buffer_.get(), kReadSize, &bytes_read)) {
    OnReadCompleted(request, bytes_read);
    return;
  }
  const net::URLRequestStatus::Status status = request->status().status();
  // A pending read continues later in OnReadCompleted, and a canceled one ends quietly, as the
  // delegate is not told of a cancellation.
  if (status == net::URLRequestStatus::IO_PENDING || status == net::URLRequestStatus::CANCELED)
    return;
  Fail("Read from response encountered error;\n", request->status());
}

void URLDownloader::OnReadCompleted(net::URLRequest* request, int bytes_read) {
  DCHECK(!request->status().is_io_pending());
  const net::URLRequestStatus& status = request->status();
  if (status.status() == net::URLRequestStatus::CANCELED) {
    FlushForCancel();
    return;
  }
  if (status.status() != net::URLRequestStatus::SUCCESS) {
    Fail("Read from response encountered error;\n", status);
    return;
  }
  if (bytes_read == 0) {
    Finish();
    return;
  }
  DCHECK(bytes_read > 0);
  if (!ProcessReceivedBytes(bytes_read, false))
    return;
  ReadMore(request);
}

bool URLDownloader::ProcessReceivedBytes(int bytes_received, bool flush) {
  DCHECK(bytes_received >= 0);
  write_buffer_.insert(write_buffer_.end(), io_buffer_->data(), io_buffer_->data() + bytes_received);
  // Small reads collect until a block is full: 256 reads of 16384 bytes make 4194304 and cause one
  // write. |flush| forces out a shorter rest at the end of the body.
  if (write_buffer_.size() < kWriteBlockSize && !flush)
    return true;
  if (!write_buffer_.empty() &&
      !base::AppendToFile(part_path_, write_buffer_.data(), static_cast<int>(write_buffer_.size()))) {
    PLOG(WARNING) << "Failed to write the download to " << part_path_.value();
    // Cleared before the request is canceled, so that FlushForCancel cannot try to append the same
    // data again.
    write_buffer_.clear();
    request_->Cancel();
    delegate_->OnDownloadFailure();
    return false;
  }
  bytes_written_ += static_cast<int64_t>(write_buffer_.size());
  write_buffer_.clear();
  // Callers go on using this object after the progress report, so the delegate must not delete the
  // downloader from it.
  delegate_->OnDownloadProgressUpdated(bytes_written_);
  return true;
}

void URLDownloader::FlushForCancel() {
  if (write_buffer_.empty())
    return;
  if (base::AppendToFile(part_path_, write_buffer_.data(), static_cast<int>(write_buffer_.size())))
    bytes_written_ += static_cast<int64_t>(write_buffer_.size());
  else
    PLOG(WARNING) << "Failed to keep the downloaded data in " << part_path_.value();
  write_buffer_.clear();
}

void URLDownloader::Finish() {
  // Writes the last, shorter block before the move. For a part that was already complete the
  // buffer is empty, and this only reports the byte count.
  if (!ProcessReceivedBytes(0, true))
    return;
  if (!base::Move(part_path_, save_path_)) {
    // Copied at once, because logging may change errno.
    const int error = errno;
    LOG(WARNING) << "Failed to rename downloaded file (" << part_path_.value() << ") to (" << save_path_.value()
                 << "); Error: " << error;
    LOG(WARNING) << "Failed to mark completed installer!";
    delegate_->OnDownloadFailure();
    return;
  }
  delegate_->OnDownloadSuccess();
}

void URLDownloader::Fail(const char* what, const net::URLRequestStatus& status) {
  // The buffer is not written here, so a later attempt resumes after the last block written: if
  // the body breaks off at 10 MiB, with writes at 4 and 8 MiB, it asks for the bytes from 8 MiB
  // on.
  LOG(WARNING) << what << StatusText(status);
  delegate_->OnDownloadFailure();
}
