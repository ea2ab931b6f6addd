#ifndef SITE_SITE_ACCEPT_GUARD_H_
#define SITE_SITE_ACCEPT_GUARD_H_

#include <libsoup/soup.h>

namespace site {

// Keeps the server answering when it runs out of descriptors. libsoup 3.2's
// listener stops watching its socket for good at the first accept that
// fails (EMFILE), and the site then never answers again, even after
// descriptors are freed. A watch of our own on each listening socket, at a
// priority below libsoup's, runs only while a connection waits and libsoup
// no longer takes it: it logs, sheds that connection with a descriptor kept
// in reserve, and hands the socket to libsoup again once descriptors are
// free. Call once, after the server listens.
void GuardAccepting(SoupServer* server);

}  // namespace site

#endif  // SITE_SITE_ACCEPT_GUARD_H_
