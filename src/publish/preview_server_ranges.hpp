#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvomen::publish {

// What a GET of a representation of `size` bytes answers to its Range header field: the whole
// representation (200), one part of it (206, Content-Range "bytes FIRST-LAST/SIZE") or nothing
// (416, Content-Range "bytes */SIZE").
struct RangeAnswer {
    enum class Kind { whole, part, unsatisfiable };
    Kind kind = Kind::whole;
    std::uint64_t first = 0;   // of the part
    std::uint64_t length = 0;  // of the part, at least 1
};

// Reads the Range field value of a request, if it has one, as HTTP byte ranges: a field that is
// not a well-formed "bytes=" range set is ignored (whole); a set with no range that starts inside
// the representation is unsatisfiable; one satisfiable range is clipped to the representation
// and sent as a part; several are answered whole, which costs the browser nothing on loopback.
RangeAnswer answerRange(std::optional<std::string_view> field, std::uint64_t size);

}  // namespace tarvomen::publish
