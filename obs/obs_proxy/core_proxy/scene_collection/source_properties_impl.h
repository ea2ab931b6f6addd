/*
 * Declares views over the engine's property handles and sets. SourcePropertyImpl answers the
 * common questions, and the list, button, int and group views build on it with calls for their own
 * type. PropertySetView iterates over a set without owning it; SourcePropertiesImpl adds ownership
 * and refreshing.
 */
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_PROPERTIES_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_PROPERTIES_IMPL_H_

#include <obs.h>

#include "obs/obs_proxy/public/proxy/source_properties.h"

namespace obs_proxy {

// The virtual base lets a typed view that also reaches SourceProperty virtually through its
// interface hold just one such base.
class SourcePropertyImpl : public virtual SourceProperty {
 public:
  explicit SourcePropertyImpl(obs_property_t *property) : property_(property) {}

  // SourceProperty:
  std::string GetName() const override;
  PropertyType GetType() const override;
  std::string GetDescription() const override;
  bool IsEnabled() const override;
  obs_property_t *GetHandle() const override { return property_; }

  // Lets the iterator step on without a new object; null marks the end.
  void set_handle(obs_property_t *property) { property_ = property; }

 private:
  // Belongs to the property set, which must outlive its use here.
  obs_property_t *property_;
};

class ListPropertyImpl : public SourcePropertyImpl, public ListProperty {
 public:
  using SourcePropertyImpl::SourcePropertyImpl;

  // ListProperty:
  ListFormat GetFormat() const override;
  ListType GetListType() const override;
  size_t GetItemCount() const override;
  // For the item getters the index must be below GetItemCount().
  std::string GetItemName(size_t index) const override;
  int64_t GetItemInt(size_t index) const override;
  double GetItemFloat(size_t index) const override;
  std::string GetItemString(size_t index) const override;
  bool IsItemEnabled(size_t index) const override;

 private:
  void CheckIndex(size_t index) const;
};

class ButtonPropertyImpl : public SourcePropertyImpl, public ButtonProperty {
 public:
  using SourcePropertyImpl::SourcePropertyImpl;

  // ButtonProperty:
  void Click(SceneItem *item) override;
};

class IntPropertyImpl : public SourcePropertyImpl, public IntProperty {
 public:
  using SourcePropertyImpl::SourcePropertyImpl;

  // IntProperty:
  int GetMin() const override;
  int GetMax() const override;
  int GetStep() const override;
};

// A set of properties it does not own.
class PropertySetView : public SourceProperties {
 public:
  // Null is accepted and lists nothing.
  explicit PropertySetView(obs_properties_t *properties) : properties_(properties) {}

  // SourceProperties:
  Iterator begin() const override;
  Iterator end() const override;
  Iterator find(const std::string &name) const override;

 protected:
  // Open to SourcePropertiesImpl, which replaces it on refresh and destroys it.
  obs_properties_t *properties_;
};

class GroupPropertyImpl : public SourcePropertyImpl, public GroupProperty {
 public:
  explicit GroupPropertyImpl(obs_property_t *property);

  // GroupProperty:
  const SourceProperties &GetContent() const override { return content_; }

 private:
  // The content belongs to the group property, hence the view that does not destroy it.
  PropertySetView content_;
};

// The property set of one source; the source is not referenced.
class SourcePropertiesImpl : public PropertySetView {
 public:
  explicit SourcePropertiesImpl(obs_source_t *source);
  ~SourcePropertiesImpl() override;

  // Reads the set again from the source.
  void Refresh();

 private:
  // Needed again by Refresh(), so the source must still exist when that is called.
  obs_source_t *source_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_SOURCE_PROPERTIES_IMPL_H_
