/*
 * Looks host names up and drives one non-blocking TCP connection through poll and BSD sockets. A
 * lookup yields addresses as raw sockaddr bytes; one of them goes to StartConnect, which begins
 * the connection and returns a socket object that owns the descriptor. The caller repeats
 * WaitConnected until it gives Ready, and only then sends or receives. Waiting is left to poll;
 * the descriptor itself never blocks, so a false wake-up just ends as Pending.
 */
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/http_socket.h"

namespace tarnel::net {

namespace {

std::string ErrnoText(int code) { return std::strerror(code); }

// Waits at most `waitMs` for `events` on `fd`: the events seen, 0 on time-out, -1 on an error.
int WaitFor(int fd, short events, int waitMs) {
    pollfd entry{fd, events, 0};
    while (true) {
        // A negative wait becomes 0, because poll would take it as no time limit at all.
        const int count = ::poll(&entry, 1, waitMs < 0 ? 0 : waitMs);
        if (count >= 0) return count == 0 ? 0 : entry.revents;
        if (errno != EINTR) return -1;
    }
}

class PosixSocket : public TcpSocket {
public:
    explicit PosixSocket(int fd) : fd_(fd) {}
    ~PosixSocket() override { ::close(fd_); }

    SocketState WaitConnected(int waitMs, std::string* error) override {
        const int events = WaitFor(fd_, POLLOUT, waitMs);
        if (events == 0) return SocketState::Pending;
        // poll also wakes for a refused connection, so SO_ERROR has to tell the outcome: 0 means
        // connected, while ECONNREFUSED, for example, ends as Failed.
        int code = 0;
        socklen_t size = sizeof code;
        if (events < 0) {
            code = errno;
        } else if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &code, &size) != 0) {
            code = errno;
        }
        if (code == 0) return SocketState::Ready;
        *error = ErrnoText(code);
        return SocketState::Failed;
    }

    SocketState Send(std::string_view bytes, int waitMs, size_t* sent, std::string* error) override {
        *sent = 0;
        // Only a time-out returns here; after a failed poll, send still runs and reports the error
        // itself.
        if (WaitFor(fd_, POLLOUT, waitMs) == 0) return SocketState::Pending;
        // MSG_NOSIGNAL turns a broken connection into EPIPE; a SIGPIPE would by default end the
        // process. The count may be smaller than bytes.size(), and the caller then sends the rest.
        const ssize_t count = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count >= 0) {
            *sent = static_cast<size_t>(count);
            return SocketState::Ready;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return SocketState::Pending;
        *error = ErrnoText(errno);
        return SocketState::Failed;
    }

    SocketState Receive(int waitMs, std::string* out, std::string* error) override {
        if (WaitFor(fd_, POLLIN, waitMs) == 0) return SocketState::Pending;
        char block[4096];
        const ssize_t count = ::recv(fd_, block, sizeof block, 0);
        if (count > 0) {
            out->append(block, static_cast<size_t>(count));
            return SocketState::Ready;
        }
        // A peer that closes makes the socket readable with 0 bytes, which keeps Closed apart from
        // Pending.
        if (count == 0) return SocketState::Closed;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return SocketState::Pending;
        *error = ErrnoText(errno);
        return SocketState::Failed;
    }

private:
    int fd_;
};

}  // namespace

std::vector<SocketAddress> ResolveHost(const std::string& host, unsigned port, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    std::vector<SocketAddress> addresses;
    if (code != 0) {
        *error = code == EAI_SYSTEM ? ErrnoText(errno) : ::gai_strerror(code);
        return addresses;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        addresses.push_back({std::string(reinterpret_cast<const char*>(entry->ai_addr), entry->ai_addrlen)});
    }
    ::freeaddrinfo(found);
    return addresses;
}

std::unique_ptr<TcpSocket> StartConnect(const SocketAddress& address, std::string* error) {
    sockaddr_storage storage{};
    if (address.bytes.size() > sizeof storage) {
        *error = "unknown address";
        return nullptr;
    }
    // Copied into sockaddr_storage because the string's bytes need not be aligned for a sockaddr.
    std::memcpy(&storage, address.bytes.data(), address.bytes.size());
    const auto* raw = reinterpret_cast<const sockaddr*>(&storage);
    const int fd = ::socket(raw->sa_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        *error = ErrnoText(errno);
        return nullptr;
    }
    // Non-blocking mode has to be set before connect, which would otherwise wait for the
    // handshake.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error = ErrnoText(errno);
        ::close(fd);
        return nullptr;
    }
    // EINPROGRESS is the normal answer here; WaitConnected finds the outcome later, also when
    // connect succeeds at once.
    if (::connect(fd, raw, static_cast<socklen_t>(address.bytes.size())) != 0 && errno != EINPROGRESS) {
        *error = ErrnoText(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixSocket>(fd);
}

}  // namespace tarnel::net
