/*
 * Does name lookup and one non-blocking TCP connection with Winsock 2, using select for the
 * bounded waits. Both the lookup and the start of a connection first make sure that Winsock runs,
 * so neither relies on the other having come before. An address travels as raw sockaddr bytes from
 * the lookup to StartConnect, whose socket object owns the handle and closes it. WaitConnected has
 * to give Ready before bytes are sent or received; Pending means that the same call can be
 * repeated.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first.
#include <windows.h>

#include <cstring>

#include "platform/http_socket.h"
#include "platform/wide_text_win32.h"

namespace tarnel::net {

namespace {

// Winsock is started once for the process, on first use, and left running until it ends.
bool WinsockStarted() {
    // A function-local static is initialized once even if several threads arrive together, such as
    // one that looks a name up and one that connects. A failed start is remembered too and not
    // tried again.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::string ErrorText(int code) {
    // When the system has no words for the code, the number is shown instead, as in "Winsock error
    // 10061".
    const std::string words = SystemErrorWords(static_cast<unsigned long>(code));
    return words.empty() ? "Winsock error " + std::to_string(code) : words;
}

timeval Timeout(int waitMs) {
    if (waitMs < 0) waitMs = 0;
    // Splits milliseconds into seconds and microseconds: 1500 gives 1 and 500000. A negative wait
    // has become 0, so select returns at once.
    return timeval{waitMs / 1000, (waitMs % 1000) * 1000};
}

// These codes mean that the call can be tried again, so they end as Pending and not as Failed.
bool WouldBlock(int code) { return code == WSAEWOULDBLOCK || code == WSAEINTR || code == WSAEINPROGRESS; }

class WinsockSocket : public TcpSocket {
public:
    explicit WinsockSocket(SOCKET socket) : socket_(socket) {}
    ~WinsockSocket() override { closesocket(socket_); }

    SocketState WaitConnected(int waitMs, std::string* error) override {
        fd_set writable;
        // Winsock reports a failed connection attempt in the except set, not in the write set.
        // With the write set alone, a refusal would look like a connection still pending.
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(socket_, &writable);
        FD_SET(socket_, &failed);
        timeval timeout = Timeout(waitMs);
        // Winsock ignores the first argument, so 0 will do.
        const int count = select(0, nullptr, &writable, &failed, &timeout);
        if (count == 0) return SocketState::Pending;
        if (count == SOCKET_ERROR) {
            *error = ErrorText(WSAGetLastError());
            return SocketState::Failed;
        }
        if (FD_ISSET(socket_, &writable)) return SocketState::Ready;
        // If SO_ERROR yields no code, this stays 0 and the text is that of a refused connection.
        int code = 0;
        int size = sizeof code;
        getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size);
        *error = ErrorText(code != 0 ? code : WSAECONNREFUSED);
        return SocketState::Failed;
    }

    SocketState Send(std::string_view bytes, int waitMs, size_t* sent, std::string* error) override {
        *sent = 0;
        if (!Wait(false, waitMs)) return SocketState::Pending;
        // The socket may take fewer bytes than offered; `*sent` tells the caller where to go on.
        const int count = send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (count != SOCKET_ERROR) {
            *sent = static_cast<size_t>(count);
            return SocketState::Ready;
        }
        const int code = WSAGetLastError();
        if (WouldBlock(code)) return SocketState::Pending;
        *error = ErrorText(code);
        return SocketState::Failed;
    }

    SocketState Receive(int waitMs, std::string* out, std::string* error) override {
        if (!Wait(true, waitMs)) return SocketState::Pending;
        char block[4096];
        const int count = recv(socket_, block, sizeof block, 0);
        if (count > 0) {
            out->append(block, static_cast<size_t>(count));
            return SocketState::Ready;
        }
        // The block is not empty, so 0 can only mean that the peer closed its side.
        if (count == 0) return SocketState::Closed;
        const int code = WSAGetLastError();
        if (WouldBlock(code)) return SocketState::Pending;
        *error = ErrorText(code);
        return SocketState::Failed;
    }

private:
    // Waits at most `waitMs` until the socket can be read (or written); true when it can, or
    // when select failed (the call that follows then reports the error).
    bool Wait(bool forRead, int waitMs) {
        // select overwrites the set it is given, so it is built anew for each wait.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(socket_, &set);
        timeval timeout = Timeout(waitMs);
        const int count = forRead ? select(0, &set, nullptr, nullptr, &timeout)
                                  : select(0, nullptr, &set, nullptr, &timeout);
        return count != 0;
    }

    SOCKET socket_;
};

}  // namespace

std::vector<SocketAddress> ResolveHost(const std::string& host, unsigned port, std::string* error) {
    std::vector<SocketAddress> addresses;
    if (!WinsockStarted()) {
        *error = "Winsock could not be started";
        return addresses;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    // getaddrinfo returns the error code itself, so WSAGetLastError is not asked here.
    if (code != 0) {
        *error = ErrorText(code);
        return addresses;
    }
    // The address bytes are copied, since freeaddrinfo releases the whole list below.
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        addresses.push_back({std::string(reinterpret_cast<const char*>(entry->ai_addr),
                                         static_cast<size_t>(entry->ai_addrlen))});
    }
    freeaddrinfo(found);
    return addresses;
}

std::unique_ptr<TcpSocket> StartConnect(const SocketAddress& address, std::string* error) {
    if (!WinsockStarted()) {
        *error = "Winsock could not be started";
        return nullptr;
    }
    sockaddr_storage storage{};
    if (address.bytes.size() > sizeof storage) {
        *error = "unknown address";
        return nullptr;
    }
    std::memcpy(&storage, address.bytes.data(), address.bytes.size());
    const auto* raw = reinterpret_cast<const sockaddr*>(&storage);
    const SOCKET handle = socket(raw->sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) {
        *error = ErrorText(WSAGetLastError());
        return nullptr;
    }
    u_long nonBlocking = 1;
    // Non-blocking mode comes before connect, which then normally answers WSAEWOULDBLOCK while the
    // handshake goes on. For other errors the text is made before closesocket, which could replace
    // the last error code.
    if (ioctlsocket(handle, FIONBIO, &nonBlocking) != 0 ||
        (connect(handle, raw, static_cast<int>(address.bytes.size())) == SOCKET_ERROR &&
         WSAGetLastError() != WSAEWOULDBLOCK)) {
        *error = ErrorText(WSAGetLastError());
        closesocket(handle);
        return nullptr;
    }
    return std::make_unique<WinsockSocket>(handle);
}

}  // namespace tarnel::net
