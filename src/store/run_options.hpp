#pragma once

#include <cstdint>
#include <string>

namespace tarvomen {

// The three run options of a whole-site generation, as the style picker sets them; never stored
// in the record files.
struct RunOptions {
    bool normal = true;       // Normal (true) or Boxed product links
    bool fromProfile = true;  // link colours From Profile (true) or From Detail
    bool shopCart = false;    // ShopCart On

    // "Normal, From Profile, ShopCart Off", with the style picker's captions, in the language
    // `langInd` (`LangInd`).
    std::string describe(std::int16_t langInd) const;

    friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

}  // namespace tarvomen
