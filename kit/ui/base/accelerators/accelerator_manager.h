#ifndef UI_BASE_ACCELERATORS_ACCELERATOR_MANAGER_H_
#define UI_BASE_ACCELERATORS_ACCELERATOR_MANAGER_H_

#include <list>
#include <map>
#include <utility>

#include "ui/base/accelerators/accelerator.h"

namespace ui {

// Accelerators and their targets. The latest registration of an
// accelerator is asked first; a high-priority target is always asked first.
class AcceleratorManager {
 public:
  enum HandlerPriority { kNormalPriority, kHighPriority };

  AcceleratorManager();
  ~AcceleratorManager();

  void Register(const Accelerator& accelerator, HandlerPriority priority,
                AcceleratorTarget* target);
  void Unregister(const Accelerator& accelerator, AcceleratorTarget* target);
  void UnregisterAll(AcceleratorTarget* target);

  // Offers |accelerator| to its targets until one takes it.
  bool Process(const Accelerator& accelerator);
  AcceleratorTarget* GetCurrentTarget(const Accelerator& accelerator) const;
  bool HasPriorityHandler(const Accelerator& accelerator) const;

 private:
  // (has a priority handler at the front, targets in asking order)
  typedef std::list<AcceleratorTarget*> Targets;
  std::map<Accelerator, std::pair<bool, Targets>> accelerators_;
};

}  // namespace ui

#endif  // UI_BASE_ACCELERATORS_ACCELERATOR_MANAGER_H_
