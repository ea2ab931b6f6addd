// Throughput of the site's comment server: an admin burst of N commands per
// second for T seconds to a plain WebSocket client on loopback. Prints the
// commands received per second and how many were lost.
//   build/bench/site_comment_burst_bench [rate] [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/comment_client.h"
#include "tests/support/site_process.h"

// Logs in, joins the demo room with the token from its danmaku config, then requests a burst and
// checks what arrives. The client joins first, so that it is in the room when the burst begins.
int main(int argc, char** argv) {
  const int rate = argc > 1 ? atoi(argv[1]) : 50000;
  const int seconds = argc > 2 ? atoi(argv[2]) : 3;
  orvelle_test::SiteProcess site;
  if (!site.ok()) {
    fprintf(stderr, "site did not start: %s\n", site.error().c_str());
    return 1;
  }
  std::string token = site.Login();
  const int64_t room = site.demo_room_id();
  auto config = site.Call("GET", "/api/danmaku/config?room_id=" + std::to_string(room), nullptr, token);
  orvelle_test::CommentClient client;
  if (!client.Join(site.ws_port(), site.demo_uid(), room, config.data()["token"])) {
    fprintf(stderr, "cannot join the room\n");
    return 1;
  }
  // Widened before multiplying, so a large rate times seconds does not overflow int.
  const size_t total = static_cast<size_t>(rate) * seconds;
  nlohmann::json command = {{"cmd", "DANMU_MSG"},
                            {"info", {{0, 1, 25, 16777215}, "一条用于测试吞吐量的弹幕", {3000000001, "观众"}}}};
  // Started before the admin call, so the elapsed time includes that request as well as the burst.
  auto start = std::chrono::steady_clock::now();
  site.Admin("POST", "/admin/rooms/" + std::to_string(room) + "/burst",
             {{"rate", rate}, {"seconds", seconds}, {"command", command}});
  // Returns early once everything has arrived; otherwise gives up after 33000 ms for the default 3
  // seconds.
  client.WaitFor([&] { return client.commands().size() >= total; }, (seconds + 30) * 1000);
  double elapsed_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t in_order = 0;
  // Compares each sequence number with its position, so one loss shifts everything after it: 0, 1,
  // 3, 4 counts two in order and two out.
  for (size_t i = 0; i < client.commands().size(); ++i)
    in_order += client.commands()[i]["burst_seq"] == i ? 1 : 0;
  // std::min keeps the unsigned subtraction from wrapping if more commands than expected arrive.
  printf("burst %d/s for %d s: received %zu of %zu in %.2f s (%.0f commands/s), lost %zu, out of order %zu\n", rate,
         seconds, client.commands().size(), total, elapsed_s, client.commands().size() / elapsed_s,
         total - std::min(total, client.commands().size()), client.commands().size() - in_order);
  return client.commands().size() == total ? 0 : 1;
}
