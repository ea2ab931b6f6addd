// orvelle-site: the local stand-in of the site's servers (API.md).
#include <glib-unix.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "site/admin_service.h"
#include "site/colive_relay.h"
#include "site/comment_hub.h"
#include "site/room_moderation.h"
#include "site/crypto_util.h"
#include "site/fault_table.h"
#include "site/gift_service.h"
#include "site/lucky_gift_service.h"
#include "site/ingest_callbacks.h"
#include "site/passport_service.h"
#include "site/battle_service.h"
#include "site/pk_lists.h"
#include "site/pk_service.h"
#include "site/room_service.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_pages.h"
#include "site/site_server.h"
#include "site/site_store.h"
#include "site/update_service.h"
#include "site/upload_service.h"

namespace {

// Starts the site server, wires its services together and runs them on one GLib main loop until
// SIGTERM or SIGINT. Start-up goes from options and crypto to the store, the services, their
// routes and the listening sockets, and ends with a ready file that tells a waiting process the
// ports. The services share one SiteContext, which also carries the callbacks through which they
// reach one another. Shutdown closes the comment connections, disconnects the server and removes
// the ready file.
constexpr const char* kReadyFile = "site.ready";

// Creates the first user with the configured password, or with a random one of 12 characters (9
// bytes in base64). InitCrypto must have run, since both the token and the hash need it.
bool SeedDemoAccount(site::SiteStore* store, const site::SiteOptions& options) {
  std::string password = options.demo_password.value_or(site::RandomToken(9));
  auto uid = store->CreateUser("demo", site::HashPassword(password, options.password_hash), "演示主播");
  if (!uid)
    return false;
  auto room = store->FindRoomByUid(*uid);
  // Printed once, on the first start only; never logged.
  printf("demo account: user \"demo\" password \"%s\" uid %lld room %lld\n", password.c_str(),
         static_cast<long long>(*uid), static_cast<long long>(room->room_id));
  // stdout is buffered in full when it is a pipe, so without the flush a parent process could wait
  // for this line until exit.
  fflush(stdout);
  return true;
}

bool WriteReadyFile(const std::filesystem::path& dir, const site::SiteServer& server) {
  nlohmann::json ready = {{"pid", getpid()},
                          {"port", server.port()},
                          {"ws_port", server.ws_port()},
                          {"base_url", server.base_url()}};
  // Written under a temporary name and then renamed within the same directory, so a process
  // polling for the ready file sees a complete one or none.
  auto temp = dir / (std::string(kReadyFile) + ".tmp");
  {
    std::ofstream out(temp);
    out << ready.dump() << "\n";
    // Flushing here brings a write error, such as a full disk, to light before the rename.
    if (!out.flush())
      return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, dir / kReadyFile, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = site::ParseSiteOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    fprintf(stderr, "orvelle-site: %s\n%s", error.c_str(), site::SiteUsage());
    // Bad arguments exit with 2, later start-up failures with 1.
    return 2;
  }
  // The environment keeps the password out of the process list.
  if (const char* password = getenv("ORVELLE_SITE_DEMO_PASSWORD"); password && *password && !options->demo_password)
    options->demo_password = password;
  // Removed even when the option took precedence, so that child processes do not inherit it.
  unsetenv("ORVELLE_SITE_DEMO_PASSWORD");
  // Has to come before the demo account is seeded, which draws a token and hashes a password.
  if (!site::InitCrypto()) {
    fprintf(stderr, "orvelle-site: libsodium failed to initialise\n");
    return 1;
  }
  std::filesystem::path dir = options->data_dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Applied after creation, so a directory that already existed is also limited to its owner.
  chmod(dir.c_str(), 0700);
  // A file left by a run that did not end cleanly would announce ports that are not open yet.
  std::filesystem::remove(dir / kReadyFile, ec);

  auto store = site::SiteStore::Open((dir / "site.db").string(), &error);
  if (!store) {
    fprintf(stderr, "orvelle-site: %s\n", error.c_str());
    return 1;
  }
  store->SeedAreas();
  // The demo account is created only in a store without users, so a restart on the same data keeps
  // the existing one and prints nothing.
  if (!store->HasUsers() && !SeedDemoAccount(store.get(), *options)) {
    fprintf(stderr, "orvelle-site: cannot create the demo account\n");
    return 1;
  }

  // The services below keep pointers to this context and to one another, so the order of these
  // declarations matters: an object comes after those it is given. Locals are destroyed in
  // reverse, so the store and the context outlive the services.
  site::SiteContext context;
  context.store = store.get();
  context.options = *options;
  site::FaultTable faults;
  site::SiteServer server(store.get(), &faults);
  site::CommentHub hub(options->ws_auth_timeout_s, options->ws_idle_timeout_s);
  site::PassportService passport(&context);
  site::RoomService rooms(&context, &hub);
  site::ColiveRelay relay(&context);
  site::IngestCallbacks ingest(&context, &relay);
  site::PkService pk(&context, &hub, &relay);
  site::BattleService battles(&context, &hub);
  // The hooks are set here because their targets are built after services that already hold the
  // context. They capture locals of main by reference, which stay alive for as long as the loop
  // runs.
  context.room_in_battle = [&battles](int64_t room_id) { return battles.InBattle(room_id); };
  context.battle_match_state = [&battles](int64_t room_id) { return battles.MatchState(room_id); };
  site::PkLists pk_lists(&context);
  context.pk_ended = [&pk_lists](int64_t init_room, int64_t match_room, int init_votes, int match_votes,
                                 int64_t escaped_room) {
    pk_lists.AddPk(init_room, match_room, init_votes, match_votes, escaped_room);
  };
  context.invitation_ended = [&pk_lists](int64_t from_room, int64_t to_room, int status) {
    pk_lists.AddInvitation(from_room, to_room, status);
  };
  context.can_invite = [&pk](int64_t from_room, int64_t to_room) { return pk.CanInvite(from_room, to_room); };
  site::RoomModeration moderation(&context);
  site::AdminService admin(&context, &hub, &passport, &faults, &moderation);
  site::SitePages pages(&context, &passport);
  site::GiftService gifts(&context);
  site::LuckyGiftService lucky_gifts(&context);
  site::UpdateService updates(&context);
  site::UploadService uploads(&context);
  // Sockets, routes and handshake faults are all set up before Listen, so no request can arrive at
  // a half-registered server.
  hub.Attach(server.soup(), "/sub");
  relay.Attach(server.soup(), "/colive");
  updates.Attach(server.soup());
  server.AddHandshakeFaults("/sub");
  passport.RegisterRoutes(&server);
  rooms.RegisterRoutes(&server);
  ingest.RegisterRoutes(&server);
  admin.RegisterRoutes(&server);
  moderation.RegisterRoutes(&server);
  relay.RegisterRoutes(&server);
  pk.RegisterRoutes(&server);
  pk_lists.RegisterRoutes(&server);
  battles.RegisterRoutes(&server);
  pages.RegisterRoutes(&server);
  gifts.RegisterRoutes(&server);
  lucky_gifts.RegisterRoutes(&server);
  updates.RegisterRoutes(&server);
  uploads.RegisterRoutes(&server);

  if (!server.Listen(options->port, options->ws_port, &error)) {
    fprintf(stderr, "orvelle-site: %s\n", error.c_str());
    return 1;
  }
  // Taken from the server because they are settled only after Listen. Handlers that build
  // addresses, such as the gift list, read them from the context once the loop runs.
  context.base_url = server.base_url();
  context.ws_port = server.ws_port();

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // The plus sign turns the lambda into the plain function pointer that GLib takes. GLib calls it
  // from the main loop and not inside the signal handler, so quitting the loop from it is allowed.
  auto quit = +[](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, quit, loop);
  g_unix_signal_add(SIGINT, quit, loop);

  // Written after Listen has succeeded, so whoever sees the file can connect at once.
  if (!WriteReadyFile(dir, server)) {
    fprintf(stderr, "orvelle-site: cannot write %s\n", (dir / kReadyFile).c_str());
    return 1;
  }
  site::LogInfo("listening on %s, comments on port %d", context.base_url.c_str(), context.ws_port);
  g_main_loop_run(loop);

  site::LogInfo("stopping");
  // The main loop has already returned, so the close frames need the manual iterations below.
  // These never block, and they stop after 50 rounds or as soon as nothing is left to dispatch.
  hub.CloseAll();
  // Lets the close frames go out before the sockets go away.
  for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  server.Disconnect();
  std::filesystem::remove(dir / kReadyFile, ec);
  g_main_loop_unref(loop);
  return 0;
}
