/*
 * Lets callers walk and read the engine's property lists through the SourceProperties interface.
 * SourcePropertiesImpl fetches and owns a source's set; its iterator steps along the engine's list
 * by swapping the handle inside one SourcePropertyImpl, and the Make functions wrap such a handle
 * again in a typed view. The handles belong to the set, so none may be used after Refresh() or
 * after the set is destroyed.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/source_properties_impl.h"

#include "base/logging.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {
namespace {

// The engine may return null for a text, and std::string must not be built from null.
std::string OrEmpty(const char *text) {
  return text ? text : "";
}

}  // namespace

std::string SourcePropertyImpl::GetName() const {
  return OrEmpty(obs_property_name(property_));
}

PropertyType SourcePropertyImpl::GetType() const {
  const int type_value = obs_property_get_type(property_);
  // The cast relies on PropertyType using the same numbers as the engine's enum.
  DCHECK(0 <= type_value && type_value <= 13);
  return static_cast<PropertyType>(type_value);
}

std::string SourcePropertyImpl::GetDescription() const {
  return OrEmpty(obs_property_description(property_));
}

bool SourcePropertyImpl::IsEnabled() const {
  return obs_property_enabled(property_);
}

int IntPropertyImpl::GetMin() const {
  return obs_property_int_min(GetHandle());
}

int IntPropertyImpl::GetMax() const {
  return obs_property_int_max(GetHandle());
}

int IntPropertyImpl::GetStep() const {
  return obs_property_int_step(GetHandle());
}

// For a handle that is not a group the engine returns null content, which then iterates as empty.
GroupPropertyImpl::GroupPropertyImpl(obs_property_t *property)
    : SourcePropertyImpl(property), content_(obs_property_group_content(property)) {}

// Checks only where DCHECK is active; otherwise the index goes on to the engine as it is.
void ListPropertyImpl::CheckIndex(size_t index) const {
  DCHECK(index < GetItemCount());
}

ListFormat ListPropertyImpl::GetFormat() const {
  const int format_value = obs_property_list_format(GetHandle());
  DCHECK(0 <= format_value && format_value <= 3);
  return static_cast<ListFormat>(format_value);
}

ListType ListPropertyImpl::GetListType() const {
  const int type_value = obs_property_list_type(GetHandle());
  DCHECK(0 <= type_value && type_value <= 2);
  return static_cast<ListType>(type_value);
}

size_t ListPropertyImpl::GetItemCount() const {
  return obs_property_list_item_count(GetHandle());
}

std::string ListPropertyImpl::GetItemName(size_t index) const {
  CheckIndex(index);
  return OrEmpty(obs_property_list_item_name(GetHandle(), index));
}

int64_t ListPropertyImpl::GetItemInt(size_t index) const {
  CheckIndex(index);
  return obs_property_list_item_int(GetHandle(), index);
}

double ListPropertyImpl::GetItemFloat(size_t index) const {
  CheckIndex(index);
  return obs_property_list_item_float(GetHandle(), index);
}

std::string ListPropertyImpl::GetItemString(size_t index) const {
  CheckIndex(index);
  return OrEmpty(obs_property_list_item_string(GetHandle(), index));
}

bool ListPropertyImpl::IsItemEnabled(size_t index) const {
  CheckIndex(index);
  return !obs_property_list_item_disabled(GetHandle(), index);
}

void ButtonPropertyImpl::Click(SceneItem *item) {
  if (!item)
    return;
  // The button's callback runs on the source of the given item. Its result, which says whether
  // properties changed, is dropped, so a caller who needs the new state has to refresh the set.
  obs_property_button_clicked(GetHandle(), item->GetSource());
}

SourcePropertiesImpl::SourcePropertiesImpl(obs_source_t *source)
    : PropertySetView(obs_source_properties(source)), source_(source) {}

SourcePropertiesImpl::~SourcePropertiesImpl() {
  // obs_source_properties builds a new set for its caller, who has to destroy it.
  obs_properties_destroy(properties_);
}

SourceProperties::Iterator PropertySetView::begin() const {
  // A null or empty set gives an iterator with a null handle, which compares equal to end().
  obs_property_t *first = properties_ ? obs_properties_first(properties_) : nullptr;
  return Iterator(std::make_shared<SourcePropertyImpl>(first));
}

SourceProperties::Iterator PropertySetView::end() const {
  return Iterator();
}

// Returns the first match on this level only; a property inside a group is found through that
// group's GetContent().
SourceProperties::Iterator PropertySetView::find(const std::string &name) const {
  for (Iterator it = begin(); it != end(); ++it)
    if (it->GetName() == name)
      return it;
  return end();
}

// Frees the old set first, so every handle taken from it is invalid from here on.
void SourcePropertiesImpl::Refresh() {
  obs_properties_destroy(properties_);
  properties_ = obs_source_properties(source_);
}

SourceProperties::Iterator::Iterator(std::shared_ptr<SourcePropertyImpl> current) : current_(std::move(current)) {}

// The end has two forms: no property at all, as end() makes it, and a property whose handle became
// null by stepping past the last one.
bool SourceProperties::Iterator::IsEnd() const {
  return !current_ || !current_->GetHandle();
}

bool SourceProperties::Iterator::operator==(const Iterator &other) const {
  // Both end forms count as equal; otherwise the handles decide, so two separately made iterators
  // on one property are equal.
  if (current_ == other.current_)
    return true;
  if (IsEnd() || other.IsEnd())
    return IsEnd() && other.IsEnd();
  return current_->GetHandle() == other.current_->GetHandle();
}

SourceProperty &SourceProperties::Iterator::operator*() const {
  return *operator->();
}

SourceProperty *SourceProperties::Iterator::operator->() const {
  DCHECK(!IsEnd()) << "End iterator can not be dereferenced";
  // The end answers as a property without a handle rather than crashing.
  static SourcePropertyImpl end_property(nullptr);
  return current_ ? current_.get() : &end_property;
}

SourceProperties::Iterator &SourceProperties::Iterator::operator++() {
  DCHECK(!IsEnd()) << "End iterator is not incrementable";
  if (IsEnd())
    return *this;
  obs_property_t *handle = current_->GetHandle();
  // Sets the handle to null after the last property. The handle is swapped in place, so a
  // reference taken from the iterator earlier now shows the next property.
  obs_property_next(&handle);
  current_->set_handle(handle);
  return *this;
}

// This and the functions below do not check the type, so the caller should look at GetType()
// first. The view copies the handle and stays on its property when the iterator moves on, but does
// not keep the set alive.
std::unique_ptr<ButtonProperty> MakeButtonProperty(const SourceProperty &property) {
  return std::make_unique<ButtonPropertyImpl>(property.GetHandle());
}

std::unique_ptr<ListProperty> MakeListProperty(const SourceProperty &property) {
  return std::make_unique<ListPropertyImpl>(property.GetHandle());
}

std::unique_ptr<IntProperty> MakeIntProperty(const SourceProperty &property) {
  return std::make_unique<IntPropertyImpl>(property.GetHandle());
}

std::unique_ptr<GroupProperty> MakeGroupProperty(const SourceProperty &property) {
  return std::make_unique<GroupPropertyImpl>(property.GetHandle());
}

}  // namespace obs_proxy
