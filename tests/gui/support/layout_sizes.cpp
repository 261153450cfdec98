#include "support/layout_sizes.hpp"

#include <QApplication>
#include <QLayout>

#include "support/layout_faults.hpp"

namespace tarvomen::testing {

QStringList layoutFaultsAtBothSizes(QWidget* window) {
    QStringList faults;
    QApplication::processEvents();
    for (const QString& size : {QStringLiteral("default"), QStringLiteral("minimum")}) {
        if (size == QLatin1String("minimum")) {
            QSize smallest = window->minimumSize();
            if (window->layout()) smallest = smallest.expandedTo(window->minimumSizeHint());
            window->resize(smallest);
            if (window->layout()) window->layout()->activate();
            QApplication::processEvents();
        }
        for (const QString& fault : layoutFaults(window)) faults << size + ": " + fault;
    }
    return faults;
}

}  // namespace tarvomen::testing
