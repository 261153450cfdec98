// The folder listing parser on any bytes: it ends or refuses a listing over its limit, and the
// names it leaves after the unplain ones are taken out are all plain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "publish/upload/remote_files.hpp"
#include "publish/upload/remote_listing.hpp"
#include "publish/upload/remote_paths.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvomen::publish;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        auto entries = parseListing(input);
        if (entries.size() > kMaxListingEntries) std::abort();
        takeUnplainNames(entries);
        for (const auto& entry : entries) {
            if (!isPlainName(entry.name)) std::abort();
            if (!sameListedTime(entry.modified, entry.modified)) std::abort();
        }
    } catch (const RemoteError&) {
        // Over the limit: refused.
    }
    return 0;
}
