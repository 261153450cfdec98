#include "platform/stop_descriptor.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/error.hpp"

namespace tarvomen {
namespace {

int makeEventDescriptor() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw Error(std::string("No event descriptor: ") + std::strerror(errno));
    return fd;
}

}  // namespace

void StopDescriptor::Wake::operator()() const {
    const std::uint64_t one = 1;
    // The counter cannot overflow from one write; a failed write leaves nothing to do.
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
}

StopDescriptor::Owned::~Owned() {
    ::close(fd);
}

StopDescriptor::StopDescriptor(std::stop_token stop)
    : owned_{makeEventDescriptor()}, onStop_(std::move(stop), Wake{owned_.fd}) {}

}  // namespace tarvomen
