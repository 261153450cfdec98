// The record decoder on any bytes: each record kind decodes a buffer of its length cut from the
// input, and encoding the result gives the same length back (a record never changes size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/records.hpp"

namespace {

template <typename Record>
void roundTrip(std::string_view input) {
    std::string bytes(input.substr(0, Record::kLength));
    bytes.resize(Record::kLength, ' ');
    Record record;
    tarvomen::decode(bytes, record);
    if (tarvomen::encode(record).size() != Record::kLength) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    roundTrip<tarvomen::PageRecord>(input);
    roundTrip<tarvomen::ProductRecord>(input);
    roundTrip<tarvomen::StyleRecord>(input);
    return 0;
}
