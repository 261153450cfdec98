/*
 * Keeps at most one Publish window per publisher, brings it forward and starts a check unless a
 * transfer runs; the connection test goes to the publish code.
 */
#include "gui/publish/gui_site_publisher.hpp"

#include "publish/upload/connection_test.hpp"

namespace tarvomen::gui {

GuiSitePublisher::~GuiSitePublisher() {
    // QPointer reads null once the window has deleted itself on close.
    delete window_.data();
}

void GuiSitePublisher::publish(AppState& state) {
    if (!window_) {
        window_ = new PublishWindow(state);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (!window_->running()) window_->checkAndPublish();
}

void GuiSitePublisher::testConnection(AppState& state, const PageRecord& settings) {
    publish::TestConnectionAndTell(state, settings);
}

}  // namespace tarvomen::gui
