/*
 * Shows a MessageBoxRequest as a modal QMessageBox over the active window and turns the button
 * clicked into a MessageBox::Answer. Ok alone and Ok with Cancel have their own branches; every
 * other request gets Yes and No, with Cancel added only for YesNoCancel. Each branch sets a
 * default button and an escape button, so Enter, Escape and the close box each give a defined
 * answer.
 */
#include "gui/services/qt_message_box.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarvomen::gui {
namespace {

QMessageBox::Icon iconOf(MessageBox::Icon icon) {
    switch (icon) {
        case MessageBox::Icon::Information:
            return QMessageBox::Information;
        case MessageBox::Icon::Question:
            return QMessageBox::Question;
        case MessageBox::Icon::Exclamation:
            return QMessageBox::Warning;
        case MessageBox::Icon::Critical:
            return QMessageBox::Critical;
        case MessageBox::Icon::None:
            // None, like any value not listed, falls through to NoIcon.
            break;
    }
    return QMessageBox::NoIcon;
}

QPushButton* addButton(QMessageBox& box, QMessageBox::StandardButton which) {
    QPushButton* button = box.addButton(which);
    // The accessible name drops the '&' mnemonic markers, so "&Yes" is read as "Yes".
    button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    return button;
}

}  // namespace

MessageBox::Answer QtMessageBox::show(const MessageBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.text));
    // Plain text, so markup in the request's text is shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(iconOf(request.icon));
    box.setAccessibleName(box.windowTitle());

    if (request.buttons == Buttons::Ok) {
        QPushButton* ok = addButton(box, QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        // With OK alone, every way of closing the box answers Ok.
        box.exec();
        return Answer::Ok;
    }
    if (request.buttons == Buttons::OkCancel) {
        QPushButton* ok = addButton(box, QMessageBox::Ok);
        QPushButton* cancel = addButton(box, QMessageBox::Cancel);
        box.setDefaultButton(request.defaultButton == Answer::Cancel ? cancel : ok);
        box.setEscapeButton(cancel);
        box.exec();
        // Escape and the close box count as Cancel, since Cancel is the escape button.
        return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
    }
    QPushButton* yes = addButton(box, QMessageBox::Yes);
    QPushButton* no = addButton(box, QMessageBox::No);
    QPushButton* cancel =
        request.buttons == Buttons::YesNoCancel ? addButton(box, QMessageBox::Cancel) : nullptr;
    QPushButton* fallback = cancel ? cancel : no;  // Escape and the close box
    box.setDefaultButton(request.defaultButton == Answer::Yes  ? yes
                         : request.defaultButton == Answer::No ? no
                                                               : fallback);
    box.setEscapeButton(fallback);
    box.exec();
    if (box.clickedButton() == yes) return Answer::Yes;
    if (box.clickedButton() == no) return Answer::No;
    // When no button was clicked, the answer is Cancel if Cancel was shown, else No, matching the
    // fallback used for Escape.
    return cancel ? Answer::Cancel : Answer::No;
}

}  // namespace tarvomen::gui
