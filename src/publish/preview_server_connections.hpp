#pragma once

#include <httplib.h>

#include <functional>
#include <memory>

#include "publish/preview_server_head.hpp"
#include "publish/preview_server_limits.hpp"

namespace tarvomen::publish {

// The connections of the preview server on 127.0.0.1: one thread accepts them and waits, with
// epoll, for the whole head of each request within the limits; only a request whose head has
// arrived is handed to one of the serving threads, which answer it through `Serve`. A slow or
// idle client therefore holds a connection, never a serving thread.
class ConnectionFront {
  public:
    // Answers the request of `head` on `stream` (which yields the forwarded head, then nothing);
    // returns whether the connection may carry another request.
    using Serve = std::function<bool(httplib::Stream& stream, const RequestHead& head)>;

    ConnectionFront(ConnectionLimits limits, Serve serve);
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Listens on 127.0.0.1:`port` (a free port for 0) and starts the threads; returns the port.
    // Throws Error when the port cannot be had.
    int start(int port);
    // Closes the port and every connection and joins the threads; answers being written end.
    void stop();
    bool running() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvomen::publish
