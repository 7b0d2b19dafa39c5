/*
 * Serves one connection at a time on its own thread, recording the request bytes and sending the
 * same fixed reply to each. The constructor opens the listener and starts the thread; the
 * destructor sets the stop flag, joins, and only then closes the listener. The mutex guards the
 * stop flag and the request list, which the serving thread shares with the test's thread.
 */
#include "platform/local_http_server.h"

#include <chrono>

#include "platform/test_sockets.h"

namespace tarnel::test {

namespace {

// The server looks at its stop flag this often while it waits.
constexpr int kPollMs = 20;

}  // namespace

LocalHttpServer::LocalHttpServer(ServerReply reply) : reply_(std::move(reply)) {
    listener_ = ListenLocal(&port_);
    if (listener_ == kNoSocket) {
        // Port 0 is what makes Listening() false. No thread starts, so the destructor has nothing
        // to join.
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Joined before the listener is closed, because Serve() may still be waiting on that socket.
    if (thread_.joinable()) thread_.join();
    CloseSocket(listener_);
}

std::string LocalHttpServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::Requests() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool LocalHttpServer::WaitForRequests(size_t count, int waitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return received_.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [&] { return requests_.size() >= count; });
}

void LocalHttpServer::Serve() {
    while (true) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        const intptr_t connection = AcceptWithin(listener_, kPollMs);
        if (connection == kNoSocket) continue;
        Answer(connection);
        CloseSocket(connection);
    }
}

void LocalHttpServer::Answer(intptr_t connection) {
    std::string request;
    bool stopping = false;
    // Searches all bytes so far, so an empty line cut between two blocks is still found. A timeout
    // (-1) only leads to another look at the stop flag.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int count = ReceiveWithin(connection, kPollMs, &request);
        if (count == 0 || count == -2) break;
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) {
            stopping = true;
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Partial requests count too, even an empty one from a client that closed without sending.
        // Recording comes before the reply, so a client that has its answer also finds its request
        // in Requests().
        requests_.push_back(request);
    }
    received_.notify_all();
    if (stopping) return;
    if (!reply_.bytes.empty()) SendAll(connection, reply_.bytes);
    if (reply_.closeAfter) return;
    // Held open, answering nothing more, until the server stops.
    std::string ignored;
    // Serve() accepts no other connection while this loop runs.
    while (true) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        if (ReceiveWithin(connection, kPollMs, &ignored) == 0) return;
    }
}

}  // namespace tarnel::test
