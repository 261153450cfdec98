#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvomen::publish {

// The head of one request (request line and header fields, up to its blank line) as the preview
// server hands it on, with what it needs to know before the request is answered.
struct RequestHead {
    // The head without its Range fields, which the server answers itself.
    std::string forwarded;
    // The value of the one Range field; nothing without one, or with more than one (ignored).
    std::optional<std::string> range;
    // The request announces a body (Content-Length other than 0, or Transfer-Encoding): no
    // request of this server reads one, so the connection ends after the answer.
    bool hasBody = false;
};

// Takes the head of the next request off the front of `buffer` (the bytes a connection has
// received), or returns nothing while the head's blank line has not arrived.
std::optional<RequestHead> takeHead(std::string& buffer);

}  // namespace tarvomen::publish
