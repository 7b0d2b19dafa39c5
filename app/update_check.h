// The update check's rules, free of sockets and windows: the address it requests, the request's
// bytes, the reading of the version from the reply, the choice of the answer shown, and the
// addresses a click on the update window may open.
//
// The request is a plain HTTP/1.0 GET with a fixed set of headers; the reply's body must carry
// "vinfo=" (any letter case), the current version and ";". The version found is compared, lower
// cased, with the running version in the main window's caption ("v" + version as a substring).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace tarnel {

// The update window's fixed texts.
extern const char* const kUpdateWindowTitle;  // "正在检查更新"
extern const char* const kUpdateConnecting;   // "正在连接.."
extern const char* const kUpdateCloseText;    // "关闭"
// The value of the "Referer" header.
extern const char* const kUpdateReferer;  // "EatynuVkoja_7.80"
// Appended to the home-site address when its panel is clicked: the download page.
extern const char* const kDownloadPagePath;  // "/Rarezoz/"
// The box the update command shows instead of a check when the build names no update address.
extern const char* const kNoUpdateAddressText;  // "没有设置更新地址.."

// The two waits of a check: for the answer, then for the user to read it.
struct UpdateWaits {
    std::chrono::milliseconds answer{15000};
    std::chrono::milliseconds show{20000};
};

// Where a request goes. Only plain http is spoken: "https://" and other schemes have no
// address here.
struct HttpAddress {
    std::string host;        // a name or a numeric address, without brackets
    uint16_t port = 80;      // 80 unless the address names another
    std::string authority;   // host and port as written in the address: the "Host" header
    std::string path = "/";  // with its query; never empty, never holds blanks or control bytes
};

// "http://host[:port][/path]" or, as the HTTP client also takes it, "host[:port][/path]"; the
// scheme compares without regard to case and a fragment ("#...") is dropped. nullopt for
// another scheme, an empty or malformed host, a bad port, or a byte outside printable ASCII.
std::optional<HttpAddress> ParseHttpAddress(std::string_view address);

// The request's bytes: the request line, "Accept", "Referer", "User-Agent" and "Host" headers
// and the empty line, every line ending in CR LF.
std::string UpdateRequestBytes(const HttpAddress& address);

// The version a reply's body reports: the text after the first "vinfo=" (found in any case) up
// to the first ";" after it, lower cased; empty when no ";" follows. nullopt without the marker.
std::optional<std::string> ReportedVersion(std::string_view body);

enum class UpdateAnswerKind {
    NoUpdate,         // the reported version is the running one
    UpdateAvailable,  // another version is reported
    NoVersionInfo,    // status 200 but no version information in the body
    CannotConnect,    // any status other than 200: no connection, an HTTP error, no answer in time
};

struct UpdateAnswer {
    UpdateAnswerKind kind = UpdateAnswerKind::CannotConnect;
    std::string version;  // UpdateAvailable: the reported version, lower cased
};

// The answer for the reply's status code and body, given the main window's caption.
UpdateAnswer ChooseUpdateAnswer(int statusCode, std::string_view body, std::string_view caption);

// The status panel's text for an answer.
std::string UpdateAnswerText(const UpdateAnswer& answer);

// One request of the update check: the GET of the information address, advanced by the caller's
// polling, and the answer its reply gives so far.
class UpdateRequest {
public:
    // Sends the request for `address`. An address that cannot be requested (not plain http, or
    // malformed) ends the request at once without a status, as a failed connection does.
    void Start(std::string_view address);
    // Advances the request, waiting at most `wait` for the network; true once it has ended.
    bool Poll(std::chrono::milliseconds wait);
    bool Ended() const { return !client_ || client_->Ended(); }
    // The status code so far: 0 before a status line has arrived and after a failure.
    int StatusCode() const { return client_ ? client_->StatusCode() : 0; }
    // The answer for what has arrived, given the main window's caption.
    UpdateAnswer Answer(std::string_view caption) const;

private:
    std::unique_ptr<HttpClient> client_;
};

// The address that a click on an address panel opens in the web browser: the information address
// as it is, or the home-site address with the download page's path (one slash between them).
// Only web addresses are opened: an address without a scheme is taken as http, one with a
// scheme other than http or https, or with blanks, quotes or control bytes, gives nullopt.
std::optional<std::string> AddressToOpen(std::string_view panelText, bool homeSitePanel);

}  // namespace tarnel
