/*
 * Opens one SSH connection with the SFTP subsystem started, using libssh2 in non-blocking mode.
 * The socket is resolved and connected, the handshake is done, the host key's SHA-256 is compared
 * with the pin before any credentials are sent, then the user is logged in and a session channel
 * is opened. Every step that would block goes through until and ready, which poll the socket
 * beside a stop descriptor against the one deadline the constructor sets, so the whole log-in
 * shares connectTimeout. Once constructed, read, write and wait move the channel's bytes, and
 * close frees everything, both on any failure in the constructor and in the destructor.
 */
#include "publish/upload/ssh_channel.hpp"

#include <libssh2.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/stop_descriptor.hpp"
#include "publish/upload/sha256.hpp"

namespace tarvomen::publish {
namespace {

using Kind = RemoteError::Kind;
using Clock = std::chrono::steady_clock;

// Used when the host gives port 0.
constexpr int kSshPort = 22;

// Only for the identity's details; a key type not listed here still gets an identity, named
// "unknown".
const char* keyTypeName(int type) {
    switch (type) {
        case LIBSSH2_HOSTKEY_TYPE_RSA:
            return "RSA";
        case LIBSSH2_HOSTKEY_TYPE_DSS:
            return "DSA";
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
            return "ECDSA";
        case LIBSSH2_HOSTKEY_TYPE_ED25519:
            return "ED25519";
        default:
            return "unknown";
    }
}

// The first SshChannel built on any thread runs libssh2_init; call_once makes a concurrent first
// construction wait until it has finished.
void initialiseLibssh2() {
    static std::once_flag once;
    std::call_once(once, [] { libssh2_init(0); });
}

}  // namespace

// The pin is base64 of the SHA-256 of the raw key blob, the same value checkHostKey compares. The
// fingerprint is that pin behind "SHA256:" with its trailing padding removed.
ServerIdentity sshHostKeyIdentity(const std::string& settingsKey, const std::string& key,
                                  const char* typeName, const std::string& pinned,
                                  const std::string& acceptedFingerprint) {
    ServerIdentity identity;
    identity.kind = ServerIdentity::Kind::SshHostKey;
    identity.host = settingsKey;
    identity.publicKeyPin = base64(sha256Raw(key));
    identity.fingerprint = "SHA256:" + identity.publicKeyPin;
    while (identity.fingerprint.back() == '=') identity.fingerprint.pop_back();
    // An empty pin means no key was ever accepted; otherwise the user is shown the fingerprint
    // they accepted earlier.
    identity.problem = pinned.empty() ? "this host key was never accepted."
                                      : "the host key changed since the one with the "
                                        "fingerprint " +
                                            acceptedFingerprint + " was accepted.";
    identity.details.emplace_back("Key type", typeName);
    return identity;
}

struct SshChannel::Impl {
    // stopped is built from the member cancel, so cancel must stay declared before stopped.
    Impl(SshLogin l, std::stop_token c) : login(std::move(l)), cancel(c), stopped(cancel) {}

    const SshLogin login;
    std::stop_token cancel;
    StopDescriptor stopped;  // readable once cancelled: the waits take it beside the socket
    // -1 while no socket is open; close() puts it back to -1.
    int fd = -1;
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_CHANNEL* channel = nullptr;
    // Set once by the constructor and shared by the connect, the handshake and every log-in step,
    // the second start after a keyboard-interactive retry included; wait() does not use it.
    Clock::time_point deadline;  // of the log-in

    std::string server() const { return login.host.display(); }

    RemoteError timedOut() const {
        return {Kind::TimedOut, "The server " + server() + " did not answer for " +
                                    std::to_string(login.connectTimeout.count()) +
                                    " s (logging in). Check the host name and port, and the "
                                    "connection."};
    }

    // Appends libssh2's last error message for the session, or "no reason given" when it has none.
    RemoteError failed(const std::string& what) const {
        char* message = nullptr;
        libssh2_session_last_error(session, &message, nullptr, 0);
        return {Kind::Connection, "The connection to " + server() + " failed (" + what +
                                      "): " + (message && *message ? message : "no reason given")};
    }

    // Waits for the socket to be ready as `events` until `until`: true when it is, false when
    // `until` came first. Throws Cancelled at once on a cancel.
    bool ready(short events, Clock::time_point until) {
        // The second entry is the stop descriptor, which becomes readable once cancel is
        // requested.
        std::array<pollfd, 2> pollers{{{fd, events, 0}, {stopped.fd(), POLLIN, 0}}};
        for (;;) {
            if (cancel.stop_requested()) throw RemoteError(Kind::Cancelled, "Cancelled.");
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            // Each poll waits at most 60 s, and the loop recomputes what is left: with 90 s left
            // it polls for 60 s, then for 30 s, then returns false.
            const int most =
                static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000));
            const int n = ::poll(pollers.data(), pollers.size(), most);
            // A poll interrupted by a signal (EINTR) is simply retried.
            if (n < 0 && errno != EINTR) throw failed(std::strerror(errno));
            // A wake caused by the stop descriptor does not count as ready: the loop comes round
            // again and throws Cancelled. A poll that timed out (n == 0) also goes round, and then
            // returns false once no time is left.
            if (n > 0 && !pollers[1].revents) return true;
        }
    }

    // These are the directions libssh2 was blocked in on its last call. POLLIN is the default when
    // it reports none or there is no session yet.
    short libssh2Events() const {
        const int directions = session ? libssh2_session_block_directions(session) : 0;
        short events = 0;
        if (directions & LIBSSH2_SESSION_BLOCK_INBOUND) events |= POLLIN;
        if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) events |= POLLOUT;
        return events ? events : POLLIN;
    }

    // Calls a libssh2 step of the log-in again until it no longer asks to be called again.
    template <class Step>
    int until(Step step) {
        // Any result other than EAGAIN is returned, failures included, so each caller judges its
        // own errors; only running out of time throws here.
        for (;;) {
            const int result = step();
            if (result != LIBSSH2_ERROR_EAGAIN) return result;
            if (!ready(libssh2Events(), deadline)) throw timedOut();
        }
    }

    void connectSocket() {
        std::string name = login.host.host;
        // An IPv6 literal written in brackets is passed to the resolver without them, e.g. "[::1]"
        // becomes "::1".
        if (name.size() > 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
        const std::string port = std::to_string(login.host.port ? login.host.port : kSshPort);
        // With the hints zeroed, any address family is accepted, so both IPv4 and IPv6 addresses
        // are tried in the resolver's order.
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (const int error = ::getaddrinfo(name.c_str(), port.c_str(), &hints, &found)) {
            throw RemoteError(Kind::Connection, "Cannot reach the server " + server() + ": " +
                                                    ::gai_strerror(error) +
                                                    ". Check the host name and port, and the "
                                                    "connection.");
        }
        int error = 0;
        // The loop ends as soon as fd holds a connected socket, or when the addresses run out.
        for (addrinfo* address = found; address && fd < 0; address = address->ai_next) {
            fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          address->ai_protocol);
            if (fd < 0) continue;
            // A non-blocking connect usually returns EINPROGRESS; its outcome is read further down
            // from SO_ERROR, once the socket becomes writable.
            if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
                error = errno;
                ::close(fd);
                fd = -1;
                continue;
            }
            // The wait may throw on a timeout or a cancel, so the address list is freed before
            // rethrowing. Because the deadline is shared, once it has passed no later address
            // would have any time left either.
            try {
                if (!ready(POLLOUT, deadline)) throw timedOut();
            } catch (...) {
                ::freeaddrinfo(found);
                throw;
            }
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            // error holds the last failure, so that when every address fails the message below
            // names it.
            if (error) {
                ::close(fd);
                fd = -1;
                continue;
            }
            // Requests go out as they are made, not held back for the reply to the one before.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        ::freeaddrinfo(found);
        if (fd < 0) {
            throw RemoteError(Kind::Connection, "Cannot reach the server " + server() + ": " +
                                                    std::strerror(error) +
                                                    ". Check the host name and port, and the "
                                                    "connection.");
        }
    }

    void checkHostKey() {
        std::size_t length = 0;
        int type = 0;
        const char* key = libssh2_session_hostkey(session, &length, &type);
        if (!key) throw failed("reading its host key");
        const std::string blob(key, length);
        // An empty pin never matches, so a host whose key was never accepted always stops here.
        if (!login.publicKeyPin.empty() && base64(sha256Raw(blob)) == login.publicKeyPin) return;
        ServerIdentity identity =
            sshHostKeyIdentity(login.host.settingsKey(), blob, keyTypeName(type),
                               login.publicKeyPin, login.acceptedFingerprint);
        // Fatal, and it carries the identity, so the report can offer that key for acceptance.
        throw RemoteError(Kind::Fatal, identity.describe(), identity);
    }

    // Called by libssh2 for keyboard-interactive; abstract is the pointer given at session init in
    // start(), which is this Impl. Every prompt is answered with the password. The copies are made
    // with strdup because libssh2 releases the response texts itself.
    static void answerPrompts(const char*, int, const char*, int, int count,
                              const LIBSSH2_USERAUTH_KBDINT_PROMPT*,
                              LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract) {
        const auto* self = static_cast<const Impl*>(*abstract);
        for (int i = 0; i < count; ++i) {
            responses[i].text = ::strdup(self->login.password.c_str());
            responses[i].length = static_cast<unsigned>(self->login.password.size());
        }
    }

    // Calls a libssh2 step that sends a request until the request is all sent; returns what
    // the last call returned (LIBSSH2_ERROR_EAGAIN while its answer is awaited).
    template <class Step>
    int sendWhole(Step step) {
        // The loop stops at EAGAIN once libssh2 is blocked only inbound: the request has then gone
        // out whole and only its answer is awaited.
        int result = step();
        while (result == LIBSSH2_ERROR_EAGAIN &&
               (libssh2_session_block_directions(session) & LIBSSH2_SESSION_BLOCK_OUTBOUND)) {
            if (!ready(POLLOUT, deadline)) throw timedOut();
            result = step();
        }
        return result;
    }

    int passwordStep() {
        return libssh2_userauth_password_ex(
            session, login.user.c_str(), static_cast<unsigned>(login.user.size()),
            login.password.c_str(), static_cast<unsigned>(login.password.size()), nullptr);
    }

    // Keeps the channel in the member; when it is null, the session's last error code (EAGAIN
    // while pending) becomes the result.
    int channelStep() {
        channel = libssh2_channel_open_ex(session, "session", sizeof "session" - 1,
                                          LIBSSH2_CHANNEL_WINDOW_DEFAULT,
                                          LIBSSH2_CHANNEL_PACKET_DEFAULT, nullptr, 0);
        return channel ? 0 : libssh2_session_last_errno(session);
    }

    // Logs in with the password and opens the channel. A server takes what follows the request
    // that logged the user in as the next service's (the SSH user authentication protocol says
    // so), so the channel is asked for right behind the password and costs no round trip of its
    // own. False where the password was refused and the server offers keyboard-interactive: the
    // connection, which still awaits the channel, must be made anew for it.
    bool logInWithChannel() {
        // With a key file, the channel is not pipelined: the full log-in runs first, then the
        // channel is opened.
        if (!login.keyFile.empty()) {
            logIn(false);
            openChannel();
            return true;
        }
        int result = sendWhole([&] { return passwordStep(); });
        bool asked = false;
        // The password's answer has not arrived yet, so the channel request is sent right behind
        // it. asked records whether that request is still pending.
        if (result == LIBSSH2_ERROR_EAGAIN) {
            asked = sendWhole([&] { return channelStep(); }) == LIBSSH2_ERROR_EAGAIN;
            result = until([&] { return passwordStep(); });
        }
        if (result == 0) {
            // If the pipelined channel came back open, the log-in is complete; otherwise
            // openChannel asks for it in the usual way.
            if (asked && until([&] { return channelStep(); }) == 0) return true;
            openChannel();
            return true;
        }
        // The password was refused before any channel request went out, so keyboard-interactive
        // can still be tried on this same connection.
        if (!asked) {
            logIn(true);
            openChannel();
            return true;
        }
        if (offersKeyboardInteractive()) return false;
        throw refusedLogIn();
    }

    // The server's method list is a comma-separated string, and this checks it for the substring
    // "keyboard-interactive".
    bool offersKeyboardInteractive() {
        const char* methods = nullptr;
        until([&] {
            methods = libssh2_userauth_list(session, login.user.c_str(),
                                            static_cast<unsigned>(login.user.size()));
            return methods ? 0 : libssh2_session_last_errno(session);
        });
        return methods && std::strstr(methods, "keyboard-interactive");
    }

    RemoteError refusedLogIn() const {
        return {Kind::Fatal, "The server " + server() +
                                 " refused the user name or password. Check them in the F.T.P. "
                                 "dialog."};
    }

    // The key first where there is one, then the password (unless it was refused already),
    // then keyboard-interactive with it.
    void logIn(bool passwordRefused) {
        const std::string& user = login.user;
        const auto userLength = static_cast<unsigned>(user.size());
        if (!login.keyFile.empty()) {
            const int result = until([&] {
                return libssh2_userauth_publickey_fromfile_ex(session, user.c_str(), userLength,
                                                              nullptr, login.keyFile.c_str(),
                                                              login.password.c_str());
            });
            if (result == 0) return;
        }
        // passwordRefused skips a password the server has already turned down on this connection.
        if (!passwordRefused && until([&] { return passwordStep(); }) == 0) return;
        if (offersKeyboardInteractive()) {
            const int result = until([&] {
                return libssh2_userauth_keyboard_interactive_ex(session, user.c_str(), userLength,
                                                                &Impl::answerPrompts);
            });
            if (result == 0) return;
        }
        // The session may still report itself authenticated even though no step above returned
        // success.
        if (libssh2_userauth_authenticated(session)) return;
        throw refusedLogIn();
    }

    void openChannel() {
        if (until([&] { return channelStep(); }) != 0) throw failed("opening a channel");
    }

    // Connects and shakes hands with the server, whose host key must be the pinned one.
    void start() {
        connectSocket();
        // this is passed as the session's abstract pointer; answerPrompts relies on it.
        session = libssh2_session_init_ex(nullptr, nullptr, nullptr, this);
        if (!session) throw RemoteError(Kind::Fatal, "libssh2 could not be started.");
        // Non-blocking: libssh2 calls return EAGAIN instead of waiting, and until or sendWhole
        // drive them through.
        libssh2_session_set_blocking(session, 0);
        if (until([&] { return libssh2_session_handshake(session, fd); }) != 0) {
            throw failed("the SSH handshake");
        }
        // Runs before any log-in step, so the user name and password are never sent to a server
        // whose key fails the pin.
        checkHostKey();
    }

    void startSftp() {
        // Extended data from the server (stderr) is discarded, so only the SFTP stream reaches
        // read.
        libssh2_channel_handle_extended_data2(channel, LIBSSH2_CHANNEL_EXTENDED_DATA_IGNORE);
        if (until([&] {
                return libssh2_channel_process_startup(channel, "subsystem", sizeof "subsystem" - 1,
                                                       "sftp", 4);
            }) != 0) {
            throw RemoteError(Kind::Fatal, "The server " + server() + " offers no SFTP.");
        }
    }

    void close() {
        // The goodbye is said, not waited for. With the socket shut, libssh2 frees everything
        // at once (without blocking it would wait for the server to close the channel).
        if (session) libssh2_session_disconnect(session, "done");
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        if (session) libssh2_session_set_blocking(session, 1);
        // The channel belongs to the session, so it is freed first. close() resets every member,
        // so calling it again does nothing.
        if (channel) libssh2_channel_free(channel);
        if (session) libssh2_session_free(session);
        if (fd >= 0) ::close(fd);
        session = nullptr;
        channel = nullptr;
        fd = -1;
    }
};

SshChannel::SshChannel(const SshLogin& login, std::stop_token cancel)
    : impl_(std::make_unique<Impl>(login, cancel)) {
    initialiseLibssh2();
    Impl& d = *impl_;
    // The single log-in deadline, measured from the constructor's start.
    d.deadline = Clock::now() + login.connectTimeout;
    try {
        d.start();
        // False means the connection still has a pending channel request after a refused password.
        // It is closed and made anew, and logIn(true) goes straight to keyboard-interactive.
        if (!d.logInWithChannel()) {
            d.close();
            d.start();
            d.logIn(true);
            d.openChannel();
        }
        d.startSftp();
    } catch (...) {
        // A constructor that throws does not run the destructor, so the socket and session are
        // freed here.
        d.close();
        throw;
    }
}

SshChannel::~SshChannel() {
    impl_->close();
}

std::size_t SshChannel::write(std::string_view bytes) {
    Impl& d = *impl_;
    // Stream 0 carries the normal channel data. On EAGAIN this returns 0, and the caller is
    // expected to wait() and try again.
    const ssize_t n = libssh2_channel_write_ex(d.channel, 0, bytes.data(), bytes.size());
    if (n == LIBSSH2_ERROR_EAGAIN) return 0;
    if (n < 0) throw d.failed("sending");
    return static_cast<std::size_t>(n);
}

std::size_t SshChannel::read(std::string& out) {
    Impl& d = *impl_;
    // 64 KiB on the stack per call. The loop drains everything libssh2 has buffered until it
    // answers EAGAIN.
    char buffer[65536];
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = libssh2_channel_read_ex(d.channel, 0, buffer, sizeof buffer);
        if (n == LIBSSH2_ERROR_EAGAIN) return total;
        if (n < 0) throw d.failed("receiving");
        // A read of zero only ends the connection when the channel has reached end of file;
        // otherwise nothing more has arrived yet.
        if (n == 0) {
            if (libssh2_channel_eof(d.channel)) {
                throw RemoteError(Kind::Connection, "The connection to " + d.server() +
                                                        " failed: the server ended it.");
            }
            return total;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
    }
}

void SshChannel::wait(std::chrono::milliseconds timeout) {
    Impl& d = *impl_;
    // The outcome of ready is ignored, so a timeout just returns. A cancel seen before or during
    // the poll makes ready throw Cancelled.
    d.ready(d.libssh2Events(), Clock::now() + timeout);
}

}  // namespace tarvomen::publish
