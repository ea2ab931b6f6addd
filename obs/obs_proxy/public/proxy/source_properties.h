// The property description of an engine source (the settings a source kind
// offers, list choices, buttons) without engine types. Iterated like a
// container; handles, iterators and converted properties must not outlive
// their SourceProperties or a Refresh of it. UI thread only.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTIES_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTIES_H_

#include <cstdint>
#include <memory>
#include <string>

struct obs_property;
struct obs_properties;
struct obs_source;

namespace obs_proxy {

class SceneItem;

enum class PropertyType : int {
  Invalid = 0,
  Bool,
  Int,
  Float,
  Text,
  Path,
  List,
  Color,
  Button,
  Font,
  EditableList,
  FrameRate,
  Group,
  ColorAlpha,
};

enum class ListFormat : int { Invalid = 0, Int, Float, String };
enum class ListType : int { Invalid = 0, Editable, List };

class SourceProperty {
 public:
  virtual ~SourceProperty() = default;
  virtual std::string GetName() const = 0;
  virtual PropertyType GetType() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual obs_property *GetHandle() const = 0;
};

class IntProperty : public virtual SourceProperty {
 public:
  virtual int GetMin() const = 0;
  virtual int GetMax() const = 0;
  virtual int GetStep() const = 0;
};

class ListProperty : public virtual SourceProperty {
 public:
  virtual ListFormat GetFormat() const = 0;
  virtual ListType GetListType() const = 0;
  virtual size_t GetItemCount() const = 0;
  virtual std::string GetItemName(size_t index) const = 0;
  virtual int64_t GetItemInt(size_t index) const = 0;
  virtual double GetItemFloat(size_t index) const = 0;
  virtual std::string GetItemString(size_t index) const = 0;
  virtual bool IsItemEnabled(size_t index) const = 0;
};

class ButtonProperty : public virtual SourceProperty {
 public:
  // Presses the button on the item's source.
  virtual void Click(SceneItem *item) = 0;
};

class SourcePropertyImpl;
class SourceProperties;

class GroupProperty : public virtual SourceProperty {
 public:
  // The properties inside the group; they live as long as the group.
  virtual const SourceProperties &GetContent() const = 0;
};

class SourceProperties {
 public:
  // Copies share one position: advancing one advances all of them.
  class Iterator {
   public:
    Iterator() = default;
    explicit Iterator(std::shared_ptr<SourcePropertyImpl> current);
    bool operator==(const Iterator &other) const;
    bool operator!=(const Iterator &other) const { return !(*this == other); }
    SourceProperty &operator*() const;
    SourceProperty *operator->() const;
    Iterator &operator++();

   private:
    bool IsEnd() const;
    std::shared_ptr<SourcePropertyImpl> current_;
  };

  virtual ~SourceProperties() = default;
  virtual Iterator begin() const = 0;
  virtual Iterator end() const = 0;
  virtual Iterator find(const std::string &name) const = 0;
};

// New, caller-owned views of a property known to be a button or a list.
std::unique_ptr<ButtonProperty> MakeButtonProperty(const SourceProperty &property);
std::unique_ptr<ListProperty> MakeListProperty(const SourceProperty &property);
std::unique_ptr<IntProperty> MakeIntProperty(const SourceProperty &property);
std::unique_ptr<GroupProperty> MakeGroupProperty(const SourceProperty &property);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTIES_H_
