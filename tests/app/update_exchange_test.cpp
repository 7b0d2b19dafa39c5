// The update check's request against the tests' own HTTP server on 127.0.0.1: the bytes the
// server receives, and the answer each kind of reply (or no reply) gives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/local_http_server.h"
#include "platform/test_sockets.h"
#include "app/update_check.h"

namespace tarnel {
namespace {

using std::chrono::milliseconds;
using test::LocalHttpServer;
using test::ServerReply;

constexpr const char* kCaption = "Tarnel v1.36";
constexpr const char* kPath = "/tarnel/version.txt";
// Long enough for any reply from the same machine; the request ends as soon as it has its reply.
constexpr milliseconds kReplyLimit{20000};
// The short answer wait of the cases where the server never finishes its reply.
constexpr milliseconds kShortWait{300};

std::string ExpectedRequest(uint16_t port) {
    return std::string("GET ") + kPath +
           " HTTP/1.0\r\n"
           "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
           "Referer: EatynuVkoja_7.80\r\n"
           "User-Agent: Mozilla/3.0 (compatible)\r\n"
           "Host: 127.0.0.1:" +
           std::to_string(port) + "\r\n\r\n";
}

// Polls until the request ends or `limit` has passed, as the update window's wait does.
void PollFor(UpdateRequest& request, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.Ended() && std::chrono::steady_clock::now() < deadline) request.Poll(milliseconds(20));
}

// Polls until the server has the whole request (the request is sent only while it is polled).
bool PollUntilReceived(UpdateRequest& request, LocalHttpServer& server) {
    const auto deadline = std::chrono::steady_clock::now() + kReplyLimit;
    while (!server.WaitForRequests(1, 0)) {
        if (request.Ended() || std::chrono::steady_clock::now() >= deadline) return false;
        request.Poll(milliseconds(20));
    }
    return true;
}

struct ExchangeCase {
    const char* name;
    ServerReply reply;
    bool ends;  // the request ends by itself (else the answer wait runs out)
    UpdateAnswerKind kind;
    const char* version;
};

const std::vector<ExchangeCase>& ExchangeCases() {
    static const std::vector<ExchangeCase> cases = {
        {"a newer version",
         {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nvinfo=9.10;\r\n", true},
         true,
         UpdateAnswerKind::UpdateAvailable,
         "9.10"},
        {"the same version",
         {"HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nVINFO=1.36;", false},
         true,
         UpdateAnswerKind::NoUpdate,
         ""},
        {"no version information",
         {"HTTP/1.0 200 OK\r\n\r\n<html>moved</html>", true},
         true,
         UpdateAnswerKind::NoVersionInfo,
         ""},
        {"an http error",
         {"HTTP/1.0 404 Not Found\r\n\r\nvinfo=9.9;", true},
         true,
         UpdateAnswerKind::CannotConnect,
         ""},
        {"not an http reply", {"vinfo=9.9;", true}, true, UpdateAnswerKind::CannotConnect, ""},
        {"closed without a reply", {"", true}, true, UpdateAnswerKind::CannotConnect, ""},
        {"no answer in time", {"", false}, false, UpdateAnswerKind::CannotConnect, ""},
        {"part of the reply in time",
         {"HTTP/1.0 200 OK\r\n\r\nvinf", false},
         false,
         UpdateAnswerKind::NoVersionInfo,
         ""},
    };
    return cases;
}

TEST(UpdateExchange, SendsTheRequestAndAnswersByTheReply) {
    for (const ExchangeCase& c : ExchangeCases()) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.reply);
        ASSERT_TRUE(server.Listening());
        UpdateRequest request;
        request.Start(server.Address(kPath));
        if (c.ends) {
            PollFor(request, kReplyLimit);
            EXPECT_TRUE(request.Ended());
        } else {
            ASSERT_TRUE(PollUntilReceived(request, server));
            PollFor(request, kShortWait);
            EXPECT_FALSE(request.Ended());
        }
        const UpdateAnswer answer = request.Answer(kCaption);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.version, c.version);

        ASSERT_TRUE(server.WaitForRequests(1, 1000));
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], ExpectedRequest(server.Port()));
    }
}

TEST(UpdateExchange, ARefusedConnectionCannotConnect) {
    const uint16_t port = test::ClosedLocalPort();
    ASSERT_NE(port, 0);
    UpdateRequest request;
    request.Start("http://127.0.0.1:" + std::to_string(port) + kPath);
    PollFor(request, kReplyLimit);
    EXPECT_TRUE(request.Ended());
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_EQ(request.Answer(kCaption).kind, UpdateAnswerKind::CannotConnect);
}

TEST(HttpClient, ReportsAFailedConnectionInWords) {
    const uint16_t port = test::ClosedLocalPort();
    HttpClient client;
    client.Start("127.0.0.1", port, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(client.Run(kReplyLimit));
    EXPECT_TRUE(client.Failed());
    EXPECT_FALSE(client.FailureText().empty());
    EXPECT_EQ(client.StatusCode(), 0);
}

TEST(HttpClient, KeepsAtMostTheBodyLimit) {
    const std::string body(kHttpBodyLimit + 5000, 'x');
    LocalHttpServer server({"HTTP/1.0 200 OK\r\n\r\n" + body, false});
    ASSERT_TRUE(server.Listening());
    HttpClient client;
    client.Start("127.0.0.1", server.Port(), "GET / HTTP/1.0\r\n\r\n");
    // The connection stays open: the request ends because the body reached its limit.
    EXPECT_TRUE(client.Run(kReplyLimit));
    EXPECT_FALSE(client.Failed());
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.Body(), body.substr(0, kHttpBodyLimit));
}

TEST(HttpClient, LooksUpHostNames) {
    LocalHttpServer server({"HTTP/1.0 204 No Content\r\n\r\n", true});
    ASSERT_TRUE(server.Listening());
    HttpClient client;
    client.Start("localhost", server.Port(), "GET / HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(client.Run(kReplyLimit));
    EXPECT_EQ(client.StatusCode(), 204) << client.FailureText();
}

}  // namespace
}  // namespace tarnel
