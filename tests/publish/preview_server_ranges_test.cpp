// Range requests to the preview server, answered as HTTP byte ranges over real connections, and
// the reading of Range fields on its own.
#include "publish/preview_server_ranges.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "publish/preview_server.hpp"
#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::publish {
namespace {

using testing::writeFile;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

class PreviewServerRangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.layOut();
        writeFile(drive / "Tarvomen/index.html", "<HTML><BODY>home</BODY></HTML>\r\n");
        writeFile(drive / "Tarvomen/Data/digits.GIF", "0123456789");
        writeFile(drive / "Tarvomen/Data/empty.GIF", "");
        server.start();
    }
    httplib::Client client() { return httplib::Client("127.0.0.1", server.port()); }

    testing::TempDrive drive;
    PreviewServer server{drive.path()};
};

TEST_F(PreviewServerRangeTest, AnswersEveryFormOfRangeWithExactBytes) {
    struct Case {
        const char* range;
        int status;
        const char* contentRange;  // "" for none
        const char* body;
    };
    const Case cases[] = {
        {"bytes=2-4", 206, "bytes 2-4/10", "234"},
        {"bytes=0-65535", 206, "bytes 0-9/10", "0123456789"},  // clipped to the file
        {"bytes=0-99999999999999999999999", 206, "bytes 0-9/10", "0123456789"},
        {"bytes=7-", 206, "bytes 7-9/10", "789"},
        {"bytes=9-9", 206, "bytes 9-9/10", "9"},
        {"bytes=-3", 206, "bytes 7-9/10", "789"},
        {"bytes=-100", 206, "bytes 0-9/10", "0123456789"},
        {"BYTES=1-1", 206, "bytes 1-1/10", "1"},
        {"bytes=1-2, ,", 206, "bytes 1-2/10", "12"},   // empty list elements are skipped
        {"bytes=0-1,99-", 206, "bytes 0-1/10", "01"},  // one satisfiable range of two
        {"bytes=0-1,2-3,0-99999999", 200, "", "0123456789"},
        {"bytes=0-0,-1", 200, "", "0123456789"},
        {"bytes=99999999-", 416, "bytes */10", ""},
        {"bytes=10-", 416, "bytes */10", ""},
        {"bytes=-0", 416, "bytes */10", ""},
        {"bytes=10-20,99-", 416, "bytes */10", ""},
        // Not a well-formed byte range set: the whole file.
        {"garbage", 200, "", "0123456789"},
        {"items=0-1", 200, "", "0123456789"},
        {"bytes=5-2", 200, "", "0123456789"},
        {"bytes=", 200, "", "0123456789"},
        {"bytes=,", 200, "", "0123456789"},
        {"bytes=-", 200, "", "0123456789"},
        {"bytes=1-2x", 200, "", "0123456789"},
        {"bytes=0-1;2-3", 200, "", "0123456789"},
        {"bytes = 0-1", 200, "", "0123456789"},
        {"bytes=+1-2", 200, "", "0123456789"},
    };
    auto c = client();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.range);
        const auto res = c.Get("/Tarvomen/Data/digits.GIF", {{"Range", test.range}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, test.status);
        EXPECT_EQ(res->get_header_value("Content-Range"), test.contentRange);
        EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size()));
        EXPECT_EQ(res->body, test.body);
        EXPECT_EQ(res->get_header_value("Content-Type"), test.status == 416 ? "" : "image/gif");
    }
}

TEST_F(PreviewServerRangeTest, PagesAreRangedAsServedAndNeverPastTheirEnd) {
    auto c = client();
    const auto whole = c.Get("/Tarvomen/index.html");
    ASSERT_TRUE(whole);
    const std::string page = whole->body;  // with the reload script
    const std::string size = std::to_string(page.size());
    // A range far beyond a small page, asked repeatedly on one connection, gives the page's own
    // bytes every time and nothing of other answers.
    for (int i = 0; i < 3; ++i) {
        const auto res = c.Get("/Tarvomen/index.html", {{"Range", "bytes=0-65535"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 206);
        EXPECT_EQ(res->get_header_value("Content-Range"),
                  "bytes 0-" + std::to_string(page.size() - 1) + "/" + size);
        EXPECT_EQ(res->body, page);
    }
    const auto tail = c.Get("/Tarvomen/index.html", {{"Range", "bytes=-9"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->body, page.substr(page.size() - 9));
    const auto beyond = c.Get("/Tarvomen/index.html", {{"Range", "bytes=99999999-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
    EXPECT_EQ(beyond->get_header_value("Content-Range"), "bytes */" + size);
    EXPECT_EQ(beyond->get_header_value("Content-Length"), "0");
    // The connection still serves after all of them.
    EXPECT_EQ(c.Get("/Tarvomen/index.html")->body, page);
}

TEST_F(PreviewServerRangeTest, RangesAreIgnoredWhereTheyDoNotApply) {
    auto c = client();
    struct Case {
        const char* what;
        httplib::Result res;
    };
    Case cases[] = {
        {"HEAD", c.Head("/Tarvomen/Data/digits.GIF", {{"Range", "bytes=2-4"}})},
        {"If-Range",
         c.Get("/Tarvomen/Data/digits.GIF", {{"Range", "bytes=2-4"}, {"If-Range", "\"x\""}})},
        {"two Range fields",
         c.Get("/Tarvomen/Data/digits.GIF", {{"Range", "bytes=2-4"}, {"Range", "bytes=5-6"}})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(test.res);
        EXPECT_EQ(test.res->status, 200);
        EXPECT_EQ(test.res->get_header_value("Content-Length"), "10");
        EXPECT_FALSE(test.res->has_header("Content-Range"));
    }
    // An empty file has no byte to send.
    const auto empty = c.Get("/Tarvomen/Data/empty.GIF", {{"Range", "bytes=0-"}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 416);
    EXPECT_EQ(empty->get_header_value("Content-Range"), "bytes */0");
    // A missing file stays missing.
    EXPECT_EQ(c.Get("/Tarvomen/Data/none.GIF", {{"Range", "bytes=0-1"}})->status, 404);
}

TEST_F(PreviewServerRangeTest, TheSameAnswersWithoutASocket) {
    const std::string request =
        "GET /Tarvomen/Data/digits.GIF HTTP/1.1\r\nHost: 127.0.0.1:0\r\nRange: bytes=3-5\r\n\r\n";
    PreviewServer unstarted(drive.path());
    const std::string answer = unstarted.answer(request + request);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 206 Partial Content\r\n"));
    EXPECT_NE(answer.find("\r\nContent-Range: bytes 3-5/10\r\n"), std::string::npos);
    EXPECT_TRUE(answer.ends_with("\r\n\r\n345"));
    EXPECT_EQ(answer.size() % 2, 0u);  // the pipelined request answered alike
    EXPECT_EQ(answer.substr(0, answer.size() / 2), answer.substr(answer.size() / 2));
}

TEST(AnswerRange, SizesAtTheEdges) {
    using Kind = RangeAnswer::Kind;
    struct Case {
        std::optional<std::string_view> field;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first;
        std::uint64_t length;
    };
    const Case cases[] = {
        {std::nullopt, 10, Kind::whole, 0, 0},
        {"bytes=0-", 0, Kind::unsatisfiable, 0, 0},
        {"bytes=-5", 0, Kind::unsatisfiable, 0, 0},
        {"bytes=18446744073709551614-", kMax, Kind::part, kMax - 1, 1},
        {"bytes=-18446744073709551615", kMax, Kind::part, 0, kMax},
        {"bytes=0-18446744073709551616", kMax, Kind::part, 0, kMax},
        {"bytes=99999999-", 8192, Kind::unsatisfiable, 0, 0},
        {" bytes=1-1 ", 2, Kind::part, 1, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.field.value_or("(none)")));
        const RangeAnswer answer = answerRange(test.field, test.size);
        EXPECT_EQ(answer.kind, test.kind);
        if (test.kind == Kind::part) {
            EXPECT_EQ(answer.first, test.first);
            EXPECT_EQ(answer.length, test.length);
        }
    }
}

}  // namespace
}  // namespace tarvomen::publish
