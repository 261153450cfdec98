#include "publish/preview_server_connections.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include "platform/error.hpp"
#include "platform/worker_pool.hpp"

namespace tarvomen::publish {
namespace {

using Clock = std::chrono::steady_clock;

// Answer to a head that outgrows the limit; the connection closes after it.
constexpr std::string_view kTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
    "Connection: close\r\n\r\n";

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A file descriptor that wakes epoll or poll once written; it stays readable until drained.
int makeEventFd() {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        throw Error(std::string("The preview server cannot start: ") + std::strerror(errno));
    return fd;
}

void signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(eventFd, &one, sizeof one);
}

void drain(int eventFd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto got = ::read(eventFd, &count, sizeof count);
}

struct Connection {
    int fd = -1;
    std::string address;
    int port = 0;
    std::string buffer;       // received, not yet answered
    std::size_t scanned = 0;  // bytes of `buffer` known to hold no end of a head
    // While the front waits on it: when it is closed, and its place in the waiting order.
    Clock::time_point deadline;
    std::list<Connection*>::iterator waitingAt;
    bool close = false;  // set by a serving thread that is done with it
};

// The side of a connection a serving thread answers on: reading yields the forwarded head of
// the one request, writing sends on the socket and gives up when the client has not taken any
// bytes for the stall time or the server stops.
class ConnectionStream final : public httplib::Stream {
  public:
    ConnectionStream(const Connection& connection, const std::string& head,
                     std::chrono::milliseconds stallTime, std::stop_token stop, int stopFd)
        : connection_(connection),
          head_(head),
          stallTime_(stallTime),
          stop_(std::move(stop)),
          stopFd_(stopFd) {}

    bool is_readable() const override { return read_ < head_.size(); }
    bool is_writable() const override { return !stop_.stop_requested(); }

    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t n = std::min(size, head_.size() - read_);
        std::memcpy(ptr, head_.data() + read_, n);
        read_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        std::size_t sent = 0;
        while (sent < size) {
            const ssize_t n =
                ::send(connection_.fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitWritable()) return -1;
            } else {
                return -1;
            }
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = connection_.address;
        port = connection_.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        ::getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&local), &length);
        std::array<char, INET_ADDRSTRLEN> text{};
        ::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size());
        ip = text.data();
        port = ntohs(local.sin_port);
    }
    socket_t socket() const override { return connection_.fd; }

  private:
    // Waits until the socket takes bytes again; false after the stall time or at stop.
    bool waitWritable() const {
        std::array<pollfd, 2> fds{{{connection_.fd, POLLOUT, 0}, {stopFd_, POLLIN, 0}}};
        int n = 0;
        do {
            n = ::poll(fds.data(), fds.size(), static_cast<int>(stallTime_.count()));
        } while (n < 0 && errno == EINTR);
        return n > 0 && fds[1].revents == 0 && (fds[0].revents & POLLOUT) != 0;
    }

    const Connection& connection_;
    const std::string& head_;
    std::size_t read_ = 0;
    std::chrono::milliseconds stallTime_;
    std::stop_token stop_;
    int stopFd_;  // readable once the server stops, for the waits on the socket
};

}  // namespace

struct ConnectionFront::Impl {
    Impl(ConnectionLimits limits, Serve serve) : limits(limits), serve(std::move(serve)) {}

    ConnectionLimits limits;
    Serve serve;
    std::size_t total = 0;  // the cap on open connections, from the limits and the file limit

    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;  // a serving thread handed a connection back
    int stopFd = -1;  // written once at stop, never drained
    std::atomic<bool> stopping{false};
    bool started = false;
    std::thread front;
    // The serving threads; each answer hands its connection back to the front.
    std::unique_ptr<WorkerPool<Connection*>> pool;

    // Owned by the front thread: every open connection, by address, and those it waits on.
    std::set<Connection*> open;
    std::map<std::string, std::size_t> perAddress;
    std::list<Connection*> waiting;  // oldest first
    std::set<std::pair<Clock::time_point, Connection*>> deadlines;
    bool acceptPaused = true;  // until start

    void runFront();
    Connection* answer(Connection* connection, const std::stop_token& stop);
    void acceptAll();
    bool makeRoom(const std::string& address);
    void receive(Connection* connection);
    bool examine(Connection* connection);
    void wait(Connection* connection);
    void unwait(Connection* connection);
    void dispatch(Connection* connection);
    void closeConnection(Connection* connection);
    void takeHandedBack();
    void closeExpired();
    int timeoutMs() const;
    void pauseAccepting(bool pause);
};

ConnectionFront::ConnectionFront(ConnectionLimits limits, Serve serve)
    : impl_(std::make_unique<Impl>(limits, std::move(serve))) {}

ConnectionFront::~ConnectionFront() {
    stop();
}

int ConnectionFront::start(int port) {
    Impl& impl = *impl_;
    if (impl.started) throw std::logic_error("ConnectionFront::start called twice");
    const auto refuse = [&](const std::string& why) {
        closeFd(impl.listenFd);
        closeFd(impl.epollFd);
        closeFd(impl.wakeFd);
        closeFd(impl.stopFd);
        throw Error("The preview server cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                    why);
    };
    impl.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl.listenFd < 0) refuse(std::strerror(errno));
    // SO_REUSEADDR only: SO_REUSEPORT would let a second server share a port in use.
    const int yes = 1;
    ::setsockopt(impl.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(impl.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl.listenFd, SOMAXCONN) != 0) {
        refuse("the port is in use or not allowed.");
    }
    socklen_t length = sizeof address;
    ::getsockname(impl.listenFd, reinterpret_cast<sockaddr*>(&address), &length);

    // Each connection is a file; keep room below the process's limit for everything else.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    const std::size_t room = files.rlim_cur > 128 ? files.rlim_cur - 64 : files.rlim_cur / 2;
    impl.total = std::max<std::size_t>(1, std::min(impl.limits.total, room));

    impl.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (impl.epollFd < 0) refuse(std::strerror(errno));
    impl.wakeFd = makeEventFd();
    impl.stopFd = makeEventFd();
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = &impl.wakeFd;
    ::epoll_ctl(impl.epollFd, EPOLL_CTL_ADD, impl.wakeFd, &event);
    impl.pauseAccepting(false);
    impl.started = true;
    impl.pool = std::make_unique<WorkerPool<Connection*>>(impl.limits.workers,
                                                          [&impl] { signal(impl.wakeFd); });
    impl.front = std::thread([&impl] { impl.runFront(); });
    return ntohs(address.sin_port);
}

void ConnectionFront::stop() {
    Impl& impl = *impl_;
    if (!impl.front.joinable()) return;
    impl.stopping = true;
    impl.pool->requestStop();
    signal(impl.stopFd);
    signal(impl.wakeFd);
    impl.front.join();
    impl.pool.reset();  // the answers under way end; those not begun are not given
    // Every connection is still among the open ones, whichever thread had it last.
    for (Connection* connection : impl.open) {
        closeFd(connection->fd);
        delete connection;
    }
    impl.open.clear();
    closeFd(impl.listenFd);
    closeFd(impl.epollFd);
    closeFd(impl.wakeFd);
    closeFd(impl.stopFd);
}

bool ConnectionFront::running() const {
    return impl_->front.joinable() && !impl_->stopping;
}

void ConnectionFront::Impl::runFront() {
    std::array<epoll_event, 256> events{};
    while (!stopping) {
        const int n =
            ::epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), timeoutMs());
        if (n < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            void* const source = events[static_cast<std::size_t>(i)].data.ptr;
            if (source == &listenFd) {
                acceptAll();
            } else if (source == &wakeFd) {
                drain(wakeFd);
                takeHandedBack();
            } else {
                // A connection closed earlier in this round is no longer open; one handed to a
                // serving thread is no longer waited on.
                auto* connection = static_cast<Connection*>(source);
                if (open.count(connection) != 0 && connection->waitingAt != waiting.end()) {
                    receive(connection);
                }
            }
        }
        closeExpired();
    }
    // Stopping: the waiting connections close here, the rest once their threads are done.
    while (!waiting.empty()) closeConnection(waiting.front());
}

int ConnectionFront::Impl::timeoutMs() const {
    if (deadlines.empty()) return -1;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadlines.begin()->first - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

void ConnectionFront::Impl::acceptAll() {
    while (!acceptPaused) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED) continue;
            if (error != EMFILE && error != ENFILE) return;  // none left to accept
            // Out of files: make room by closing the longest waiting connection, or, with
            // none, accept again once a connection closes.
            if (!makeRoom({})) pauseAccepting(true);
            continue;
        }
        std::array<char, INET_ADDRSTRLEN> text{};
        ::inet_ntop(AF_INET, &peer.sin_addr, text.data(), text.size());
        const std::string address = text.data();
        if (!makeRoom(address)) {
            ::close(fd);
            continue;
        }
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto* connection = new Connection;
        connection->fd = fd;
        connection->address = address;
        connection->port = ntohs(peer.sin_port);
        connection->waitingAt = waiting.end();
        open.insert(connection);
        ++perAddress[address];
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.ptr = connection;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event);
        wait(connection);
    }
}

// Whether a connection from `address` (any address when empty) may be opened, after closing the
// one that has waited longest, of that address when it has used its share, else of any.
bool ConnectionFront::Impl::makeRoom(const std::string& address) {
    const bool addressFull = !address.empty() && perAddress.count(address) != 0 &&
                             perAddress.at(address) >= std::max<std::size_t>(1, limits.perAddress);
    if (!addressFull && open.size() < total && !address.empty()) return true;
    const auto oldest = std::find_if(waiting.begin(), waiting.end(), [&](Connection* c) {
        return !addressFull || c->address == address;
    });
    if (oldest == waiting.end()) return false;
    closeConnection(*oldest);
    return true;
}

void ConnectionFront::Impl::receive(Connection* connection) {
    std::array<char, 16 * 1024> chunk{};
    while (true) {
        const ssize_t n = ::recv(connection->fd, chunk.data(), chunk.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            closeConnection(connection);  // the client closed it, or it failed
            return;
        }
        if (connection->buffer.empty()) {
            // A request begins: its head must arrive within the head time.
            connection->buffer.append(chunk.data(), static_cast<std::size_t>(n));
            unwait(connection);
            wait(connection);
        } else {
            connection->buffer.append(chunk.data(), static_cast<std::size_t>(n));
        }
        if (!examine(connection)) return;
    }
}

// Hands the connection on when the head of its request has arrived, or refuses a head beyond
// the limit; returns whether the connection is still waited on.
bool ConnectionFront::Impl::examine(Connection* connection) {
    constexpr std::string_view kEnd = "\r\n\r\n";
    std::string& buffer = connection->buffer;
    const std::size_t end = buffer.find(kEnd, connection->scanned);
    if (end != std::string::npos && end + kEnd.size() <= limits.headBytes) {
        dispatch(connection);
        return false;
    }
    if (end != std::string::npos || buffer.size() > limits.headBytes) {
        [[maybe_unused]] const auto sent =
            ::send(connection->fd, kTooLarge.data(), kTooLarge.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        closeConnection(connection);
        return false;
    }
    // The end of a head may begin in the last three bytes.
    connection->scanned = buffer.size() - std::min<std::size_t>(buffer.size(), kEnd.size() - 1);
    return true;
}

// Waits on a connection for its next request: until the idle time has passed, or, when some of
// the request has arrived, the head time.
void ConnectionFront::Impl::wait(Connection* connection) {
    connection->waitingAt = waiting.insert(waiting.end(), connection);
    connection->deadline =
        Clock::now() + (connection->buffer.empty() ? limits.idleTime : limits.headTime);
    deadlines.insert({connection->deadline, connection});
}

void ConnectionFront::Impl::unwait(Connection* connection) {
    if (connection->waitingAt == waiting.end()) return;
    waiting.erase(connection->waitingAt);
    connection->waitingAt = waiting.end();
    deadlines.erase({connection->deadline, connection});
}

void ConnectionFront::Impl::dispatch(Connection* connection) {
    unwait(connection);
    connection->scanned = 0;
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, connection->fd, nullptr);
    pool->submit([this, connection](std::stop_token stop) { return answer(connection, stop); });
}

void ConnectionFront::Impl::closeConnection(Connection* connection) {
    unwait(connection);
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, connection->fd, nullptr);
    closeFd(connection->fd);
    if (--perAddress[connection->address] == 0) perAddress.erase(connection->address);
    open.erase(connection);
    delete connection;
    pauseAccepting(false);
}

void ConnectionFront::Impl::takeHandedBack() {
    while (const auto back = pool->tryTake()) {
        Connection* connection = *back;
        if (connection->close) {
            closeConnection(connection);
            continue;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.ptr = connection;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, connection->fd, &event);
        wait(connection);
        // Bytes of the next request may have come with the last one.
        if (!connection->buffer.empty()) examine(connection);
    }
}

void ConnectionFront::Impl::closeExpired() {
    const auto now = Clock::now();
    while (!deadlines.empty() && deadlines.begin()->first <= now) {
        closeConnection(deadlines.begin()->second);
    }
}

void ConnectionFront::Impl::pauseAccepting(bool pause) {
    if (pause == acceptPaused) return;
    acceptPaused = pause;
    if (pause) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
    } else {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = &listenFd;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &event);
    }
}

// Answers the request whose head has arrived, on a serving thread; the connection goes back to
// the front, to be closed or waited on for its next request.
Connection* ConnectionFront::Impl::answer(Connection* connection, const std::stop_token& stop) {
    connection->close = true;
    if (stop.stop_requested()) return connection;
    try {
        const std::optional<RequestHead> head = takeHead(connection->buffer);
        if (head) {
            ConnectionStream stream(*connection, head->forwarded, limits.stallTime, stop, stopFd);
            connection->close = !(serve(stream, *head) && !head->hasBody);
        }
    } catch (...) {
        // The connection ends; the server goes on.
    }
    return connection;
}

}  // namespace tarvomen::publish
