// The site check's page reader on any bytes: every tag lies within the page in order, the text
// between two tags and the decoded references are read without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "check/html_scan.hpp"

namespace {

constexpr std::string_view kWanted[] = {"HREF", "SRC", "BACKGROUND", "NAME", "ID"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    std::size_t last = 0;
    tarvomen::check::forEachTag(page, kWanted, [&](const tarvomen::check::Tag& tag) {
        if (tag.start < last || tag.end <= tag.start || tag.end > page.size()) std::abort();
        if (tag.attributes.size() > std::size(kWanted)) std::abort();
        tarvomen::check::textBetween(page, last, tag.start);
        last = tag.end;
    });
    tarvomen::check::decodeReferences(page);
    return 0;
}
