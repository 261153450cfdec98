#pragma once

// The shop the import fuzz targets plan against: empty record files on a temporary drive, opened
// once. Planning reads them and writes nothing.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/shop_import.hpp"
#include "platform/drive.hpp"
#include "platform/error.hpp"
#include "store/app_state.hpp"
#include "store/site_paths.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::fuzzing {

inline AppState& importShop() {
    static Drive drive = [] {
        char folder[] = "/tmp/tarvomen-import-fuzz-XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        std::filesystem::create_directories(std::filesystem::path(folder) /
                                            "Program Files/Tarvomen");
        return Drive(folder);
    }();
    static AppState* state = [] {
        auto* opened = new AppState(drive, Services{});
        opened->files.openAll(drive);
        FillColorText(*opened);
        return opened;
    }();
    return *state;
}

// Plans an import of `text`; a refusal is an answer, anything else a finding.
inline void planImport(std::string_view text) {
    try {
        exchange::planImport(importShop(), text);
    } catch (const Error&) {
    }
}

}  // namespace tarvomen::fuzzing
