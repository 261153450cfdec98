#pragma once

#include <QStringList>
#include <QWidget>

namespace tarvomen::testing {

// The layout faults (see layoutFaults) of a shown window at the size it has now and then at the
// smallest size it allows, each line naming the size.
QStringList layoutFaultsAtBothSizes(QWidget* window);

}  // namespace tarvomen::testing
