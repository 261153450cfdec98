/*
 * Shows a styles::MediaPicker in two views at fixed pixel positions. The folder view is a folder
 * list with a description. The picture view has kind and format frames, a grid of picture buttons,
 * a large picture and a note of files that are not offered. Display buttons for each media kind,
 * Preview and Exit sit below both views. Each user action goes through handle, which runs the
 * model handler inside guarded and then refresh, and refresh reads the whole model and sets each
 * widget's content and visibility. Pictures are loaded from the model's host paths and kept in
 * QPixmapCache under their path, modification time and size. closing_ makes FormUnload run at most
 * once on close.
 */
#include "gui/styles/media_picker_view.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/services/guarded.hpp"
#include "gui/styles/style_widgets.hpp"
#include "gui/window_frame.hpp"
#include "store/own_text.hpp"

namespace tarvomen::gui {
namespace {

using styles::MediaKind;
using styles::MediaPicker;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr int kWidth = 820;
constexpr int kMargin = 16;
constexpr int kTop = 64;
// The picture buttons sit on a 92 px grid, 4 to a row, starting 200 px from the left.
constexpr int kCell = 92;        // picture button grid
constexpr int kButtonIcon = 66;  // picture button icons
constexpr int kColumns = 4;
constexpr int kGridLeft = 200;
constexpr int kLargePicture = 232;
constexpr int kBottom = 470;  // display buttons and commands
constexpr int kDisplayIcon = 40;

// Display buttons Option2 ... Option8 by the kind they show.
constexpr MediaKind kDisplayKinds[styles::kMediaKindCount] = {
    MediaKind::BackGround, MediaKind::Banner, MediaKind::Ruler,  MediaKind::Images,
    MediaKind::Sound,      MediaKind::Video,  MediaKind::Control};

}  // namespace

// The window takes ownership of the model, and objectName also picks the folder list's accessible
// name: "FormMedia2" names the mix folders and any other name the theme folders.
MediaPickerView::MediaPickerView(GuiContext& context, std::unique_ptr<MediaPicker> model,
                                 const QString& objectName, QWidget* parent)
    : QWidget(parent), context_(context), model_(std::move(model)) {
    setObjectName(objectName);
    exposeAsWindow(this, qs(model_->caption()));
    const AppState& state = context_.state;
    const auto own = [&state](const char* english, const char* french) {
        return QString::fromUtf8(ownText(state, english, french));
    };

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setGeometry(kMargin, 10, kWidth - 2 * kMargin, 46);
    QFont labelFont = label1_->font();
    // The heading is 15 % larger than the default font and bold.
    labelFont.setPointSizeF(labelFont.pointSizeF() * 1.15);
    labelFont.setBold(true);
    label1_->setFont(labelFont);

    // The folder view.
    dir1_ = new QTreeWidget(this);
    // The tree is a flat-looking list: no header, no root decoration and no collapsing, and
    // refreshFolders expands every item.
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setAccessibleName(objectName == QLatin1String("FormMedia2")
                                 ? own("Mix folders", "Dossiers MIX")
                                 : own("Theme folders", "Dossiers de thèmes"));
    dir1_->setHeaderHidden(true);
    dir1_->setRootIsDecorated(false);
    dir1_->setItemsExpandable(false);
    dir1_->setIndentation(14);
    dir1_->setGeometry(kMargin, kTop, 300, 390);
    const auto chooseFolder = [this](QTreeWidgetItem* item) {
        // The second click of a double click reaches a list that is already hidden.
        if (!item || !dir1_->isVisible()) return;
        // The Qt::UserRole data is the entry's index in model_->dir1(), set by refreshFolders, so
        // the tree's nesting does not affect which entry is chosen.
        const int entry = item->data(0, Qt::UserRole).toInt();
        handle([&] { model_->Dir1Click(entry); });
    };
    connect(dir1_, &QTreeWidget::itemClicked, this, chooseFolder);
    // A click and an activation can both arrive for one gesture; the visibility check in
    // chooseFolder drops the one that comes after the list has been hidden.
    connect(dir1_, &QTreeWidget::itemActivated, this, chooseFolder);

    richTextBox1_ = new QTextEdit(this);
    richTextBox1_->setObjectName(QStringLiteral("RichTextBox1"));
    richTextBox1_->setAccessibleName(own("About the folders", "À propos des dossiers"));
    richTextBox1_->setReadOnly(true);
    richTextBox1_->setGeometry(kMargin + 314, kTop, kWidth - 2 * kMargin - 314, 390);

    // The picture view: kinds and picture format on the left.
    fraMedia_ = new QGroupBox(this);
    fraMedia_->setObjectName(QStringLiteral("fraMedia"));
    fraMedia_->setGeometry(kMargin, kTop, 170, 258);
    auto* kindLayout = new QVBoxLayout(fraMedia_);
    kindLayout->setSpacing(4);
    // Button k stands for MediaKind k, so refresh can check kinds_ at the model's kind cast to an
    // index.
    for (int k = 0; k < styles::kMediaKindCount; ++k) {
        auto* option = new QRadioButton(fraMedia_);
        const auto& kindOption = model_->kindOptions()[static_cast<std::size_t>(k)];
        option->setObjectName(QLatin1String(kindOption.name));
        option->setText(qs(kindOption.caption));
        option->setAccessibleName(option->text());
        kindLayout->addWidget(option);
        const auto kind = static_cast<MediaKind>(k);
        connect(option, &QRadioButton::clicked, this,
                [this, kind] { handle([&] { model_->KindClick(kind); }); });
        kinds_[static_cast<std::size_t>(k)] = option;
    }
    fraImgFormat_ = new QGroupBox(this);
    fraImgFormat_->setObjectName(QStringLiteral("fraImgFormat"));
    fraImgFormat_->setGeometry(kMargin, kTop + 270, 170, 86);
    auto* formatLayout = new QVBoxLayout(fraImgFormat_);
    optgif_ = new QRadioButton(qs(model_->gifCaption()), fraImgFormat_);
    optgif_->setObjectName(QStringLiteral("optgif"));
    optjpg_ = new QRadioButton(qs(model_->jpgCaption()), fraImgFormat_);
    optjpg_->setObjectName(QStringLiteral("optjpg"));
    for (QRadioButton* option : {optgif_, optjpg_}) {
        option->setAccessibleName(option->text());
        formatLayout->addWidget(option);
    }
    connect(optgif_, &QRadioButton::clicked, this,
            [this] { handle([&] { model_->ExtensionClick(styles::PictureExtension::Gif); }); });
    connect(optjpg_, &QRadioButton::clicked, this,
            [this] { handle([&] { model_->ExtensionClick(styles::PictureExtension::Jpg); }); });
    // Both frames take the same title from the model.
    for (QGroupBox* frame : {fraMedia_, fraImgFormat_}) {
        frame->setTitle(qs(model_->selectCaption()));
        frame->setAccessibleName(frame->title());
    }

    // The picture buttons, four to a row.
    for (int i = 0; i < MediaPicker::kButtons; ++i) {
        auto* button = new PictureButton(this);
        button->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // Checkable, so refresh can mark the selected button with the :checked style.
        button->setCheckable(true);
        button->setIconSize(QSize(kButtonIcon, kButtonIcon));
        // Room for a whole 8.3 name under a sound or video symbol; the button last clicked
        // stands out.
        QFont captionFont = button->font();
        captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
        button->setFont(captionFont);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 3px; "
                           "background: palette(button); padding: 2px; }"
                           "QToolButton:checked { border: 2px solid palette(highlight); "
                           "background: palette(light); }"));
        // Button i sits in column i % 4 and row i / 4; for example i = 5 gives x = 200 + 92 = 292
        // and y = 64 + 92 = 156, and each button is 6 px smaller than its cell.
        button->setGeometry(kGridLeft + (i % kColumns) * kCell, kTop + (i / kColumns) * kCell,
                            kCell - 6, kCell - 6);
        connect(button, &PictureButton::clicked, this,
                [this, i] { handle([&] { model_->Option1Click(i); }); });
        // PictureButton gives double clicks a signal of their own, and they go to Option1DblClick.
        connect(button, &PictureButton::doubleClicked, this,
                [this, i] { handle([&] { model_->Option1DblClick(i); }); });
        option1_[static_cast<std::size_t>(i)] = button;
    }

    optDisplayPic_ = new QLabel(this);
    optDisplayPic_->setObjectName(QStringLiteral("OptDisplayPic"));
    optDisplayPic_->setAccessibleName(own("Large picture", "Grande image"));
    optDisplayPic_->setFrameShape(QFrame::StyledPanel);
    optDisplayPic_->setAlignment(Qt::AlignCenter);
    optDisplayPic_->setGeometry(kWidth - kMargin - kLargePicture, kTop, kLargePicture,
                                kLargePicture);

    // Below the large picture: the files of the folder that are not offered, and why.
    notOffered_ = new QPlainTextEdit(this);
    notOffered_->setObjectName(QStringLiteral("NotOffered"));
    notOffered_->setAccessibleName(own("Files not offered", "Fichiers non proposés"));
    notOffered_->setReadOnly(true);
    notOffered_->setFocusPolicy(Qt::NoFocus);
    // The note fills the space from 8 px below the large picture to 10 px above the bottom row:
    // 470 - 64 - 232 - 18 = 156 px high.
    notOffered_->setGeometry(kWidth - kMargin - kLargePicture, kTop + kLargePicture + 8,
                             kLargePicture, kBottom - kTop - kLargePicture - 18);
    QFont noteFont = notOffered_->font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 0.85);
    notOffered_->setFont(noteFont);

    // The display buttons of the chosen media, then Preview and Exit.
    for (int d = 0; d < styles::kMediaKindCount; ++d) {
        // Display button d is named Option(d + 2) and sits 86 px to the right of the one before;
        // which kind it shows comes from kDisplayKinds.
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Option%1").arg(d + 2));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kDisplayIcon, kDisplayIcon));
        button->setFocusPolicy(Qt::NoFocus);
        // The display buttons use the picture buttons' smaller caption font.
        button->setFont(option1_[0]->font());
        button->setGeometry(kMargin + d * 86, kBottom, 82, 74);
        display_[static_cast<std::size_t>(d)] = button;
    }
    command1_ = new QPushButton(qs(model_->command1Caption()), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(kWidth - kMargin - 170, kBottom, 170, 34);
    command2_ = new QPushButton(qs(model_->command2Caption()), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(kWidth - kMargin - 170, kBottom + 40, 170, 34);
    for (QPushButton* button : {command1_, command2_}) button->setAccessibleName(button->text());
    // The wait cursor covers the Preview handler and is restored once handle, including its
    // refresh, returns.
    connect(command1_, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        handle([&] { model_->Command1Click(); });
        QApplication::restoreOverrideCursor();
    });
    connect(command2_, &QPushButton::clicked, this,
            [this] { handle([&] { model_->Command2Click(); }); });

    setFixedSize(kWidth, kBottom + 74 + kMargin);
    pressButtonsWithEnter(this);
    // Escape is Exit: back to the folders from the pictures, else out of the picker.
    onEscape(this, [this] { handle([&] { model_->Command2Click(); }); });
    refresh();
}

template <class Handler>
void MediaPickerView::handle(Handler&& handler) {
    // refresh runs after every handler, so each model change reaches the widgets without the
    // handlers calling refresh themselves.
    guarded(context_.state, std::forward<Handler>(handler));
    refresh();
}

QPixmap MediaPickerView::pictureOf(const std::string& file, int size) const {
    // An empty host path means there is no file to show, and the result is a null pixmap.
    const auto path = model_->hostPathOf(file);
    if (path.empty()) return {};
    const QString hostPath = QString::fromStdString(path.string());
    const QFileInfo info(hostPath);
    // The modification time in the key makes a file changed on disk load again, and the size in
    // the key keeps icons and the large picture apart; for example "styles:<path>:<ms>:66" for a
    // grid icon.
    const QString key = QStringLiteral("styles:%1:%2:%3")
                            .arg(hostPath)
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(size);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    // A picture that cannot be loaded leaves the button empty.
    if (!picture.load(hostPath)) return {};
    // The picture is scaled to fit inside a size-by-size square with its aspect ratio kept.
    picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}

void MediaPickerView::showButton(QToolButton* button, const MediaPicker::PictureButton& state,
                                 int iconSize) {
    // A hidden button returns at once and keeps its previous icon and text.
    button->setVisible(state.visible);
    if (!state.visible) return;
    // Symbol::None shows the file's own picture; any other symbol is drawn by mediaSymbol.
    QPixmap icon = state.symbol == MediaPicker::Symbol::None ? pictureOf(state.file, iconSize)
                                                             : mediaSymbol(state.symbol, iconSize);
    if (!state.caption.empty()) {
        // The caption goes under the picture, drawn into the icon so that a whole 8.3 name
        // shows across the button's width.
        const int width = button->width() - 8;
        // The caption must fit the button's width less 8 px.
        QFont font = button->font();
        // The font shrinks in 0.5 pt steps and stops once it fits or once its size is 6.5 pt or
        // less; for example a 9 pt caption that is too wide goes 8.5, 8.0 and so on. Text that
        // still does not fit is elided in the middle below.
        while (QFontMetrics(font).horizontalAdvance(qs(state.caption)) > width &&
               font.pointSizeF() > 6.5) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        const QFontMetrics metrics(font);
        // The canvas is as high as the icon plus one line of text plus a 4 px gap, and the icon is
        // centred across it.
        QPixmap captioned(width, iconSize + metrics.height() + 4);
        captioned.fill(Qt::transparent);
        QPainter painter(&captioned);
        painter.drawPixmap((captioned.width() - icon.width()) / 2, 0, icon);
        painter.setFont(font);
        painter.setPen(button->palette().color(QPalette::ButtonText));
        const QRect textBox(0, iconSize + 4, captioned.width(), metrics.height());
        painter.drawText(textBox, Qt::AlignCenter,
                         metrics.elidedText(qs(state.caption), Qt::ElideMiddle, textBox.width()));
        painter.end();
        icon = captioned;
    }
    button->setIcon(QIcon(icon));
    // A null icon falls back to the requested size; otherwise the button uses the pixmap's own
    // size, so the captioned picture is not scaled.
    button->setIconSize(icon.isNull() ? QSize(iconSize, iconSize) : icon.size());
    button->setText(qs(state.caption));
    // The caption is already drawn into the icon, so the button shows only the icon, while the
    // text stays on the button.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The tooltip and accessible name use the file name when there is one, else the caption.
    const QString name = state.file.empty() ? qs(state.caption) : qs(state.file);
    button->setToolTip(name);
    button->setAccessibleName(name);
}

// The tree is rebuilt only when the model's entry names, read in order across every item, differ
// from the tree's or their count differs; otherwise the tree keeps its items and scroll position.
// Only the names are compared.
void MediaPickerView::refreshFolders() {
    const auto& entries = model_->dir1();
    bool same = dir1_->topLevelItemCount() > 0;
    if (same) {
        QTreeWidgetItemIterator it(dir1_);
        for (const auto& entry : entries) {
            if (!*it || (*it)->text(0) != qs(entry.name)) {
                same = false;
                break;
            }
            ++it;
        }
        // After the last entry, the tree must have no items left.
        same = same && !*it;
    }
    if (same) return;

    dir1_->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // parents holds the chain of items above the current entry; resizing it to entry.level
        // keeps the ancestors at levels 0 to level - 1, and level 0 gives a top-level item. For
        // example, with levels 0, 1, 2, 1 the fourth entry hangs under the first. An entry may be
        // at most one level deeper than the entry before it.
        parents.resize(static_cast<std::size_t>(entry.level));
        auto* item =
            parents.empty() ? new QTreeWidgetItem(dir1_) : new QTreeWidgetItem(parents.back());
        item->setText(0, qs(entry.name));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        // Entries marked subFolder get the closed-folder icon and the others the open-folder icon.
        item->setIcon(0, style()->standardIcon(entry.subFolder ? QStyle::SP_DirIcon
                                                               : QStyle::SP_DirOpenIcon));
        item->setToolTip(0, qs(entry.path));
        parents.push_back(item);
    }
    dir1_->expandAll();
}

void MediaPickerView::refresh() {
    const MediaPicker& model = *model_;
    label1_->setText(qs(model.label1()));

    refreshFolders();
    dir1_->setVisible(model.dir1Visible());
    // The folder list offers a choice each time it shows: nothing stays marked as chosen.
    if (model.dir1Visible()) dir1_->clearSelection();
    // The text is set only when it differs, so an unchanged description keeps its scroll position.
    if (richTextBox1_->toPlainText() != qs(model.richTextBox1())) {
        richTextBox1_->setPlainText(qs(model.richTextBox1()));
    }
    richTextBox1_->setVisible(model.richTextBox1Visible());

    fraMedia_->setVisible(model.framesVisible());
    fraImgFormat_->setVisible(model.framesVisible());
    // Radio buttons in the same frame are auto-exclusive, so checking the model's kind and format
    // clears the others.
    kinds_[static_cast<std::size_t>(model.kind())]->setChecked(true);
    (model.extension() == styles::PictureExtension::Gif ? optgif_ : optjpg_)->setChecked(true);

    for (int i = 0; i < MediaPicker::kButtons; ++i) {
        const auto& state = model.option1()[static_cast<std::size_t>(i)];
        PictureButton* button = option1_[static_cast<std::size_t>(i)];
        showButton(button, state, state.symbol == MediaPicker::Symbol::None ? kButtonIcon : 40);
        // One of them is selected, as option buttons are; none may be, which exclusive buttons
        // cannot show.
        button->setAutoExclusive(false);
        // With auto-exclusion on, Qt will not uncheck the checked button, so it is switched off
        // around setChecked; the buttons share a parent and are exclusive among themselves again
        // afterwards.
        button->setChecked(state.selected);
        button->setAutoExclusive(true);
    }

    // The large picture belongs to the picture view.
    const bool largePicture = model.optDisplayPicVisible() && !model.dir1Visible();
    // The large picture shows only in the picture view, even if the model marks it visible while
    // the folders are shown.
    optDisplayPic_->setVisible(largePicture);
    if (largePicture) {
        // 8 px smaller than the label, so the picture fits inside its frame.
        const QPixmap picture = pictureOf(model.optDisplayPic(), kLargePicture - 8);
        if (picture.isNull()) {
            // A file that cannot be shown appears as its name instead.
            optDisplayPic_->setText(qs(model.optDisplayPic()));
        } else {
            optDisplayPic_->setPixmap(picture);
        }
        optDisplayPic_->setToolTip(qs(model.optDisplayPic()));
    }

    for (int d = 0; d < styles::kMediaKindCount; ++d) {
        const auto& state = model.displayButtons()[static_cast<std::size_t>(d)];
        QToolButton* button = display_[static_cast<std::size_t>(d)];
        showButton(button, state, kDisplayIcon);
        // The chosen file's name, as the page's style holds it.
        const auto field = kDisplayKinds[d];
        const auto& style = model.currentStyle();
        const FixedText<12>* chosen[] = {
            &style.BackgroundFile, &style.BannerFile, &style.RulerFile, &style.ImageFile,
            &style.ControlFile,    &style.SoundFile,  &style.VideoFile};
        // chosen lists the style's file fields in MediaKind order, so it and kinds_ are indexed by
        // the button's kind and not by d. The tooltip set by showButton is replaced here with the
        // chosen file's trimmed name.
        const QString file = qs(chosen[static_cast<int>(field)]->trimmed());
        button->setToolTip(file);
        button->setAccessibleName(kinds_[static_cast<std::size_t>(field)]->text() +
                                  QStringLiteral(": ") + file);
    }

    const QString notOffered = qs(model.notOffered());
    if (notOffered_->toPlainText() != notOffered) notOffered_->setPlainText(notOffered);
    // The note of files not offered takes no room when it is empty.
    notOffered_->setVisible(!notOffered.isEmpty());

    command1_->setVisible(model.command1Visible());
}

void MediaPickerView::closeEvent(QCloseEvent* event) {
    // closing_ keeps a second close event from running FormUnload again; the close itself is
    // always accepted.
    if (!closing_) {
        closing_ = true;
        guarded(context_.state, [&] { model_->FormUnload(); });
    }
    event->accept();
}

}  // namespace tarvomen::gui
