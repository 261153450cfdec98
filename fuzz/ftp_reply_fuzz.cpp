// The FTP reply reader on any bytes, fed in pieces whose sizes the input chooses: every reply
// it gives is whole and within the limits, what it holds stays bounded, and a passive-mode
// port read from a reply is a valid port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "publish/upload/ftp_reply.hpp"
#include "publish/upload/remote_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvomen::publish;
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    FtpReplyReader reader;
    try {
        for (std::size_t at = 0; at < input.size(); at += piece) {
            reader.feed(input.substr(at, piece));
            while (auto reply = reader.next()) {
                if (reply->code < 0 || reply->code > 999 || reply->text.empty() ||
                    reply->text.back() != '\n' || reply->text.size() > kMaxReply) {
                    std::abort();
                }
                if (const auto port = passivePort(*reply); port && (*port < 1 || *port > 65535))
                    std::abort();
            }
            if (reader.pending() > kMaxReply + kMaxReplyLine + piece) std::abort();
        }
    } catch (const RemoteError&) {
        // No reply, or over a limit: refused.
    }
    return 0;
}
