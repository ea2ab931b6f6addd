// One engine filter (a filter source attached to a scene item's or an audio
// device's source), and the filter lists those two keep.
#ifndef OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_OBS_FILTER_WRAPPER_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_OBS_FILTER_WRAPPER_IMPL_H_

#include <obs.h>

#include <memory>
#include <string>
#include <vector>

#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace obs_proxy {

// The engine id of a kind, and back. An id outside the table gives
// FilterType::Unknown.
const char *FilterIdFromType(FilterType type);
FilterType FilterTypeFromId(const char *id);

class FilterImpl : public Filter {
 public:
  // A new filter of the kind; throws CreatingFilterError when the engine
  // has no such filter.
  static std::unique_ptr<FilterImpl> CreateFilter(FilterType type, const std::string &name);
  // Wraps a filter the source already carries (takes a reference).
  static std::unique_ptr<FilterImpl> WrapFilter(obs_source_t *filter, FilterType type, const std::string &name);

  ~FilterImpl() override;

  // Filter:
  const std::string &name() const override { return name_; }
  FilterType type() const override { return type_; }
  SourcePropertyValues &values() override { return values_; }
  void Update() override;

  obs_source_t *source() const { return filter_; }

 private:
  FilterImpl(FilterType type, const std::string &name, obs_source_t *filter);

  FilterType type_;
  std::string name_;
  obs_source_t *filter_;
  SourcePropertyValues values_;
};

// The filters of one source, in the engine's order. Shared by scene items
// and audio devices, whose filter operations behave alike.
class FilterList {
 public:
  explicit FilterList(obs_source_t *source) : source_(source) {}
  ~FilterList();

  // Wraps the filters the source carries already (a loaded source).
  void WrapExisting();

  Filter *Add(FilterType type, const std::string &name);
  void Remove(const std::string &name);
  Filter *Get(const std::string &name);
  std::vector<Filter *> GetAll();
  bool Reorder(const std::vector<Filter *> &order);

 private:
  obs_source_t *source_;
  std::vector<std::unique_ptr<FilterImpl>> filters_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_SCENE_COLLECTION_OBS_FILTER_WRAPPER_IMPL_H_
