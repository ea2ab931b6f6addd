/*
 * Maps filter kinds to engine ids and wraps engine filters so that one source's filters can be
 * added, removed, looked up and reordered. FilterList keeps its vector in step with the engine's
 * chain: each change goes to both, and both must hold the same order. WrapExisting appends to that
 * vector without clearing it, so it belongs before other edits and runs once. Each FilterImpl owns
 * one reference to its engine filter, while the list holds its source as a bare pointer that must
 * stay valid during every call.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/obs_filter_wrapper_impl.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"

namespace obs_proxy {
namespace {

// Indexed by FilterType, so the entries must follow the enum's order; the assertion below checks
// only the count.
constexpr const char *kFilterIds[] = {
    "mask_filter",       "crop_filter",        "gain_filter",           "color_filter",   "scroll_filter",
    "color_key_filter",  "sharpness_filter",   "chroma_key_filter",     "async_delay_filter",
    "noise_suppress_filter", "beauty_filter",  "forcemono_filter",      "reverb_filter",  "meshmodel_filter",
};
static_assert(std::size(kFilterIds) == static_cast<size_t>(FilterType::Unknown));

}  // namespace

const char *FilterIdFromType(FilterType type) {
  const size_t i = static_cast<size_t>(type);
  DCHECK(i < std::size(kFilterIds));
  return i < std::size(kFilterIds) ? kFilterIds[i] : "";
}

FilterType FilterTypeFromId(const char *id) {
  DCHECK(id != nullptr && *id != '\0');
  if (!id)
    return FilterType::Unknown;
  auto it = std::find_if(std::begin(kFilterIds), std::end(kFilterIds),
                         [id](const char *entry) { return std::strcmp(entry, id) == 0; });
  DCHECK(it != std::end(kFilterIds));
  // The position is the enum value: "chroma_key_filter" sits at 7. A miss gives 14, the table's
  // size, which the assertion ties to Unknown.
  return static_cast<FilterType>(std::distance(std::begin(kFilterIds), it));
}

FilterImpl::FilterImpl(FilterType type, const std::string &name, obs_source_t *filter)
    : type_(type), name_(name), filter_(filter), values_(obs_source_get_settings(filter)) {}

std::unique_ptr<FilterImpl> FilterImpl::CreateFilter(FilterType type, const std::string &name) {
  const char *id = FilterIdFromType(type);
  // Unknown ids would come back as placeholder sources that filter nothing.
  obs_source_t *filter_ = obs_source_get_display_name(id) ? obs_source_create(id, name.c_str(), nullptr, nullptr)
                                                          : nullptr;
  if (!filter_)
    EnsureFailure("filter_ != nullptr", __FILE__, __LINE__).Throw<CreatingFilterError>();
  return std::unique_ptr<FilterImpl>(new FilterImpl(type, name, filter_));
}

std::unique_ptr<FilterImpl> FilterImpl::WrapFilter(obs_source_t *filter, FilterType type, const std::string &name) {
  // The enumerated filter is only borrowed, so a reference is taken here; CreateFilter already
  // owns one from obs_source_create. The destructor can thus release exactly one either way.
  return std::unique_ptr<FilterImpl>(new FilterImpl(type, name, obs_source_get_ref(filter)));
}

FilterImpl::~FilterImpl() {
  // Members outlive the destructor's body, so the values are let go here, before the filter's
  // reference.
  values_ = SourcePropertyValues(nullptr);
  obs_source_release(filter_);
}

void FilterImpl::Update() {
  obs_source_update(filter_, values_.data());
}

FilterList::~FilterList() = default;

void FilterList::WrapExisting() {
  // The engine takes a plain C callback, so the lambda captures nothing and gets the vector
  // through param.
  obs_source_enum_filters(
      source_,
      [](obs_source_t *, obs_source_t *filter, void *param) {
        auto *filters = static_cast<std::vector<std::unique_ptr<FilterImpl>> *>(param);
        // Collections written on this platform may name a newer version.
        FilterType type = FilterTypeFromId(obs_source_get_id(filter));
        if (type == FilterType::Unknown)
          type = FilterTypeFromId(obs_source_get_unversioned_id(filter));
        filters->push_back(FilterImpl::WrapFilter(filter, type, obs_source_get_name(filter)));
      },
      &filters_);
}

Filter *FilterList::Add(FilterType type, const std::string &name) {
  if (obs_source_t *existing = obs_source_get_filter_by_name(source_, name.c_str())) {
    LOG(WARNING) << "Filter with name " << name << " already exists!";
    // The lookup by name returned a new reference.
    obs_source_release(existing);
    return nullptr;
  }
  std::unique_ptr<FilterImpl> filter;
  try {
    filter = FilterImpl::CreateFilter(type, name);
  } catch (const CreatingFilterError &error) {
    LOG(WARNING) << error.what();
    return nullptr;
  }
  obs_source_filter_add(source_, filter->source());
  filters_.push_back(std::move(filter));
  return filters_.back().get();
}

void FilterList::Remove(const std::string &name) {
  // Unlike remove_if, the partition leaves the removed wrappers intact at the tail, where their
  // source() is still needed to detach them before the erase.
  auto it = std::stable_partition(filters_.begin(), filters_.end(),
                                  [&name](const std::unique_ptr<FilterImpl> &f) { return f->name() != name; });
  DCHECK(std::distance(it, filters_.end()) <= 1);
  for (auto removed = it; removed != filters_.end(); ++removed)
    obs_source_filter_remove(source_, (*removed)->source());
  filters_.erase(it, filters_.end());
}

Filter *FilterList::Get(const std::string &name) {
  for (auto &filter : filters_)
    if (filter->name() == name)
      return filter.get();
  return nullptr;
}

std::vector<Filter *> FilterList::GetAll() {
  std::vector<Filter *> all;
  for (auto &filter : filters_)
    all.push_back(filter.get());
  return all;
}

bool FilterList::Reorder(const std::vector<Filter *> &order) {
  std::map<const Filter *, size_t> position;
  for (size_t i = 0; i < order.size(); ++i)
    position.emplace(order[i], i);
  const bool all_listed = std::all_of(filters_.begin(), filters_.end(),
                                      [&position](const auto &f) { return position.count(f.get()) > 0; });
  // Checked before anything moves: two filters given for a list of three are refused and both
  // orders stay as they were.
  if (position.size() != filters_.size() || !all_listed) {
    DCHECK(false);
    return false;
  }
  // Bubble sort, because the engine moves a filter one step at a time. With chroma, beauty, colour
  // and the wanted order colour, chroma, beauty, colour passes beauty, then chroma: two engine
  // moves.
  for (size_t i = 0; i < filters_.size(); ++i) {
    bool swapped = false;
    for (size_t j = 0; j + 1 < filters_.size() - i; ++j) {
      if (position[filters_[j + 1].get()] < position[filters_[j].get()]) {
        // Must come before the swap, while filters_[j] is still the one to move later.
        obs_source_filter_set_order(source_, filters_[j]->source(), OBS_ORDER_MOVE_DOWN);
        std::swap(filters_[j], filters_[j + 1]);
        swapped = true;
      }
    }
    if (!swapped)
      break;
  }
  return true;
}

}  // namespace obs_proxy
