/*
 * Parses an FTP control connection's replies out of bytes that arrive in pieces, and reads the
 * data port from a passive-mode reply. next() works line by line through the buffer, gathers the
 * lines of a multi-line reply into the pending reply, and hands it out once its closing line
 * arrives. It then drops the bytes it used. tooLong builds the Fatal errors that cap memory use.
 */
#include "publish/upload/ftp_reply.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "publish/upload/remote_files.hpp"

namespace tarvomen::publish {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

RemoteError tooLong(const char* what, std::size_t limit) {
    return {RemoteError::Kind::Fatal, std::string("The server sent ") + what + " of more than " +
                                          std::to_string(limit / 1024) +
                                          " KiB; publishing stopped."};
}

}  // namespace

std::optional<FtpReply> FtpReplyReader::next() {
    for (;;) {
        // The search starts at scanned_, so lines already copied into reply_ are not read again on
        // later calls.
        const std::size_t end = buffer_.find('\n', scanned_);
        if (end == std::string::npos) {
            // Only the unfinished line is kept.
            buffer_.erase(0, scanned_);
            scanned_ = 0;
            // An unfinished line over the limit fails before its newline comes, so a server that
            // never ends a line cannot grow the buffer without bound.
            if (buffer_.size() > kMaxReplyLine) throw tooLong("a reply line", kMaxReplyLine);
            return std::nullopt;
        }
        std::string_view line(buffer_.data() + scanned_, end - scanned_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        scanned_ = end + 1;
        if (line.size() > kMaxReplyLine) throw tooLong("a reply line", kMaxReplyLine);
        if (reply_.text.size() + line.size() + 1 > kMaxReply) throw tooLong("a reply", kMaxReply);

        bool last = false;
        if (reply_.text.empty()) {
            // Only a reply's first line must start with a code; the lines after it may hold any
            // text.
            if (line.size() < 3 || !std::all_of(line.begin(), line.begin() + 3, isDigit)) {
                throw RemoteError(
                    RemoteError::Kind::Connection,
                    "the server sent no FTP reply (" + std::string(line.substr(0, 80)) + ").");
            }
            reply_.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            // "220-Welcome" opens a multi-line reply; "220 Ready" or a bare "220" is a whole reply
            // in one line.
            last = line.size() == 3 || line[3] != '-';
        } else {
            // A multi-line reply ends on a line that repeats the first line's code followed by a
            // space or nothing, e.g. "220 Done" after "220-Hello".
            last =
                line.compare(0, 3, reply_.text, 0, 3) == 0 && (line.size() == 3 || line[3] == ' ');
        }
        reply_.text.append(line);
        reply_.text += '\n';
        if (last) {
            FtpReply out = std::move(reply_);
            reply_ = {};
            buffer_.erase(0, scanned_);
            scanned_ = 0;
            return out;
        }
    }
}

std::optional<int> passivePort(const FtpReply& reply) {
    const std::string& text = reply.text;
    if (reply.code == 229) {
        const auto start = text.find("|||");
        if (start == std::string::npos) return std::nullopt;
        int port = 0;
        std::size_t i = start + 3;
        // Stopping once the port passes 65535 keeps a long run of digits from overflowing the int.
        for (; i < text.size() && isDigit(text[i]) && port <= 65535; ++i)
            port = port * 10 + (text[i] - '0');
        if (i == start + 3 || i >= text.size() || text[i] != '|' || port <= 0 || port > 65535)
            return std::nullopt;
        return port;
    }
    if (reply.code == 227) {
        std::vector<int> numbers;
        const auto open = text.find('(');
        // Without a parenthesis, the scan starts after the three-digit code and its separator.
        for (std::size_t i = open == std::string::npos ? 4 : open + 1;
             i < text.size() && numbers.size() < 6; ++i) {
            if (!isDigit(text[i])) continue;
            int n = 0;
            for (; i < text.size() && isDigit(text[i]); ++i)
                n = std::min(n * 10 + (text[i] - '0'), 1000);
            numbers.push_back(n);
        }
        if (numbers.size() < 6 || numbers[4] > 255 || numbers[5] > 255) return std::nullopt;
        const int port = numbers[4] * 256 + numbers[5];
        if (port <= 0) return std::nullopt;
        return port;
    }
    return std::nullopt;
}

}  // namespace tarvomen::publish
