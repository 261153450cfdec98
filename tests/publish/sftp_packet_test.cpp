// SFTP packets as a server sends them: whole, split anywhere, run together, too long, cut short.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "publish/upload/sftp_packet.hpp"

namespace tarvomen::publish {
namespace {

using ::testing::HasSubstr;

std::string u32(std::uint32_t value) {
    // A bare init request is its length, its type byte and then the value, so skipping the first 5
    // bytes leaves the 4-byte big-endian encoding of the value.
    return SftpRequest::init(value).bytes().substr(5);
}

std::string str(const std::string& text) {
    return u32(static_cast<std::uint32_t>(text.size())) + text;
}

// A packet of `type` for request `id`, its length in front.
std::string packet(SftpType type, std::uint32_t id, const std::string& fields) {
    // The length counts the type byte, the 4-byte id and the fields, but not itself.
    const std::string body = std::string(1, static_cast<char>(type)) + u32(id) + fields;
    return u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(SftpPacketTest, RequestsCarryTheirLengthTypeIdAndFields) {
    const std::string bytes = SftpRequest(SftpType::Write, 7)
                                  .string("h1")
                                  .u64(0x0102030405060708ULL)
                                  .string("data")
                                  .bytes();
    // 27 = 1 type byte + 4 for the id + 6 for "h1" with its length + 8 for the u64 + 8 for "data"
    // with its length.
    EXPECT_EQ(bytes, u32(27) + "\x06" + u32(7) + str("h1") +
                         std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + str("data"));
    // Init carries no request id: 5 = 1 type byte + the 4-byte version.
    EXPECT_EQ(SftpRequest::init(3).bytes(), u32(5) + "\x01" + u32(3));
    // 18 = 1 + 4 id + 5 for "d" + 4 for the attribute flags + 4 for the permissions that flag
    // announces.
    EXPECT_EQ(SftpRequest(SftpType::Mkdir, 1).string("d").attributes(0755).bytes(),
              u32(18) + "\x0e" + u32(1) + str("d") + u32(4) + u32(0755));
}

// Replies arrive in pieces of any size and several in one piece; each comes out whole, once.
TEST(SftpPacketTest, TheFramerCutsTheStreamIntoPacketsWhereverItIsSplit) {
    const std::string stream = packet(SftpType::Status, 1, u32(0) + str("OK") + str("")) +
                               packet(SftpType::Handle, 2, str("handle")) +
                               packet(SftpType::Status, 3, u32(1) + str("") + str(""));
    // Pieces of 1, 3 and 7 bytes split lengths, headers and fields at every offset; 1000 exceeds
    // the whole stream, so all three packets arrive in one append.
    for (std::size_t piece : {1u, 3u, 7u, 1000u}) {
        SCOPED_TRACE(piece);
        SftpFramer framer;
        std::vector<SftpPacket> packets;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            framer.append(stream.substr(at, piece));
            while (auto next = framer.next()) packets.push_back(*next);
        }
        ASSERT_EQ(packets.size(), 3u);
        EXPECT_EQ(packets[0].id, 1u);
        EXPECT_EQ(decodeStatus(packets[0].body).message, "OK");
        EXPECT_EQ(decodeHandle(packets[1].body), "handle");
        EXPECT_EQ(decodeStatus(packets[2].body).code, SftpStatusCode::Eof);
        // Nothing is left buffered once the last packet is taken.
        EXPECT_EQ(framer.pending(), 0u);
    }
}

TEST(SftpPacketTest, APacketLongerThanAnyServerSendsIsRefusedFromItsLength) {
    SftpFramer framer;
    // Only the length and one body byte are given: the framer must refuse from the length alone
    // rather than wait for a body it would never accept.
    framer.append(u32(kSftpMaxPacket + 1) + "\x68");
    EXPECT_THROW(
        {
            try {
                framer.next();
            } catch (const SftpProtocolError& e) {
                EXPECT_THAT(e.what(), HasSubstr("more than the 1048576"));
                throw;
            }
        },
        SftpProtocolError);
    SftpFramer tiny;
    // A length of 2 cannot hold the type byte and the 4-byte id, so this packet is refused though
    // its bytes all arrived.
    tiny.append(u32(2) + "ab");
    EXPECT_THROW(tiny.next(), SftpProtocolError);
}

// A listing: names with and without sizes, permissions and the other attributes skipped.
TEST(SftpPacketTest, NamesGiveTheirKindAndSize) {
    // Per the SFTP attribute flags: the first entry has size, permissions and times (size as 8
    // bytes); the second has owner ids and folder permissions but no size; the third only an
    // extended name-value pair, which is skipped.
    const std::string fields =
        u32(3) + str("index.html") + str("-rw-r--r-- 1 u g 42 Jan 1 index.html") + u32(0x0d) +
        std::string(4, '\0') + u32(42) + u32(0100644) + u32(1) + u32(1700000000) + str("Data") +
        str("") + u32(0x06) + u32(1000) + u32(1000) + u32(040755) + str("odd") + str("") +
        u32(0x80000000) + u32(1) + str("name") + str("value");
    const auto names = decodeNames(fields);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].name, "index.html");
    EXPECT_EQ(names[0].attributes.size, 42u);
    EXPECT_EQ(names[0].attributes.modified, 1700000000u);
    EXPECT_FALSE(names[0].attributes.folder());
    EXPECT_EQ(names[1].name, "Data");
    EXPECT_TRUE(names[1].attributes.folder());
    // Size and permissions are optional: absent when their flag is not set, not zero.
    EXPECT_FALSE(names[1].attributes.size);
    EXPECT_EQ(names[2].name, "odd");
    EXPECT_FALSE(names[2].attributes.permissions);
}

// Bodies cut short or claiming more than they hold are refused, never read past their end.
TEST(SftpPacketTest, BodiesThatRunOutAreRefused) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"status without a code", [] { decodeStatus(std::string("\0\0", 2)); }},
        {"status message longer than the body", [] { decodeStatus(u32(0) + u32(100) + "x"); }},
        {"empty handle", [] { decodeHandle(str("")); }},
        {"handle of 300 bytes", [] { decodeHandle(str(std::string(300, 'h'))); }},
        {"more names than given", [] { decodeNames(u32(2) + str("a") + str("") + u32(0)); }},
        {"size flag without a size", [] { decodeNames(u32(1) + str("a") + str("") + u32(1)); }},
        {"a billion names", [] { decodeNames(u32(1000000000)); }},
        {"extension without its data", [] { decodeExtensions(str("posix-rename@openssh.com")); }},
    };
    for (const auto& [what, decode] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(decode(), SftpProtocolError);
    }
    // An extension name followed by its data string is accepted and keyed by its name.
    EXPECT_EQ(decodeExtensions(str("posix-rename@openssh.com") + str("1"))
                  .count("posix-rename@openssh.com"),
              1u);
}

}  // namespace
}  // namespace tarvomen::publish
