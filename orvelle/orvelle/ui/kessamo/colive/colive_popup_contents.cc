/*
 * Supplies the contents of the two popups, and runs the records popup's tabs. The records view
 * builds itself when it is added to a view hierarchy, then listens for event 78 and posts event
 * 77. Choosing a tab reaches OnTabSelected, which reloads that tab's list. Removal from the
 * hierarchy stops the listening and posts event 78.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_popup_contents.h"

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_invite_search_view.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_record_lists.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// The records popup: the PK records and the received invitations in two
// tabs, each list asked for again whenever its tab is chosen.
class ColiveRecordsPopupContents : public views::View, public NavigationBarDelegate, public NotificationObserver {
 public:
  explicit ColiveRecordsPopupContents(secret::SecretCore* core) : core_(core) {}

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override {
    views::View::ViewHierarchyChanged(details);
    // The call also comes for other views in the tree, and only this view's own arrival or removal
    // matters.
    if (details.child != this)
      return;
    if (!details.is_add) {
      // Unregistering comes first, so the event posted next does not come back to Observe.
      registrar_.RemoveAll();
      orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_78>();
      return;
    }
    // A view that is added again keeps the tabs and lists it already has.
    if (!tabs_)
      Build();
    if (registrar_.IsEmpty())
      registrar_.Add(this, orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_78, NotificationService::AllSources());
    orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_77>();
  }

  void OnTabSelected(int item_id) override {
    if (item_id == records_tab_id_)
      records_->Reload();
    else if (item_id == invitations_tab_id_)
      invitations_->Reload();
  }

  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override {
    // The registration covers all sources, so event 78 from any sender closes the window, provided
    // the view is still in one.
    if (orvelle::GetDetails<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_78>(details) && GetWidget())
      GetWidget()->Close();
  }

 private:
  void Build() {
    SetLayoutManager(new views::FillLayout);
    tabs_ = new NavigationBar(this, NavigationBar::kStripTop, true);
    AddChildView(tabs_);
    // Both lists have to exist before AddTab, since selecting the first tab can call OnTabSelected
    // at once and that uses the list pointers unchecked.
    records_ = new ColivePKRecordListView(core_);
    invitations_ = new ColiveInvitationListView(core_);
    auto* records_tab = new KessamoNavigationBarItem(GetLocalizedString(IDS_COLIVE_RECORDS_TAB), nullptr);
    auto* invitations_tab = new KessamoNavigationBarItem(GetLocalizedString(IDS_COLIVE_INVITATIONS_TAB), nullptr);
    // Known before the first tab is added, which selects it.
    records_tab_id_ = records_tab->id();
    invitations_tab_id_ = invitations_tab->id();
    tabs_->AddTab(base::string16(), records_tab, records_, nullptr);
    tabs_->AddTab(base::string16(), invitations_tab, invitations_, nullptr);
  }

  // Held but not deleted here, so it has to outlive this view.
  secret::SecretCore* core_;
  // Null until Build runs, which makes it the sign that the children exist. The bar and the lists
  // are created together.
  NavigationBar* tabs_ = nullptr;
  ColivePKRecordListView* records_ = nullptr;
  ColiveInvitationListView* invitations_ = nullptr;
  int records_tab_id_ = -1;
  int invitations_tab_id_ = -1;
  NotificationRegistrar registrar_;
};

}  // namespace

// The view comes back without a parent and stays empty until the caller adds it to a hierarchy.
views::View* CreateColiveRecordsPopupContents() {
  return new ColiveRecordsPopupContents(orvelle::GetSecretCore());
}

views::View* CreateColiveInviteSearchContents() {
  return new ColiveInviteSearchView(orvelle::GetSecretCore());
}
