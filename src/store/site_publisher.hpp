#pragma once

namespace tarvomen {

struct AppState;
struct PageRecord;

// Publishing the site from the FTP dialog: after its OK has stored the FTP settings and made its
// hand-offs, the dialog calls publish(). The desktop program answers with its Publish window,
// which uploads the site beside the user interface. The dialog's Test connection calls
// testConnection(). Behind an interface, so that the dialog links no network library.
class SitePublisher {
  public:
    virtual ~SitePublisher() = default;
    // Starts publishing the site of `state` with the stored FTP settings and returns at once.
    virtual void publish(AppState& state) = 0;
    // Logs in with the FTP settings of `settings` (not stored), stores and removes a small file
    // in the remote folder, and tells the user what it found through the message boxes of
    // `state`, asking first whether to trust a server it does not know.
    virtual void testConnection(AppState& state, const PageRecord& settings) = 0;
};

}  // namespace tarvomen
