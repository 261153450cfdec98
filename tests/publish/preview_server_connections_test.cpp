// Hostile clients of the preview server: slow and idle connections, oversized heads, pipelined
// and body-carrying requests, over real sockets. A normal request must still be answered at once.
#include "publish/preview_server_connections.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "publish/preview_server.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::publish {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A raw client connection to the server, closed with the object.
class Socket {
  public:
    explicit Socket(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ =
            fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket(const Socket&) = delete;

    bool connected() const { return connected_; }
    // Whether all of `bytes` went out (not once the server has closed the connection).
    bool send(std::string_view bytes) const {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // What arrives until the server closes the connection, or `until` is found, or the time
    // is up.
    std::string receive(std::chrono::milliseconds time, std::string_view until = {}) const {
        std::string got;
        const auto end = Clock::now() + time;
        while (until.empty() || got.find(until) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd in{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Whether the server has closed the connection within `time`.
    bool closedWithin(std::chrono::milliseconds time) const {
        const auto end = Clock::now() + time;
        while (Clock::now() < end) {
            pollfd in{fd_, POLLIN, 0};
            if (::poll(&in, 1, 50) > 0) {
                char byte;
                const ssize_t n = ::recv(fd_, &byte, 1, 0);
                if (n <= 0) return true;
            }
        }
        return false;
    }

  private:
    int fd_;
    bool connected_ = false;
};

std::string request(int port, std::string_view path = "/Tarvomen/index.html") {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\n\r\n";
}

class PreviewServerConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.layOut();
        testing::writeFile(drive / "Tarvomen/index.html", "<HTML><BODY>home</BODY></HTML>");
    }
    void start(const ConnectionLimits& limits) {
        server = std::make_unique<PreviewServer>(drive.path(), limits);
        server->start();
        port = server->port();
    }
    // Time for a new connection's request to be answered in full.
    std::chrono::milliseconds normalRequest() const {
        const auto before = Clock::now();
        Socket client(port);
        EXPECT_TRUE(client.connected());
        client.send(request(port));
        const std::string answer = client.receive(10s, "</BODY></HTML>");
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 80);
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    }

    testing::TempDrive drive;
    std::unique_ptr<PreviewServer> server;
    int port = 0;
};

TEST_F(PreviewServerConnectionTest, SlowClientsDoNotDelayANormalRequest) {
    start({});
    // More trickling clients than there are serving threads, each partway through its head.
    std::vector<Socket> slow;
    for (int i = 0; i < 40; ++i) {
        slow.emplace_back(port);
        slow.back().send("GET /Tarvomen/index.html HTTP/1.1\r\nHost: 127.0.0.1:");
    }
    for (int round = 0; round < 3; ++round) {
        for (const Socket& client : slow) client.send("1");
        EXPECT_LT(normalRequest(), 2s);
    }
}

TEST_F(PreviewServerConnectionTest, ManyIdleConnectionsDoNotDelayANormalRequest) {
    // The test holds both ends of its idle connections: make room for them within its limit.
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
    const auto count = static_cast<int>(std::min<rlim_t>(10000, files.rlim_cur / 2));
    ASSERT_GE(count, 400) << "too few files allowed for this test";

    start({});
    std::vector<Socket> idle;
    idle.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        idle.emplace_back(port);
        ASSERT_TRUE(idle.back().connected());
    }
    EXPECT_LT(normalRequest(), 2s);
    // Kept-alive browser connections are answered too.
    Socket browser(port);
    for (int i = 0; i < 3; ++i) {
        const auto before = Clock::now();
        browser.send(request(port));
        EXPECT_NE(browser.receive(10s, "</BODY></HTML>").find("200 OK"), std::string::npos);
        EXPECT_LT(Clock::now() - before, 2s);
    }
}

TEST_F(PreviewServerConnectionTest, ClientsAreClosedAtTheirLimits) {
    ConnectionLimits limits;
    limits.headTime = 300ms;
    limits.idleTime = 300ms;
    limits.headBytes = 1024;
    start(limits);

    // A head that never ends, though bytes keep coming.
    Socket slow(port);
    slow.send("GET /Tarvomen/index.html HTTP/1.1\r\n");
    const auto before = Clock::now();
    bool closed = false;
    while (!closed && Clock::now() - before < 3s) {
        slow.send("X-A: b\r\n");
        closed = slow.closedWithin(100ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - before, 2s);

    // A connection that never sends, and one kept alive after its request.
    Socket silent(port);
    EXPECT_TRUE(silent.closedWithin(2s));
    Socket kept(port);
    kept.send(request(port));
    EXPECT_NE(kept.receive(2s, "</HTML>").find("200 OK"), std::string::npos);
    EXPECT_TRUE(kept.closedWithin(2s));

    // A head beyond the size limit, whether its end has come or not.
    for (const std::string& head :
         {"GET / HTTP/1.1\r\nX-A: " + std::string(2000, 'a'),
          "GET / HTTP/1.1\r\nX-A: " + std::string(2000, 'a') + "\r\n\r\n"}) {
        Socket large(port);
        large.send(head);
        EXPECT_TRUE(large.receive(2s).starts_with("HTTP/1.1 431 "));
    }
}

TEST_F(PreviewServerConnectionTest, AFullAddressClosesItsLongestWaitingConnection) {
    ConnectionLimits limits;
    limits.perAddress = 4;
    start(limits);
    std::vector<Socket> idle;
    for (int i = 0; i < 4; ++i) idle.emplace_back(port);
    // Wait for each to be accepted before the next, so that the order is known.
    EXPECT_LT(normalRequest(), 2s);  // the fifth: the first idle one makes room
    EXPECT_TRUE(idle[0].closedWithin(1s));
    EXPECT_FALSE(idle[3].closedWithin(100ms));
}

TEST_F(PreviewServerConnectionTest, PipelinedRequestsAndRequestsWithBodies) {
    start({});
    Socket client(port);
    client.send(request(port) + request(port, "/Tarvomen/missing.html"));
    const std::string both = client.receive(5s, "Not Found\n");
    EXPECT_TRUE(both.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_NE(both.find("HTTP/1.1 404 Not Found\r\n"), std::string::npos);

    // A body is never read: its bytes must not be taken for a request.
    Socket post(port);
    post.send("POST /Tarvomen/index.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
              "\r\nContent-Length: 40\r\n\r\n" + request(port));
    const std::string answer = post.receive(5s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 405 "));
    EXPECT_EQ(answer.find("200 OK"), std::string::npos);
}

}  // namespace
}  // namespace tarvomen::publish
