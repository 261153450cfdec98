/*
 * Implements remote file operations over FTP and FTPS with libcurl. libcurl opens the connection,
 * negotiates TLS and logs in, then an FtpSession takes over that same control connection to send
 * MKD, STAT, STOR, RNFR/RNTO, SIZE and DELE. CurlRemoteFiles keeps its state in an Impl whose
 * single easy handle stays inside a multi handle between operations, so one login serves many
 * calls. A failed session is dropped, and the next call logs in anew. When a certificate cannot be
 * verified, a second connection that stops right after the handshake gathers the certificate's
 * details, fingerprint and key pin into a ServerIdentity the user can accept. CurlShare lets
 * handles share a DNS cache under one mutex per lock kind.
 */
#include "publish/upload/curl_remote_files.hpp"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

#include "publish/upload/ftp_session.hpp"
#include "publish/upload/sha256.hpp"

namespace tarvomen::publish {
namespace {

using Kind = RemoteError::Kind;

// A pin no key matches: makes libcurl stop right after the TLS handshake, before the login,
// with the certificate's details gathered.
constexpr const char* kUnmatchablePin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// curl_global_init must run once before other libcurl use; call_once runs it once per process,
// whether CurlShare or CurlRemoteFiles is constructed first.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sorts a libcurl result into the kinds callers act on: Fatal for bad settings, a refused login
// and TLS trust failures, Connection for network and server-reply failures, and File for
// everything else (for example CURLE_REMOTE_FILE_NOT_FOUND falls to the default).
Kind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return Kind::Cancelled;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_NOT_BUILT_IN:
        case CURLE_LOGIN_DENIED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CIPHER:
        case CURLE_OUT_OF_MEMORY:
            return Kind::Fatal;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_WEIRD_PASS_REPLY:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_PARTIAL_FILE:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_AGAIN:
        case CURLE_SSH:
        case CURLE_FTP_PRET_FAILED:
            return Kind::Connection;
        default:
            return Kind::File;
    }
}

// The replies of a login, and the OpenSSL connection of the control connection, which libcurl
// tells only while it works on the connection.
struct LoginReplies {
    // The handle queried for its TLS pointer on each reply.
    CURL* curl = nullptr;
    std::string text;
    // Set only when the backend is OpenSSL and libcurl reports a session; otherwise it stays null,
    // as on plain FTP.
    void* tls = nullptr;
};

// Header callback of the login: libcurl hands it each reply line from the server. Returning size *
// count tells libcurl that everything was taken; any other value would abort the login.
std::size_t collectLogin(char* data, std::size_t size, std::size_t count, void* out) {
    auto* login = static_cast<LoginReplies*>(out);
    // Only the start of the replies is read (for the answer to AUTH TLS): an endless greeting
    // takes no memory.
    if (login->text.size() < 64 * 1024) login->text.append(data, size * count);
    // Asked again on every reply, so it ends holding the pointer seen last, after any AUTH TLS
    // handshake.
    curl_tlssessioninfo* info = nullptr;
    if (curl_easy_getinfo(login->curl, CURLINFO_TLS_SSL_PTR, &info) == CURLE_OK && info &&
        info->backend == CURLSSLBACKEND_OPENSSL && info->internals) {
        login->tls = info->internals;
    }
    return size * count;
}

// Write callback for operations whose body is not wanted: taking every byte keeps libcurl from
// writing it to standard output.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// The reply of a STAT command: the lines between "213-..." and "213 ...".
std::string statusBody(const std::string& replies) {
    // rfind takes the last "213-" block, so earlier multi-line replies in the same text are
    // skipped. Example: "213-Status:\r\n-rw a.html\r\n213 End" gives "-rw a.html\r\n".
    const auto begin = replies.rfind("213-");
    if (begin == std::string::npos) return {};
    const auto first = replies.find('\n', begin);
    if (first == std::string::npos) return {};
    auto end = replies.find("\n213 ", first);
    // With no closing "213 " line, the body runs to the end of the text.
    if (end == std::string::npos) end = replies.size();
    // The length end - first keeps the '\n' at `end`, so the last line ends with a break like the
    // others.
    std::string body = replies.substr(first + 1, end - first);
    // Some servers start each line with "213-".
    std::string out;
    std::size_t start = 0;
    // Each line loses a leading "213-" and gets a '\n'; carriage returns stay as they are.
    while (start < body.size()) {
        std::size_t stop = body.find('\n', start);
        if (stop == std::string::npos) stop = body.size();
        std::string line = body.substr(start, stop - start);
        if (line.rfind("213-", 0) == 0) line.erase(0, 4);
        out += line + "\n";
        start = stop + 1;
    }
    return out;
}

// Frees an OpenSSL object with its own function.
template <class T, void (*Free)(T*)>
struct OsslDeleter {
    // Lets unique_ptr free BIO and X509 objects with OpenSSL's own functions.
    void operator()(T* p) const { Free(p); }
};

// The fingerprint and the public-key pin of a PEM certificate, or empty strings.
std::pair<std::string, std::string> fingerprintAndPin(const std::string& pem) {
    std::unique_ptr<BIO, OsslDeleter<BIO, BIO_free_all>> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return {};
    std::unique_ptr<X509, OsslDeleter<X509, X509_free>> cert(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) return {};
    // With *der null, i2d_X509 allocates the buffer, which OPENSSL_free must release.
    unsigned char* der = nullptr;
    int length = i2d_X509(cert.get(), &der);
    if (length <= 0) return {};
    const std::string fingerprint =
        colonHex(sha256Raw({reinterpret_cast<const char*>(der), static_cast<std::size_t>(length)}));
    OPENSSL_free(der);
    // Reset so that i2d_PUBKEY allocates a fresh buffer instead of writing into the freed one.
    der = nullptr;
    // X509_get0_pubkey adds no reference: the key belongs to `cert` and is not freed here.
    length = i2d_PUBKEY(X509_get0_pubkey(cert.get()), &der);
    if (length <= 0) return {fingerprint, {}};
    const std::string pin =
        base64(sha256Raw({reinterpret_cast<const char*>(der), static_cast<std::size_t>(length)}));
    OPENSSL_free(der);
    return {fingerprint, pin};
}

}  // namespace

// One mutex per libcurl lock-data kind, indexed by the curl_lock_data value libcurl passes; sizing
// the array by CURL_LOCK_DATA_LAST covers every kind.
struct CurlShare::Impl {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    // The access kind is ignored: shared and exclusive locks both take the full mutex.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Impl*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Impl*>(self)->locks[data].unlock();
    }
};

// Only the DNS cache is shared. impl_.get() stays valid as user data because Impl lives on the
// heap for as long as the share. Throws Error when curl_share_init fails.
CurlShare::CurlShare() : impl_(std::make_unique<Impl>()) {
    initialiseCurl();
    impl_->share = curl_share_init();
    if (!impl_->share) throw Error("libcurl could not be started.");
    curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::lock);
    curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
    curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

// libcurl refuses to clean up a share that a handle still uses; CurlRemoteFiles::Impl holds a
// shared_ptr so the share outlives its handle.
CurlShare::~CurlShare() {
    curl_share_cleanup(impl_->share);
}

void* CurlShare::handle() const {
    return impl_->share;
}

// A heading naming the host and the problem, a blank line, one "name: value" line per detail in
// order, then the fingerprint.
std::string ServerIdentity::describe() const {
    std::string out = (kind == Kind::Certificate ? "The certificate of " : "The host key of ") +
                      host + " is not trusted: " + problem + "\n\n";
    for (const auto& [name, value] : details) out += name + ": " + value + "\n";
    out += "SHA-256 fingerprint: " + fingerprint + "\n";
    return out;
}

// The state of one FTP connection. connect() fills `session` and `loggedIn`; every operation then
// runs through onSession.
struct CurlRemoteFiles::Impl {
    Impl(RemoteHost h, std::string u, std::string p, ConnectionOptions o, std::stop_token c,
         std::shared_ptr<CurlShare> s)
        : share(std::move(s)),
          host(std::move(h)),
          user(std::move(u)),
          password(std::move(p)),
          options(std::move(o)),
          pin(options.publicKeyPin),
          cancel(c) {}

    // Declared first, so it is destroyed after every other member.
    std::shared_ptr<CurlShare> share;  // outlives `curl`
    RemoteHost host;
    std::string user;
    std::string password;
    ConnectionOptions options;
    std::string pin;  // cleared when the server's certificate verifies without it
    std::stop_token cancel;

    CURL* curl = nullptr;
    CURLM* multi = nullptr;  // holds the connection between operations
    // libcurl writes its message here on failure; it is emptied before each run so an old message
    // is never reported with a new failure.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool statLists = true;  // false once the server refused STAT with a folder
    // Set by the first successful login and never cleared here; error() uses it to choose the
    // timeout and the wording of a message.
    bool loggedIn = false;
    // Kept so that endSession and the destructor can shut the connection down directly.
    std::set<curl_socket_t> sockets;  // open now: the control connection between operations
    // FTP: the commands after the login; libcurl's handle stays in `multi` while it lives.
    std::unique_ptr<FtpSession> session;
    bool keepConnection = false;  // run() leaves a successful handle in `multi`
    bool attached = false;        // the handle is in `multi`

    // Opens each socket itself so that it is recorded and made close-on-exec, which keeps child
    // processes from inheriting the connection.
    static curl_socket_t onOpenSocket(void* data, curlsocktype, curl_sockaddr* address) {
        const curl_socket_t fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd != CURL_SOCKET_BAD) static_cast<Impl*>(data)->sockets.insert(fd);
        return fd;
    }
    // Mirrors onOpenSocket: the socket leaves the set before it is closed.
    static int onCloseSocket(void* data, curl_socket_t fd) {
        static_cast<Impl*>(data)->sockets.erase(fd);
        return ::close(fd);
    }

    // The host's URL with its folder cleared; used to log in and to fetch the certificate.
    std::string rootUrl() const {
        RemoteHost root = host;
        root.folder.clear();
        return root.url("", true);
    }

    // Any nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which error() reports
    // as Cancelled. This is the only way a stop request reaches a running libcurl transfer.
    static int onProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Impl*>(data)->cancel.stop_requested() ? 1 : 0;
    }

    // Empty: full verification of the chain and the host name. Otherwise the pin, which must be
    // "sha256//" followed by the base64 key hash, as prepare builds it.
    void setTrust(const std::string& usePin) {
        if (usePin.empty()) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, nullptr);
        } else {
            // The accepted certificate is trusted by its key alone, whoever signed it.
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, usePin.c_str());
        }
    }

    // Resets the handle (its connection stays open) for an operation on `url`.
    void prepare(const std::string& url) {
        // curl_easy_reset clears every option but keeps open connections and caches, so each
        // operation starts from the same full set of options below.
        curl_easy_reset(curl);
        errorBuffer[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Registered again after each reset, so that the sockets of every connection are tracked.
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Impl::onCloseSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
        if (share) curl_easy_setopt(curl, CURLOPT_SHARE, share->handle());
        // Only ftp and ftps URLs are accepted, including any redirect.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        // The counts are handed to libcurl as seconds. A transfer that stays under 1 byte/s for
        // stallTimeout seconds is aborted with CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                         static_cast<long>(options.connectTimeout.count()));
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         static_cast<long>(options.stallTimeout.count()));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(options.stallTimeout.count()));
        curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
        // Progress must be on for the xferinfo callback, and so for cancellation, to run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
        // Example: allowPlainFtp with an ftp host and offersNoTls false gives CURLUSESSL_TRY,
        // where AUTH TLS is sent and plain FTP is used if it is refused. Without allowPlainFtp it
        // gives CURLUSESSL_ALL, where a refusal becomes CURLE_USE_SSL_FAILED.
        const bool plainAllowed =
            options.allowPlainFtp && host.protocol == RemoteHost::Protocol::Ftp;
        // A server known to offer no TLS is not asked for it again (two replies per
        // connection).
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         static_cast<long>(!plainAllowed         ? CURLUSESSL_ALL
                                           : options.offersNoTls ? CURLUSESSL_NONE
                                                                 : CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        // The minimum and the maximum are both TLS 1.2, so no other version is negotiated.
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                             static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
        // NOCWD: each command carries the full path, with no directory changes.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // The address in a PASV reply is ignored; the data connection goes to the host of the
        // control connection.
        curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        // `pin` is kept without libcurl's "sha256//" prefix.
        setTrust(pin.empty() ? std::string() : "sha256//" + pin);
    }

    // Prefers libcurl's specific message and falls back to the generic text for the code.
    std::string detail(CURLcode code) const {
        return errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    }

    CURLcode performOnce() {
        errorBuffer[0] = '\0';
        return run();
    }

    // Runs the prepared operation; `what` names it in messages ("Upload of Tarvomen/1.html").
    void perform(const std::string& what) {
        // With a stored pin that no longer matches, the operation is tried again with normal
        // verification. If that succeeds, the pin is cleared, so later prepares use system trust
        // for this object's lifetime. If it fails verification, the changed certificate is
        // reported. Any other failure falls through to the handling below.
        CURLcode code = performOnce();
        if (code == CURLE_SSL_PINNEDPUBKEYNOTMATCH && !pin.empty()) {
            // The accepted certificate was replaced; a certificate the system trusts will do.
            const std::string mismatch = detail(code);
            setTrust({});
            code = performOnce();
            if (code == CURLE_OK) {
                pin.clear();
                return;
            }
            if (code == CURLE_PEER_FAILED_VERIFICATION) {
                throw untrusted("the certificate changed since the one with the fingerprint " +
                                options.acceptedFingerprint + " was accepted (" + mismatch + ").");
            }
        }
        if (code == CURLE_OK) return;
        if (code == CURLE_PEER_FAILED_VERIFICATION) throw untrusted(detail(code));
        throw error(code, what);
    }

    // Runs the prepared transfer. Not curl_easy_perform: it may sleep a whole second between
    // a reply and the step it allows (seen between a passive-mode reply and the data
    // connection, on about one file in three); short polls leave no such gap.
    CURLcode run() {
        // Adds the handle, then alternates curl_multi_perform with polls of up to 5 ms until the
        // transfer ends or a multi call fails.
        curl_multi_add_handle(multi, curl);
        int running = 1;
        CURLMcode status = CURLM_OK;
        while (running && status == CURLM_OK) {
            status = curl_multi_perform(multi, &running);
            if (running && status == CURLM_OK)
                status = curl_multi_poll(multi, nullptr, 0, 5, nullptr);
        }
        // A failing multi call is reported as CURLE_OUT_OF_MEMORY, which kindOf treats as Fatal.
        CURLcode result = status == CURLM_OK ? CURLE_OK : CURLE_OUT_OF_MEMORY;
        int left = 0;
        // Every pending message is read, so none is left over to confuse the next run.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                result = message->data.result;
            }
        }
        // Only a successful login asked to keep its connection stays in `multi`. Otherwise the
        // handle is removed, so the next run can add it again.
        if (keepConnection && result == CURLE_OK) {
            attached = true;
        } else {
            curl_multi_remove_handle(multi, curl);
        }
        return result;
    }

    // Closes the FTP connection of the last login, if any: its commands went through the
    // session, so libcurl's handle is made anew for the next one.
    void endSession() {
        // The session goes first because it works on the handle's connection. Shutting the sockets
        // down ends the connection at once; a new easy handle is then made for the next login.
        session.reset();
        if (!attached) return;
        for (const curl_socket_t fd : sockets) ::shutdown(fd, SHUT_RDWR);
        curl_multi_remove_handle(multi, curl);
        attached = false;
        curl_easy_cleanup(curl);
        curl = curl_easy_init();
        if (!curl) throw Error("libcurl could not be started.");
    }

    // The FTP session, logged in first where there is none.
    FtpSession& ftp(CurlRemoteFiles& self) {
        // Logs in lazily: the first operation pays for the login.
        if (!session) self.connect();
        return *session;
    }

    // Runs `work` on the FTP session; a connection that failed is dropped, so that the next
    // operation logs in anew.
    template <class Work>
    auto onSession(CurlRemoteFiles& self, Work work) {
        // A File or Full error leaves the session in place for the next operation; any other kind
        // (Connection, TimedOut, Cancelled, Fatal, ...) drops it. A failed login in ftp() is not
        // caught here and leaves no session.
        FtpSession& current = ftp(self);
        try {
            return work(current);
        } catch (const RemoteError& e) {
            if (e.kind() != Kind::File && e.kind() != Kind::Full) endSession();
            throw;
        }
    }

    // The last FTP reply code libcurl saw, or 0 if none.
    long replyCode() const {
        long reply = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        return reply;
    }

    // Builds the message for a failure. Storage-full is checked first, on the code or on reply
    // 452/552, so a failed upload answered with 552 becomes Full whatever the code. Specific codes
    // come next, then kindOf.
    RemoteError error(CURLcode code, const std::string& what) const {
        const std::string server = host.display();
        const long reply = replyCode();
        if (code == CURLE_REMOTE_DISK_FULL || reply == 452 || reply == 552) {
            return {Kind::Full, what + " failed: the server has no room left (its reply: " +
                                    std::to_string(reply) + ", " + detail(code) + ")."};
        }
        switch (code) {
            case CURLE_ABORTED_BY_CALLBACK:
                return {Kind::Cancelled, "Cancelled."};
            case CURLE_OPERATION_TIMEDOUT: {
                // Before the login, the connect timeout is what ran out, so that value and
                // "logging in" are the ones named.
                const auto seconds = (loggedIn ? options.stallTimeout : options.connectTimeout);
                return {Kind::TimedOut, "The server " + server + " did not answer for " +
                                            std::to_string(seconds.count()) + " s (" +
                                            (loggedIn ? what : std::string("logging in")) +
                                            "). Check the host name and port, and the connection."};
            }
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
                // After the login, these fall through to the general "connection failed" message.
                if (!loggedIn) {
                    return {Kind::Connection, "Cannot reach the server " + server + ": " +
                                                  detail(code) +
                                                  ". Check the host name and port, and the "
                                                  "connection."};
                }
                break;
            case CURLE_LOGIN_DENIED:
                return {Kind::Fatal, "The server " + server +
                                         " refused the user name or password. Check them in the "
                                         "F.T.P. dialog."};
            case CURLE_USE_SSL_FAILED:
                // Kept, so that the window's advice names this cause and not the login.
                if (options.foundPlain) options.foundPlain();
                return {Kind::Fatal,
                        "The server " + server +
                            " does not offer encrypted FTP (FTPS). Tick \"Allow unencrypted FTP\" "
                            "for this host to send the password and the site unencrypted."};
            default:
                break;
        }
        const Kind kind = kindOf(code);
        if (kind == Kind::Connection) {
            return {kind, "The connection to " + server + " failed: " + detail(code)};
        }
        return {kind, what + " failed: " + detail(code)};
    }

    // The certificate the server shows, fetched on a connection that stops before the login.
    RemoteError untrusted(const std::string& problem) {
        // A fresh connection with verification off and a pin that no key can match: the handshake
        // completes, the pin check fails, and libcurl stops before the login with the certificate
        // info gathered. The result of run() is ignored because that failure is expected. prepare
        // has reset the handle's options, so a caller must throw right after.
        prepare(rootUrl());
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, kUnmatchablePin);
        curl_easy_setopt(curl, CURLOPT_CERTINFO, 1L);
        run();
        curl_certinfo* info = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CERTINFO, &info);

        ServerIdentity identity;
        identity.kind = ServerIdentity::Kind::Certificate;
        identity.host = host.settingsKey();
        identity.problem = problem;
        // certinfo[0] is the server's own certificate. Details follow the order of kShown; each
        // entry is matched on the exact text before its first colon.
        if (info && info->num_of_certs > 0) {
            static const std::pair<const char*, const char*> kShown[] = {
                {"Subject", "Subject"},
                {"Issuer", "Issuer"},
                {"Start date", "Valid from"},
                {"Expire date", "Valid until"},
                {"Serial Number", "Serial number"},
            };
            std::string pem;
            for (const auto& [field, label] : kShown) {
                for (curl_slist* item = info->certinfo[0]; item; item = item->next) {
                    const std::string text = item->data;
                    const auto colon = text.find(':');
                    if (colon != std::string::npos && text.compare(0, colon, field) == 0) {
                        identity.details.emplace_back(label, text.substr(colon + 1));
                    }
                }
            }
            // The "Cert:" entry holds the PEM text; if several are present, the last one wins.
            for (curl_slist* item = info->certinfo[0]; item; item = item->next) {
                if (std::strncmp(item->data, "Cert:", 5) == 0) pem = item->data + 5;
            }
            std::tie(identity.fingerprint, identity.publicKeyPin) = fingerprintAndPin(pem);
            if (info->num_of_certs > 1) {
                identity.details.emplace_back("Certificates in the chain",
                                              std::to_string(info->num_of_certs));
            }
        }
        // Without a pin the certificate cannot be accepted, so no identity is attached.
        if (identity.publicKeyPin.empty()) {
            return {Kind::Fatal, "The certificate of " + host.display() +
                                     " is not trusted, and it could not be read: " + problem};
        }
        // The identity travels with the error, so the caller can offer to trust it and retry.
        return {Kind::Fatal, identity.describe(), identity};
    }
};

CurlRemoteFiles::CurlRemoteFiles(RemoteHost host, std::string user, std::string password,
                                 ConnectionOptions options, std::stop_token cancel,
                                 std::shared_ptr<CurlShare> share)
    : impl_(std::make_unique<Impl>(std::move(host), std::move(user), std::move(password),
                                   std::move(options), cancel, std::move(share))) {
    // SFTP is rejected as a programming error.
    if (impl_->host.protocol == RemoteHost::Protocol::Sftp)
        throw std::logic_error("SFTP goes through SftpRemoteFiles, not libcurl.");
    initialiseCurl();
    impl_->curl = curl_easy_init();
    impl_->multi = curl_multi_init();
    // Whichever handle was made is cleaned up before the throw.
    if (!impl_->curl || !impl_->multi) {
        curl_easy_cleanup(impl_->curl);
        curl_multi_cleanup(impl_->multi);
        throw Error("libcurl could not be started.");
    }
}

CurlRemoteFiles::~CurlRemoteFiles() {
    // The goodbye (QUIT) is sent, but its reply is not waited for: the connection reads as
    // closed at once.
    impl_->session.reset();
    // The session is reset first, since it uses the handle. SHUT_RD makes any read on the
    // connection see it as closed.
    for (const curl_socket_t fd : impl_->sockets) ::shutdown(fd, SHUT_RD);
    if (impl_->attached) curl_multi_remove_handle(impl_->multi, impl_->curl);
    curl_easy_cleanup(impl_->curl);
    curl_multi_cleanup(impl_->multi);
}

// Every login starts by closing the previous session.
void CurlRemoteFiles::connect() {
    Impl& d = *impl_;
    d.endSession();
    // Each goes whole into a command of the login: a line break would end it early.
    for (const std::string* text : {&d.user, &d.password}) {
        // The string_view has length 3 so that NUL counts too; a plain "\r\n\0" literal would stop
        // at the NUL. Example: a password "ab\ncd" would end the PASS line at "ab".
        if (text->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            throw RemoteError(Kind::Fatal,
                              "The user name or password holds a line break; nothing was sent. "
                              "Correct it in the F.T.P. dialog.");
        }
    }
    LoginReplies login;
    login.curl = d.curl;
    d.prepare(d.rootUrl());
    // NOBODY with CONNECT_ONLY: libcurl connects, negotiates TLS, logs in and stops there.
    curl_easy_setopt(d.curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d.curl, CURLOPT_HEADERFUNCTION, &collectLogin);
    curl_easy_setopt(d.curl, CURLOPT_HEADERDATA, &login);
    // libcurl logs in (and speaks TLS); the session sends the commands that follow.
    curl_easy_setopt(d.curl, CURLOPT_CONNECT_ONLY, 1L);
    // Set only around this perform, so the logged-in handle stays in `multi`; it is reset on both
    // paths so that later runs remove the handle.
    d.keepConnection = true;
    try {
        d.perform("Logging in");
    } catch (...) {
        d.keepConnection = false;
        throw;
    }
    d.keepConnection = false;
    d.loggedIn = true;
    // `login` is a local that ends with this call, so the callback must not point at it
    // afterwards.
    curl_easy_setopt(d.curl, CURLOPT_HEADERFUNCTION, nullptr);
    try {
        // The session gets the handle and the TLS pointer found during the login; if it throws,
        // endSession drops the attached connection.
        d.session =
            std::make_unique<FtpSession>(d.curl, login.tls, d.host.display(),
                                         FtpSession::Timeouts{d.options.stallTimeout}, d.cancel);
    } catch (const RemoteError&) {
        d.endSession();
        throw;
    }
    // Where TLS was only tried, a 234 reply (to AUTH TLS) shows that it is in use.
    const ConnectionOptions& options = d.options;
    // Checked only when TLS was tried, not required and not known to be absent. Example: replies
    // "220 ready\n534 no TLS" hold no line starting with 234, so foundPlain reports that the
    // server speaks plain FTP only.
    if (d.host.protocol == RemoteHost::Protocol::Ftp && options.allowPlainFtp &&
        !options.offersNoTls && options.foundPlain && login.text.rfind("234", 0) != 0 &&
        login.text.find("\n234") == std::string::npos) {
        options.foundPlain();
    }
}

// Returns true when foldersToMake lists nothing. Otherwise it sends one MKD per folder and returns
// whether the last one was answered 257; replies to the earlier ones are not checked.
bool CurlRemoteFiles::makeFolder(const std::string& path) {
    Impl& d = *impl_;
    const std::vector<std::string> targets = d.host.foldersToMake(path);
    if (targets.empty()) return true;
    const std::string what = "Creating the folder " + (path.empty() ? d.host.display() : path);
    std::vector<std::string> commands;
    for (const auto& target : targets) commands.push_back("MKD " + target);
    return d.onSession(
        *this, [&](FtpSession& ftp) { return ftp.commands(commands, what).back().code == 257; });
}

// Tries STAT first: 211/212/213 are parsed from the reply body, and 450/550 mean no such folder
// (nullopt). Any other reply switches this object to LIST for good. A File error from LIST also
// gives nullopt.
std::optional<std::vector<RemoteEntry>> CurlRemoteFiles::list(const std::string& folder) {
    Impl& d = *impl_;
    const std::string what =
        "Listing " + (folder.empty() ? std::string("the remote folder") : folder);
    return d.onSession(*this, [&](FtpSession& ftp) -> std::optional<std::vector<RemoteEntry>> {
        const std::string path = d.host.commandPath(folder);
        if (d.statLists) {
            // One command on the control connection: no data connection.
            const auto reply = ftp.commands({"STAT " + path}, what).front();
            if (reply.code == 211 || reply.code == 212 || reply.code == 213)
                return parseListing(statusBody(reply.text));
            if (reply.code == 450 || reply.code == 550) return std::nullopt;
            d.statLists = false;  // not understood: list the usual way from now on
        }
        try {
            return parseListing(ftp.list(path, what));
        } catch (const RemoteError& e) {
            if (e.kind() == Kind::File) return std::nullopt;
            throw;
        }
    });
}

// With `replaces`, the bytes are stored under the name plus kTemporarySuffix in the same folder,
// then renamed over the target. Example: "Tarvomen/a.html" is stored as "Tarvomen/a.html" followed
// by the suffix, then moved to "Tarvomen/a.html". Without it, the bytes are stored at `path`
// directly.
void CurlRemoteFiles::upload(const std::string& path, std::string_view bytes,
                             const Progress& progress, bool replaces) {
    Impl& d = *impl_;
    // Not a structured binding: lambdas below capture these.
    const auto split = splitFolderAndName(path);
    const std::string& folder = split.first;
    const std::string& name = split.second;
    const std::string temporary = name + kTemporarySuffix;
    const std::string temporaryPath = folder.empty() ? temporary : folder + "/" + temporary;
    d.onSession(*this, [&](FtpSession& ftp) {
        ftp.store(d.host.commandPath(replaces ? temporaryPath : path), bytes, progress,
                  "Upload of " + path);
        if (!replaces) return;
        // RNFR and RNTO together. The old file is never deleted first: where the server
        // refuses to rename over it, it stays live and the new one keeps its temporary name.
        const std::string what = "Renaming " + temporaryPath + " to " + name;
        const auto replies = ftp.commands(
            {"RNFR " + d.host.commandPath(temporaryPath), "RNTO " + d.host.commandPath(path)},
            what);
        // Any reply of 400 or more becomes NotReplaced, quoting the first line of the server's
        // answer.
        for (const auto& reply : replies) {
            if (reply.code < 400) continue;
            throw RemoteError(Kind::NotReplaced,
                              what + " was refused (the server answered " +
                                  reply.text.substr(0, reply.text.find('\n')) + "): the old " +
                                  name + " stays in place, the new one is " + temporaryPath + ".");
        }
    });
}

// Only a 213 reply is read: the number after "213 " must fill the rest of the first line. "213
// 2048" gives 2048; "213 12x" or a line under 5 characters gives nullopt.
std::optional<std::uint64_t> CurlRemoteFiles::size(const std::string& path) {
    Impl& d = *impl_;
    const auto reply = d.onSession(*this, [&](FtpSession& ftp) {
        return ftp.commands({"SIZE " + d.host.commandPath(path)}, "Asking the size of " + path)
            .front();
    });
    if (reply.code != 213) return std::nullopt;
    const std::string line = reply.text.substr(0, reply.text.find('\n'));
    if (line.size() < 5) return std::nullopt;
    std::uint64_t value = 0;
    const auto [stop, ec] = std::from_chars(line.data() + 4, line.data() + line.size(), value);
    if (ec != std::errc{} || stop != line.data() + line.size()) return std::nullopt;
    return value;
}

// A reply under 400 counts as success. After a refusal, the folder is listed: if the name is
// absent, or the listing fails, the file counts as removed. A File error is thrown only when the
// name is still listed.
void CurlRemoteFiles::remove(const std::string& path) {
    Impl& d = *impl_;
    const auto split = splitFolderAndName(path);
    const std::string& folder = split.first;
    const std::string& name = split.second;
    auto stillThere = [&] {
        const auto entries = list(folder);
        return entries && std::any_of(entries->begin(), entries->end(),
                                      [&](const RemoteEntry& entry) { return entry.name == name; });
    };
    const auto reply = d.onSession(*this, [&](FtpSession& ftp) {
        return ftp.commands({"DELE " + d.host.commandPath(path)}, "Deleting " + path).front();
    });
    if (reply.code < 400 || !stillThere()) return;
    throw RemoteError(Kind::File, "Deleting " + path + " failed: the server answered " +
                                      std::to_string(reply.code) + ".");
}

}  // namespace tarvomen::publish
