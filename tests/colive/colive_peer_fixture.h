// The real program with a saved login against the local site, whose
// scripted peer room (/admin/pk/rooms/<id>/act) plays the other host: both
// rooms are live and the streamer's room takes invitations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/program_test.h"

namespace orvelle_test {

class ColivePeerTest : public ProgramTest {
 protected:
  static std::string RoomPath(int64_t room) { return "/admin/pk/rooms/" + std::to_string(room) + "/act"; }

  // A second host whose room is live, and the streamer's room live with its
  // invitation switch on; the peer's room id, 0 on failure.
  int64_t SetUpPeer(const std::string& username, const std::string& uname) {
    auto peer = site_.Admin("POST", "/admin/users", {{"username", username}, {"password", "peer-pass-2"},
                                                     {"uname", uname}});
    EXPECT_EQ(peer.code(), 0) << peer.body;
    if (peer.code() != 0)
      return 0;
    const int64_t peer_room = peer.data()["room_id"];
    for (int64_t live : {site_.demo_room_id(), peer_room})
      EXPECT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(live), {{"live_status", 1}}).code(), 0);
    EXPECT_EQ(site_.Admin("POST", RoomPath(site_.demo_room_id()), {{"action", "switch"}, {"on", 1}}).code(), 0);
    return peer_room;
  }
};

}  // namespace orvelle_test
