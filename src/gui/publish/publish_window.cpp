/*
 * Builds the Publish window's widgets once, then keeps them in step with a PublishWindowModel
 * through refresh(), which every change of state calls. A run is one SiteUploader held in
 * uploader_: run() starts it on worker_, and its progress and final report are posted back to the
 * window's thread. There, finished() joins the thread, gives the report to the model and may start
 * the same run again. A non-null uploader_ is what "running" means: each start method then does
 * nothing, closing becomes cancel-then-close, and the destructor cancels and joins so that the
 * thread ends before the window does.
 */
#include "gui/publish/publish_window.hpp"
#include "gui/qt_text.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "store/own_text.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::gui {
namespace {

// The object name and the accessible name are the same string, so a control is found by the same
// name through findChild and through assistive technology; the text can be selected with the
// mouse.
QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    // The caption is UTF-8, since it may be the French text that ownText chose; the accessible
    // name follows the caption.
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(button->text());
    // At least 96 pixels wide, and never narrower than its caption: the row of buttons then sets
    // the window's smallest width.
    button->setMinimumWidth(std::max(96, button->sizeHint().width()));
    return button;
}

}  // namespace

// Widgets first, then signals, then layout; the model is loaded and shown last, so the first paint
// already shows the stored host and the right buttons enabled.
PublishWindow::PublishWindow(AppState& state,
                             publish::PublishWindowModel::UploaderFactory makeUploader,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), model_(state, std::move(makeUploader)) {
    setObjectName(QStringLiteral("Publish"));
    setWindowTitle(QString::fromUtf8(publish::PublishWindowModel::kTitle));
    setAccessibleName(windowTitle());

    host_ = makeLabel(this, "Host");
    host_->setWordWrap(true);
    site_ = makeLabel(this, "Site");
    site_->setWordWrap(true);
    // Turns ownText's choice between the English and the French text into a QString.
    auto own = [&state](const char* english, const char* french) {
        return QString::fromUtf8(ownText(state, english, french));
    };
    allowPlainFtp_ =
        new QCheckBox(own("Allow unencrypted FTP", "Autoriser le FTP non chiffré"), this);
    allowPlainFtp_->setObjectName(QStringLiteral("AllowPlainFtp"));
    allowPlainFtp_->setAccessibleName(allowPlainFtp_->text());
    allowPlainFtp_->setToolTip(
        own("Sends the password and the site in clear text when this server offers no encryption.",
            "Envoie le mot de passe et le site en clair quand ce serveur n'offre pas de "
            "chiffrement."));
    allowPlainFtp_->setAccessibleDescription(allowPlainFtp_->toolTip());
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar"));
    progressBar_->setAccessibleName(QStringLiteral("ProgressBar"));
    // The range matches model_.permille(): 0 is nothing sent, 1000 is all sent, so 375 fills three
    // eighths of the bar.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressText_ = makeLabel(this, "ProgressText");
    currentFile_ = makeLabel(this, "CurrentFile");
    status_ = makeLabel(this, "Status");
    status_->setWordWrap(true);
    counts_ = makeLabel(this, "Counts");
    advice_ = makeLabel(this, "Advice");
    advice_->setWordWrap(true);
    findings_ = new QListWidget(this);
    findings_->setObjectName(QStringLiteral("Findings"));
    findings_->setAccessibleName(own("Site check", "Vérification du site"));
    findings_->setAccessibleDescription(
        own("What the site check found: problems break something a visitor sees; hints are "
            "worth a look.",
            "Ce que la vérification du site a trouvé : les problèmes cassent quelque chose que "
            "voit un visiteur ; les conseils méritent un coup d'œil."));
    findings_->setMinimumHeight(90);
    // A finding is read whole: long lines wrap at the window's edge.
    findings_->setWordWrap(true);
    // Without a horizontal scroll bar the items wrap at the viewport's width and are not laid out
    // wider.
    findings_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    findings_->setResizeMode(QListView::Adjust);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("Report"));
    report_->setAccessibleName(QStringLiteral("Report"));
    report_->setReadOnly(true);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    report_->setMinimumSize(560, 220);
    publish_ = makeButton(this, "Publish", ownText(state, "Publish", "Publier"));
    undo_ = makeButton(this, "Undo",
                       ownText(state, "Undo last publish", "Annuler la dernière publication"));
    undo_->setToolTip(
        own("Puts the version published before back on the server; undo again to return to the "
            "newer one.",
            "Remet sur le serveur la version publiée avant ; annulez encore pour revenir à la plus "
            "récente."));
    replace_ = makeButton(this, "Replace", ownText(state, "Replace them", "Les remplacer"));
    replace_->setToolTip(
        own("Sends again, replacing the files changed on the server with those of this run.",
            "Envoie à nouveau, en remplaçant les fichiers modifiés sur le serveur par ceux de cet "
            "envoi."));
    replace_->setAccessibleDescription(replace_->toolTip());
    cancel_ = makeButton(this, "Cancel", ownText(state, "Cancel", "Annuler"));
    close_ = makeButton(this, "Close", ownText(state, "Close", "Fermer"));

    // refresh() sets the box under a QSignalBlocker, so this fires only on a user toggle. The
    // model is told only when the value differs, and the following refresh puts the model's value
    // back in the box.
    connect(allowPlainFtp_, &QCheckBox::toggled, this, [this](bool allow) {
        if (allow != model_.allowPlainFtp) model_.setAllowPlainFtp(allow);
        refresh();
    });
    // A lambda rather than a direct connection: clicked(bool) would otherwise pass its checked
    // flag as dryRun.
    connect(publish_, &QPushButton::clicked, this, [this] { startPublishing(); });
    connect(undo_, &QPushButton::clicked, this, &PublishWindow::startUndo);
    connect(replace_, &QPushButton::clicked, this, &PublishWindow::startReplacing);
    connect(cancel_, &QPushButton::clicked, this, &PublishWindow::cancel);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    // Undo sits alone at the left; the stretch pushes the other buttons to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(undo_);
    buttons->addStretch();
    buttons->addWidget(replace_);
    buttons->addWidget(publish_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 14);
    root->setSpacing(10);
    root->addWidget(host_);
    root->addWidget(site_);
    root->addWidget(allowPlainFtp_);
    root->addWidget(progressBar_);
    root->addWidget(progressText_);
    root->addWidget(currentFile_);
    root->addWidget(status_);
    root->addWidget(advice_);
    root->addWidget(counts_);
    root->addWidget(findings_);
    // Only the report has a stretch factor, so it takes all the extra height when the window
    // grows.
    root->addWidget(report_, 1);
    root->addLayout(buttons);

    model_.load();
    refresh();
}

PublishWindow::~PublishWindow() {
    // Cancel before joining: joining alone would block until the whole upload had ended.
    if (uploader_) uploader_->cancel();
    if (worker_.joinable()) worker_.join();
}

void PublishWindow::checkAndPublish() {
    // A check while a transfer runs is ignored.
    if (uploader_) return;
    model_.load();
    // The check looks at the site that will be sent: the current shop.
    const bool clean = model_.updateSite() && model_.checkSite();
    // The list is rebuilt from the model's findings on every check, so no finding from an earlier
    // check stays.
    findings_->clear();
    for (const auto& finding : model_.findings) {
        auto* item = new QListWidgetItem(qs(model_.findingText(finding)), findings_);
        item->setToolTip(item->text());
        // Problems are shown in dark red and bold; other findings keep the list's default look.
        if (finding.severity == check::Finding::Severity::Problem) {
            item->setForeground(QColor(0xB0, 0x00, 0x20));
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
    findings_->setVisible(!model_.findings.empty());
    refresh();
    // Publishing starts without a click only when the update and the check both succeeded.
    if (clean) startPublishing();
}

void PublishWindow::startPublishing(bool dryRun) {
    // The same guard is in all three start methods: a second click while uploader_ holds a run is
    // ignored.
    if (uploader_) return;
    model_.load();
    run(model_.start(dryRun));
}

void PublishWindow::startUndo() {
    if (uploader_) return;
    model_.load();
    run(model_.startUndo());
}

void PublishWindow::startReplacing() {
    if (uploader_) return;
    model_.load();
    run(model_.startReplacing());
}

void PublishWindow::run(std::unique_ptr<publish::SiteUploader> uploader) {
    // uploader_ is set before refresh(), so the buttons already show the running state. A null
    // uploader means the model started nothing: refresh still shows what the model set, and no
    // thread starts.
    uploader_ = std::move(uploader);
    refresh();
    if (!uploader_) return;
    // The worker thread ends before this window does (see the destructor), so it may post to
    // the window; what it posts runs on the window's thread.
    uploader_->onProgress = [this](const publish::PublishProgress& progress) {
        QMetaObject::invokeMethod(
            this,
            [this, progress] {
                model_.progressed(progress);
                refresh();
            },
            Qt::QueuedConnection);
    };
    // The raw pointer stays valid for the thread's whole life: uploader_ is reset only in
    // finished(), after the join.
    worker_ = std::thread([this, uploader = uploader_.get()] {
        const publish::PublishReport report = uploader->run();
        // The report is copied into the posted call; posting it is the worker's last act, so the
        // join in finished() returns at once.
        QMetaObject::invokeMethod(
            this, [this, report] { finished(report); }, Qt::QueuedConnection);
    });
}

void PublishWindow::cancel() {
    // Cancelling only asks the uploader to stop; the window learns that it has stopped when
    // finished() arrives.
    if (uploader_) uploader_->cancel();
}

void PublishWindow::finished(const publish::PublishReport& report) {
    // The join comes before the reset, so the worker no longer touches the uploader when it is
    // destroyed; files() is read before the reset for the same reason.
    if (worker_.joinable()) worker_.join();
    const auto sent = uploader_->files();
    uploader_.reset();
    // A close asked for during the run: the report goes to nobody, and close() now succeeds
    // because uploader_ is null.
    if (closeWhenStopped_) {
        model_.running = false;
        close();
        return;
    }
    // The model reads the report and the list of files sent, and answers whether the same run
    // should start again.
    const bool again = model_.finished(report, sent);
    refresh();
    if (!again) return;
    // The same run again, now that the server is trusted.
    model_.load();
    run(model_.startAgain());
}

void PublishWindow::closeEvent(QCloseEvent* event) {
    // The close waits: finished() sees closeWhenStopped_ and closes once the thread has stopped.
    if (uploader_) {
        closeWhenStopped_ = true;
        uploader_->cancel();
        event->ignore();
        return;
    }
    event->accept();
}

void PublishWindow::refresh() {
    const bool running = uploader_ != nullptr;
    // With no stored host the line says so; otherwise it reads as the site folder, a backslash,
    // then "to" and the host.
    host_->setText(model_.host.empty()
                       ? QString::fromUtf8(ownText(state_, "No FTP host is stored.",
                                                   "Aucun hôte FTP n'est enregistré."))
                       : QString::fromUtf8(ownText(state_, "Site folder ", "Dossier du site ")) +
                             QString::fromUtf8(paths::kSiteFolder) +
                             QString::fromUtf8(ownText(state_, "\\ to ", "\\ vers ")) +
                             qs(model_.host));
    {
        // The blocker keeps this setChecked from firing toggled, which would call setAllowPlainFtp
        // and refresh again.
        const QSignalBlocker blocker(allowPlainFtp_);
        allowPlainFtp_->setChecked(model_.allowPlainFtp);
    }
    allowPlainFtp_->setEnabled(!running && model_.canStart);
    progressBar_->setValue(model_.permille());
    progressText_->setText(qs(model_.progressText()));
    currentFile_->setText(qs(model_.progress.currentFile));
    status_->setText(qs(model_.status));
    advice_->setText(qs(model_.advice));
    advice_->setVisible(!model_.advice.empty());
    counts_->setText(qs(model_.countsText()));
    // Setting the text only when it changed keeps the scroll position and the selection, which
    // setPlainText resets.
    if (report_->toPlainText() != qs(model_.reportText))
        report_->setPlainText(qs(model_.reportText));
    site_->setText(qs(model_.siteText));
    site_->setVisible(!model_.siteText.empty());
    publish_->setEnabled(!running && model_.canStart);
    undo_->setEnabled(!running && model_.canUndo);
    // Replace is hidden, not just disabled, when it does not apply.
    replace_->setVisible(!running && model_.canReplace);
    cancel_->setEnabled(running);
    // New texts can change how many lines the wrapped labels take, so the minimum height is worked
    // out again after every refresh.
    fitHeight();
}

void PublishWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of width changes how many lines the wrapped labels need.
    fitHeight();
}

void PublishWindow::fitHeight() {
    // The wrapped lines (status, advice, site) take more height as the window narrows or their
    // text grows; the window's own minimum counts them, so that the report never runs under the
    // buttons.
    auto* root = static_cast<QBoxLayout*>(layout());
    // The layout's minimum height at this width counts each wrapped label's height for that width;
    // narrowing the window so that the status takes three lines instead of two raises it by one
    // line.
    const int needed = root->minimumHeightForWidth(width());
    // Setting it only when it differs keeps a resize from setting the same value again.
    if (needed != minimumHeight()) setMinimumHeight(needed);
}

}  // namespace tarvomen::gui
