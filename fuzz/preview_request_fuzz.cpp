// The preview server's handling of one connection's bytes: the framing of request heads, the
// HTTP request reader, the routes and the byte ranges, against a small site. Every part it
// answers lies inside what it would send whole, and no record of the program folder leaks.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "publish/preview_server.hpp"
#include "publish/preview_server_head.hpp"
#include "publish/preview_server_ranges.hpp"

namespace fs = std::filesystem;
using namespace tarvomen::publish;

namespace {

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

constexpr std::string_view kSecret = "FTP password secret";

// A drive folder with a page, a picture, the media test page and its sound, made once.
fs::path siteDrive() {
    std::string pattern = (fs::temp_directory_path() / "tarvomen-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const fs::path root = pattern;
    writeFile(root / "Tarvomen/index.html",
              "<HTML><HEAD><TITLE>Shop</TITLE></HEAD>\n\r\n<BODY>\n\r\n<IMG "
              "SRC=/Tarvomen/Data/0.GIF>\r\n</BODY></HTML>\r\n");
    writeFile(root / "Tarvomen/Data/0.GIF", "GIF89a0123456789");
    writeFile(root / "Program Files/Tarvomen/Qvprofile.txt", kSecret);
    writeFile(root / "Program Files/Tarvomen/TMedia/Sea/SOUNDS01.WAV", "RIFF....WAVEfmt ");
    writeFile(root / "Program Files/Tarvomen/Tarvomen/AviTest.html",
              "<HTML><BODY>\n\r\n<BGSOUND LOOP=3 SRC=\"C:\\Program "
              "Files\\Tarvomen\\TMedia\\Sea\\SOUNDS01.WAV\">\n\r\n</BODY></HTML>\n\r\n");
    return root;
}

void checkRanges(std::string_view field, std::uint64_t size) {
    const RangeAnswer answer = answerRange(field, size);
    if (answer.kind == RangeAnswer::Kind::part &&
        (answer.length == 0 || answer.first >= size || answer.length > size - answer.first)) {
        std::abort();
    }
    if (answer.kind == RangeAnswer::Kind::unsatisfiable && size > 0 &&
        field.find(',') == field.npos && field.find("=0-") != field.npos) {
        std::abort();  // "bytes=0-…" always starts inside a file that has bytes
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path drive = siteDrive();
    static PreviewServer server(drive, [] {
        tarvomen::publish::ConnectionLimits limits;
        limits.longPoll = std::chrono::milliseconds(0);
        return limits;
    }());
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    for (const std::uint64_t length : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{16},
                                       std::uint64_t{8192}, ~std::uint64_t{0}}) {
        checkRanges(input, length);
    }

    // No Range field reaches the request reader, which would answer it unchecked.
    std::string buffer(input);
    while (const auto head = takeHead(buffer)) {
        std::string lower = head->forwarded;
        for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower.find("\nrange:") != std::string::npos) std::abort();
    }

    const std::string answer = server.answer(input);
    if (answer.find(kSecret) != std::string::npos) std::abort();
    return 0;
}
