/*
 * Runs the update check's address parsing, request text, choice of answer and choice of address to
 * open on fixed inputs, without a server. The tables hold one input per row, and their loops name
 * the row with SCOPED_TRACE so that a failure tells which one broke. Where the expected host or
 * opened address is null, the function must return an empty optional. The last test drives the
 * request object itself, with addresses that end it before anything is sent. The tests share no
 * changing state, so their order does not matter.
 */
#include "app/update_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnel {
namespace {

// An accepted row needs the last three columns filled, because they are compared as strings; a
// refused row leaves them unread.
struct AddressCase {
    const char* address;
    const char* host;  // null: the address is refused
    uint16_t port;
    const char* authority;
    const char* path;
};

// The scheme may be missing or in capitals, the host keeps its letter case, and the port is 80
// unless given, from 1 to 65535. A fragment is dropped, and a missing path becomes "/", also in
// front of a query: "example.com?x=1" asks for "/?x=1". An IPv6 host loses its brackets while the
// authority keeps them. A CR LF is refused because in the request it would end the line and start
// another header.
const AddressCase kAddressCases[] = {
    {"http://127.0.0.1:8080/tarnel/version.txt", "127.0.0.1", 8080, "127.0.0.1:8080", "/tarnel/version.txt"},
    {"HTTP://Example.com", "Example.com", 80, "Example.com", "/"},
    {"example.com/v.txt?x=1#part", "example.com", 80, "example.com", "/v.txt?x=1"},
    {"example.com?x=1", "example.com", 80, "example.com", "/?x=1"},
    {"http://[::1]:81/a", "::1", 81, "[::1]:81", "/a"},
    {"http://a-b.example_x.org:65535/", "a-b.example_x.org", 65535, "a-b.example_x.org:65535", "/"},
    {"https://example.com/", nullptr, 0, nullptr, nullptr},
    {"ftp://example.com/", nullptr, 0, nullptr, nullptr},
    {"", nullptr, 0, nullptr, nullptr},
    {"http://", nullptr, 0, nullptr, nullptr},
    {"http:///path", nullptr, 0, nullptr, nullptr},
    {"http://host:0/", nullptr, 0, nullptr, nullptr},
    {"http://host:65536/", nullptr, 0, nullptr, nullptr},
    {"http://host:/", nullptr, 0, nullptr, nullptr},
    {"http://host:8a/", nullptr, 0, nullptr, nullptr},
    {"http://ho st/", nullptr, 0, nullptr, nullptr},
    {"http://host/a b", nullptr, 0, nullptr, nullptr},
    {"http://host/a\r\nX-Injected: 1", nullptr, 0, nullptr, nullptr},
    {"http://user@host/", nullptr, 0, nullptr, nullptr},
    {"http://host/\xC4\xE3", nullptr, 0, nullptr, nullptr},
    {"http://[::1/", nullptr, 0, nullptr, nullptr},
    {"http://[]/", nullptr, 0, nullptr, nullptr},
};

TEST(UpdateCheck, ParsesOnlyPlainHttpAddresses) {
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.address);
        const std::optional<HttpAddress> parsed = ParseHttpAddress(c.address);
        // A refused address has no fields to compare, so the loop goes on to the next row.
        if (c.host == nullptr) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        // Fatal, unlike the checks below, because they dereference the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->authority, c.authority);
        EXPECT_EQ(parsed->path, c.path);
    }
}

// Compares the whole request byte for byte, so header order, line ends and the closing empty line
// all count. Host carries the authority, here with its port 8080.
TEST(UpdateCheck, RequestIsTheFixedHttp10Get) {
    const std::optional<HttpAddress> address = ParseHttpAddress("http://127.0.0.1:8080/tarnel/version.txt");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(UpdateRequestBytes(*address),
              "GET /tarnel/version.txt HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "Referer: EatynuVkoja_7.80\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1:8080\r\n"
              "\r\n");

    const std::optional<HttpAddress> plain = ParseHttpAddress("www.example.org");
    ASSERT_TRUE(plain.has_value());
    const std::string request = UpdateRequestBytes(*plain);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET / HTTP/1.0");
    // Port 80 is not written in the Host line. The CR LF before and the two after it show that
    // this is a complete line and the last header.
    EXPECT_NE(request.find("\r\nHost: www.example.org\r\n\r\n"), std::string::npos);
}

// The version is compared for every kind of answer, so rows without an update expect an empty one.
struct AnswerCase {
    const char* name;
    int status;
    const char* body;
    const char* caption;
    UpdateAnswerKind kind;
    const char* version;  // UpdateAvailable
};

// The rows fit these steps: a status other than 200 cannot connect, whatever the body says; then
// the marker is looked for in any letter case; then "v" plus the lower-cased version is searched
// in the caption. So 1.3 counts as running, as "v1.3" is part of "Tarnel v1.36". Without a
// semicolon the version is empty and the search is for "v" alone, which "Tarnel v1.36" has and
// "Tarnel 1.36" has not.
const AnswerCase kAnswerCases[] = {
    {"newer version", 200, "vinfo=1.37;", "Tarnel v1.36", UpdateAnswerKind::UpdateAvailable, "1.37"},
    {"marker in capitals", 200, "VINFO=1.36;", "Tarnel v1.36", UpdateAnswerKind::NoUpdate, ""},
    {"prefix of the running version", 200, "vinfo=1.3;", "Tarnel v1.36", UpdateAnswerKind::NoUpdate, ""},
    {"no semicolon: empty version", 200, "vinfo=1.40", "Tarnel v1.36", UpdateAnswerKind::NoUpdate, ""},
    {"no semicolon, no v in caption", 200, "vinfo=1.40", "Tarnel 1.36", UpdateAnswerKind::UpdateAvailable,
     ""},
    {"version lower cased", 200, "vinfo=1.4B;", "Tarnel v1.36", UpdateAnswerKind::UpdateAvailable, "1.4b"},
    {"caption compared with case", 200, "vinfo=1.36;", "Tarnel V1.36", UpdateAnswerKind::UpdateAvailable,
     "1.36"},
    {"progress caption", 200, "vinfo=1.36;", "50% [3/4] - Tarnel v1.36", UpdateAnswerKind::NoUpdate, ""},
    {"first marker counts", 200, "<p>vinfo=2.0; vinfo=1.36;</p>", "Tarnel v1.36",
     UpdateAnswerKind::UpdateAvailable, "2.0"},
    {"marker inside a page", 200, "<html>\r\nvInFo=1.36;\r\n</html>", "Tarnel v1.36",
     UpdateAnswerKind::NoUpdate, ""},
    {"no marker", 200, "<html>moved</html>", "Tarnel v1.36", UpdateAnswerKind::NoVersionInfo, ""},
    {"empty body", 200, "", "Tarnel v1.36", UpdateAnswerKind::NoVersionInfo, ""},
    {"marker cut short", 200, "vinf", "Tarnel v1.36", UpdateAnswerKind::NoVersionInfo, ""},
    {"http error", 404, "vinfo=1.37;", "Tarnel v1.36", UpdateAnswerKind::CannotConnect, ""},
    {"redirect not followed", 302, "", "Tarnel v1.36", UpdateAnswerKind::CannotConnect, ""},
    {"no status", 0, "", "Tarnel v1.36", UpdateAnswerKind::CannotConnect, ""},
};

TEST(UpdateCheck, ChoosesTheAnswerFromStatusBodyAndCaption) {
    for (const AnswerCase& c : kAnswerCases) {
        SCOPED_TRACE(c.name);
        const UpdateAnswer answer = ChooseUpdateAnswer(c.status, c.body, c.caption);
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.version, c.version);
    }
}

// An empty optional means no marker, while an empty string means a marker with no version before a
// semicolon. Comparing an empty optional with "" fails, so these checks tell the two apart.
TEST(UpdateCheck, ReportedVersionNeedsTheMarker) {
    EXPECT_EQ(ReportedVersion("xx VINFO=3.1;yy"), "3.1");
    EXPECT_EQ(ReportedVersion("vinfo=;"), "");
    EXPECT_EQ(ReportedVersion("vinfo=2"), "");
    EXPECT_FALSE(ReportedVersion("vinfo 2;").has_value());
}

// The texts must match byte for byte, including the two dots and the spaces inside the brackets.
// The version shows in just one of the four.
TEST(UpdateCheck, AnswerTexts) {
    EXPECT_EQ(UpdateAnswerText({UpdateAnswerKind::NoUpdate, ""}), "无可用的更新");
    EXPECT_EQ(UpdateAnswerText({UpdateAnswerKind::UpdateAvailable, "1.37"}), "可用更新.. ( 版本 1.37 )");
    EXPECT_EQ(UpdateAnswerText({UpdateAnswerKind::NoVersionInfo, ""}), "无法找到版本信息..");
    EXPECT_EQ(UpdateAnswerText({UpdateAnswerKind::CannotConnect, ""}), "无法连接服务器..");
}

struct OpenCase {
    const char* panelText;
    bool homeSite;
    const char* opened;  // null: nothing is opened
};

const OpenCase kOpenCases[] = {
    {"http://127.0.0.1:8080/tarnel/version.txt", false, "http://127.0.0.1:8080/tarnel/version.txt"},
    {"http://127.0.0.1:8080/tarnel/", true, "http://127.0.0.1:8080/tarnel/Rarezoz/"},
    {"http://example.com", true, "http://example.com/Rarezoz/"},
    {"https://example.com/x?y=1", false, "https://example.com/x?y=1"},
    {"HTTPS://example.com", true, "HTTPS://example.com/Rarezoz/"},
    {"example.com/x", false, "http://example.com/x"},
    {"", false, nullptr},
    {"http://", true, nullptr},
    {"file:///C:/Windows/notepad.exe", false, nullptr},
    {"C:\\Windows\\System32\\calc.exe", false, nullptr},
    {"javascript:alert(1)", false, nullptr},
    {"cmd.exe /c calc", false, nullptr},
    {"http://example.com/\" /c calc", false, nullptr},
    {"http://example.com/a\tb", false, nullptr},
};

TEST(UpdateCheck, OpensOnlyWebAddresses) {
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.panelText);
        const std::optional<std::string> opened = AddressToOpen(c.panelText, c.homeSite);
        if (c.opened == nullptr) {
            // The message is evaluated only when the check fails, which is when the optional holds
            // a value to dereference.
            EXPECT_FALSE(opened.has_value()) << *opened;
        } else {
            // The substitute text makes a missing address fail with a readable message instead of
            // reading an empty optional.
            EXPECT_EQ(opened.value_or("(nothing)"), c.opened);
        }
    }
}

TEST(UpdateCheck, AnAddressThatCannotBeRequestedEndsAtOnce) {
    for (const char* address : {"https://example.com/version.txt", "http://bad host/", ""}) {
        SCOPED_TRACE(address);
        UpdateRequest request;
        request.Start(address);
        // Checked before the first Poll, which shows that Start itself ended the request. Poll
        // then returns true without waiting, and the status stays 0, which gives the
        // cannot-connect answer.
        EXPECT_TRUE(request.Ended());
        EXPECT_TRUE(request.Poll(std::chrono::milliseconds(0)));
        EXPECT_EQ(request.StatusCode(), 0);
        EXPECT_EQ(request.Answer("Tarnel v1.36").kind, UpdateAnswerKind::CannotConnect);
    }
}

}  // namespace
}  // namespace tarnel
