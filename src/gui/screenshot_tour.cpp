/*
 * Drives the program's windows through a fixed list of steps and saves a PNG grab of some of them
 * into a folder. Each step is a closure over one shared Tour; step() runs the next one and
 * schedules itself 400 ms later on the event loop, so the windows show and paint between steps,
 * and calls done once the list is used up. Steps find their controls by object name in the window
 * the registry returns. A step whose window or control is not found does nothing, so the tour
 * still runs to its end.
 */
#include "gui/screenshot_tour.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace tarvomen::gui {
namespace {

// A left click as the mouse gives it, at `where` in `widget`.
void clickAt(QWidget* widget, QPoint where) {
    // QMouseEvent needs both the position in the widget and the one on the screen.
    const QPointF local(where);
    const QPointF global(widget->mapToGlobal(where));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the press before the release is built.
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Kept alive by the shared_ptr that each pending timer holds, so the steps' references to it stay
// valid between timers.
struct Tour {
    WindowRegistry& windows;
    QString folder;
    std::vector<std::function<void()>> steps;
    // The index of the step to run next; equal to the size of steps when all have run.
    std::size_t next = 0;
    std::function<void()> done;

    QWidget* window(WindowId id) const { return windows.view(id); }
    // press() emits the button's clicked signal without any mouse event.
    void press(WindowId id, const char* button) const {
        if (QWidget* shown = window(id)) {
            if (auto* found = shown->findChild<QAbstractButton*>(QLatin1String(button))) {
                found->click();
            }
        }
    }
    // click() sends a real mouse press and release at the control's centre, for controls that
    // react to the mouse itself rather than to a clicked signal.
    void click(WindowId id, const char* control) const {
        if (QWidget* shown = window(id)) {
            if (auto* found = shown->findChild<QWidget*>(QLatin1String(control))) {
                clickAt(found, found->rect().center());
            }
        }
    }
    void chooseLine(WindowId id, int row) const {
        if (QWidget* shown = window(id)) {
            auto* list = shown->findChild<QListWidget*>(QStringLiteral("List1"));
            if (list && list->item(row)) {
                // visualItemRect is in viewport coordinates, so the click goes to the viewport; a
                // row that is out of range clicks nothing.
                clickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
            }
        }
    }
    // Clicks the folder `name` in a media picker's folder list; the warning that follows is
    // answered with OK.
    void chooseFolder(WindowId id, const char* name) const {
        QWidget* shown = window(id);
        auto* tree = shown ? shown->findChild<QTreeWidget*>(QStringLiteral("Dir1")) : nullptr;
        if (!tree) return;
        const auto found =
            tree->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return;
        // The timer is set before the click, because the click can open a modal box whose exec()
        // blocks; the timer then fires in the box's own event loop and presses OK.
        QTimer::singleShot(300, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
            }
        });
        clickAt(tree->viewport(), tree->visualItemRect(found.first()).center());
    }
    void save(WindowId id, const char* name) const {
        if (QWidget* shown = window(id)) {
            // The grab is saved as folder/name.png.
            shown->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
        }
    }
};

void step(const std::shared_ptr<Tour>& tour) {
    // Once the last step has run, done is called and no timer follows.
    if (tour->next == tour->steps.size()) {
        tour->done();
        return;
    }
    tour->steps[tour->next++]();
    // Let the windows show and paint before the next step.
    QTimer::singleShot(400, [tour] { step(tour); });
}

}  // namespace

void runScreenshotTour(WindowRegistry& windows, const QString& folder, bool french,
                       std::function<void()> done) {
    // Every pending timer holds this shared_ptr; the Tour is freed after the last timer has run.
    auto tour = std::make_shared<Tour>(Tour{windows, folder, {}, 0, std::move(done)});
    Tour& t = *tour;
    // The French tour saves the same grabs with "-fr" added to each name.
    const QString suffix = french ? QStringLiteral("-fr") : QString();
    const auto save = [&t, suffix](WindowId id, const char* name) {
        // The name with its suffix is kept as a QString in each closure; toLatin1() rebuilds the C
        // string when the step runs.
        return [&t, id, name = QString::fromLatin1(name) + suffix] {
            t.save(id, name.toLatin1().constData());
        };
    };
    // The order matters: each step works on the window that the step before it left open.
    t.steps = {
        save(WindowId::FormStart, "language-choice"),
        [&t, french] { t.press(WindowId::FormStart, french ? "Command2" : "Command1"); },
        save(WindowId::FormStart, "main-menu"),
        [&t] { t.press(WindowId::FormStart, "Command4"); },  // F.T.P.
        save(WindowId::FormStart, "ftp-list"),
        [&t] { t.press(WindowId::FormStart, "Command7"); },  // Back
        [&t] { t.press(WindowId::FormStart, "Command1"); },  // Profile
        [&t] { t.chooseLine(WindowId::FormProfile, 0); },
        [&t] { t.click(WindowId::FormProfile, "Text1_1"); },
        save(WindowId::FormProfile, "profile-editor"),
        [&t] { t.press(WindowId::FormProfile, "Command1"); },  // Exit
        [&t] { t.press(WindowId::FormStart, "Command1"); },
        [&t] { t.chooseLine(WindowId::FormProfile, 0); },
        [&t] { t.press(WindowId::FormProfile, "Command2"); },  // Styles of the home page
        save(WindowId::Form1, "style-picker-home"),
        [&t] { t.press(WindowId::Form1, "Command2"); },  // THEME
        save(WindowId::FormMedia, "theme-picker-folders"),
        [&t] { t.chooseFolder(WindowId::FormMedia, "OCEAN"); },
        save(WindowId::FormMedia, "theme-picker"),
        [&t] { t.press(WindowId::FormMedia, "Command2"); },  // back to the folders
        [&t] { t.press(WindowId::FormMedia, "Command2"); },  // out of the picker
        [&t] { t.press(WindowId::FormProfile, "Command1"); },
        [&t] { t.press(WindowId::FormStart, "Command3"); },  // Link
        [&t] { t.chooseLine(WindowId::FormLink, 0); },
        save(WindowId::FormLink, "link-editor"),
        [&t] { t.press(WindowId::FormLink, "Command1"); },
        [&t] { t.press(WindowId::FormStart, "Command2"); },  // Detail
        [&t] { t.chooseLine(WindowId::FormDetail, 2); },
        [&t] { t.click(WindowId::FormDetail, "Text1_3"); },
        save(WindowId::FormDetail, "product-editor"),
        [&t] { t.press(WindowId::FormDetail, "Command1"); },
        [&t] { t.press(WindowId::FormStart, "Command2"); },
        [&t] { t.chooseLine(WindowId::FormDetail, 2); },
        [&t] { t.press(WindowId::FormDetail, "Command2"); },  // Styles
        save(WindowId::Form1, "style-picker"),
        [&t] { t.press(WindowId::Form1, "Command4"); },  // MIX
        [&t] { t.chooseFolder(WindowId::FormMedia2, "MIXSHOP"); },
        save(WindowId::FormMedia2, "mix-picker"),
        [&t] { t.press(WindowId::FormMedia2, "Command2"); },
        [&t] { t.press(WindowId::FormMedia2, "Command2"); },
        [&t] { t.press(WindowId::FormDetail, "Command1"); },
    };
    // The first step waits 600 ms so the first window can show.
    QTimer::singleShot(600, [tour] { step(tour); });
}

}  // namespace tarvomen::gui
