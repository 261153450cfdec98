#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "publish/upload/sftp_packet.hpp"
#include "publish/upload/ssh_channel.hpp"

namespace tarvomen::publish {

// SFTP (version 3) on an SSH channel with any number of requests in flight: each request is
// queued with what to do with its reply, and run() sends and receives until every reply has
// come, calling each handler as its reply arrives (a handler may queue further requests).
// Replies are matched by request id. Throws RemoteError: Fatal for a reply no SFTP server sends
// (longer than kSftpMaxPacket, cut short, for no request), TimedOut when neither a byte goes
// out nor one comes in for the stall time, Cancelled, and Connection when the channel fails.
// Not thread-safe; `cancel` may be set from any thread.
class SftpSession {
  public:
    using Handler = std::function<void(const SftpPacket& reply)>;

    // Starts the protocol on the channel: INIT is queued, and its VERSION is awaited by the
    // first run() with the requests queued after it. `server` names it in messages.
    SftpSession(std::unique_ptr<SshChannel> channel, std::string server, std::chrono::seconds stall,
                std::stop_token cancel);
    ~SftpSession();

    // Whether the server offers an extension ("posix-rename@openssh.com"); waits for the
    // server's VERSION where it has not come yet.
    bool offers(const std::string& extension);

    // Queues a request of `type` whose fields `fill` writes after the id. run() waits for its
    // reply unless it is `unawaited` (closing a folder): that one is handled whenever it comes.
    void send(SftpType type, const std::function<void(SftpRequest&)>& fill, Handler onReply,
              bool unawaited = false);
    // Bytes queued that the channel has not yet taken.
    std::size_t queued() const { return out_.size() - outStart_ + sending_.size() - sendingStart_; }
    // Sends and receives until every awaited request has its reply; `what` names the work in
    // messages ("Listing Tarvomen").
    void run(const std::string& what);

  private:
    bool exchange();  // one round of writing and reading; true when a byte moved
    void dispatch(SftpPacket packet);

    std::unique_ptr<SshChannel> channel_;
    std::string server_;
    std::chrono::seconds stall_;
    std::stop_token cancel_;
    std::map<std::string, std::string> extensions_;
    bool versioned_ = false;

    std::uint32_t nextId_ = 1;
    struct Waiting {
        Handler handler;
        bool awaited = true;
    };
    std::map<std::uint32_t, Waiting> waiting_;
    std::size_t awaited_ = 0;  // requests of `waiting_` that run() waits for
    std::string out_;          // requests not yet handed to the channel
    std::size_t outStart_ = 0;
    std::string sending_;  // bytes handed to the channel that it has not yet taken whole
    std::size_t sendingStart_ = 0;
    std::string in_;
    SftpFramer framer_;
};

}  // namespace tarvomen::publish
