/*
 * Runs one HTTP request at a time without blocking the caller for longer than it allows. Starting
 * a request resolves the host on a detached thread; polling then drives a state machine that
 * connects, sends the request bytes and receives the reply, each step picking up where the last
 * stopped. Received bytes go to an incremental reader that splits head from body and decides when
 * the reply is whole. All progress lives in one state object, replaced on every start, so nothing
 * carries over between requests. Only the lookup result is shared between threads, under its own
 * mutex.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/http_socket.h"

namespace tarnel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `line` is lowered, so `name` must be passed in lower case already.
bool StartsWithNameIgnoreCase(std::string_view line, std::string_view name) {
    if (line.size() < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (LowerAscii(line[i]) != name[i]) return false;
    }
    return true;
}

std::string_view TrimLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// "HTTP/d.d ddd[ reason]": the code, or 0.
int ParseStatusLine(std::string_view line) {
    line = TrimLine(line);
    // Twelve characters are the shortest valid line ("HTTP/1.1 200"), so this check also makes the
    // fixed indexes up to 11 valid below.
    if (line.size() < 12 || line.substr(0, 5) != "HTTP/") return 0;
    if (!IsDigit(line[5]) || line[6] != '.' || !IsDigit(line[7]) || line[8] != ' ') return 0;
    if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return 0;
    // A fourth digit or any other character directly after the code refuses the line; "HTTP/1.1
    // 2000" gives 0.
    if (line.size() > 12 && line[12] != ' ') return 0;
    const int code = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    // Zero doubles as "no status yet" in the reader, so a code such as 099 is refused rather than
    // returned.
    return code >= 100 ? code : 0;
}

// The value of a "Content-Length" line; nullopt for another line or a value that is not a number.
std::optional<uint64_t> ContentLength(std::string_view line) {
    constexpr std::string_view kName = "content-length:";
    if (!StartsWithNameIgnoreCase(line, kName)) return std::nullopt;
    const std::string_view value = TrimLine(line.substr(kName.size()));
    // Eighteen digits give at most 999999999999999999, which fits in 64 bits, so the
    // multiplication below cannot overflow.
    if (value.empty() || value.size() > 18) return std::nullopt;
    uint64_t length = 0;
    for (const char c : value) {
        if (!IsDigit(c)) return std::nullopt;
        length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    return length;
}

}  // namespace

// ---- HttpReplyReader

void HttpReplyReader::Feed(std::string_view bytes) {
    // Bytes arriving after the reply is complete or refused are dropped.
    if (malformed_ || Complete()) return;
    if (!headDone_) {
        // An unfinished head longer than the limit is refused below, so head_ never exceeds the
        // limit on entry and the subtraction cannot wrap. Whatever is not taken stays in `bytes`
        // and follows as body once the head has ended.
        const size_t take = std::min(bytes.size(), kHttpHeadLimit + 4 - head_.size());
        head_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        ReadHead();
        if (!headDone_) {
            if (head_.size() > kHttpHeadLimit) malformed_ = true;
            return;
        }
    }
    AppendBody(bytes);
}

// Keeps the body within both the caller's limit and the announced length, dropping the excess.
// With a length of 5, "hello" followed by more bytes stores just "hello".
void HttpReplyReader::AppendBody(std::string_view bytes) {
    size_t limit = bodyLimit_;
    // The cast loses nothing: it happens only for a length below a size_t limit, even where size_t
    // has 32 bits.
    if (lengthKnown_ && contentLength_ < limit) limit = static_cast<size_t>(contentLength_);
    if (body_.size() >= limit) return;
    body_.append(bytes.substr(0, limit - body_.size()));
}

// Looks for the status line and the end of the head (an empty line, CR LF or LF alone) in what
// has arrived; bytes after the head start the body.
void HttpReplyReader::ReadHead() {
    // The status line is parsed once; later calls skip it because status_ is no longer 0.
    if (status_ == 0) {
        const size_t firstEnd = head_.find('\n');
        if (firstEnd == std::string::npos) return;
        status_ = ParseStatusLine(std::string_view(head_).substr(0, firstEnd));
        if (status_ == 0) {
            malformed_ = true;
            return;
        }
        // nextLine_ marks the first line not yet handled, so a head arriving in pieces is resumed
        // there and a half line waits for its line feed. For "HTTP/1.1 200 OK" with CR LF the line
        // feed is at 16 and the next line starts at 17.
        nextLine_ = firstEnd + 1;
    }
    while (true) {
        const size_t lineEnd = head_.find('\n', nextLine_);
        if (lineEnd == std::string::npos) return;
        const std::string_view line = std::string_view(head_).substr(nextLine_, lineEnd - nextLine_);
        nextLine_ = lineEnd + 1;
        if (line.empty() || line == "\r") {
            // The buffer may run slightly past the limit, so a head that ends in that margin is
            // still refused here.
            if (nextLine_ > kHttpHeadLimit) {
                malformed_ = true;
                return;
            }
            headDone_ = true;
            // Copied, not viewed, because head_ is cleared before the body is appended. ReadHead
            // adds these bytes before Feed adds its remainder, which keeps the body in order.
            const std::string rest = head_.substr(nextLine_);
            head_.clear();
            AppendBody(rest);
            return;
        }
        if (const std::optional<uint64_t> length = ContentLength(line)) {
            lengthKnown_ = true;
            contentLength_ = *length;
        }
    }
}

// Without a known length only the body limit or the end of the connection completes a reply. A
// length of 0 completes it as soon as the head ends.
bool HttpReplyReader::Complete() const {
    if (malformed_) return false;
    if (ended_) return true;
    if (!headDone_) return false;
    return body_.size() >= bodyLimit_ || (lengthKnown_ && body_.size() >= contentLength_);
}

// ---- HttpClient

namespace {

// A name lookup on a thread of its own. The client may be destroyed before the lookup returns
// (a lookup cannot be cancelled); the thread then finishes alone, on its own copy of the job.
struct LookupJob {
    std::mutex mutex;
    bool done = false;
    std::vector<net::SocketAddress> addresses;
    std::string error;
};

// The thread holds its own reference to the job and copies of the host and port, so it needs
// nothing from the client.
std::shared_ptr<LookupJob> StartLookup(const std::string& host, uint16_t port) {
    auto job = std::make_shared<LookupJob>();
    std::thread([job, host, port] {
        std::string error;
        // Resolved before taking the lock, so a step that looks at the job never waits for the
        // lookup itself.
        std::vector<net::SocketAddress> addresses = net::ResolveHost(host, port, &error);
        const std::lock_guard<std::mutex> lock(job->mutex);
        job->addresses = std::move(addresses);
        job->error = std::move(error);
        job->done = true;
    }).detach();
    return job;
}

enum class Phase { Idle, LookingUp, Connecting, Sending, Receiving, Done, Failed };

}  // namespace

// Everything belonging to one request. Step moves the phase forward, and Done and Failed are final
// until Start replaces the whole object.
struct HttpClient::State {
    Phase phase = Phase::Idle;
    std::string request;
    size_t sent = 0;
    std::shared_ptr<LookupJob> lookup;
    std::vector<net::SocketAddress> addresses;
    size_t nextAddress = 0;
    std::unique_ptr<net::TcpSocket> socket;
    HttpReplyReader reply;
    std::string failure;
    std::string lastConnectError;

    void Fail(std::string words) {
        socket.reset();
        failure = std::move(words);
        phase = Phase::Failed;
    }

    // Starts the connection to the next address found; fails when none is left.
    void ConnectNext() {
        while (nextAddress < addresses.size()) {
            std::string error;
            // The index advances before the outcome is known, so each address is tried once and a
            // failed one is not retried.
            socket = net::StartConnect(addresses[nextAddress++], &error);
            if (socket) {
                phase = Phase::Connecting;
                return;
            }
            lastConnectError = error;
        }
        Fail(lastConnectError.empty() ? "no address to connect to" : lastConnectError);
    }

    // One step of the request; waits at most `waitMs` for the network.
    void Step(int waitMs) {
        std::string error;
        switch (phase) {
            case Phase::LookingUp: {
                {
                    const std::lock_guard<std::mutex> lock(lookup->mutex);
                    if (!lookup->done) return;
                    addresses = std::move(lookup->addresses);
                    error = lookup->error;
                }
                // Released only once its lock is: the job may go with it.
                lookup.reset();
                if (addresses.empty()) return Fail(error.empty() ? "host not found" : error);
                return ConnectNext();
            }
            case Phase::Connecting:
                switch (socket->WaitConnected(waitMs, &error)) {
                    case net::SocketState::Ready:
                        phase = Phase::Sending;
                        return;
                    case net::SocketState::Pending:
                        return;
                    default:
                        // Remembered because ConnectNext reports the last connection error when no
                        // address is left. Moving to another address is possible only here; once
                        // sending has begun, an error ends the request.
                        lastConnectError = error;
                        socket.reset();
                        return ConnectNext();
                }
            case Phase::Sending: {
                size_t count = 0;
                const net::SocketState state =
                    socket->Send(std::string_view(request).substr(sent), waitMs, &count, &error);
                if (state == net::SocketState::Failed || state == net::SocketState::Closed)
                    return Fail(error);
                // A send may take only part of the request: if 600 of 1000 bytes go out, the next
                // step offers the remaining 400.
                sent += count;
                if (sent == request.size()) phase = Phase::Receiving;
                return;
            }
            case Phase::Receiving: {
                std::string bytes;
                const net::SocketState state = socket->Receive(waitMs, &bytes, &error);
                // Fed before the end is marked, because the reader ignores bytes once it is
                // complete, and data may arrive together with the close.
                reply.Feed(bytes);
                if (state == net::SocketState::Closed) reply.End();
                if (reply.Malformed()) return Fail("the reply is not HTTP");
                if (state == net::SocketState::Closed && reply.StatusCode() == 0) {
                    return Fail("the connection closed before a reply");
                }
                if (state == net::SocketState::Failed) return Fail(error);
                if (reply.Complete()) {
                    socket.reset();
                    phase = Phase::Done;
                }
                return;
            }
            case Phase::Idle:
            case Phase::Done:
            case Phase::Failed:
                return;
        }
    }
};

HttpClient::HttpClient() : state_(std::make_unique<State>()) {}

// Defined here, where State is a complete type, as the unique_ptr needs to destroy it.
HttpClient::~HttpClient() = default;

// Drops any earlier request along with its reply, so references from FailureText must not be kept
// across this call. A lookup still running for the earlier request finishes on its own job and
// cannot touch the new one.
void HttpClient::Start(const std::string& host, uint16_t port, std::string request) {
    state_ = std::make_unique<State>();
    state_->request = std::move(request);
    state_->lookup = StartLookup(host, port);
    state_->phase = Phase::LookingUp;
}

// Returns whether the request has ended, not whether it succeeded. Even a wait of zero performs at
// least one step, so it can be called regularly from a loop that must not block.
bool HttpClient::Poll(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!Ended() && state_->phase != Phase::Idle) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const Phase before = state_->phase;
        if (before == Phase::LookingUp) {
            state_->Step(0);
            if (state_->phase == Phase::LookingUp) {
                // The lookup thread gives no signal to wait on: look again shortly.
                if (left.count() <= 0) break;
                // Sleeps no longer than the time left: with 20 ms left it sleeps 5, with 3 ms left
                // it sleeps 3.
                std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
            }
            continue;
        }
        // Time already used up is passed as 0, never as a negative wait.
        state_->Step(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        // A step that made progress may let the next one go on at once; one that waited has
        // used the time it was given.
        if (state_->phase == before && std::chrono::steady_clock::now() >= deadline) break;
    }
    return Ended();
}

// Returns false when the time runs out first; the request is then kept as it stands, and a later
// Poll or Run continues it.
bool HttpClient::Run(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Ended()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        Poll(left);
    }
    return Ended();
}

bool HttpClient::Ended() const { return state_->phase == Phase::Done || state_->phase == Phase::Failed; }

// Concerns the exchange, not the answer: a complete reply with status 404 ends as Done, so callers
// check StatusCode as well.
bool HttpClient::Failed() const { return state_->phase == Phase::Failed; }

const std::string& HttpClient::FailureText() const { return state_->failure; }

int HttpClient::StatusCode() const { return state_->reply.StatusCode(); }

const std::string& HttpClient::Body() const { return state_->reply.Body(); }

}  // namespace tarnel
