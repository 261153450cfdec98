// FTP replies read from the bytes of a control connection, in pieces as they arrive.
#include "publish/upload/ftp_reply.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "publish/upload/remote_files.hpp"

namespace tarvomen::publish {
namespace {

using ::testing::HasSubstr;

// Replies read from `bytes` fed `piece` bytes at a time.
std::vector<FtpReply> read(const std::string& bytes, std::size_t piece) {
    FtpReplyReader reader;
    std::vector<FtpReply> replies;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece));
        while (auto reply = reader.next()) replies.push_back(*reply);
    }
    return replies;
}

TEST(FtpReplyReaderTest, ReadsSingleAndMultiLineRepliesInAnyPieces) {
    const std::string bytes =
        "220 Ready\r\n"
        "213-Status follows:\r\n"
        "213 End of status\r\n"
        "230-Welcome\n"
        " 230 inside, not the end\r\n"
        "230 Logged in\r\n"
        "150\r\n"
        "226 Done";  // not ended yet
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(piece);
        const auto replies = read(bytes, piece);
        ASSERT_EQ(replies.size(), 4u);
        EXPECT_EQ(replies[0].code, 220);
        EXPECT_EQ(replies[1].code, 213);
        EXPECT_EQ(replies[1].text, "213-Status follows:\n213 End of status\n");
        EXPECT_EQ(replies[2].code, 230);
        EXPECT_EQ(replies[2].text, "230-Welcome\n 230 inside, not the end\n230 Logged in\n");
        EXPECT_EQ(replies[3].code, 150);
    }
}

TEST(FtpReplyReaderTest, RefusesWhatIsNoReplyAndWhatPassesItsLimits) {
    struct Case {
        std::string bytes;
        RemoteError::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"HTTP/1.1 400 Bad Request\r\n", RemoteError::Kind::Connection, "no FTP reply"},
        {"22\r\n", RemoteError::Kind::Connection, "no FTP reply"},
        {"220 " + std::string(kMaxReplyLine, 'x'), RemoteError::Kind::Fatal,
         "a reply line of more than 8 KiB"},
        {"220 " + std::string(kMaxReplyLine, 'x') + "\r\n", RemoteError::Kind::Fatal,
         "a reply line of more than 8 KiB"},
        {"213-start\r\n" +
             [] {
                 std::string lines;
                 while (lines.size() <= kMaxReply * 11 / 10)
                     lines += std::string(100, 'y') + "\r\n";
                 return lines;
             }(),
         RemoteError::Kind::Fatal, "a reply of more than 1024 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        try {
            read(c.bytes, 4096);
            ADD_FAILURE() << "accepted";
        } catch (const RemoteError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(FtpReplyReaderTest, FindsThePassivePortOnlyWhereTheReplyGivesAValidOne) {
    struct Case {
        int code;
        const char* text;
        std::optional<int> port;
    };
    const Case cases[] = {
        {229, "229 Entering Extended Passive Mode (|||50123|)\n", 50123},
        {227, "227 Entering Passive Mode (127,0,0,1,195,203)\n", 195 * 256 + 203},
        {229, "229 Entering Extended Passive Mode (|||99999999999999999999|)\n", std::nullopt},
        {229, "229 (|||0|)\n", std::nullopt},
        {227, "227 (127,0,0,1,99999999999999,1)\n", std::nullopt},
        {227, "227 (127,0,0,1,300,1)\n", std::nullopt},
        {227, "227 (1,2,3)\n", std::nullopt},
        {200, "200 (|||21|)\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(passivePort({c.code, c.text}), c.port);
    }
}

}  // namespace
}  // namespace tarvomen::publish
