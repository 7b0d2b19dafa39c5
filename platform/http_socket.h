// The sockets under HttpClient: name lookup and one non-blocking TCP connection. Implemented by
// http_socket_posix.cpp (BSD sockets) and http_socket_win32.cpp (Winsock 2). Internal to the
// platform library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::net {

// A resolved socket address, kept as the platform's sockaddr bytes.
struct SocketAddress {
    std::string bytes;
};

// Looks `host` up (blocking) and gives its addresses for `port`, in the order the resolver
// prefers them; empty with `error` set when the name is not found.
std::vector<SocketAddress> ResolveHost(const std::string& host, unsigned port, std::string* error);

enum class SocketState { Pending, Ready, Closed, Failed };

class TcpSocket {
public:
    virtual ~TcpSocket() = default;

    // Waits at most `waitMs` for the connection: Ready once connected, Failed when refused or
    // unreachable (with `error` set), Pending while still connecting.
    virtual SocketState WaitConnected(int waitMs, std::string* error) = 0;

    // Sends what the socket takes now (waiting at most `waitMs` for room); `*sent` is the count.
    // Ready or Pending on success, Failed on an error.
    virtual SocketState Send(std::string_view bytes, int waitMs, size_t* sent, std::string* error) = 0;

    // Waits at most `waitMs` for bytes and appends what has arrived to `out`: Ready when bytes
    // came, Pending when none did, Closed when the peer closed, Failed on an error.
    virtual SocketState Receive(int waitMs, std::string* out, std::string* error) = 0;
};

// Starts a non-blocking connection to `address`; null with `error` set when that cannot even
// begin.
std::unique_ptr<TcpSocket> StartConnect(const SocketAddress& address, std::string* error);

}  // namespace tarnel::net
