/*
 * Drives SFTP over one SSH channel. send() appends each encoded request to an outgoing buffer and
 * files its reply handler under its id. exchange() feeds that buffer to the channel in chunks and
 * passes whatever comes back through the framer to dispatch(). run() repeats exchange() until no
 * awaited reply is outstanding. The constructor queues INIT under id 0, so request ids start at 1,
 * and VERSION is routed to slot 0 whatever its id field holds. Handlers run inside dispatch() and
 * may queue more requests, which the same run() then sends and waits for.
 */
#include "publish/upload/sftp_session.hpp"

namespace tarvomen::publish {
namespace {

using Kind = RemoteError::Kind;
using Clock = std::chrono::steady_clock;

// Bytes handed to the channel at once: it takes one SSH packet (32 KiB) per call, and the
// bytes of a call it could not take whole must be offered again unchanged.
constexpr std::size_t kSendChunk = 256 * 1024;
constexpr std::uint32_t kVersion = 3;

}  // namespace

SftpSession::SftpSession(std::unique_ptr<SshChannel> channel, std::string server,
                         std::chrono::seconds stall, std::stop_token cancel)
    : channel_(std::move(channel)), server_(std::move(server)), stall_(stall), cancel_(cancel) {
    // The first requests may follow INIT at once: a server reads its requests in order, so
    // they meet a started protocol. The version is awaited with them.
    out_ = SftpRequest::init(kVersion).bytes();
    // INIT's reply counts as awaited, so the first run() cannot return before VERSION has come and
    // the extensions are known.
    ++awaited_;
    waiting_[0].handler = [this](const SftpPacket& reply) {
        if (reply.type != static_cast<std::uint8_t>(SftpType::Version)) {
            throw SftpProtocolError("no SFTP version in answer to the start of SFTP");
        }
        extensions_ = decodeExtensions(reply.body);
        versioned_ = true;
    };
}

bool SftpSession::offers(const std::string& extension) {
    // Where VERSION has not come yet, this run also sends and awaits every request queued so far,
    // not only INIT.
    if (!versioned_) run("Starting SFTP");
    return extensions_.count(extension) > 0;
}

SftpSession::~SftpSession() = default;

void SftpSession::send(SftpType type, const std::function<void(SftpRequest&)>& fill,
                       Handler onReply, bool unawaited) {
    const std::uint32_t id = nextId_++;
    SftpRequest request(type, id);
    fill(request);
    out_ += request.bytes();
    // An unawaited request does not count toward awaited_, but it keeps its handler, so its late
    // reply is still matched and not taken for a reply to no request.
    waiting_[id] = {std::move(onReply), !unawaited};
    awaited_ += !unawaited;
}

bool SftpSession::exchange() {
    bool moved = false;
    for (;;) {
        // Once the channel has taken the whole chunk, the next one of at most kSendChunk bytes is
        // cut from out_. For example, 300 KiB queued goes out as 256 KiB and then 44 KiB. When
        // out_ is drained it is emptied and its start reset, so it does not grow across runs.
        if (sendingStart_ == sending_.size()) {
            if (outStart_ == out_.size()) break;
            sending_.assign(out_, outStart_, kSendChunk);
            sendingStart_ = 0;
            outStart_ += sending_.size();
            if (outStart_ == out_.size()) {
                out_.clear();
                outStart_ = 0;
            }
        }
        const std::size_t n = channel_->write(std::string_view(sending_).substr(sendingStart_));
        // Zero means the channel takes nothing more now; the rest stays in sending_ to be offered
        // again unchanged.
        if (n == 0) break;
        sendingStart_ += n;
        moved = true;
    }
    // in_ is emptied so each read hands the framer only the new bytes.
    in_.clear();
    if (channel_->read(in_) > 0) {
        moved = true;
        framer_.append(in_);
        while (auto packet = framer_.next()) dispatch(std::move(*packet));
    }
    return moved;
}

void SftpSession::dispatch(SftpPacket packet) {
    // The version answers INIT, whose place among the requests is 0.
    const std::uint32_t id =
        packet.type == static_cast<std::uint8_t>(SftpType::Version) ? 0 : packet.id;
    const auto found = waiting_.find(id);
    if (found == waiting_.end()) throw SftpProtocolError("a reply to no request");
    // The entry is moved out and erased before its handler runs, so one reply is never matched
    // twice and the handler may queue requests.
    const Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    awaited_ -= waiting.awaited;
    waiting.handler(packet);
}

void SftpSession::run(const std::string& what) {
    auto lastMoved = Clock::now();
    try {
        while (awaited_ > 0) {
            if (cancel_.stop_requested()) throw RemoteError(Kind::Cancelled, "Cancelled.");
            if (exchange()) {
                lastMoved = Clock::now();
            } else if (Clock::now() - lastMoved >= stall_) {
                throw RemoteError(Kind::TimedOut,
                                  "The server " + server_ + " did not answer for " +
                                      std::to_string(stall_.count()) + " s (" + what +
                                      "). Check the host name and port, and the connection.");
            } else {
                channel_->wait(std::chrono::duration_cast<std::chrono::milliseconds>(
                    stall_ - (Clock::now() - lastMoved)));
            }
        }
    } catch (const SftpProtocolError& e) {
        // Protocol faults from the framer, from dispatch or from a handler become a Fatal
        // RemoteError that names the work and the server.
        throw RemoteError(Kind::Fatal, what + " failed: the server " + server_ + " sent " +
                                           e.what() + ". Publishing stopped there.");
    }
}

}  // namespace tarvomen::publish
