#pragma once

#include <QStringList>
#include <QWidget>

namespace tarvomen::testing {

// What a person would see as unfinished in a window as it is now laid out, one line each:
// shown controls or labels that overlap a shown sibling, that reach out of their parent, or
// whose text does not fit (a label, button, option or frame title cut short). Empty when the
// window looks finished.
QStringList layoutFaults(QWidget* window);

}  // namespace tarvomen::testing
