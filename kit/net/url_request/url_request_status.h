// The state of a URL request: SUCCESS 0, IO_PENDING 1, CANCELED 2, FAILED 3,
// with a net error code for failures.
#pragma once

namespace net {

class URLRequestStatus {
 public:
  enum Status { SUCCESS = 0, IO_PENDING = 1, CANCELED = 2, FAILED = 3 };

  URLRequestStatus() = default;
  URLRequestStatus(Status status, int error) : status_(status), error_(error) {}

  Status status() const { return status_; }
  int error() const { return error_; }
  bool is_success() const { return status_ == SUCCESS || status_ == IO_PENDING; }
  bool is_io_pending() const { return status_ == IO_PENDING; }

 private:
  Status status_ = SUCCESS;
  int error_ = 0;
};

}  // namespace net
