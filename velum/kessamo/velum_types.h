// The records that cross the boundary between the main library and the
// bridge library, and the twelve exports. Both libraries are built with the
// same compiler and standard library, so texts and containers cross as
// pointers to standard-library objects.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

// Which page a browser shows; decides its client delegate.
enum VelumBrowserKind : int32_t {
  BROWSER_KIND_DEFAULT = 0,
  BROWSER_KIND_TARKAMI_PAGE = 1,
  BROWSER_KIND_GEETEST = 2,
  BROWSER_KIND_SEC_SIGN_IN_VERIFY = 3,
  BROWSER_KIND_LUCKY_GIFT_INFO = 4,
  BROWSER_KIND_LUCKY_GIFT_AWARD = 5,
};

// The identity of one browser: 16 bytes, the reserved word never read.
struct VelumBrowserKey {
  int32_t kind = 0;
  int32_t reserved = 0;
  int64_t id = 0;

  bool operator==(const VelumBrowserKey& other) const { return kind == other.kind && id == other.id; }
};
static_assert(sizeof(VelumBrowserKey) == 16, "VelumBrowserKey is 16 bytes");

// Kinds 0, negative and above 5 are served as the default page.
inline VelumBrowserKind VelumBrowserKindOf(int32_t kind) {
  return kind >= BROWSER_KIND_TARKAMI_PAGE && kind <= BROWSER_KIND_LUCKY_GIFT_AWARD
             ? static_cast<VelumBrowserKind>(kind)
             : BROWSER_KIND_DEFAULT;
}

// A keyboard event as the page host saw it, with Windows key numbering.
struct VelumKeyEvent {
  int32_t type = 0;  // 0 raw key down, 2 key up
  uint32_t modifiers = 0;
  int32_t windows_key_code = 0;
  int32_t native_key_code = 0;
  int32_t is_system_key = 0;
  char16_t character = 0;
  char16_t unmodified_character = 0;
  int32_t focus_on_editable_field = 0;
};
static_assert(sizeof(VelumKeyEvent) == 28, "VelumKeyEvent is 28 bytes");

// A tagged value: the element of event maps and script-call lists.
struct VelumValue {
  enum Type : int32_t {
    TYPE_NULL = 1,
    TYPE_BOOL = 2,
    TYPE_INT = 3,
    TYPE_DOUBLE = 4,
    TYPE_STRING = 5,
    TYPE_BINARY = 6,
    TYPE_KEY_EVENT = 10,
  };

  int32_t type = 0;
  union Number {
    bool boolean;
    int32_t integer;
    double real;
    uint64_t bits;
  } number{.bits = 0};
  std::string text;
  VelumKeyEvent key_event;

  static VelumValue Null() { return Make(TYPE_NULL); }
  static VelumValue Bool(bool value) {
    VelumValue v = Make(TYPE_BOOL);
    v.number.boolean = value;
    return v;
  }
  static VelumValue Int(int32_t value) {
    VelumValue v = Make(TYPE_INT);
    v.number.integer = value;
    return v;
  }
  static VelumValue Double(double value) {
    VelumValue v = Make(TYPE_DOUBLE);
    v.number.real = value;
    return v;
  }
  static VelumValue String(std::string value) {
    VelumValue v = Make(TYPE_STRING);
    v.text = std::move(value);
    return v;
  }
  static VelumValue Binary(std::string bytes) {
    VelumValue v = Make(TYPE_BINARY);
    v.text = std::move(bytes);
    return v;
  }
  static VelumValue KeyEvent(const VelumKeyEvent& event) {
    VelumValue v = Make(TYPE_KEY_EVENT);
    v.key_event = event;
    return v;
  }

 private:
  static VelumValue Make(int32_t type) {
    VelumValue v;
    v.type = type;
    return v;
  }
};

using VelumValueMap = std::map<std::string, VelumValue>;
using VelumValueList = std::list<VelumValue>;

// The reading rules of event maps: a missing key or another type reads as
// the empty value.
inline std::string VelumMapString(const VelumValueMap* map, const std::string& key) {
  if (!map)
    return std::string();
  auto it = map->find(key);
  return it != map->end() && it->second.type == VelumValue::TYPE_STRING ? it->second.text : std::string();
}
inline int32_t VelumMapInt(const VelumValueMap* map, const std::string& key) {
  if (!map)
    return 0;
  auto it = map->find(key);
  return it != map->end() && it->second.type == VelumValue::TYPE_INT ? it->second.number.integer : 0;
}
inline bool VelumMapBool(const VelumValueMap* map, const std::string& key) {
  if (!map)
    return false;
  auto it = map->find(key);
  return it != map->end() && it->second.type == VelumValue::TYPE_BOOL && it->second.number.boolean;
}

extern "C" {

typedef void (*VelumInitStatusCallback)(bool success);
typedef void (*VelumCommonEventCallback)(const std::string* name, VelumValueMap* args);
typedef void (*VelumBrowserMessageCallback)(const VelumBrowserKey* key, const std::string* name,
                                            VelumValueMap* args);

struct VelumCallbacks {
  VelumInitStatusCallback init_status = nullptr;
  VelumCommonEventCallback common_event = nullptr;
  VelumBrowserMessageCallback browser_message = nullptr;
};

// A rectangle in the parent's coordinates.
struct VelumRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Window handles are GTK widgets: the parent of an embedded browser is a
// GtkContainer, the owner of a popup a GtkWindow (or null).
typedef void* VelumWindowHandle;

typedef void (*velum_init_module_fn)();
typedef void (*velum_shutdown_module_fn)();
typedef void (*velum_register_callback_fn)(const VelumCallbacks* callbacks);
typedef bool (*velum_create_embedded_browser_fn)(const VelumBrowserKey* key, VelumWindowHandle parent,
                                                 const VelumRect* rect, const std::string* url);
typedef bool (*velum_create_popup_browser_fn)(const VelumBrowserKey* key, VelumWindowHandle owner,
                                              const std::string* url);
typedef void (*velum_close_browser_fn)(const VelumBrowserKey* key);
typedef bool (*velum_load_url_fn)(const VelumBrowserKey* key, const std::string* url);
typedef void (*velum_resize_browser_fn)(const VelumBrowserKey* key);
typedef void (*velum_repaint_browser_fn)(const VelumBrowserKey* key);
typedef bool (*velum_execute_js_function_fn)(const VelumBrowserKey* key, const std::string* name,
                                             const VelumValueList* args);
typedef bool (*velum_execute_js_function_with_kv_fn)(const VelumBrowserKey* key, const std::string* name,
                                                     const VelumValueMap* values);
typedef bool (*velum_set_cookie_fn)(int32_t task_id, const std::string* cookies, const std::string* domains);

}  // extern "C"
