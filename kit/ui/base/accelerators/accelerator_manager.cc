/*
 * Maps each accelerator to an ordered list of targets and offers a key to them from the front
 * until one acts. The entry's flag tells whether the front target was registered with high
 * priority, so adding and removing must keep it in step with the list. An entry is erased when its
 * last target goes.
 */
#include "ui/base/accelerators/accelerator_manager.h"

#include <algorithm>

namespace ui {

AcceleratorManager::AcceleratorManager() = default;
AcceleratorManager::~AcceleratorManager() = default;

void AcceleratorManager::Register(const Accelerator& accelerator,
                                  HandlerPriority priority, AcceleratorTarget* target) {
  auto& entry = accelerators_[accelerator];
  Targets& targets = entry.second;
  // A target already listed keeps its place, even when registered again with another priority.
  if (std::find(targets.begin(), targets.end(), target) != targets.end())
    return;
  if (priority == kHighPriority) {
    targets.push_front(target);
    entry.first = true;
    return;
  }
  // Behind a priority handler, ahead of the older normal ones.
  auto at = targets.begin();
  // With a priority handler H and an older A, adding B gives H, B, A; without H it gives B, A.
  if (entry.first && at != targets.end())
    ++at;
  targets.insert(at, target);
}

void AcceleratorManager::Unregister(const Accelerator& accelerator,
                                    AcceleratorTarget* target) {
  auto it = accelerators_.find(accelerator);
  if (it == accelerators_.end())
    return;
  Targets& targets = it->second.second;
  auto found = std::find(targets.begin(), targets.end(), target);
  if (found == targets.end())
    return;
  // The flag describes the front target only, so removing another one leaves it as it is.
  if (found == targets.begin() && it->second.first)
    it->second.first = false;
  targets.erase(found);
  if (targets.empty())
    accelerators_.erase(it);
}

void AcceleratorManager::UnregisterAll(AcceleratorTarget* target) {
  for (auto it = accelerators_.begin(); it != accelerators_.end();) {
    Targets& targets = it->second.second;
    // Checked before the removal, which would change the front.
    if (!targets.empty() && targets.front() == target && it->second.first)
      it->second.first = false;
    targets.remove(target);
    it = targets.empty() ? accelerators_.erase(it) : std::next(it);
  }
}

bool AcceleratorManager::Process(const Accelerator& accelerator) {
  auto it = accelerators_.find(accelerator);
  if (it == accelerators_.end())
    return false;
  // A target may unregister itself while handling: ask a copy.
  Targets targets = it->second.second;
  for (AcceleratorTarget* target : targets) {
    if (target->CanHandleAccelerators() && target->AcceleratorPressed(accelerator))
      return true;
  }
  return false;
}

AcceleratorTarget* AcceleratorManager::GetCurrentTarget(
    const Accelerator& accelerator) const {
  auto it = accelerators_.find(accelerator);
  // The front target is returned even if it can't handle accelerators now, so Process may end up
  // at another.
  return it == accelerators_.end() || it->second.second.empty() ? nullptr
                                                                : it->second.second.front();
}

bool AcceleratorManager::HasPriorityHandler(const Accelerator& accelerator) const {
  auto it = accelerators_.find(accelerator);
  // front() needs a non-empty list, which holds because emptied entries are erased.
  return it != accelerators_.end() && it->second.first &&
         it->second.second.front()->CanHandleAccelerators();
}

}  // namespace ui
