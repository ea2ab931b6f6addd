// Who sent a notification (a typed pointer), and what it carries.
//
//   service->Notify(NOTIFICATION_LIVE_ROOM_OPENED, Source<Controller>(this),
//                   Details<RoomInfo>(&info));
//   // in Observe:
//   RoomInfo* info = Details<RoomInfo>(details).ptr();
//
// The pointers are not owned; they are valid only during the notification.
#pragma once

#include <cstdint>

class NotificationSource {
 public:
  const void* map_key() const { return ptr_; }
  bool operator==(const NotificationSource& other) const { return ptr_ == other.ptr_; }
  bool operator!=(const NotificationSource& other) const { return ptr_ != other.ptr_; }

 protected:
  explicit NotificationSource(const void* ptr) : ptr_(ptr) {}
  const void* ptr_;
};

template <class T>
class Source : public NotificationSource {
 public:
  Source(const T* ptr) : NotificationSource(ptr) {}  // NOLINT: implicit by design
  Source(const NotificationSource& other) : NotificationSource(other) {}

  T* operator->() const { return ptr(); }
  T* ptr() const { return static_cast<T*>(const_cast<void*>(ptr_)); }
};

class NotificationDetails {
 public:
  NotificationDetails() : ptr_(nullptr) {}
  const void* map_key() const { return ptr_; }
  bool operator==(const NotificationDetails& other) const { return ptr_ == other.ptr_; }

 protected:
  explicit NotificationDetails(const void* ptr) : ptr_(ptr) {}
  const void* ptr_;
};

template <class T>
class Details : public NotificationDetails {
 public:
  Details(T* ptr) : NotificationDetails(ptr) {}  // NOLINT: implicit by design
  Details(const NotificationDetails& other) : NotificationDetails(other) {}

  T* operator->() const { return ptr(); }
  T* ptr() const { return static_cast<T*>(const_cast<void*>(ptr_)); }
};

