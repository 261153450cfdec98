#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace tarvomen::publish {

// The SFTP packets this program sends and reads (protocol version 3).
enum class SftpType : std::uint8_t {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Write = 6,
    Lstat = 7,
    Fstat = 8,
    Opendir = 11,
    Readdir = 12,
    Remove = 13,
    Mkdir = 14,
    Rename = 18,
    Status = 101,
    Handle = 102,
    Data = 103,
    Name = 104,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

// Status codes of a STATUS reply; 14 and 15 are what later versions answer for a full disk.
enum class SftpStatusCode : std::uint32_t {
    Ok = 0,
    Eof = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    OpUnsupported = 8,
    NoSpace = 14,
    QuotaExceeded = 15,
};

// Flags of OPEN.
inline constexpr std::uint32_t kSftpOpenWrite = 0x02;
inline constexpr std::uint32_t kSftpOpenCreate = 0x08;
inline constexpr std::uint32_t kSftpOpenTruncate = 0x10;

// The longest packet a server may send. OpenSSH sends at most 256 KiB; a longer one is a broken
// or hostile server and ends the connection rather than the memory.
inline constexpr std::uint32_t kSftpMaxPacket = 1024 * 1024;

// A reply the server should not have sent: too long, cut short, or of a form no server sends.
class SftpProtocolError : public Error {
  public:
    using Error::Error;
};

// Builds one request: its length, type and id, then the fields in order.
class SftpRequest {
  public:
    SftpRequest(SftpType type, std::uint32_t id);
    // INIT, the one request without an id.
    static SftpRequest init(std::uint32_t version);

    SftpRequest& u32(std::uint32_t value);
    SftpRequest& u64(std::uint64_t value);
    SftpRequest& string(std::string_view value);
    // Attributes that set only the permissions (0 sets none).
    SftpRequest& attributes(std::uint32_t permissions);

    // The packet, its length filled in.
    std::string bytes() const;

  private:
    SftpRequest() = default;
    std::string bytes_ = std::string(4, '\0');
};

// One packet of the server: its type, the id of the request it answers (VERSION has none: 0),
// and the fields after them.
struct SftpPacket {
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    std::string body;
};

// Cuts the byte stream of the server into packets. Throws SftpProtocolError for a packet
// longer than kSftpMaxPacket or too short to hold its type and id.
class SftpFramer {
  public:
    void append(std::string_view bytes) { buffer_.append(bytes); }
    std::optional<SftpPacket> next();
    // Bytes received that do not yet form a whole packet.
    std::size_t pending() const { return buffer_.size() - start_; }

  private:
    std::string buffer_;
    std::size_t start_ = 0;
};

// Reads the fields of a packet body in order; throws SftpProtocolError when they run out.
class SftpFields {
  public:
    explicit SftpFields(std::string_view body) : rest_(body) {}

    std::uint32_t u32();
    std::uint64_t u64();
    std::string_view string();
    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view take(std::size_t n);
    std::string_view rest_;
};

struct SftpAttributes {
    std::optional<std::uint64_t> size;
    std::optional<std::uint32_t> permissions;
    std::optional<std::uint32_t> modified;  // seconds since 1970

    bool folder() const { return permissions && (*permissions & 0170000) == 0040000; }
};

struct SftpStatus {
    SftpStatusCode code = SftpStatusCode::Ok;
    std::string message;  // as the server wrote it; may be empty
};

struct SftpName {
    std::string name;
    SftpAttributes attributes;
};

// The fields of each reply, from its body; each throws SftpProtocolError for a body that is
// not of its form.
SftpAttributes decodeAttributes(SftpFields& fields);
SftpStatus decodeStatus(std::string_view body);
std::string decodeHandle(std::string_view body);
std::vector<SftpName> decodeNames(std::string_view body);
// VERSION: its version (the packet's id field) and the extensions the server offers, by name.
std::map<std::string, std::string> decodeExtensions(std::string_view body);

}  // namespace tarvomen::publish
