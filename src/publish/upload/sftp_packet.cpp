/*
 * Encodes requests and decodes replies of the SFTP version 3 wire format, where every number is
 * big-endian and every string is a 32-bit length followed by its bytes. SftpRequest builds a
 * packet field by field and fills in its length last. SftpFramer gathers the server's bytes and
 * yields one whole packet per call to next. SftpFields then reads a packet body in order, and the
 * decode functions read each kind of reply with it; a field that runs past the body throws
 * SftpProtocolError.
 */
#include "publish/upload/sftp_packet.hpp"

namespace tarvomen::publish {
namespace {

// Attribute flags of protocol version 3; the set bits name the fields that follow the flags, in
// the order decodeAttributes reads them.
constexpr std::uint32_t kAttrSize = 0x01;
constexpr std::uint32_t kAttrOwners = 0x02;
constexpr std::uint32_t kAttrPermissions = 0x04;
constexpr std::uint32_t kAttrTimes = 0x08;
constexpr std::uint32_t kAttrExtended = 0x80000000;

// Big-endian; every caller passes at least four bytes.
std::uint32_t readU32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

}  // namespace

// bytes_ already starts with four zero bytes, the length that bytes() fills in.
SftpRequest::SftpRequest(SftpType type, std::uint32_t id) {
    bytes_ += static_cast<char>(type);
    u32(id);
}

SftpRequest SftpRequest::init(std::uint32_t version) {
    SftpRequest request;
    request.bytes_ += static_cast<char>(SftpType::Init);
    request.u32(version);
    return request;
}

SftpRequest& SftpRequest::u32(std::uint32_t value) {
    // Most significant byte first: 0x01020304 gives the bytes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
    return *this;
}

SftpRequest& SftpRequest::u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value >> 32));
    return u32(static_cast<std::uint32_t>(value));
}

SftpRequest& SftpRequest::string(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    bytes_ += value;
    return *this;
}

SftpRequest& SftpRequest::attributes(std::uint32_t permissions) {
    if (!permissions) return u32(0);
    return u32(kAttrPermissions).u32(permissions);
}

std::string SftpRequest::bytes() const {
    std::string out = bytes_;
    // The length counts everything after itself. Example: INIT for version 3 is 4 + 1 + 4 bytes,
    // so its length is 5.
    const auto length = static_cast<std::uint32_t>(out.size() - 4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(length >> (24 - 8 * i));
    return out;
}

std::optional<SftpPacket> SftpFramer::next() {
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    // Nothing is consumed until a whole packet is there; the caller appends more bytes and calls
    // again.
    if (rest.size() < 4) return std::nullopt;
    const std::uint32_t length = readU32(rest);
    // Both length limits are checked as soon as the four length bytes are in, without waiting for
    // the body.
    if (length > kSftpMaxPacket) {
        throw SftpProtocolError("a reply of " + std::to_string(length) + " bytes, more than the " +
                                std::to_string(kSftpMaxPacket) + " an SFTP reply may hold");
    }
    // Five bytes is the least a reply holds: its type byte and its four-byte id.
    if (length < 5) throw SftpProtocolError("a reply too short to name its request");
    if (rest.size() < 4 + std::size_t{length}) return std::nullopt;
    SftpPacket packet;
    packet.type = static_cast<std::uint8_t>(rest[4]);
    packet.id = readU32(rest.substr(5));
    // Copied into the packet before the buffer is compacted below, which the view rest would not
    // survive.
    packet.body = rest.substr(9, length - 5);
    start_ += 4 + length;
    // Drop what was read once it is most of the buffer, so that it never grows without end.
    if (start_ > buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return packet;
}

std::string_view SftpFields::take(std::size_t n) {
    if (rest_.size() < n) throw SftpProtocolError("a reply cut short");
    const std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return out;
}

std::uint32_t SftpFields::u32() {
    return readU32(take(4));
}

std::uint64_t SftpFields::u64() {
    const std::uint64_t high = u32();
    // high is 64 bits wide, so the shift keeps its bits; the low word is read after it.
    return (high << 32) | u32();
}

std::string_view SftpFields::string() {
    // The length prefix is read first, then that many bytes.
    return take(u32());
}

SftpAttributes decodeAttributes(SftpFields& fields) {
    SftpAttributes attributes;
    const std::uint32_t flags = fields.u32();
    if (flags & kAttrSize) attributes.size = fields.u64();
    // Fields that are not kept are still read, so that whatever follows the attributes, such as
    // the next name, starts at the right byte; the two 32-bit ids are read as one u64.
    if (flags & kAttrOwners) fields.u64();  // user and group ids
    if (flags & kAttrPermissions) attributes.permissions = fields.u32();
    if (flags & kAttrTimes) {
        fields.u32();  // last access
        attributes.modified = fields.u32();
    }
    if (flags & kAttrExtended) {
        for (std::uint32_t n = fields.u32(); n > 0; --n) {
            fields.string();
            fields.string();
        }
    }
    return attributes;
}

SftpStatus decodeStatus(std::string_view body) {
    SftpFields fields(body);
    SftpStatus status;
    // A code outside the enumerators is kept as its number.
    status.code = static_cast<SftpStatusCode>(fields.u32());
    // Version 3 servers add a message and a language tag; some very old ones send neither.
    if (!fields.atEnd()) status.message = fields.string();
    // The language tag, if sent, is left unread.
    return status;
}

std::string decodeHandle(std::string_view body) {
    SftpFields fields(body);
    const std::string_view handle = fields.string();
    // A handle is at most 256 bytes long.
    if (handle.empty() || handle.size() > 256) throw SftpProtocolError("a file handle not of SFTP");
    return std::string(handle);
}

std::vector<SftpName> decodeNames(std::string_view body) {
    SftpFields fields(body);
    std::vector<SftpName> names;
    // Each entry holds a name, its long form and its attributes; "." and ".." come back like any
    // other name.
    for (std::uint32_t n = fields.u32(); n > 0; --n) {
        SftpName entry;
        entry.name = fields.string();
        fields.string();  // the long form, as "ls -l" shows it
        entry.attributes = decodeAttributes(fields);
        names.push_back(std::move(entry));
    }
    return names;
}

std::map<std::string, std::string> decodeExtensions(std::string_view body) {
    SftpFields fields(body);
    std::map<std::string, std::string> extensions;
    while (!fields.atEnd()) {
        const std::string_view name = fields.string();
        // A name offered twice keeps its last data; an odd number of strings throws.
        extensions[std::string(name)] = fields.string();
    }
    return extensions;
}

}  // namespace tarvomen::publish
