// Blocking TCP sockets on 127.0.0.1 for the tests' own servers: test_sockets_posix.cpp and
// test_sockets_win32.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel::test {

using SocketHandle = intptr_t;
constexpr SocketHandle kNoSocket = -1;

// A socket listening on 127.0.0.1 at a port the system picks; `*port` receives it.
SocketHandle ListenLocal(uint16_t* port);
// The next connection, or kNoSocket when none came within `waitMs`.
SocketHandle AcceptWithin(SocketHandle listener, int waitMs);
// Waits at most `waitMs` and appends what arrived: the count (0 when the peer closed), -1 when
// nothing came in time, -2 on an error.
int ReceiveWithin(SocketHandle socket, int waitMs, std::string* out);
bool SendAll(SocketHandle socket, std::string_view bytes);
void CloseSocket(SocketHandle socket);

// A port of 127.0.0.1 on which nothing listens: bound by the system a moment ago, then closed.
uint16_t ClosedLocalPort();

}  // namespace tarnel::test
