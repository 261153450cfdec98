#include "publish/upload/ftp_session.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/stop_descriptor.hpp"

namespace tarvomen::publish {
namespace {

using Kind = RemoteError::Kind;
using Clock = std::chrono::steady_clock;

// Bytes handed to the data connection at a time.
constexpr std::size_t kChunk = 64 * 1024;

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Preliminary replies (1xx) taken before a final one, at most.
constexpr int kMaxPreliminary = 100;
// Bytes taken from the control connection at a time before its replies are read.
constexpr std::size_t kReceiveAtOnce = 64 * 1024;

template <class T, void (*Free)(T*)>
struct OsslDeleter {
    void operator()(T* p) const { Free(p); }
};
using SslPtr = std::unique_ptr<SSL, OsslDeleter<SSL, SSL_free>>;
using X509Ptr = std::unique_ptr<X509, OsslDeleter<X509, X509_free>>;

// Keeps a write to a connection the server closed from ending the program: OpenSSL writes with
// plain write(), which raises SIGPIPE. The signal is held for this thread and taken back.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigpending(&pending_);
        wasPending_ = sigismember(&pending_, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        sigset_t now;
        sigpending(&now);
        if (!wasPending_ && sigismember(&now, SIGPIPE) == 1) {
            const timespec none{0, 0};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t old_{};
    sigset_t pending_{};
    bool wasPending_ = false;
};

// A data connection: a socket, with TLS where the control connection has it.
struct DataChannel {
    int fd = -1;
    SslPtr tls;
    short wanted = POLLOUT;  // what the last call waits for

    DataChannel() = default;
    DataChannel(const DataChannel&) = delete;
    DataChannel& operator=(const DataChannel&) = delete;
    ~DataChannel() {
        tls.reset();
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

struct FtpSession::Impl {
    Impl(CURL* c, std::string s, Timeouts t, std::stop_token x)
        : curl(c), server(std::move(s)), timeouts(t), cancel(x), stopped(cancel) {}

    CURL* curl;
    std::string server;
    Timeouts timeouts;
    std::stop_token cancel;
    StopDescriptor stopped;  // readable once cancelled: the waits take it beside the sockets

    int control = -1;
    SSL* controlTls = nullptr;  // owned by libcurl; none for plain FTP
    std::unique_ptr<SSL_CTX, OsslDeleter<SSL_CTX, SSL_CTX_free>> dataContext;
    FtpReplyReader replies;  // what the server sent, read as replies
    bool binary = false;
    enum class Passive { Unknown, Extended, Classic } passive = Passive::Unknown;
    Clock::time_point lastProgress = Clock::now();

    RemoteError timedOut(const std::string& what) const {
        return {Kind::TimedOut, "The server " + server + " did not answer for " +
                                    std::to_string(timeouts.stall.count()) + " s (" + what +
                                    "). Check the host name and port, and the connection."};
    }
    RemoteError lost(const std::string& detail) const {
        return {Kind::Connection, "The connection to " + server + " failed: " + detail};
    }

    // Waits until one of `fds` (at most two) is ready. Fails at once when cancelled, or after
    // the stall time without progress.
    void wait(pollfd* fds, nfds_t count, const std::string& what) {
        std::array<pollfd, 3> all{};
        if (count >= all.size()) throw std::logic_error("FtpSession waits on two sockets at most");
        for (;;) {
            if (cancel.stop_requested()) throw RemoteError(Kind::Cancelled, "Cancelled.");
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastProgress + timeouts.stall - Clock::now());
            if (left.count() <= 0) throw timedOut(what);
            std::copy(fds, fds + count, all.begin());
            all[count] = {stopped.fd(), POLLIN, 0};
            const int ready = ::poll(all.data(), count + 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) throw lost(std::strerror(errno));
            if (ready <= 0 || all[count].revents) continue;
            std::copy(all.begin(), all.begin() + count, fds);
            return;
        }
    }

    void progressed() { lastProgress = Clock::now(); }

    // The one place commands leave for the server. A command holding a line break would
    // smuggle a second command in: it is refused before anything is sent.
    void sendCommands(const std::vector<std::string>& commands, const std::string& what) {
        std::string text;
        for (const auto& command : commands) {
            if (command.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
                throw RemoteError(Kind::Fatal, what +
                                                   ": a command holding a line break was "
                                                   "refused before it was sent.");
            }
            text += command + "\r\n";
        }
        std::size_t offset = 0;
        while (offset < text.size()) {
            std::size_t n = 0;
            const CURLcode code =
                curl_easy_send(curl, text.data() + offset, text.size() - offset, &n);
            if (code == CURLE_OK) {
                offset += n;
                continue;
            }
            if (code != CURLE_AGAIN) throw lost(curl_easy_strerror(code));
            pollfd fd{control, POLLOUT, 0};
            wait(&fd, 1, what);
        }
    }

    // Takes what the server sent, up to kReceiveAtOnce; false when nothing is waiting.
    bool receive() {
        char buffer[4096];
        std::size_t got = 0;
        while (got < kReceiveAtOnce) {
            std::size_t n = 0;
            const CURLcode code = curl_easy_recv(curl, buffer, sizeof buffer, &n);
            if (code == CURLE_AGAIN) break;
            if (code != CURLE_OK) throw lost(curl_easy_strerror(code));
            if (n == 0) throw lost("the server closed the connection.");
            replies.feed({buffer, n});
            got += n;
            progressed();
        }
        return got > 0;
    }

    // The first whole reply received, taken out; a malformed one means the connection is lost.
    std::optional<Reply> takeReply() {
        try {
            return replies.next();
        } catch (const RemoteError& e) {
            if (e.kind() == Kind::Connection) throw lost(e.what());
            throw;
        }
    }

    Reply readReply(const std::string& what) {
        for (;;) {
            if (auto reply = takeReply()) return *reply;
            if (!receive()) {
                pollfd fd{control, POLLIN, 0};
                wait(&fd, 1, what);
            }
        }
    }

    // The next final reply; preliminary ones (1xx) are passed over.
    Reply readFinal(const std::string& what) {
        for (int preliminary = 0;; ++preliminary) {
            if (preliminary > kMaxPreliminary) {
                throw RemoteError(Kind::Fatal, "The server " + server + " sent more than " +
                                                   std::to_string(kMaxPreliminary) +
                                                   " preliminary replies (" + what +
                                                   "); publishing stopped.");
            }
            Reply reply = readReply(what);
            if (reply.code == 421) throw lost(firstLine(reply.text));
            if (reply.code >= 200) return reply;
        }
    }

    // Reads what arrived on the control connection during a transfer: false until a final
    // reply came, which is then in `final`.
    bool finalArrived(std::optional<Reply>& final) {
        receive();
        while (auto reply = takeReply()) {
            if (reply->code == 421) throw lost(firstLine(reply->text));
            if (reply->code >= 200) {
                final = std::move(reply);
                return true;
            }
        }
        return false;
    }

    // Opens a data connection to `port` of the server; under TLS, resuming the control
    // connection's session. A final reply that arrives meanwhile is returned: a refusal ends
    // the wait; the transfer's end (a short listing sent and confirmed before the connection
    // was seen open) does not, as its data still waits to be read.
    std::optional<Reply> openData(DataChannel& data, int port, const std::string& what) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(control, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw lost(std::strerror(errno));
        if (address.ss_family == AF_INET) {
            reinterpret_cast<sockaddr_in&>(address).sin_port = htons(static_cast<uint16_t>(port));
        } else {
            reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(static_cast<uint16_t>(port));
        }
        data.fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (data.fd < 0) throw lost(std::strerror(errno));
        std::optional<Reply> final;
        if (::connect(data.fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            if (errno != EINPROGRESS) return refusedOrLost(final, what, std::strerror(errno));
            for (;;) {
                pollfd fds[2] = {{data.fd, POLLOUT, 0}, {control, POLLIN, 0}};
                wait(fds, final ? 1 : 2, what);
                if (!final && fds[1].revents && finalArrived(final) && final->code >= 400)
                    return final;
                if (fds[0].revents) break;
            }
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(data.fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0) return refusedOrLost(final, what, std::strerror(error));
        }
        progressed();
        if (!controlTls) return final;

        data.tls.reset(SSL_new(dataContext.get()));
        if (!data.tls || SSL_set_fd(data.tls.get(), data.fd) != 1)
            throw RemoteError(Kind::Fatal, "TLS could not be started for a data connection.");
        if (SSL_SESSION* session = SSL_get1_session(controlTls)) {
            SSL_set_session(data.tls.get(), session);
            SSL_SESSION_free(session);
        }
        for (;;) {
            const int done = SSL_connect(data.tls.get());
            if (done == 1) break;
            const int error = SSL_get_error(data.tls.get(), done);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return refusedOrLost(final, what, "the TLS handshake of a data connection failed.");
            pollfd fds[2] = {
                {data.fd, error == SSL_ERROR_WANT_READ ? short(POLLIN) : short(POLLOUT), 0},
                {control, POLLIN, 0}};
            wait(fds, final ? 1 : 2, what);
            if (!final && fds[1].revents && finalArrived(final) && final->code >= 400) return final;
        }
        progressed();
        // A data connection that did not resume the session must show the same certificate as
        // the control connection, which was checked.
        if (!SSL_session_reused(data.tls.get())) {
            const X509Ptr expected(SSL_get1_peer_certificate(controlTls));
            const X509Ptr shown(SSL_get1_peer_certificate(data.tls.get()));
            if (!expected || !shown || X509_cmp(expected.get(), shown.get()) != 0) {
                throw RemoteError(Kind::Fatal, "The data connection to " + server +
                                                   " showed another certificate than the "
                                                   "control connection; nothing was sent.");
            }
        }
        return final;
    }

    // After a data connection failed: the server's refusal of the command where it gave one.
    std::optional<Reply> refusedOrLost(std::optional<Reply>& final, const std::string& what,
                                       const std::string& detail) {
        if (!final) final = readFinal(what);
        if (final->code >= 400) return final;
        throw lost("the data connection could not be opened: " + detail);
    }

    // Writes bytes to the data connection: how many were taken (0 when it must wait).
    std::size_t write(DataChannel& data, std::string_view bytes) {
        if (data.tls) {
            const int n = SSL_write(data.tls.get(), bytes.data(), static_cast<int>(bytes.size()));
            if (n > 0) return static_cast<std::size_t>(n);
            const int error = SSL_get_error(data.tls.get(), n);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                data.wanted = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                return 0;
            }
            throw lost("the data connection broke.");
        }
        const ssize_t n = ::send(data.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            data.wanted = POLLOUT;
            return 0;
        }
        throw lost(std::string("the data connection broke: ") + std::strerror(errno));
    }

    // Reads a listing from the data connection into `out`: false at its end. Throws once it
    // would hold more than kMaxListingBytes, or more than kMaxListingEntries lines.
    bool readListing(DataChannel& data, std::string& out, std::size_t& lines,
                     const std::string& what) {
        char buffer[16384];
        auto take = [&](std::size_t n) {
            if (out.size() + n > kMaxListingBytes) {
                throw RemoteError(Kind::Fatal, what + ": the server sent more than " +
                                                   std::to_string(kMaxListingBytes >> 20) +
                                                   " MiB; publishing stopped.");
            }
            lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
            if (lines > kMaxListingEntries) {
                throw RemoteError(Kind::Fatal, what + ": the server listed more than " +
                                                   std::to_string(kMaxListingEntries) +
                                                   " entries; publishing stopped.");
            }
            out.append(buffer, n);
            progressed();
        };
        for (;;) {
            if (data.tls) {
                const int n = SSL_read(data.tls.get(), buffer, sizeof buffer);
                if (n > 0) {
                    take(static_cast<std::size_t>(n));
                    continue;
                }
                const int error = SSL_get_error(data.tls.get(), n);
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                    data.wanted = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
                    return true;
                }
                return false;  // closed, with or without the TLS goodbye
            }
            const ssize_t n = ::recv(data.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                take(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                data.wanted = POLLIN;
                return true;
            }
            return false;
        }
    }

    // Sends the type and passive-mode commands, with `command` right behind them once the
    // server is known to take the extended or the classic passive mode, and returns the
    // data port. `command` has been sent when this returns. Not before: a server that refused
    // the passive mode may hold the command until a data connection comes, which none does.
    int startTransfer(const std::string& command, const std::string& what) {
        std::vector<std::string> out;
        const bool askType = !binary;
        if (askType) out.push_back("TYPE I");
        const bool known = passive != Passive::Unknown;
        out.push_back(passive == Passive::Classic ? "PASV" : "EPSV");
        if (known) out.push_back(command);
        sendCommands(out, what);
        if (askType) binary = readFinal(what).code == 200;
        Reply reply = readFinal(what);
        std::optional<int> port = passivePort(reply);
        if (!port && !known) {
            sendCommands({"PASV"}, what);
            reply = readFinal(what);
            port = passivePort(reply);
            if (port) passive = Passive::Classic;
        } else if (port && !known) {
            passive = Passive::Extended;
        }
        if (!port) {
            if (known) readFinal(what);  // the command's refusal: it had no data connection
            throw lost("the server refused a data connection (" + firstLine(reply.text) + ").");
        }
        if (!known) sendCommands({command}, what);
        return *port;
    }

    // Starts `command` on a new data connection; throws where the server refused it. Returns
    // the transfer's final reply where it came before the data connection was seen open.
    std::optional<Reply> beginTransfer(const std::string& command, DataChannel& data,
                                       const std::string& what) {
        progressed();
        const int port = startTransfer(command, what);
        auto final = openData(data, port, what);
        if (final && final->code >= 400) refused(*final, what);
        return final;
    }

    [[noreturn]] void refused(const Reply& reply, const std::string& what) const {
        if (reply.code == 452 || reply.code == 552) {
            throw RemoteError(Kind::Full, what +
                                              " failed: the server has no room left (its reply: " +
                                              firstLine(reply.text) + ").");
        }
        throw RemoteError(Kind::File,
                          what + " failed: the server answered " + firstLine(reply.text) + ".");
    }
};

FtpSession::FtpSession(void* curl, void* controlTls, std::string server, Timeouts timeouts,
                       std::stop_token cancel)
    : impl_(std::make_unique<Impl>(static_cast<CURL*>(curl), std::move(server), timeouts, cancel)) {
    Impl& d = *impl_;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(d.curl, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
        socket == CURL_SOCKET_BAD) {
        throw d.lost("the connection closed after the login.");
    }
    d.control = static_cast<int>(socket);
    if (controlTls) {
        d.controlTls = static_cast<SSL*>(controlTls);
        d.dataContext.reset(SSL_CTX_new(TLS_client_method()));
        if (!d.dataContext) throw RemoteError(Kind::Fatal, "TLS could not be started.");
        const int version = SSL_version(d.controlTls);
        SSL_CTX_set_min_proto_version(d.dataContext.get(), version);
        SSL_CTX_set_max_proto_version(d.dataContext.get(), version);
        SSL_CTX_set_verify(d.dataContext.get(), SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_mode(d.dataContext.get(),
                         SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    d.progressed();
}

FtpSession::~FtpSession() = default;

std::vector<FtpSession::Reply> FtpSession::commands(const std::vector<std::string>& commands,
                                                    const std::string& what) {
    Impl& d = *impl_;
    d.progressed();
    d.sendCommands(commands, what);
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < commands.size(); ++i) replies.push_back(d.readFinal(what));
    return replies;
}

void FtpSession::store(const std::string& commandPath, std::string_view bytes,
                       const RemoteFiles::Progress& progress, const std::string& what) {
    Impl& d = *impl_;
    const SigpipeHeld held;
    DataChannel data;
    // A final reply before the bytes went out ends the transfer: it must have been all.
    std::optional<Reply> final = d.beginTransfer("STOR " + commandPath, data, what);

    // The bytes, while the control connection is watched for a refusal.
    std::size_t sent = 0;
    while (!final && sent < bytes.size()) {
        const std::size_t n = d.write(data, bytes.substr(sent, kChunk));
        if (n > 0) {
            sent += n;
            d.progressed();
            if (progress) progress(sent);
            continue;
        }
        pollfd fds[2] = {{data.fd, data.wanted, 0}, {d.control, POLLIN, 0}};
        d.wait(fds, 2, what);
        if (fds[1].revents && d.finalArrived(final)) break;
    }
    if (!final) {
        // The end of the file: the TLS goodbye, then the end of the stream. The socket stays
        // open until the server confirmed, so that nothing can reset the connection before the
        // server has read it all.
        if (data.tls) SSL_shutdown(data.tls.get());
        ::shutdown(data.fd, SHUT_WR);
        final = d.readFinal(what);
    }
    if (final->code >= 400) d.refused(*final, what);
    if (sent != bytes.size()) {
        throw RemoteError(Kind::Connection, what + " ended after " + std::to_string(sent) + " of " +
                                                std::to_string(bytes.size()) + " bytes.");
    }
}

std::string FtpSession::list(const std::string& commandPath, const std::string& what) {
    Impl& d = *impl_;
    const SigpipeHeld held;
    DataChannel data;
    std::optional<Reply> final = d.beginTransfer("LIST " + commandPath, data, what);
    // The listing until its end, while the control connection is watched for a refusal (the
    // data connection then stays open and silent).
    std::string listing;
    data.wanted = POLLIN;
    std::size_t lines = 0;
    while (d.readListing(data, listing, lines, what)) {
        pollfd fds[2] = {{data.fd, data.wanted, 0}, {d.control, POLLIN, 0}};
        d.wait(fds, final ? 1 : 2, what);
        if (!final && fds[1].revents && d.finalArrived(final) && final->code >= 400) break;
    }
    if (!final) final = d.readFinal(what);
    if (final->code >= 400) d.refused(*final, what);
    return listing;
}

}  // namespace tarvomen::publish
