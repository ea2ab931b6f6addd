// Two ends of a site connection that libsoup leaves to us: a keep-alive
// connection whose peer has gone, and a connection refused before its body.
#pragma once

#include <libsoup/soup.h>

#include <string>

namespace site {

// Watches the connection of |msg|, whose reply has gone out, until the peer
// sends its next request or closes; a peer that closed gets its descriptor
// freed at once instead of staying half-closed until the site exits.
void WatchIdleConnection(SoupServerMessage* msg);

// Takes the connection of |msg| from libsoup, writes |status| with |body|
// (JSON) and "Connection: close", and closes it without reading the request
// body: what the peer still sends is dropped for a short while, so that the
// reply is not lost to a reset.
void AnswerAndClose(SoupServerMessage* msg, int status, const std::string& body);

}  // namespace site
