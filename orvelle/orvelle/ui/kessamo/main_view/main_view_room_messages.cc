/*
 * Picks the cut-off and warning messages for the current room out of the service's messages and
 * shows their text in a box. NewDanmaku filters by type, then by room, and posts the notice to the
 * message loop instead of showing it directly. The room id and the box come in as functions; the
 * one-argument constructor supplies the real ones.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_messages.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"

namespace {

// Gives 0 when there is no core or no user context.
int64_t SignedInRoomId() {
  secret::SecretCore* core = GetOrvelleProcess()->secret_core();
  secret::UserContext* user = core ? core->user_context() : nullptr;
  return user ? user->room_id() : 0;
}

std::wstring Text(int id) {
  return base::UTF16ToWide(GetLocalizedString(id));
}

void LogNoticeClosed(const std::wstring& result, void* data) {
  LOG(INFO) << "Room notice closed";
}

void ShowNoticeBox(const std::wstring& message) {
  LOG(INFO) << "Room notice shown: " << base::WideToUTF8(message);
  KessamoMessageBox::ResultClosure closed;
  closed.callback = base::Bind(&LogNoticeClosed);
  KessamoMessageBox::ShowWithIconType(reinterpret_cast<gfx::NativeView>(OrvelleWidgetDelegate::GetMainWindow()),
                                      Text(IDS_MESSAGEBOX_TITLE_NOTICE), message, Text(IDS_MESSAGEBOX_GOT_IT),
                                      &closed, 0);
}

// A free function for base::Bind to wrap. The bound shower and message are copied into the task,
// so it does not depend on the MainViewRoomMessages that posted it.
void RunNotice(const MainViewRoomMessages::NoticeShower& show, const std::wstring& message) {
  show(message);
}

}  // namespace

MainViewRoomMessages::MainViewRoomMessages(base::ObserverList<BroadcastServiceObserver>* observers)
    : MainViewRoomMessages(observers, &SignedInRoomId, &ShowNoticeBox) {}

MainViewRoomMessages::MainViewRoomMessages(base::ObserverList<BroadcastServiceObserver>* observers,
                                           RoomIdReader room_id, NoticeShower show_notice)
    : observers_(observers), room_id_(std::move(room_id)), show_notice_(std::move(show_notice)) {
  observers_->AddObserver(this);
}

MainViewRoomMessages::~MainViewRoomMessages() {
  // The list holds a plain pointer, so leaving it here is what stops further messages.
  observers_->RemoveObserver(this);
}

void MainViewRoomMessages::NewDanmaku(const DanmakuData& danmaku) {
  if (danmaku.type != DT_CUT_OFF && danmaku.type != DT_WARNING)
    return;
  // The id is asked anew for each message that gets this far, so a change of user or room is
  // followed without a notification.
  if (danmaku.room_id != room_id_())
    return;
  std::wstring message = base::UTF8ToWide(danmaku.msg);
  // Only a cut-off gets a substitute text; a warning without a text is shown empty.
  if (message.empty() && danmaku.type == DT_CUT_OFF) {
    DCHECK(false) << "why server's reason empty";
    message = Text(IDS_LIVE_CUT_OFF_MESSAGE);
  }
  // Not inside the service's walk of its observers: the box may run a loop.
  base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleOBSView::NewDanmaku"),
                                         base::Bind(&RunNotice, show_notice_, message));
}
