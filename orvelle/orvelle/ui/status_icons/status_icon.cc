/*
 * Keeps the list of observers and passes an icon's clicks and balloon clicks on to each of them.
 */
#include "orvelle/orvelle/ui/status_icons/status_icon.h"

#include "orvelle/orvelle/ui/status_icons/status_icon_observer.h"

StatusIcon::StatusIcon() = default;

StatusIcon::~StatusIcon() = default;

void StatusIcon::AddObserver(StatusIconObserver* observer) {
  observers_.AddObserver(observer);
}

void StatusIcon::RemoveObserver(StatusIconObserver* observer) {
  observers_.RemoveObserver(observer);
}

// An approximate answer: observers removed while a dispatch is running may still count until it
// ends.
bool StatusIcon::HasObservers() const {
  return observers_.might_have_observers();
}

void StatusIcon::DispatchClickEvent() {
  FOR_EACH_OBSERVER(StatusIconObserver, observers_, OnStatusIconClicked());
}

void StatusIcon::DispatchBalloonClickEvent() {
  FOR_EACH_OBSERVER(StatusIconObserver, observers_, OnBalloonClicked());
}
