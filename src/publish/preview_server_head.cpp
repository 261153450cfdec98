/*
 * Splits the head of one request off the bytes a connection has received, once its blank line is
 * there, and rewrites it for forwarding. Range fields are dropped, and the value of a lone CR
 * LF-terminated one is kept. A body announcement is noted, and any bytes after the head stay in
 * the buffer. Field names compare without regard to ASCII case.
 */
#include "publish/preview_server_head.hpp"

#include <algorithm>

namespace tarvomen::publish {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<RequestHead> takeHead(std::string& buffer) {
    constexpr std::string_view kEnd = "\r\n\r\n";
    const std::size_t end = buffer.find(kEnd);
    // A partial head leaves the buffer untouched, so the caller appends more bytes and calls
    // again.
    if (end == std::string::npos) return std::nullopt;
    const std::string_view head = std::string_view(buffer).substr(0, end + kEnd.size());

    RequestHead out;
    int ranges = 0;
    std::size_t start = 0;
    // Lines end at LF, as the request reader that follows splits them; a field line counts only
    // when it ends in CR LF, as there, but a Range line never reaches that reader.
    while (start < head.size()) {
        // The head always ends in LF, so this find succeeds before its end and the line never runs
        // past it.
        const std::size_t lineEnd = head.find('\n', start) + 1;
        const std::string_view line = head.substr(start, lineEnd - start);
        const bool first = start == 0;
        start = lineEnd;
        const std::size_t colon = line.find(':');
        if (first || colon == std::string_view::npos) {
            out.forwarded += line;
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        const bool crlf = line.ends_with("\r\n");
        const std::string_view value =
            trimmed(line.substr(colon + 1, line.size() - colon - 1 - (crlf ? 2 : 1)));
        if (sameName(name, "Range")) {
            if (crlf) {
                ++ranges;
                out.range = std::string(value);
            }
            continue;
        }
        if (sameName(name, "Transfer-Encoding") ||
            (sameName(name, "Content-Length") && value != "0")) {
            out.hasBody = true;
        }
        out.forwarded += line;
    }
    if (ranges > 1) out.range.reset();
    buffer.erase(0, head.size());
    return out;
}

}  // namespace tarvomen::publish
