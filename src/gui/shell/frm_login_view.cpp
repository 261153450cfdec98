/*
 * Builds the login dialog, binds each edit box to a string field of its shell::FrmLogin model, and
 * copies the model back into the widgets whenever the model reports a change. Typing writes
 * straight into the model through textChanged, OK and the test button run the model's handlers
 * inside guarded, and the model redraws the dialog by calling refresh through its changed
 * callback. FormLoad runs only after that callback is set, so the state it produces reaches the
 * widgets. Cancel, Escape and the close box all end in closeEvent, which runs FormUnload.
 */
#include "gui/shell/frm_login_view.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"
#include "gui/services/guarded.hpp"
#include "gui/shell/logo.hpp"
#include "gui/window_frame.hpp"

namespace tarvomen::gui {
namespace {

// The label is parented to the dialog, so Qt's object tree deletes it along with the dialog.
QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// field is captured by reference, so it must live as long as the box; the model's members do,
// since the model is a member of the dialog that owns the box.
QLineEdit* makeBox(QWidget* parent, const char* name, std::string& field) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(280);
    // With parent as the context object, the connection is dropped when the dialog is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, parent,
                     [&field](const QString& text) { field = text.toStdString(); });
    return box;
}

}  // namespace

FrmLoginView::FrmLoginView(GuiContext& context, shell::FormStart& formStart, QWidget* parent)
    : QDialog(parent), context_(context), model_(context.state, context.windows, formStart) {
    setObjectName(QStringLiteral("frmLogin"));
    exposeAsWindow(this, QString::fromUtf8(shell::FrmLogin::kTitle));
    setWindowIcon(tarvomenIcon());

    label1_ = makeLabel(this, "Label1");
    label1_->setWordWrap(true);
    label2_ = makeLabel(this, "Label2");
    label3_ = makeLabel(this, "Label3");
    label4_ = makeLabel(this, "Label4");
    // These three boxes write into TextUser, TextPass and TextHost on every keystroke, so the
    // model always holds what is typed without a separate read on OK.
    textUser_ = makeBox(this, "TextUser", model_.TextUser);
    textPass_ = makeBox(this, "TextPass", model_.TextPass);
    textPass_->setEchoMode(QLineEdit::Password);  // the password is not shown as typed
    textHost_ = makeBox(this, "TextHost", model_.TextHost);
    // A mnemonic in a caption moves the focus to the box beside it.
    label2_->setBuddy(textUser_);
    label3_->setBuddy(textPass_);
    label4_->setBuddy(textHost_);

    command1_ = new QPushButton(this);
    command1_->setObjectName(QStringLiteral("Command1"));
    // As the default button, OK is pressed by Enter in any of the boxes.
    command1_->setDefault(true);
    command1_->setMinimumWidth(96);
    command2_ = new QPushButton(this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setMinimumWidth(96);
    // refresh is not called here: the model reports its own changes through changed.
    connect(command1_, &QPushButton::clicked, this,
            [this] { guarded(context_.state, [&] { model_.Command1Click(); }); });
    // Cancel goes through reject and close, the same path as Escape and the close box, so
    // FormUnload runs for every way out.
    connect(command2_, &QPushButton::clicked, this, &FrmLoginView::reject);
    command3_ = new QPushButton(this);
    command3_->setObjectName(QStringLiteral("Command3"));
    command3_->setMinimumWidth(96);
    connect(command3_, &QPushButton::clicked, this, [this] {
        // The test waits for the server; the dialog shows that it is busy meanwhile.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        guarded(context_.state, [&] { model_.Command3Click(); });
        QApplication::restoreOverrideCursor();
    });

    auto* logo = new QLabel(this);
    logo->setPixmap(tarvomenLogo(56));
    logo->setAccessibleName(own(context.state, "Tarvomen logo", "Logo de Tarvomen"));
    // Plain text keeps a model caption containing angle brackets from being read as rich text.
    label1_->setTextFormat(Qt::PlainText);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(logo, 0, Qt::AlignTop);
    top->addWidget(label1_, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(label2_, 0, 0);
    grid->addWidget(textUser_, 0, 1);
    grid->addWidget(label3_, 1, 0);
    grid->addWidget(textPass_, 1, 1);
    grid->addWidget(label4_, 2, 0);
    grid->addWidget(textHost_, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command3_);
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 14);
    root->setSpacing(14);
    root->addLayout(top);
    root->addLayout(grid);
    root->addLayout(buttons);

    // Set before FormLoad, so the captions and fields that FormLoad fills are shown at once.
    model_.changed = [this] { refresh(); };
    model_.FormLoad();
}

// Each caption is shown as given, and its trimmed form becomes the accessible name of the label
// and of the box it labels.
void FrmLoginView::refresh() {
    const auto caption = [](QLabel* label, const std::string& text) {
        label->setText(qs(text));
        label->setAccessibleName(qs(text).trimmed());
    };
    caption(label1_, model_.Label1);
    caption(label2_, model_.Label2);
    caption(label3_, model_.Label3);
    caption(label4_, model_.Label4);
    // Each box is named by its caption.
    textUser_->setAccessibleName(label2_->accessibleName());
    textPass_->setAccessibleName(label3_->accessibleName());
    textHost_->setAccessibleName(label4_->accessibleName());
    // Setting a box's text writes the same text back into the model.
    const std::string user = model_.TextUser;
    const std::string pass = model_.TextPass;
    const std::string host = model_.TextHost;
    // The three values were copied beforehand because each setText fires textChanged, which
    // immediately overwrites its model field.
    textUser_->setText(qs(user));
    textPass_->setText(qs(pass));
    textHost_->setText(qs(host));
    command1_->setText(qs(model_.Command1Caption));
    command1_->setAccessibleName(qs(model_.Command1Caption));
    command2_->setText(qs(model_.Command2Caption));
    command2_->setAccessibleName(qs(model_.Command2Caption));
    // Cancel can be hidden by the model, and Escape and the close box still close the dialog.
    command2_->setVisible(model_.Command2Visible);
    command3_->setText(qs(model_.Command3Caption));
    command3_->setAccessibleName(qs(model_.Command3Caption));
}

// Calls close instead of QDialog::reject, so Escape runs closeEvent and with it FormUnload.
void FrmLoginView::reject() {
    close();
}

void FrmLoginView::closeEvent(QCloseEvent* event) {
    guarded(context_.state, [&] { model_.FormUnload(); });
    // The close is always accepted, whatever FormUnload does.
    event->accept();
}

}  // namespace tarvomen::gui
