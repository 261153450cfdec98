#pragma once

#include <QListWidget>
#include <QStringList>

namespace tarvomen::gui {

// Shows `lines` in a list (refilled only when they changed). A line shows without the padding
// blanks at its end, wraps where it is longer than the list is wide, and its tool tip gives it
// whole; what assistive technology reads has every run of padding blanks taken out.
inline void showLines(QListWidget* list, const QStringList& lines) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->data(Qt::UserRole).toString();
    if (shown == lines && list->count() == lines.size()) return;
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->clear();
    for (const QString& line : lines) {
        QString text = line;
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, line);
        item->setToolTip(text.simplified());
        item->setData(Qt::AccessibleTextRole, line.simplified());
    }
}

}  // namespace tarvomen::gui
