// A small HTTP/1.0 client over the platform's sockets, for the update check.
//
// It sends a request that the caller has built byte for byte, reads the reply until the server
// closes the connection (or the body's announced length has arrived), and gives the status code
// and the body. It never blocks longer than the caller allows: `Poll` advances the request by
// what the network has ready and waits at most the given time, so a thread that also pumps
// window messages can drive it. The host name is looked up on a helper thread of its own.
//
// One request per client; a client is used by one thread. Destroying it closes the connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The most of a reply's body that is kept; a larger body is cut there and the request ends.
constexpr size_t kHttpBodyLimit = 64 * 1024;
// The most the status line and the header lines together may take.
constexpr size_t kHttpHeadLimit = 16 * 1024;

// Reads an HTTP/1.x reply from its bytes as they arrive.
class HttpReplyReader {
public:
    explicit HttpReplyReader(size_t bodyLimit = kHttpBodyLimit) : bodyLimit_(bodyLimit) {}

    // More bytes of the reply.
    void Feed(std::string_view bytes);
    // The server closed the connection: the body ends here.
    void End() { ended_ = true; }

    // The status code once a well-formed status line has arrived; 0 before that and for a reply
    // that is not HTTP.
    int StatusCode() const { return status_; }
    // The reply is not HTTP, or its head is longer than kHttpHeadLimit.
    bool Malformed() const { return malformed_; }
    // The whole reply is in: the connection ended, the announced length arrived, or the body
    // reached the limit.
    bool Complete() const;
    // The body as far as it has arrived.
    const std::string& Body() const { return body_; }

private:
    void ReadHead();
    void AppendBody(std::string_view bytes);

    size_t bodyLimit_;
    std::string head_;
    size_t nextLine_ = 0;  // where the next header line of `head_` starts
    bool headDone_ = false;
    bool malformed_ = false;
    bool ended_ = false;
    int status_ = 0;
    bool lengthKnown_ = false;
    uint64_t contentLength_ = 0;
    std::string body_;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request: looks up `host`, connects to its `port` and sends `request`.
    void Start(const std::string& host, uint16_t port, std::string request);

    // Advances the request, waiting at most `wait` for the network. True once it has ended.
    bool Poll(std::chrono::milliseconds wait);
    // Polls until the request has ended or `timeout` has passed; true when it ended.
    bool Run(std::chrono::milliseconds timeout);

    // The request has ended: the reply was read, or it failed.
    bool Ended() const;
    // It failed: the name was not found, the connection was refused or broke, or the reply was
    // not HTTP. FailureText gives the platform's words.
    bool Failed() const;
    const std::string& FailureText() const;

    // The reply's status code once its status line has arrived, else 0.
    int StatusCode() const;
    // The reply's body as far as it has arrived (at most kHttpBodyLimit bytes).
    const std::string& Body() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tarnel
