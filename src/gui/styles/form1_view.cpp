/*
 * Builds the style picker window at fixed pixel positions worked out from the model's twip
 * coordinates: one combo and one read-only sample box per style item, three frames of two radio
 * options each, a run-options note and four command buttons. Each user action calls the matching
 * styles::Form1 handler inside guarded and then refresh, which copies the model's texts, colours,
 * selections, visibility and tooltips back into the widgets. The widget arrays are indexed like
 * the model's combos, samples, frames, options and commands. closeEvent uses closing_ so that
 * FormUnload runs at most once.
 */
#include "gui/styles/form1_view.hpp"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"
#include "gui/services/guarded.hpp"
#include "gui/styles/style_widgets.hpp"
#include "gui/window_frame.hpp"

namespace tarvomen::gui {
namespace {

using styles::Form1;

// Twips of the window layout to pixels (96 dots per inch).
constexpr int px(int twips) {
    // 1440 twips to the inch at 96 dots per inch gives 15 twips per pixel; for example 1500 twips
    // becomes 100 px, and integer division drops the remainder, so 29 twips becomes 1 px.
    return twips / 15;
}

constexpr int kComboWidth = 146;
constexpr int kSampleWidth = 188;
constexpr int kRowHeight = 27;
// The left edge of the frames and of the right-hand buttons: the sample box's left edge (combo
// left plus sample offset), plus its width, plus a 22 px gap.
constexpr int kRightColumn = px(Form1::kComboLeft) + px(Form1::kSampleOffset) + kSampleWidth + 22;
constexpr int kRightWidth = 250;
// Items 5 and 9 show font faces and get a wider popup, items 6 and 8 are sizes and get no icon,
// and every other item gets colour swatches.
constexpr bool isFontItem(int item) {
    return item == 5 || item == 9;
}
constexpr bool isSizeItem(int item) {
    return item == 6 || item == 8;
}

}  // namespace

Form1View::Form1View(GuiContext& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(context.state, context.windows) {
    setObjectName(QStringLiteral("Form1"));
    exposeAsWindow(this, qs(model_.caption()));

    const int left = px(Form1::kComboLeft);
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setAccessibleName(own(context_.state, "Colour palette", "Palette de couleurs"));
    // The strip spans from the left margin to the right edge of the right column, and its pixmap
    // is drawn to that size.
    image1_->setGeometry(left, 14, kRightColumn + kRightWidth - left, 48);
    image1_->setPixmap(paletteStrip(image1_->size()));

    for (int i = 0; i < Form1::kItems; ++i) {
        const auto& item = model_.combos()[static_cast<std::size_t>(i)];
        auto* combo = new SampleCombo(this);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        const QString itemName =
            QString::fromUtf8(styles::StyleItemNames[static_cast<std::size_t>(i)]);
        combo->setAccessibleName(itemName);
        // The model gives the combo's position in twips, and the size comes from the fixed pixel
        // constants.
        combo->setGeometry(px(item.left), px(item.top), kComboWidth, kRowHeight);
        combo->setMaxVisibleItems(15);
        combo->view()->setMinimumWidth(isFontItem(i) ? 260 : kComboWidth);
        for (std::size_t n = 0; n < item.list.size(); ++n) {
            combo->addItem(qs(item.list[n]));
            // Font items get face samples, size items no icon, and all other items a swatch of
            // styles::sampleColor for list position n, so icon n shows the colour of choice n.
            if (isFontItem(i)) {
                // The name in the interface font, a sample of the face beside it: a symbol font
                // shows its symbols there, not in place of its name.
                combo->setItemIcon(static_cast<int>(n), fontSample(qs(item.list[n])));
            } else if (!isSizeItem(i)) {
                combo->setItemIcon(static_cast<int>(n),
                                   colourSwatch(styles::sampleColor(static_cast<int>(n))));
            }
        }
        // activated fires only on a user's choice, not on the setCurrentIndex calls in refresh, so
        // refresh does not call the handler again.
        connect(combo, &QComboBox::activated, this, [this, i](int position) {
            guarded(context_.state, [&] { model_.Combo1Click(i, position); });
            refresh();
        });
        combo1_[static_cast<std::size_t>(i)] = combo;

        const auto& sample = model_.samples()[static_cast<std::size_t>(i)];
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setAccessibleName(own(context_.state, "Sample", "Exemple") + QStringLiteral(": ") +
                               itemName);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        // The sample box cannot take focus and is read-only; it only displays the model's text in
        // the model's colours.
        box->setGeometry(px(sample.left), px(sample.top), kSampleWidth, kRowHeight);
        text1_[static_cast<std::size_t>(i)] = box;
    }

    // Frame f holds options 2f and 2f+1; for example f = 1 holds Option3 and Option4, which are
    // model options 3 and 4.
    for (int f = 0; f < 3; ++f) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(f + 1));
        frame->setGeometry(kRightColumn, px(Form1::kComboTop) + f * 86, kRightWidth, 78);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(10, 4, 10, 6);
        layout->setSpacing(2);
        for (int n = 2 * f; n < 2 * f + 2; ++n) {
            auto* option = new QRadioButton(frame);
            option->setObjectName(QStringLiteral("Option%1").arg(n + 1));
            layout->addWidget(option);
            connect(option, &QRadioButton::clicked, this, [this, n] {
                // The model numbers options from 1, hence n + 1.
                guarded(context_.state, [&] { model_.OptionClick(n + 1); });
                refresh();
            });
            option_[static_cast<std::size_t>(n)] = option;
        }
        frame_[static_cast<std::size_t>(f)] = frame;
    }
    runOptions_ = new QLabel(this);
    runOptions_->setObjectName(QStringLiteral("RunOptions"));
    runOptions_->setWordWrap(true);
    runOptions_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note sits below the three frames, each 86 px below the one before.
    runOptions_->setGeometry(kRightColumn, px(Form1::kComboTop) + 3 * 86, kRightWidth, 84);

    // Command1 Exit, Command2 THEME, Command3 Preview, Command4 MIX, left to right: the media
    // pickers, the preview, then the way back.
    const int buttonTop = px(Form1::kComboTop + Form1::kItemSpacing * (Form1::kItems - 1)) + 52;
    // The buttons sit one row below the last combo row (item kItems - 1), 52 px down. placement
    // lists them in screen order THEME, MIX, Preview, Exit, while command_ is indexed by command
    // number minus one, which is the order of the model's commands.
    const struct {
        int command;
        int x, width;
    } placement[] = {{2, left, 110},
                     {4, left + 118, 110},
                     {3, kRightColumn, 150},
                     {1, kRightColumn + 158, kRightWidth - 158}};
    for (const auto& place : placement) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Command%1").arg(place.command));
        button->setGeometry(place.x, buttonTop, place.width, 34);
        const int command = place.command;
        connect(button, &QPushButton::clicked, this, [this, command] {
            guarded(context_.state, [&] {
                switch (command) {
                    case 1:
                        model_.Command1Click();
                        break;
                    case 2:
                        model_.Command2Click();
                        break;
                    case 3:
                        model_.Command3Click();
                        break;
                    // This case handles command 4, MIX.
                    default:
                        model_.Command4Click();
                        break;
                }
            });
            refresh();
        });
        command_[static_cast<std::size_t>(command - 1)] = button;
    }
    // The margin to the right of the right column equals the left margin.
    setFixedSize(kRightColumn + kRightWidth + left, buttonTop + 34 + 18);
    pressButtonsWithEnter(this);
    // Escape is Exit.
    onEscape(this, [this] {
        guarded(context_.state, [&] { model_.Command1Click(); });
        refresh();
    });
    refresh();
}

// Copies the model into every widget; the handlers call it after each model call, so the window
// shows whatever the model changed.
void Form1View::refresh() {
    for (int i = 0; i < Form1::kItems; ++i) {
        const auto& item = model_.combos()[static_cast<std::size_t>(i)];
        SampleCombo* combo = combo1_[static_cast<std::size_t>(i)];
        combo->setSample(qs(item.text), toQColor(item.back), toQColor(item.fore));
        combo->setEnabled(item.enabled);
        const int position = model_.currentStyle().StyleIndex[static_cast<std::size_t>(i)];
        // A stored index not below the list's count leaves the combo at its current entry; for
        // example, index 12 in a 10-entry list changes nothing.
        if (position < combo->count()) combo->setCurrentIndex(position);

        const auto& sample = model_.samples()[static_cast<std::size_t>(i)];
        QLineEdit* box = text1_[static_cast<std::size_t>(i)];
        box->setText(qs(sample.text));
        // Each sample box gets its own palette: Base is the sample's background and Text its
        // foreground.
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, toQColor(sample.back));
        colours.setColor(QPalette::Text, toQColor(sample.fore));
        box->setPalette(colours);
        // The font samples show the chosen face.
        if (isFontItem(i)) box->setFont(QFont(qs(item.text)));
    }
    for (std::size_t f = 0; f < frame_.size(); ++f) {
        const auto& frame = model_.frames()[f];
        frame_[f]->setTitle(qs(frame.caption));
        frame_[f]->setAccessibleName(qs(frame.caption));
        frame_[f]->setToolTip(qs(frame.toolTip));
        frame_[f]->setVisible(frame.visible);
    }
    for (std::size_t n = 0; n < option_.size(); ++n) {
        const auto& option = model_.options()[n];
        option_[n]->setText(qs(option.caption));
        option_[n]->setAccessibleName(qs(option.caption));
        // Only checking is done here: the two radio buttons of a frame share a parent and are
        // auto-exclusive, so checking one clears the other.
        if (option.selected) option_[n]->setChecked(true);
    }
    const QString note = qs(model_.runOptionsNote());
    runOptions_->setText(note);
    runOptions_->setAccessibleName(note);
    // The note takes no room when the model gives no text.
    runOptions_->setVisible(!note.isEmpty());
    for (std::size_t c = 0; c < command_.size(); ++c) {
        const auto& command = model_.commands()[c];
        command_[c]->setText(qs(command.caption));
        command_[c]->setAccessibleName(qs(command.caption));
        command_[c]->setToolTip(qs(command.toolTip));
        command_[c]->setVisible(command.visible);
    }
}

void Form1View::closeEvent(QCloseEvent* event) {
    // closing_ keeps a second close event from running FormUnload again.
    if (!closing_) {
        closing_ = true;
        guarded(context_.state, [&] { model_.FormUnload(); });
    }
    event->accept();
}

}  // namespace tarvomen::gui
