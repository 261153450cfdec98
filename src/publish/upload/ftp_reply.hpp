#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvomen::publish {

// A reply of an FTP server.
struct FtpReply {
    int code = 0;
    std::string text;  // every line of the reply, each ended by "\n"
};

// The most a server may send as one reply line, and as one reply (all its lines).
inline constexpr std::size_t kMaxReplyLine = 8 * 1024;
inline constexpr std::size_t kMaxReply = 1024 * 1024;

// Reads the replies of a control connection from its bytes as they arrive, in pieces of any
// size. Memory stays bounded: a line or a reply over its limit throws RemoteError (Fatal), and
// bytes that are no reply throw RemoteError (Connection).
class FtpReplyReader {
  public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole reply, taken out of what arrived; nothing while it has not arrived whole.
    std::optional<FtpReply> next();
    // Bytes received and not yet given out as a reply.
    std::size_t pending() const { return buffer_.size() - scanned_ + reply_.text.size(); }

  private:
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of `buffer_` read into `reply_`
    FtpReply reply_;           // the reply being read; its code is set by its first line
};

// The port of a passive-mode reply: "229 ... (|||port|)" or "227 ... (h1,h2,h3,h4,p1,p2)".
// The address is not taken from the reply: data goes to the server of the control connection.
std::optional<int> passivePort(const FtpReply& reply);

}  // namespace tarvomen::publish
