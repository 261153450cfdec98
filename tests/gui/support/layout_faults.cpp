#include "support/layout_faults.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace tarvomen::testing {
namespace {

// The widgets a person reads or uses; the parts inside them (scroll bars, viewports) are theirs.
bool isPart(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

bool insidePart(const QWidget* widget, const QWidget* window) {
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QComboBox*>(up) ||
            qobject_cast<const QAbstractButton*>(up)) {
            return true;
        }
    }
    return false;
}

QString nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Why the text of a widget does not fit it, or nothing.
QString cutText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0) return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height()) return "text cut below";
            return {};
        }
        const QSize needed = label->sizeHint();
        if (needed.width() > label->width() || needed.height() > label->height() + 2 ||
            room.width() <= 0) {
            return "text cut";
        }
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty() || !button->icon().isNull()) return {};
        if (button->sizeHint().width() > button->width() + 1) return "caption cut";
        return {};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        const int title = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
        if (!frame->title().isEmpty() && title > frame->width()) return "title cut";
    }
    return {};
}

}  // namespace

QStringList layoutFaults(QWidget* window) {
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(window) || !isPart(widget) ||
            insidePart(widget, window)) {
            continue;
        }
        shown << widget;
    }
    for (QWidget* widget : shown) {
        const QString name = nameOf(widget);
        if (const QString why = cutText(widget); !why.isEmpty()) faults << name + ": " + why;
        const QWidget* parent = widget->parentWidget();
        if (parent && !parent->rect().contains(widget->geometry())) {
            faults << name + ": out of " + nameOf(parent);
        }
    }
    // Siblings: overlapping shown parts, seen in the window's coordinates.
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
            if (ra.intersects(rb)) faults << nameOf(a) + " overlaps " + nameOf(b);
        }
    }
    return faults;
}

}  // namespace tarvomen::testing
