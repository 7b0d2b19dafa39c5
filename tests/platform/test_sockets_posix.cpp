/*
 * Implements the test sockets with POSIX calls: a poll() with a time limit comes before each
 * accept() or recv(), so these are entered once there is something to report. Descriptors travel
 * as SocketHandle, and the caller gives each one back through CloseSocket().
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/test_sockets.h"

namespace tarnel::test {

namespace {

// Also true when the peer has closed or the socket has an error; the following recv() then tells
// which.
bool Readable(int fd, int waitMs) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, waitMs) > 0;
}

}  // namespace

SocketHandle ListenLocal(uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return kNoSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in address is still 0, which lets the system choose one; getsockname() afterwards
    // reads the choice back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

SocketHandle AcceptWithin(SocketHandle listener, int waitMs) {
    if (!Readable(static_cast<int>(listener), waitMs)) return kNoSocket;
    const int fd = ::accept(static_cast<int>(listener), nullptr, nullptr);
    return fd < 0 ? kNoSocket : fd;
}

int ReceiveWithin(SocketHandle socket, int waitMs, std::string* out) {
    if (!Readable(static_cast<int>(socket), waitMs)) return -1;
    char block[4096];
    const ssize_t count = ::recv(static_cast<int>(socket), block, sizeof block, 0);
    if (count < 0) return -2;
    out->append(block, static_cast<size_t>(count));
    return static_cast<int>(count);
}

bool SendAll(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // send() may take only part: if 6 of 10 bytes go out, the next round sends the other 4.
        // Without MSG_NOSIGNAL, a peer that has closed could end the test process with SIGPIPE.
        const ssize_t count = ::send(static_cast<int>(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kNoSocket) ::close(static_cast<int>(socket));
}

// Returns 0 when no listener could be opened, as port is then never written.
uint16_t ClosedLocalPort() {
    uint16_t port = 0;
    CloseSocket(ListenLocal(&port));
    return port;
}

}  // namespace tarnel::test
