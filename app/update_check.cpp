/*
 * Runs the update check, from the address text to the message shown, and prepares the addresses
 * that panels open. UpdateRequest::Start parses the address, builds the request bytes and hands
 * both to an HttpClient; Poll drives that client, and Answer turns its status and body into an
 * UpdateAnswer, which UpdateAnswerText words for the user. ParseAuthority is shared by the request
 * path and AddressToOpen, so a change to the accepted hosts or ports affects both. Start has to
 * come before Poll and Answer can report on a request.
 */
#include "app/update_check.h"

#include "core/text.h"

namespace tarnel {

const char* const kUpdateWindowTitle = "正在检查更新";
const char* const kUpdateConnecting = "正在连接..";
const char* const kUpdateCloseText = "关闭";
const char* const kUpdateReferer = "EatynuVkoja_7.80";
const char* const kDownloadPagePath = "/Rarezoz/";
const char* const kNoUpdateAddressText = "没有设置更新地址..";

namespace {

constexpr std::string_view kHttpScheme = "http://";
constexpr std::string_view kHttpsScheme = "https://";
// Has to stay in lower case, because ReportedVersion looks for it in a lower-case copy of the
// body.
constexpr std::string_view kVersionMarker = "vinfo=";

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    // The length test comes first, so a text shorter than the prefix is rejected without a
    // comparison.
    return text.size() >= prefix.size() && SameTextIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Printable ASCII without the blank: what may stand in a request line or be handed to the shell.
bool IsPrintableWord(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHostNameByte(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '_';
}

// The dot is allowed for addresses that end in an IPv4 part. A zone suffix, which begins with a
// percent sign, is not accepted.
bool IsIpv6Byte(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::optional<uint16_t> ParsePort(std::string_view text) {
    // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
    // test below. Leading zeros count as digits: "00080" is port 80, while "000080" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t port = 0;
    for (const char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

// Splits "host[:port]" or "[v6]:port" into the address's host and port.
bool ParseAuthority(std::string_view authority, HttpAddress& address) {
    // Without a port in the text, address.port keeps the value it came with. A colon with nothing
    // after it is an error, not a missing port.
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        // The brackets separate the colons of an IPv6 address from the one before the port. They
        // are left out of the host but stay in address.authority, which goes into the Host header.
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
        if (host.empty()) return false;
        for (const char c : host) {
            if (!IsIpv6Byte(c)) return false;
        }
    } else {
        // Splits at the first colon, so "host:80:90" leaves "80:90" as the port, and ParsePort
        // refuses it. A user name before the host fails too, since "@" is not a host name byte.
        const size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (host.empty()) return false;
        for (const char c : host) {
            if (!IsHostNameByte(c)) return false;
        }
    }
    // Host and authority are written before the port is checked, so after a false result the
    // address may be half filled and must not be used.
    address.host = std::string(host);
    address.authority = std::string(authority);
    if (!port.empty()) {
        const std::optional<uint16_t> number = ParsePort(port);
        if (!number) return false;
        address.port = *number;
    }
    return true;
}

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(std::string_view address) {
    std::string_view rest = address;
    // A text without a scheme is taken as it stands, as a host with an optional port and path.
    if (StartsWithIgnoreCase(rest, kHttpScheme)) {
        rest.remove_prefix(kHttpScheme.size());
    } else if (rest.find("://") != std::string_view::npos) {
        return std::nullopt;  // https and every other scheme
    }
    // A fragment is for the client alone and is not sent to a server, so it is cut off before the
    // path is taken.
    const size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    // Blanks and line breaks have to be refused here, because the path and authority go unescaped
    // into the request, where a line break would end a header line.
    if (!IsPrintableWord(rest)) return std::nullopt;

    const size_t pathStart = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, pathStart);
    HttpAddress parsed;
    if (!ParseAuthority(authority, parsed)) return std::nullopt;
    if (pathStart != std::string_view::npos) {
        const std::string_view path = rest.substr(pathStart);
        // A query directly after the host gets the slash that a request line needs: "host?x=1"
        // requests "/?x=1".
        parsed.path = path.front() == '/' ? std::string(path) : "/" + std::string(path);
    }
    return parsed;
}

std::string UpdateRequestBytes(const HttpAddress& address) {
    std::string request = "GET " + address.path + " HTTP/1.0\r\n";
    request += "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";
    request += std::string("Referer: ") + kUpdateReferer + "\r\n";
    request += "User-Agent: Mozilla/3.0 (compatible)\r\n";
    request += "Host: " + address.authority + "\r\n";
    // The empty line ends the headers; without it the server would go on waiting for more of them.
    request += "\r\n";
    return request;
}

std::optional<std::string> ReportedVersion(std::string_view body) {
    // Lowering ASCII letters keeps every position, so the marker matches in any letter case. The
    // version is cut from this copy as well: "VInfo=7.90B;" gives "7.90b".
    const std::string lower = AsciiLower(body);
    const size_t marker = lower.find(kVersionMarker);
    if (marker == std::string::npos) return std::nullopt;
    const size_t start = marker + kVersionMarker.size();
    const size_t end = lower.find(';', start);
    if (end == std::string::npos) return std::string();
    return lower.substr(start, end - start);
}

UpdateAnswer ChooseUpdateAnswer(int statusCode, std::string_view body, std::string_view caption) {
    if (statusCode != 200) return {UpdateAnswerKind::CannotConnect, ""};
    const std::optional<std::string> version = ReportedVersion(body);
    if (!version) return {UpdateAnswerKind::NoVersionInfo, ""};
    // Looks for the reported version behind a "v" in the caption, such as "v7.80". Versions are
    // not ordered: one that is not found there counts as an update, even if its number is lower.
    if (caption.find("v" + *version) != std::string_view::npos) return {UpdateAnswerKind::NoUpdate, ""};
    return {UpdateAnswerKind::UpdateAvailable, *version};
}

std::string UpdateAnswerText(const UpdateAnswer& answer) {
    switch (answer.kind) {
        case UpdateAnswerKind::NoUpdate:
            return "无可用的更新";
        case UpdateAnswerKind::UpdateAvailable:
            return "可用更新.. ( 版本 " + answer.version + " )";
        case UpdateAnswerKind::NoVersionInfo:
            return "无法找到版本信息..";
        case UpdateAnswerKind::CannotConnect:
            // Leaves the switch for the return below, which also gives a result for a kind that no
            // case names.
            break;
    }
    return "无法连接服务器..";
}

void UpdateRequest::Start(std::string_view address) {
    // Drops an earlier request first, so an address that cannot be parsed leaves no client behind
    // and Answer cannot report the result of the previous run.
    client_.reset();
    const std::optional<HttpAddress> parsed = ParseHttpAddress(address);
    if (!parsed) return;
    client_ = std::make_unique<HttpClient>();
    client_->Start(parsed->host, parsed->port, UpdateRequestBytes(*parsed));
}

// Without a client this is true at once, so a caller polling for the end does not wait for a
// request that was never started.
bool UpdateRequest::Poll(std::chrono::milliseconds wait) { return !client_ || client_->Poll(wait); }

UpdateAnswer UpdateRequest::Answer(std::string_view caption) const {
    if (!client_) return {UpdateAnswerKind::CannotConnect, ""};
    return ChooseUpdateAnswer(client_->StatusCode(), client_->Body(), caption);
}

// Unlike ParseHttpAddress, this accepts https too, as the address is only checked and returned
// here, not requested by HttpClient.
std::optional<std::string> AddressToOpen(std::string_view panelText, bool homeSitePanel) {
    std::string address(panelText);
    if (address.find("://") == std::string::npos) {
        address = std::string(kHttpScheme) + address;
    } else if (!StartsWithIgnoreCase(address, kHttpScheme) && !StartsWithIgnoreCase(address, kHttpsScheme)) {
        return std::nullopt;
    }
    // Quotes would let the text escape from the argument it is handed over in.
    if (!IsPrintableWord(address) || address.find('"') != std::string::npos) return std::nullopt;
    const size_t schemeEnd = address.find("://") + 3;
    // With nothing after the host this is npos. The length computed from it below then exceeds
    // what is left, and substr stops at the end of the text.
    const size_t authorityEnd = address.find_first_of("/?#", schemeEnd);
    // Filled only to validate host and port; the result is built from the address text itself.
    HttpAddress parsed;
    if (!ParseAuthority(std::string_view(address).substr(schemeEnd, authorityEnd - schemeEnd), parsed)) {
        return std::nullopt;
    }
    if (homeSitePanel) {
        while (address.size() > schemeEnd && address.back() == '/') address.pop_back();
        address += kDownloadPagePath;
    }
    return address;
}

}  // namespace tarnel
