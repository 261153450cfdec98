#include "publish/preview_server.hpp"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "platform/file_bytes.hpp"
#include "platform/url.hpp"
#include "publish/preview_server_connections.hpp"
#include "publish/preview_server_media_page.hpp"
#include "publish/preview_server_ranges.hpp"
#include "store/site_paths.hpp"

namespace fs = std::filesystem;

namespace tarvomen::publish {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::string_view kSiteFolderName = paths::kSiteFolderName;
constexpr std::string_view kEventsPath = "/__tarvomen/events";
constexpr std::string_view kMediaTestPath = "/__tarvomen/AviTest.html";
constexpr std::string_view kMediumPrefix = "/__tarvomen/medium/";
constexpr const char* kHtmlType = "text/html; charset=windows-1252";

// At most kMaxWaiting serving threads wait in long polls, fewer than there are (see
// ConnectionLimits::workers); later pollers are told to come back (503) and retry after a pause.
constexpr int kMaxWaiting = 8;
constexpr std::size_t kChunk = 64 * 1024;

struct TypeByExtension {
    std::string_view extension;
    const char* type;
};
constexpr std::array<TypeByExtension, 9> kTypes = {{
    {".html", kHtmlType},
    {".htm", kHtmlType},
    {".gif", "image/gif"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".wav", "audio/wav"},
    {".avi", "video/x-msvideo"},
    {".mpg", "video/mpeg"},
    {".mpeg", "video/mpeg"},
}};

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The content type the server sends for a file name, or nullptr for a type it does not serve.
const char* contentTypeOf(std::string_view name) {
    const std::string lower = lowerAscii(name);
    for (const auto& entry : kTypes) {
        if (lower.size() > entry.extension.size() && lower.ends_with(entry.extension)) {
            return entry.type;
        }
    }
    return nullptr;
}

// A path component that may name an entry of the site folder: no "." or "..", nothing that a
// Windows path would read as a separator, drive, wildcard or device, no control characters.
bool safeComponent(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (const char ch : part) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
        if (std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool isInside(const fs::path& real, const fs::path& folder) {
    const fs::path rel = real.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// Inserts `script` before the page's last "</BODY" tag (any case), or at its end without one.
std::string withScript(std::string page, const std::string& script) {
    const std::string lower = lowerAscii(page);
    const std::size_t at = lower.rfind("</body");
    page.insert(at == std::string::npos ? page.size() : at, script);
    return page;
}

void setText(httplib::Response& res, int status, const char* text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=us-ascii");
}

// The Range field a GET carries, when it is to be answered: a request with If-Range asks for a
// part only of an unchanged representation, and the server gives no validator to compare with.
using RangeField = std::optional<std::string_view>;

// Sends `size` bytes that `provider` writes from a given offset, or the part of them that
// `range` asks for (206), or a refusal of a range beyond them (416).
void sendRanged(httplib::Response& res, RangeField range, std::uint64_t size, const char* type,
                httplib::ContentProvider provider) {
    res.set_header("Accept-Ranges", "bytes");
    const RangeAnswer answer = answerRange(range, size);
    switch (answer.kind) {
        case RangeAnswer::Kind::whole:
            res.status = 200;
            res.set_content_provider(static_cast<std::size_t>(size), type, std::move(provider));
            return;
        case RangeAnswer::Kind::part:
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(answer.first) + "-" +
                                                std::to_string(answer.first + answer.length - 1) +
                                                "/" + std::to_string(size));
            res.set_content_provider(
                static_cast<std::size_t>(answer.length), type,
                [provider = std::move(provider), first = answer.first](
                    std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    return provider(static_cast<std::size_t>(first) + offset, length, sink);
                });
            return;
        case RangeAnswer::Kind::unsatisfiable:
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
    }
}

// Sends a page through a provider, which the library never compresses: on loopback,
// compressing a page costs more than sending it.
void sendPage(httplib::Response& res, std::string page, RangeField range) {
    auto body = std::make_shared<const std::string>(std::move(page));
    const std::uint64_t size = body->size();
    sendRanged(res, range, size, kHtmlType,
               [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                   return sink.write(body->data() + offset, length);
               });
}

// Sends a file in pieces as the browser asks for them (media players ask for ranges).
void sendFile(httplib::Response& res, const fs::path& file, const char* type, RangeField range) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (ec || !*in) {
        setText(res, 404, "Not Found\n");
        return;
    }
    sendRanged(res, range, size, type,
               [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                   std::vector<char> buffer(std::min(length, kChunk));
                   in->clear();
                   in->seekg(static_cast<std::streamoff>(offset));
                   in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                   const auto got = in->gcount();
                   // A file cut short since its size was taken ends the connection.
                   if (got <= 0) return false;
                   return sink.write(buffer.data(), static_cast<std::size_t>(got));
               });
}

// The components of a Windows path in its normal form, or nothing for a path outside the drive.
std::optional<std::vector<std::string>> componentsOf(const Drive& drive,
                                                     std::string_view windowsPath) {
    try {
        const std::string normal = drive.normalize(windowsPath);
        std::vector<std::string> parts;
        for (const std::string_view part : split(normal, '\\')) {
            parts.emplace_back(part);
        }
        return parts;
    } catch (const PathError&) {
        return std::nullopt;
    }
}

// Whether `path` lies inside `folder` (both Windows paths), compared component by component
// without regard to letter case.
bool windowsPathInside(const Drive& drive, std::string_view path, std::string_view folder) {
    const auto inner = componentsOf(drive, path);
    const auto outer = componentsOf(drive, folder);
    if (!inner || !outer || inner->size() <= outer->size()) return false;
    return std::equal(
        outer->begin(), outer->end(), inner->begin(),
        [](const std::string& a, const std::string& b) { return sameFileName(a, b); });
}

// Reads one request from a stream and writes its answer with the HTTP library; the connection
// belongs to the ConnectionFront. The library sends a response body only while its listening
// socket is set, and this server never listens itself, so the connection's stands in for it
// while the request is answered.
class RequestReader final : public httplib::Server {
  public:
    using Handle = std::function<void(const httplib::Request&, httplib::Response&)>;

    RequestReader(const ConnectionLimits& limits, Handle handle) {
        // Every generation renumbers the copies in the Data folder and rewrites the pages, so
        // the browser must not keep any of them.
        set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
        // Announced in the Keep-Alive header; the front closes idle connections.
        set_keep_alive_timeout(
            std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(limits.idleTime).count()));
        set_keep_alive_max_count(1000);
        set_payload_max_length(64 * 1024);
        set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                 std::exception_ptr) { setText(res, 500, "Server Error\n"); });
        set_pre_routing_handler(
            [handle = std::move(handle)](const httplib::Request& req, httplib::Response& res) {
                handle(req, res);
                return HandlerResponse::Handled;
            });
    }
    ~RequestReader() override { svr_sock_ = INVALID_SOCKET; }

    // Answers the request on `stream`; returns whether the connection may carry another.
    bool answer(httplib::Stream& stream) {
        svr_sock_ = stream.socket();
        bool closed = false;
        const bool answered = process_request(stream, false, closed, nullptr);
        svr_sock_ = INVALID_SOCKET;
        return answered && !closed;
    }
};

// The bytes of one connection without a socket: reads `input`, collects what is written.
class BytesStream final : public httplib::Stream {
  public:
    BytesStream(std::string_view input, std::string& output) : input_(input), output_(output) {}
    bool is_readable() const override { return !input_.empty(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override {
        const std::size_t n = std::min(size, input_.size());
        std::copy_n(input_.data(), n, ptr);
        input_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        output_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = kLoopback;
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = kLoopback;
        port = 0;
    }
    socket_t socket() const override { return 0; }  // stands for a socket; never used as one

  private:
    std::string_view input_;
    std::string& output_;
};

}  // namespace

struct PreviewServer::Impl {
    // Serves for as long as it runs, while generations change the site: no remembered listings.
    Impl(const fs::path& driveRoot, const ConnectionLimits& limits)
        : drive(driveRoot, Drive::Listings::readEachTime),
          limits(limits),
          front(limits, [this](httplib::Stream& stream, const RequestHead& head) {
              return serve(stream, head);
          }) {}

    Drive drive;
    ConnectionLimits limits;
    ConnectionFront front;
    int port = 0;
    bool started = false;

    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t generation = 0;  // guarded by mutex
    int waiting = 0;               // long polls being held; guarded by mutex
    bool stopping = false;         // guarded by mutex
    std::string cannotPlayText;    // guarded by mutex

    bool serve(httplib::Stream& stream, const RequestHead& head);
    void handle(const httplib::Request& req, httplib::Response& res, RangeField range);
    bool hostAllowed(const httplib::Request& req) const;
    void serveEvents(const httplib::Request& req, httplib::Response& res);
    void serveSite(const httplib::Request& req, httplib::Response& res, RangeField range);
    void serveMediaTestPage(httplib::Response& res, RangeField range);
    void serveMedium(std::string_view name, httplib::Response& res, RangeField range);
    std::optional<fs::path> fileOf(const std::vector<std::string_view>& relative) const;
    std::optional<std::string> mediaTestPage() const;
    std::optional<fs::path> mediumFile(std::string_view name) const;
    std::uint64_t currentGeneration() {
        std::lock_guard lock(mutex);
        return generation;
    }
};

bool PreviewServer::Impl::hostAllowed(const httplib::Request& req) const {
    if (req.get_header_value_count("Host") != 1) return false;
    const std::string host = lowerAscii(req.get_header_value("Host"));
    const std::string suffix = ":" + std::to_string(port);
    if (host == kLoopback + suffix || host == "localhost" + suffix) return true;
    // A browser leaves out the default port.
    return port == 80 && (host == kLoopback || host == "localhost");
}

bool PreviewServer::Impl::serve(httplib::Stream& stream, const RequestHead& head) {
    RequestReader reader(
        limits, [this, &head](const httplib::Request& req, httplib::Response& res) {
            const bool ranged = head.range && req.method == "GET" && !req.has_header("If-Range");
            handle(req, res, ranged ? RangeField(*head.range) : std::nullopt);
        });
    return reader.answer(stream);
}

void PreviewServer::Impl::handle(const httplib::Request& req, httplib::Response& res,
                                 RangeField range) {
    if (!hostAllowed(req)) {
        setText(res, 403, "Forbidden\n");
        return;
    }
    if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        setText(res, 405, "Method Not Allowed\n");
        return;
    }
    const std::string_view path = req.path;
    if (path == kEventsPath) {
        serveEvents(req, res);
    } else if (sameFileName(path, kMediaTestPath)) {
        serveMediaTestPage(res, range);
    } else if (path.starts_with(kMediumPrefix)) {
        serveMedium(path.substr(kMediumPrefix.size()), res, range);
    } else {
        serveSite(req, res, range);
    }
}

// Long poll: answers with the generation number as soon as it differs from `since`, or after
// kLongPoll with the same number. The page's script reloads on a different number.
void PreviewServer::Impl::serveEvents(const httplib::Request& req, httplib::Response& res) {
    const std::string sinceText = req.get_param_value("since");
    std::uint64_t since = 0;
    const auto [end, ec] =
        std::from_chars(sinceText.data(), sinceText.data() + sinceText.size(), since);
    const bool valid = ec == std::errc{} && end == sinceText.data() + sinceText.size();

    std::unique_lock lock(mutex);
    if (stopping || (valid && generation == since && waiting >= kMaxWaiting)) {
        lock.unlock();
        res.set_header("Retry-After", "2");
        setText(res, 503, "Busy\n");
        return;
    }
    if (valid && req.method == "GET") {
        ++waiting;
        changed.wait_for(lock, limits.longPoll, [&] { return generation != since || stopping; });
        --waiting;
    }
    const std::string body = std::to_string(generation);
    lock.unlock();
    res.status = 200;
    res.set_content(body, "text/plain; charset=us-ascii");
}

void PreviewServer::Impl::serveSite(const httplib::Request& req, httplib::Response& res,
                                    RangeField range) {
    const std::string_view path = req.path;
    if (path == "/") {
        res.set_redirect("/Tarvomen/", 302);
        return;
    }
    if (path.empty() || path[0] != '/') {
        setText(res, 404, "Not Found\n");
        return;
    }
    std::vector<std::string_view> parts = split(path.substr(1), '/');
    if (!sameFileName(parts[0], kSiteFolderName)) {
        setText(res, 404, "Not Found\n");
        return;
    }
    if (parts.size() == 1) {
        // The folder without its slash: relative links of its pages need the slash.
        res.set_redirect(std::string(path) + "/", 302);
        return;
    }
    parts.erase(parts.begin());
    if (parts.back().empty()) parts.back() = "index.html";

    const char* type = contentTypeOf(parts.back());
    const std::optional<fs::path> file = type ? fileOf(parts) : std::nullopt;
    if (!file) {
        setText(res, 404, "Not Found\n");
        return;
    }

    if (type == std::string_view(kHtmlType)) {
        const std::optional<std::string> page = readFileBytes(*file);
        if (!page) {
            setText(res, 404, "Not Found\n");
            return;
        }
        sendPage(res, withScript(*page, reloadScript(currentGeneration())), range);
        return;
    }
    sendFile(res, *file, type, range);
}

void PreviewServer::Impl::serveMediaTestPage(httplib::Response& res, RangeField range) {
    const std::optional<std::string> page = mediaTestPage();
    if (!page) {
        setText(res, 404, "Not Found\n");
        return;
    }
    std::string text;
    std::uint64_t current = 0;
    {
        std::lock_guard lock(mutex);
        text = cannotPlayText;
        current = generation;
    }
    std::string address(kMediumPrefix);
    if (const auto medium = media_page::namedMedium(*page)) {
        address += percentEncode(medium->name);
    }
    sendPage(res, withScript(media_page::servedPage(*page, address, text), reloadScript(current)),
             range);
}

void PreviewServer::Impl::serveMedium(std::string_view name, httplib::Response& res,
                                      RangeField range) {
    const std::optional<fs::path> file = mediumFile(name);
    if (!file) {
        setText(res, 404, "Not Found\n");
        return;
    }
    sendFile(res, *file, media_page::mediumTypeOf(name)->contentType, range);
}

// The bytes of the media test page, or nothing when it is missing or is not really the file of
// that name in the program's test page folder (a link to a record file, for instance).
std::optional<std::string> PreviewServer::Impl::mediaTestPage() const {
    try {
        std::error_code ec;
        const fs::path folder = fs::canonical(drive.resolve(paths::kTestPageFolder), ec);
        if (ec) return std::nullopt;
        const fs::path real = fs::canonical(drive.resolve(paths::kAviTestPage), ec);
        if (ec || real.parent_path() != folder ||
            !sameFileName(real.filename().string(), "AviTest.html") ||
            !fs::is_regular_file(real, ec)) {
            return std::nullopt;
        }
        return readFileBytes(real);
    } catch (const PathError&) {
        return std::nullopt;
    }
}

// The host path of the medium that the media test page names, when `name` is its name, its
// format is one browsers play and it really is a file of the media folder; else nothing.
std::optional<fs::path> PreviewServer::Impl::mediumFile(std::string_view name) const {
    if (!safeComponent(name)) return std::nullopt;
    const std::optional<std::string> page = mediaTestPage();
    if (!page) return std::nullopt;
    const auto medium = media_page::namedMedium(*page);
    if (!medium || !sameFileName(medium->name, name)) return std::nullopt;
    const media_page::MediumType* type = media_page::mediumTypeOf(medium->name);
    if (!type || !type->playable) return std::nullopt;
    if (!windowsPathInside(drive, medium->source, paths::kMediaFolder)) return std::nullopt;
    try {
        std::error_code ec;
        const fs::path media = fs::canonical(drive.resolve(paths::kMediaFolder), ec);
        if (ec) return std::nullopt;
        const fs::path real = fs::canonical(drive.resolve(medium->source), ec);
        // A link to anything but a medium of the media folder (a record file) is not followed.
        if (ec || !isInside(real, media) || !fs::is_regular_file(real, ec) ||
            media_page::mediumTypeOf(real.filename().string()) != type) {
            return std::nullopt;
        }
        return real;
    } catch (const PathError&) {
        return std::nullopt;
    }
}

// The host path of a file of the site folder named by the address components after /Tarvomen/,
// or nothing when it is not a regular file that really lies inside the site folder.
std::optional<fs::path> PreviewServer::Impl::fileOf(
    const std::vector<std::string_view>& relative) const {
    std::string windowsPath = paths::kSiteFolder;
    for (const std::string_view part : relative) {
        if (!safeComponent(part)) return std::nullopt;
        windowsPath += '\\';
        windowsPath += part;
    }
    try {
        std::error_code ec;
        const fs::path site = fs::canonical(drive.resolve(paths::kSiteFolder), ec);
        if (ec) return std::nullopt;
        const fs::path real = fs::canonical(drive.resolve(windowsPath), ec);
        if (ec || !isInside(real, site) || !fs::is_regular_file(real, ec)) return std::nullopt;
        // The record files and the media folder stay private even if the site folder has been
        // made a link into the program folder.
        const fs::path program = fs::weakly_canonical(drive.resolve(paths::kProgramFolder), ec);
        if (ec || isInside(real, program)) return std::nullopt;
        return real;
    } catch (const PathError&) {
        return std::nullopt;
    }
}

PreviewServer::PreviewServer(const fs::path& driveRoot, const ConnectionLimits& limits)
    : impl_(std::make_unique<Impl>(driveRoot, limits)) {}

PreviewServer::~PreviewServer() {
    stop();
}

void PreviewServer::start(int port) {
    Impl& impl = *impl_;
    if (impl.started) throw std::logic_error("PreviewServer::start called twice");
    if (port < 0 || port > 65535) throw Error("The port must be a number from 0 to 65535.");
    impl.port = impl.front.start(port);
    impl.started = true;
}

void PreviewServer::stop() {
    Impl& impl = *impl_;
    if (!impl.started) return;
    {
        std::lock_guard lock(impl.mutex);
        impl.stopping = true;
    }
    impl.changed.notify_all();
    impl.front.stop();
}

bool PreviewServer::running() const {
    return impl_->front.running();
}

std::string PreviewServer::answer(std::string_view input) {
    std::string buffer(input);
    std::string output;
    while (const std::optional<RequestHead> head = takeHead(buffer)) {
        BytesStream stream(head->forwarded, output);
        if (!impl_->serve(stream, *head) || head->hasBody) break;
    }
    return output;
}

int PreviewServer::port() const {
    return impl_->port;
}

void PreviewServer::notifyGenerated() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->generation;
    }
    impl_->changed.notify_all();
}

std::uint64_t PreviewServer::generation() const {
    return impl_->currentGeneration();
}

std::string PreviewServer::address(std::string_view relative) const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(impl_->port) + "/" +
           std::string(kSiteFolderName) + "/" + percentEncode(relative, "/");
}

std::string PreviewServer::mediaTestAddress() const {
    return "http://" + std::string(kLoopback) + ":" + std::to_string(impl_->port) +
           std::string(kMediaTestPath);
}

void PreviewServer::setCannotPlayText(std::string text) {
    std::lock_guard lock(impl_->mutex);
    impl_->cannotPlayText = std::move(text);
}

bool PreviewServer::isMediaTestPage(const Drive& drive, std::string_view windowsPath) {
    const auto path = componentsOf(drive, windowsPath);
    const auto page = componentsOf(drive, paths::kAviTestPage);
    return path && page &&
           std::equal(
               path->begin(), path->end(), page->begin(), page->end(),
               [](const std::string& a, const std::string& b) { return sameFileName(a, b); });
}

std::optional<std::string> PreviewServer::siteNameOf(const Drive& drive,
                                                     std::string_view windowsPath) {
    std::string normal;
    try {
        normal = drive.normalize(windowsPath);
    } catch (const PathError&) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = split(normal, '\\');
    // "C:", "Tarvomen", then at least a file name.
    if (parts.size() < 3 || !sameFileName(parts[1], kSiteFolderName) ||
        !contentTypeOf(parts.back())) {
        return std::nullopt;
    }
    std::string relative;
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (!safeComponent(parts[i])) return std::nullopt;
        if (!relative.empty()) relative += '/';
        relative += parts[i];
    }
    return relative;
}

std::string PreviewServer::reloadScript(std::uint64_t generation) {
    // Asks the server, in a loop, whether a newer generation exists and reloads the page when
    // it does; retries after a pause while the server is busy or gone.
    return std::string(kReloadMarker) + "(function(){var g=\"" + std::to_string(generation) +
           "\";function p(){fetch(\"" + std::string(kEventsPath) +
           "?since=\"+g,{cache:\"no-store\"}).then(function(r){if(!r.ok)throw r;return "
           "r.text();}).then(function(t){if(t!==g){location.reload();}else{p();}})"
           ".catch(function(){setTimeout(p,2000);});}p();})();</script>";
}

}  // namespace tarvomen::publish
