/*
 * Implements the test sockets with Winsock, which has to be started before its first use.
 * ListenLocal() does that, so it comes before the other calls, which work on handles that stem
 * from it. A select() with a time limit precedes each accept() or recv().
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/test_sockets.h"

namespace tarnel::test {

namespace {

bool Started() {
    // A static local is initialized once, even with several threads calling, and keeps its result:
    // a failed start is not tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

bool Readable(SOCKET socket, int waitMs) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000, 20 becomes 0
    // and 20000.
    timeval timeout{waitMs / 1000, (waitMs % 1000) * 1000};
    // Winsock ignores the first argument. The result is 0 on a timeout and negative on an error,
    // so both count as not readable.
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

SOCKET Handle(SocketHandle socket) { return static_cast<SOCKET>(socket); }

}  // namespace

SocketHandle ListenLocal(uint16_t* port) {
    if (!Started()) return kNoSocket;
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) return kNoSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket, 8) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(socket);
        return kNoSocket;
    }
    *port = ntohs(address.sin_port);
    return static_cast<SocketHandle>(socket);
}

SocketHandle AcceptWithin(SocketHandle listener, int waitMs) {
    if (!Readable(Handle(listener), waitMs)) return kNoSocket;
    const SOCKET socket = accept(Handle(listener), nullptr, nullptr);
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(socket);
}

int ReceiveWithin(SocketHandle socket, int waitMs, std::string* out) {
    if (!Readable(Handle(socket), waitMs)) return -1;
    char block[4096];
    const int count = recv(Handle(socket), block, sizeof block, 0);
    // recv() reports an error as -1, which here would read as a timeout, hence the separate -2. A
    // count of 0 means the peer closed, and the append then adds nothing.
    if (count < 0) return -2;
    out->append(block, static_cast<size_t>(count));
    return count;
}

bool SendAll(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // Takes no signal flag: Winsock reports a closed peer through the return value, which ends
        // the loop with false.
        const int count = send(Handle(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kNoSocket) closesocket(Handle(socket));
}

uint16_t ClosedLocalPort() {
    uint16_t port = 0;
    CloseSocket(ListenLocal(&port));
    return port;
}

}  // namespace tarnel::test
