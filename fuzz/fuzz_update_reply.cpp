// The update check's reading of the server's reply on arbitrary bytes: the HTTP reply reader and
// the version found in the body.
//
// Input: one byte that chooses how the reply is cut into pieces as if it arrived in parts, then
// the reply's bytes.
//
// Properties: the reader gives the same status, body and state whether the reply arrives whole or
// in pieces; the status is 0 or a three-digit code; the body is part of the reply and no longer
// than the limit; the version read from it follows "vinfo=" (any case) up to the first ";", in
// lower case; and the answer shown is the one the status and the version call for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "fuzz/require.h"
#include "platform/http_client.h"
#include "app/update_check.h"

namespace {

using tarnel::fuzz::Require;

struct Reading {
    int status;
    bool malformed;
    bool complete;
    std::string body;
    bool operator==(const Reading&) const = default;
};

Reading Read(std::string_view reply, unsigned cut) {
    tarnel::HttpReplyReader reader;
    size_t at = 0;
    for (unsigned piece = cut; at < reply.size(); piece = piece * 7 + 3) {
        const size_t size = cut == 0 ? reply.size() : 1 + piece % 97;
        reader.Feed(reply.substr(at, size));
        at += size;
    }
    reader.End();
    return {reader.StatusCode(), reader.Malformed(), reader.Complete(), reader.Body()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned cut = data[0];
    const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);

    const Reading whole = Read(reply, 0);
    Require(Read(reply, cut == 0 ? 1 : cut) == whole, "pieces read as the whole reply");
    Require(whole.status == 0 || (whole.status >= 100 && whole.status <= 999), "a three-digit status");
    Require(whole.body.size() <= tarnel::kHttpBodyLimit, "the body is cut at the limit");
    Require(whole.body.empty() || reply.find(whole.body) != std::string_view::npos,
            "the body is part of the reply");
    if (whole.malformed) Require(whole.body.empty() && !whole.complete, "a malformed reply has no body");

    const std::optional<std::string> version = tarnel::ReportedVersion(whole.body);
    const std::string lower = tarnel::AsciiLower(whole.body);
    const size_t marker = lower.find("vinfo=");
    Require(version.has_value() == (marker != std::string::npos), "a version only after the marker");
    if (version) {
        Require(version->find(';') == std::string::npos, "the version ends at the first ';'");
        Require(*version == tarnel::AsciiLower(*version), "the version is in lower case");
        Require(version->empty() || lower.compare(marker + 6, version->size() + 1, *version + ";") == 0,
                "the version is the text after the marker");
    }

    const std::string caption = "Tarnel v0.1.0";
    const tarnel::UpdateAnswer answer = tarnel::ChooseUpdateAnswer(whole.status, whole.body, caption);
    tarnel::UpdateAnswerKind expected = tarnel::UpdateAnswerKind::CannotConnect;
    if (whole.status == 200) {
        expected = !version ? tarnel::UpdateAnswerKind::NoVersionInfo
                   : caption.find("v" + *version) != std::string::npos
                       ? tarnel::UpdateAnswerKind::NoUpdate
                       : tarnel::UpdateAnswerKind::UpdateAvailable;
    }
    Require(answer.kind == expected, "the answer the status and version call for");
    if (answer.kind == tarnel::UpdateAnswerKind::UpdateAvailable)
        Require(answer.version == *version, "its version");
    Require(!tarnel::UpdateAnswerText(answer).empty(), "every answer has a text");
    return 0;
}
