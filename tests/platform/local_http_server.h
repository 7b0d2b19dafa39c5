// The tests' own HTTP server on 127.0.0.1: it records the bytes of every request it gets and
// answers as the test wants, or not at all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnel::test {

struct ServerReply {
    std::string bytes;       // sent once the request's empty line has arrived (may be empty)
    bool closeAfter = true;  // false: the connection stays open until the server stops
};

class LocalHttpServer {
public:
    explicit LocalHttpServer(ServerReply reply);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return port_ != 0; }
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT" + path.
    std::string Address(const std::string& path) const;

    // The requests received so far, each as its bytes up to and including the empty line (or
    // what came before the client closed).
    std::vector<std::string> Requests();
    // Waits (at most `waitMs`) until `count` requests have been received; false when they have
    // not.
    bool WaitForRequests(size_t count, int waitMs);

private:
    void Serve();
    void Answer(intptr_t connection);

    ServerReply reply_;
    intptr_t listener_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable received_;
    std::vector<std::string> requests_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tarnel::test
