#pragma once

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "publish/upload/remote_files.hpp"
#include "publish/upload/remote_host.hpp"

namespace tarvomen::publish {

// What an SSH log-in needs.
struct SshLogin {
    RemoteHost host;
    std::string user;
    std::string password;             // also the passphrase of the key
    std::string keyFile;              // a private key tried before the password ("" for none)
    std::string publicKeyPin;         // base64 SHA-256 of the accepted host key ("" for none)
    std::string acceptedFingerprint;  // its fingerprint, as the user saw it
    std::chrono::seconds connectTimeout{20};
};

// The identity of an SSH server whose host key (`key`, the key blob as the server sent it, of
// libssh2's `type`) is not the pinned one: never accepted, or changed since `acceptedFingerprint`.
ServerIdentity sshHostKeyIdentity(const std::string& settingsKey, const std::string& key,
                                  const char* typeName, const std::string& pinned,
                                  const std::string& acceptedFingerprint);

// One SSH connection with the SFTP subsystem started on one channel (libssh2, non-blocking):
// the constructor connects, checks the host key against the pin, logs in (key, then password,
// then keyboard-interactive with the password) and starts the subsystem; then the channel's
// bytes go through read and write. Throws RemoteError: Fatal for an untrusted host key or a
// refused log-in, TimedOut when the server stops answering, Connection otherwise. Not
// thread-safe; `cancel` may be set from any thread.
class SshChannel {
  public:
    SshChannel(const SshLogin& login, std::stop_token cancel);
    ~SshChannel();
    SshChannel(const SshChannel&) = delete;
    SshChannel& operator=(const SshChannel&) = delete;

    // Writes what the channel takes now (0 when it would block).
    std::size_t write(std::string_view bytes);
    // Appends what arrived to `out`; 0 when nothing did. Throws when the channel ended.
    std::size_t read(std::string& out);
    // Waits at most `timeout` for the socket to be ready the way the last read or write needed;
    // a cancel ends the wait at once (the next call throws Cancelled).
    void wait(std::chrono::milliseconds timeout);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvomen::publish
