/*
 * Draws the small pictures of the style and media pickers (colour swatches, font samples, sound
 * and video symbols and the sample-colour strip), each on a pixmap filled transparent first so
 * that only what is painted shows. SampleCombo paints its own face from the text and colours that
 * setSample stores, in place of the current entry, and passes the wheel on while it lacks the
 * focus. PictureButton turns a left double click or Enter into doubleClicked and leaves all other
 * input to QToolButton.
 */
#include "gui/styles/style_widgets.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace tarvomen::gui {

QColor toQColor(styles::Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

QIcon colourSwatch(styles::Rgb colour) {
    // The square at (1,1) with its one-pixel outline stays inside the 16-pixel pixmap and leaves a
    // transparent margin.
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(toQColor(colour));
    painter.drawRect(1, 1, 13, 13);
    return QIcon(swatch);
}

QIcon fontSample(const QString& family) {
    QPixmap sample(40, 18);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont face(family);
    // A fixed pixel size, so every family's sample is the same height whatever the list's font.
    face.setPixelSize(14);
    painter.setFont(face);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(sample.rect(), Qt::AlignCenter, QStringLiteral("Abc"));
    return QIcon(sample);
}

QPixmap mediaSymbol(styles::MediaPicker::Symbol symbol, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // Symbol::None still yields a transparent pixmap of the asked size, so callers need no
    // separate case.
    if (symbol == styles::MediaPicker::Symbol::None) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbols are drawn on a 48-unit square and scaled to the asked size: at size 24 every
    // coordinate is halved.
    painter.scale(size / 48.0, size / 48.0);
    const QColor ink(38, 70, 120);
    if (symbol == styles::MediaPicker::Symbol::Sound) {
        // A loudspeaker with three sound waves.
        QPainterPath speaker;
        speaker.moveTo(6, 18);
        speaker.lineTo(14, 18);
        speaker.lineTo(24, 9);
        speaker.lineTo(24, 39);
        speaker.lineTo(14, 30);
        speaker.lineTo(6, 30);
        speaker.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(speaker);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(214, 120, 30), 3, Qt::SolidLine, Qt::RoundCap));
        for (int wave = 0; wave < 3; ++wave) {
            const int r = 6 + wave * 6;
            // The arcs share the centre (24,24) with radii 6, 12 and 18; Qt measures angles in
            // sixteenths of a degree, so each arc runs from -50° to +50°, opening to the right of
            // the speaker.
            painter.drawArc(QRectF(24 - r, 24 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
    } else {
        // A strip of film with a play mark.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(4, 8, 40, 32), 3, 3);
        painter.setBrush(Qt::white);
        for (int hole = 0; hole < 5; ++hole) {
            // Five holes 7.5 units apart, at x from 7 to 37, along the strip's top and bottom
            // edges.
            painter.drawRect(QRectF(7 + hole * 7.5, 10.5, 4, 3));
            painter.drawRect(QRectF(7 + hole * 7.5, 34.5, 4, 3));
        }
        painter.setBrush(QColor(214, 120, 30));
        painter.drawPolygon(QPolygonF({QPointF(19, 17), QPointF(19, 31), QPointF(31, 24)}));
    }
    return pixmap;
}

QPixmap paletteStrip(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = static_cast<int>(styles::SampleColors.size());
    // Each tile gets an equal share of the width: 300 pixels over 15 colours gives 20, drawn 16
    // wide with a 2-pixel gap on each side.
    const double width = static_cast<double>(size.width()) / count;
    for (int i = 0; i < count; ++i) {
        painter.setPen(QPen(QColor(60, 60, 60), 1));
        painter.setBrush(toQColor(styles::SampleColors[static_cast<std::size_t>(i)]));
        // The tiles step up and down like a colour fan.
        const double lift = (i % 2) * size.height() * 0.18;
        painter.drawRoundedRect(
            QRectF(i * width + 2, 2 + lift, width - 4, size.height() - 4 - size.height() * 0.18), 4,
            4);
    }
    return pixmap;
}

SampleCombo::SampleCombo(QWidget* parent) : QComboBox(parent) {
    // With wheel focus, a wheel over the box would give it the focus and then change it; strong
    // focus keeps the hasFocus test in wheelEvent meaningful.
    setFocusPolicy(Qt::StrongFocus);  // not the wheel focus of a combo box
}

void SampleCombo::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored, the event goes on to the parent, so a surrounding scroll area scrolls instead.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void SampleCombo::setSample(const QString& text, const QColor& back, const QColor& fore) {
    // An unchanged sample skips the tooltip and the repaint.
    if (text == text_ && back == back_ && fore == fore_) return;
    text_ = text;
    back_ = back;
    fore_ = fore;
    setToolTip(text);
    update();
}

void SampleCombo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Shrunk by one pixel so that the outline's right and bottom edges fall inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    painter.setBrush(back_);
    painter.drawRect(frame);

    // The arrow of the list on a button face, drawn by the style as on any drop-down of its
    // state, whatever the sample's colours.
    const int arrowWidth = 18;
    const QRect arrowBox(frame.right() - arrowWidth, frame.top() + 1, arrowWidth,
                         frame.height() - 1);
    painter.fillRect(arrowBox, palette().color(QPalette::Button));
    painter.setPen(palette().color(isEnabled() ? QPalette::Dark : QPalette::Mid));
    painter.drawLine(arrowBox.topLeft(), arrowBox.bottomLeft());
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = arrowBox.adjusted(4, 4, -3, -4);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);

    painter.setPen(fore_);
    painter.setFont(font());
    // The text starts 5 pixels in and stops 4 pixels short of the arrow box, and is cut with an
    // ellipsis when longer.
    const QRect textBox = frame.adjusted(5, 1, -arrowWidth - 4, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text_, Qt::ElideRight, textBox.width()));

    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Antialiasing is turned off so that the dotted focus line stays sharp; the rectangle
        // stops short of the arrow box.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(frame.adjusted(2, 2, -arrowWidth - 2, -2));
    }
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has already been handled as a click.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit doubleClicked();
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Both Return and the keypad's Enter choose; every other key, Space included, goes to
    // QToolButton.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit doubleClicked();
        return;
    }
    QToolButton::keyPressEvent(event);
}

}  // namespace tarvomen::gui
