/*
 * Feeds raw HTTP reply bytes to HttpReplyReader and compares the status, body, completeness and
 * malformed flag it reports with expected values. A table of replies goes through the same check
 * after different ways of cutting the bytes, so a result that depends on block boundaries shows up
 * as a failure. End() stands for the server closing the connection and comes after the last
 * Feed(). Separate tests cover the body limit and a first block larger than the head limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http_client.h"

namespace tarnel {
namespace {

struct ReplyCase {
    const char* name;
    std::string bytes;
    bool closed;  // the server closed after these bytes
    // 0 when no valid status line was read. A malformed reply can still carry a status: the
    // over-long head expects 200.
    int status;
    std::string body;
    // Does not by itself mean that a reply came: a close before the first byte expects complete
    // with status 0.
    bool complete;
    bool malformed;
};

// Without a Content-Length the body runs until the close, so the same bytes are complete in the
// first row and incomplete in the second. With a length of 3, "abcdef" gives "abc" and is complete
// while the connection is still open.
const std::vector<ReplyCase>& ReplyCases() {
    static const std::vector<ReplyCase> cases = {
        {"closed after the body", "HTTP/1.0 200 OK\r\n\r\nvinfo=1.0;", true, 200, "vinfo=1.0;", true, false},
        {"body still coming", "HTTP/1.0 200 OK\r\n\r\nvinfo=1.0;", false, 200, "vinfo=1.0;", false, false},
        {"announced length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", false, 200, "abc", true,
         false},
        {"length in any case", "HTTP/1.1 200 OK\r\ncontent-LENGTH:  0 \r\n\r\n", false, 200, "", true, false},
        {"bare line feeds", "HTTP/1.0 404 Not Found\nServer: x\n\nmissing", true, 404, "missing", true,
         false},
        {"no reason phrase", "HTTP/1.0 200\r\n\r\nx", true, 200, "x", true, false},
        {"head not finished", "HTTP/1.0 200 OK\r\nServer: x", false, 200, "", false, false},
        {"status line not finished", "HTTP/1.0 200 O", false, 0, "", false, false},
        {"nothing before the close", "", true, 0, "", true, false},
        {"not http", "hello world\r\n\r\n", true, 0, "", false, true},
        {"two-digit status", "HTTP/1.0 20 OK\r\n\r\n", true, 0, "", false, true},
        {"four-digit status", "HTTP/1.0 2000 OK\r\n\r\n", true, 0, "", false, true},
        {"other protocol", "ICY 200 OK\r\n\r\n", true, 0, "", false, true},
        {"head too long", "HTTP/1.0 200 OK\r\nX: " + std::string(kHttpHeadLimit, 'a') + "\r\n\r\nbody", true,
         200, "", false, true},
    };
    return cases;
}

// A failure is reported at these lines whatever the case, so the callers' SCOPED_TRACE has to name
// the row and the cut.
void Check(const ReplyCase& c, const HttpReplyReader& reader) {
    EXPECT_EQ(reader.StatusCode(), c.status);
    EXPECT_EQ(reader.Body(), c.body);
    EXPECT_EQ(reader.Complete(), c.complete);
    EXPECT_EQ(reader.Malformed(), c.malformed);
}

TEST(HttpReplyReader, ReadsWhateverWayTheBytesArrive) {
    for (const ReplyCase& c : ReplyCases()) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("in one piece");
            HttpReplyReader reader;
            reader.Feed(c.bytes);
            if (c.closed) reader.End();
            Check(c, reader);
        }
        {
            SCOPED_TRACE("byte by byte");
            HttpReplyReader reader;
            // For the row without bytes this loop feeds nothing, so End() is the reader's only
            // call.
            for (const char byte : c.bytes) reader.Feed(std::string(1, byte));
            if (c.closed) reader.End();
            Check(c, reader);
        }
        // Runs from 1 to size - 1, so neither half is empty; an empty reply skips the loop. The
        // size bound keeps out long replies, since every split feeds the whole reply again and the
        // work grows with the square of its length.
        for (size_t split = 1; split < c.bytes.size() && c.bytes.size() < 100; ++split) {
            SCOPED_TRACE("split at " + std::to_string(split));
            HttpReplyReader reader;
            reader.Feed(std::string_view(c.bytes).substr(0, split));
            reader.Feed(std::string_view(c.bytes).substr(split));
            if (c.closed) reader.End();
            Check(c, reader);
        }
    }
}

TEST(HttpReplyReader, CutsTheBodyAtItsLimit) {
    HttpReplyReader reader(8);
    reader.Feed("HTTP/1.0 200 OK\r\n\r\n0123");
    EXPECT_FALSE(reader.Complete());
    // Four of the eight bytes are taken, so "4567" still fits and "89" is dropped. Reaching the
    // limit completes the reply without End().
    reader.Feed("456789");
    EXPECT_EQ(reader.Body(), "01234567");
    EXPECT_TRUE(reader.Complete());
    reader.Feed("more");
    EXPECT_EQ(reader.Body(), "01234567");
}

TEST(HttpReplyReader, KeepsABodyThatCameWithALongFirstBlock) {
    // More bytes in one block than the head may take: the rest belongs to the body.
    const std::string body(kHttpHeadLimit * 2, 'b');
    // Built without a limit, so the default has to leave room for a body of twice kHttpHeadLimit.
    HttpReplyReader reader;
    reader.Feed("HTTP/1.0 200 OK\r\n\r\n" + body);
    reader.End();
    EXPECT_EQ(reader.Body(), body);
    EXPECT_TRUE(reader.Complete());
}

}  // namespace
}  // namespace tarnel
