// The SFTP reply parser on any bytes from a server: the stream is cut into packets and each is
// decoded as every kind of reply; anything malformed must end in SftpProtocolError, never in a
// read past the end or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "publish/upload/sftp_packet.hpp"

namespace {

template <class Decode>
void tryDecode(Decode decode) {
    try {
        decode();
    } catch (const tarvomen::publish::SftpProtocolError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvomen::publish;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    SftpFramer framer;
    // In two pieces, as a reply may arrive split.
    framer.append(input.substr(0, size / 2));
    try {
        for (int piece = 0; piece < 2; ++piece) {
            while (auto packet = framer.next()) {
                if (packet->body.size() > kSftpMaxPacket) std::abort();
                tryDecode([&] { decodeStatus(packet->body); });
                tryDecode([&] { decodeHandle(packet->body); });
                tryDecode([&] { decodeNames(packet->body); });
                tryDecode([&] { decodeExtensions(packet->body); });
                tryDecode([&] {
                    SftpFields fields(packet->body);
                    decodeAttributes(fields);
                });
            }
            if (piece == 0) framer.append(input.substr(size / 2));
        }
    } catch (const SftpProtocolError&) {
    }
    return 0;
}
