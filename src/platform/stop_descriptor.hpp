#pragma once

#include <stop_token>

namespace tarvomen {

// A descriptor that poll() finds readable once a stop is asked for on its token: a wait on
// sockets takes it beside them and ends at a cancel at once, instead of waking now and then to
// look. Before the stop it is never readable.
class StopDescriptor {
  public:
    explicit StopDescriptor(std::stop_token stop);
    StopDescriptor(const StopDescriptor&) = delete;
    StopDescriptor& operator=(const StopDescriptor&) = delete;

    int fd() const { return owned_.fd; }

  private:
    struct Owned {
        int fd;
        ~Owned();
    };
    struct Wake {
        int fd;
        void operator()() const;
    };

    // In this order: the callback may run as soon as it is made, and it is gone (a running one
    // finished) before the descriptor closes.
    Owned owned_;
    std::stop_callback<Wake> onStop_;
};

}  // namespace tarvomen
