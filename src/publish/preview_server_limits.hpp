#pragma once

#include <chrono>
#include <cstddef>

namespace tarvomen::publish {

// What one client may hold of the preview server. A connection waiting for a request holds no
// serving thread; when a new connection finds the server (or its address) full, the connection
// that has waited longest without a request in progress is closed to make room, so that the
// owner's browser is answered however many idle or slow connections other programs keep open.
struct ConnectionLimits {
    std::size_t headBytes = 16 * 1024;          // request line and header fields
    std::chrono::milliseconds headTime{5000};   // from a request's first byte to its blank line
    std::chrono::milliseconds idleTime{5000};   // a connection between requests
    std::chrono::milliseconds stallTime{5000};  // a client that stops reading its answer
    std::size_t perAddress = 256;               // open connections from one address
    std::size_t total = 1024;                   // open connections (fewer if few files may be)
    std::size_t workers = 16;                   // requests answered at once
    std::chrono::milliseconds longPoll{20000};  // a reload request waiting for a generation
};

}  // namespace tarvomen::publish
