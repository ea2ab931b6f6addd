// The receiving end of a phone's stream. It listens on a TCP port for one
// publisher at a time, lets RtmpPublishGate check that the publisher
// publishes to the application "kessamo" with the current pairing key, and
// relays its bytes to libavformat listening on a loopback port of its own;
// the decoded pictures and sound go to the reader callbacks. Runs on a
// thread of its own; statuses are reported from that thread.
#ifndef OBS_PLUGINS_RTMP_RECEIVER_SERVER_H_
#define OBS_PLUGINS_RTMP_RECEIVER_SERVER_H_

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "obs/plugins/pairlink/av_reader.h"

namespace orvelle_sources {

class RtmpPublishGate;

class RtmpReceiverServer {
 public:
  // The values of the source's "rtmp_status".
  enum Status { kStreaming = 0, kConnected = 1, kListening = 2 };

  RtmpReceiverServer(pairlink::ReaderCallbacks callbacks, std::function<void(Status)> on_status);
  ~RtmpReceiverServer();
  RtmpReceiverServer(const RtmpReceiverServer&) = delete;
  RtmpReceiverServer& operator=(const RtmpReceiverServer&) = delete;

  // Listens on |port| of every local address, or on a free port for 0, in
  // place of any earlier port (a publisher of that port is cut off).
  // Returns the port, or -1 when it cannot listen there.
  int Listen(int port);
  int port() const { return port_; }
  Status status() const { return status_; }

  // The stream name a publisher must use from its next connection on.
  void SetStreamKey(std::string key);

 private:
  void Stop();
  void Run(int listener);
  void RunSession(int phone);
  // Connects to the reader's loopback port once it listens there.
  int ConnectToReader(int port, const pairlink::AvReader& reader);
  // Copies bytes both ways until one side ends, the gate refuses or the
  // server stops.
  void Relay(int phone, int reader, RtmpPublishGate& gate);
  void SetStatus(Status status);
  bool Stopping() const;

  const pairlink::ReaderCallbacks callbacks_;
  const std::function<void(Status)> on_status_;
  std::mutex key_lock_;
  std::string key_;
  std::atomic<Status> status_{kListening};
  int port_ = -1;
  int wake_fd_ = -1;
  std::thread thread_;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_RTMP_RECEIVER_SERVER_H_
