/*
 * Runs the media pickers' two views and carries the page's choices in style_, a copy of the style
 * record read at construction. FormLoad sets captions and shows the folder view; Dir1Click checks
 * the folder with the variant's folderAccepted, clears the page's media, reads the folder's names
 * into fileNames_ and switches to the picture view through the virtual listFiles. Kind and
 * extension clicks list again through ClearOption1, a click previews a file, and a double click
 * lets the variant take it into a style_ field. Preview and Exit write style_ back with
 * PutMediaParm.
 */
#include "styles/media_picker.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/cp1252.hpp"
#include "platform/error.hpp"
#include "shell/strings.hpp"
#include "store/own_text.hpp"
#include "store/site_paths.hpp"
#include "store/style_ops.hpp"
#include "styles/media_test_page.hpp"
#include "styles/picker_common.hpp"

namespace tarvomen::styles {
namespace {

// A folder as the folder list shows it: its last name, the drive's root ("C:\") as it is.
std::string shownName(std::string_view path) {
    const std::size_t slash = path.find_last_of('\\');
    // A path with no backslash, or ending in one as "C:\" does, is shown whole; "C:\A\B" shows as
    // "B".
    return std::string(slash == std::string_view::npos || slash + 1 == path.size()
                           ? path
                           : path.substr(slash + 1));
}

// Everything about a kind, in the order of MediaKind.
struct KindInfo {
    const char* optionName;
    // Text ids of the kind option's caption and of the label shown when the kind is clicked.
    int captionText;
    int labelText;
    int displayButton;  // index of Option2 ... Option8
    // The StyleRecord member that takeForKind writes the double-clicked file into.
    FixedText<12> StyleRecord::*field;
};
// Indexed by static_cast<int>(MediaKind), so rows must stay in enum order; each row's
// displayButton points at the slot of kDisplayCaptions holding its own captionText (Control 6 →
// 165, Sound 4 → 166).
constexpr KindInfo kKinds[kMediaKindCount] = {
    {"OptBackGround", 161, 127, 0, &StyleRecord::BackgroundFile},
    {"OptBanner", 162, 128, 1, &StyleRecord::BannerFile},
    {"OptRuler", 164, 129, 2, &StyleRecord::RulerFile},
    {"OptImages", 163, 130, 3, &StyleRecord::ImageFile},
    {"OptControl", 165, 131, 6, &StyleRecord::ControlFile},
    {"OptSound", 166, 132, 4, &StyleRecord::SoundFile},
    {"OptVideo", 167, 133, 5, &StyleRecord::VideoFile},
};
// Captions of Option2 ... Option8.
constexpr int kDisplayCaptions[kMediaKindCount] = {161, 162, 164, 163, 166, 167, 165};

const KindInfo& info(MediaKind kind) {
    // No range check: kind must be one of the seven enumerators.
    return kKinds[static_cast<int>(kind)];
}

MediaPicker::Symbol symbolOf(MediaKind kind) {
    switch (kind) {
        case MediaKind::Sound:
            return MediaPicker::Symbol::Sound;
        case MediaKind::Video:
            return MediaPicker::Symbol::Video;
        default:
            // Picture kinds carry no symbol; their buttons show the file's picture instead.
            return MediaPicker::Symbol::None;
    }
}

// Alphabetical order of names, as the platform's file lists show them: letter case aside first,
// then by bytes so that the order is total.
void sortAlphabetically(std::vector<std::string>& names) {
    auto folded = [](const std::string& s) {
        std::string out = s;
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string fa = folded(a);
        const std::string fb = folded(b);
        // Ties after folding are broken by bytes, so "A.GIF" sorts before "a.gif" since 'A' is 65
        // and 'a' 97.
        return fa != fb ? fa < fb : a < b;
    });
}

// The first 36 characters of a folder path below the media folder that mark a mix folder.
const std::string kMixUpper = std::string(paths::kMediaFolder) + "\\MIX";
const std::string kMixLower = std::string(paths::kMediaFolder) + "\\mix";

bool startsWith36(const std::string& path, const std::string& prefix) {
    // Takes the path's first 36 characters (all of it when shorter) and compares them with the
    // whole prefix, with exact case, so the lower-case spelling needs its own constant.
    return path.substr(0, 36) == prefix;
}

}  // namespace

MediaPicker::MediaPicker(AppState& state, WindowManager& windows, WindowId self)
    : state_(state), windows_(windows), self_(self), style_(GetMediaParm(state)) {}

std::string MediaPicker::text(int id) const {
    return shell::text(state_, id);
}

void MediaPicker::FormLoad() {
    // Home pages get text 56 on the Preview button, other pages text 54.
    command1Caption_ = state_.Selection.PageKind == PageType::Home ? text(56) : text(54);
    command2Caption_ = text(50);
    selectCaption_ = text(168);
    gifCaption_ = text(159);
    jpgCaption_ = text(160);
    for (int k = 0; k < kMediaKindCount; ++k) {
        kindOptions_[static_cast<std::size_t>(k)] = {kKinds[k].optionName,
                                                     text(kKinds[k].captionText)};
        // Display captions follow kDisplayCaptions, not kind order, so each display slot gets the
        // caption of the kind whose displayButton names it.
        display_[static_cast<std::size_t>(k)].caption = text(kDisplayCaptions[k]);
    }
    // Slots 4 and 5 carry the sound and video symbols, as those kinds' displayButton values say.
    display_[static_cast<std::size_t>(info(MediaKind::Sound).displayButton)].symbol = Symbol::Sound;
    display_[static_cast<std::size_t>(info(MediaKind::Video).displayButton)].symbol = Symbol::Video;
    HideScreenItems();
}

void MediaPicker::HideScreenItems() {
    // The folder list: the media folder's parents, the media folder and its sub-folders.
    dir1_.clear();
    // The four parents get levels 0 to 3 and are not sub-folders, so Dir1Click refuses them; only
    // the media folder's children at level 4 can be opened.
    int level = 0;
    for (const char* parent : {paths::kDriveRoot, paths::kProgramFilesFolder, paths::kProgramFolder,
                               paths::kMediaFolder}) {
        dir1_.push_back({shownName(parent), parent, level++, false});
    }
    auto folders = state_.drive.listFolder(paths::kMediaFolder, true);
    sortAlphabetically(folders);
    for (const auto& name : folders) {
        dir1_.push_back({name, std::string(paths::kMediaFolder) + "\\" + name, 4, true});
    }
    command1Visible_ = false;

    // Only visibility and selection are reset here; captions and files stay until ClearOption1.
    for (auto& button : option1_) {
        button.visible = false;
        button.selected = false;
    }

    richText_.clear();
    // Inclusive id range, each text ending in a newline: the theme picker's 101 ... 113 gives 13
    // lines.
    for (int id = firstHelpText(); id <= lastHelpText(); ++id) richText_ += text(id) + "\n";
    label1_ = text(folderPrompt());

    hideLargePicture();
    srchPattern_ = "BACKGD";
    // Extension and kind go back to Jpg and BackGround, the same as the member defaults.
    extension_ = PictureExtension::Jpg;
    kind_ = MediaKind::BackGround;
    framesVisible_ = false;
    for (auto& button : display_) button.visible = false;
}

void MediaPicker::Dir1Click(int entry) {
    // Out-of-range entries are ignored without a message.
    if (entry < 0 || static_cast<std::size_t>(entry) >= dir1_.size()) return;
    const FolderEntry chosen = dir1_[static_cast<std::size_t>(entry)];
    if (!chosen.subFolder || !folderAccepted(chosen.path)) {
        refuseFolder();
        return;
    }

    // The folder must fit the style record as it is, or the media could not be found again.
    std::string folder;
    try {
        // The trailing backslash lets hostPathOf form a file's path by plain concatenation; a name
        // that cannot be converted throws Error, reported below like the length check.
        folder = cp1252::fromUtf8(chosen.path + "\\", "the folder name");
        if (folder.size() > FixedText<255>::kWidth) {
            throw Error("The folder name \"" + chosen.name + "\" is too long for a media folder.");
        }
    } catch (const Error& error) {
        informUser(state_, error.what(), "Tarvomen");
        return;
    }

    // Cancel keeps the page's media and the folder view.
    if (const Question question = CleanMediaQuestion();
        state_.services.messages &&
        !state_.services.messages->askOkCancel(question.text, question.title)) {
        // With no message service present the question is skipped and the media are cleared.
        return;
    }
    BlankMedia(style_);
    DoCleanMedia(state_);
    dir1Visible_ = false;
    richTextVisible_ = false;
    command1Visible_ = true;
    // Set after BlankMedia, so MediaFolder ends up holding the chosen folder whatever BlankMedia
    // resets.
    style_.MediaFolder = folder;
    chosenFolder_ = folder;
    state_.drive.changeDirectory(chosen.path);

    auto names = state_.drive.listFolder(chosen.path, false);
    sortAlphabetically(names);
    fileNames_.clear();
    neverOffered_.clear();
    const auto never = [this](const std::string& name, const char* english, const char* french) {
        neverOffered_.emplace_back(name, ownText(state_, english, french));
    };
    // Each name gets the first reason that fits: unencodable, over 12 bytes, cap reached, not
    // offered. The cap is tested before offers, so once 98 names are kept even names no kind takes
    // are told "more than 98 files".
    for (const auto& name : names) {
        // A name the style record cannot hold could never be stored or found again.
        if (cp1252::firstUnencodable(name)) {
            never(name, "a name the style record cannot hold",
                  "nom que la fiche de style ne peut pas contenir");
        } else if (cp1252::fromUtf8(name).size() > FixedText<12>::kWidth) {
            never(name, "a name longer than 12 characters", "nom de plus de 12 caractères");
        } else if (fileNames_.size() == kMaxFiles) {
            never(name, "more than 98 files in the folder", "plus de 98 fichiers dans le dossier");
        } else if (!offers(cp1252::fromUtf8(name))) {
            neverOffered_.emplace_back(name, neverOfferedReason());
        } else {
            fileNames_.emplace_back(cp1252::fromUtf8(name));
        }
    }
    // DisplaySelection in the theme picker, DoMIX in the mix picker.
    listFiles();
}

void MediaPicker::showPageKindLabel() {
    const auto kind = static_cast<int>(state_.Selection.PageKind);
    // Page kinds 0, 1, 2 show texts 121, 122, 123; any other value leaves the label as it is.
    if (kind >= 0 && kind <= 2) label1_ = text(121 + kind);
}

template <class Accepts>
void MediaPicker::listAccepted(Accepts accepts) {
    dir1Visible_ = false;
    framesVisible_ = true;
    showPageKindLabel();
    // Both pickers compute the theme pattern here, whatever their own listing rule.
    srchPattern_ = themeSearchPattern(kind_, extension_);
    myPat_ = std::string(trimBlanks(srchPattern_));

    shownCount_ = 0;
    overflow_.clear();
    for (const auto& name : fileNames_) {
        // The filter sees the trimmed name, while shownFiles_ keeps the untrimmed value that
        // takeForKind later stores.
        const std::string trimmed = name.trimmed();
        if (!accepts(trimmed)) continue;
        // Past 14 buttons matches are kept in UTF-8 only, for notOffered to report.
        if (shownCount_ == kButtons) {
            overflow_.push_back(cp1252::toUtf8(trimmed));
            continue;
        }
        shownFiles_[static_cast<std::size_t>(shownCount_)] = name;
        auto& button = option1_[static_cast<std::size_t>(shownCount_)];
        button.visible = true;
        button.symbol = symbolOf(kind_);
        // A picture button shows the file; sound and video buttons show the name as caption beside
        // their symbol.
        if (isPictureKind(kind_)) {
            button.file = trimmed;
        } else {
            button.caption = cp1252::toUtf8(trimmed);
        }
        ++shownCount_;
    }
}

std::string MediaPicker::notOffered() const {
    // In the folder view nothing is listed, so nothing is reported.
    if (!framesVisible_) return {};
    // One line per reason, each file named once.
    std::vector<std::pair<std::string, std::string>> lines;
    // Groups names by reason; the linear search keeps reasons in order of first appearance: two
    // files with one reason give "A.TXT, B.DOC: reason".
    const auto add = [&lines](const std::string& name, const std::string& reason) {
        for (auto& line : lines) {
            if (line.second == reason) {
                line.first += ", " + name;
                return;
            }
        }
        lines.emplace_back(name, reason);
    };
    for (const auto& [name, reason] : neverOffered_) add(name, reason);
    for (const auto& name : overflow_) {
        add(name, ownText(state_, "only the first 14 files of a kind are offered",
                          "seuls les 14 premiers fichiers d'un type sont proposés"));
    }
    std::string text;
    for (const auto& [names, reason] : lines) {
        // Lines are joined by "\n" with no trailing newline.
        text += (text.empty() ? "" : "\n") + names + ": " + reason;
    }
    return text;
}

void MediaPicker::ClearOption1() {
    // Full reset, file and caption included, unlike HideScreenItems.
    for (auto& button : option1_) button = PictureButton{};
    shownCount_ = 0;
    overflow_.clear();
    // In the picture view every change of kind or extension lists the folder for it.
    if (framesVisible_) listFiles();
}

void MediaPicker::KindClick(MediaKind kind) {
    kind_ = kind;
    // The label follows the kind, e.g. text 129 for Ruler.
    label1_ = text(info(kind).labelText);
    ClearOption1();
}

void MediaPicker::ExtensionClick(PictureExtension extension) {
    extension_ = extension;
    ClearOption1();
}

void MediaPicker::showFileLabel(int textId, int button) {
    // Uses the untrimmed name as the record holds it.
    label1_ = text(textId) + cp1252::toUtf8(shownFiles_[static_cast<std::size_t>(button)].raw());
}

void MediaPicker::Option1Click(int button) {
    // Clicks on buttons past the listed count are ignored.
    if (button < 0 || button >= shownCount_) return;
    // Exactly one button is selected afterwards.
    for (int i = 0; i < kButtons; ++i) option1_[static_cast<std::size_t>(i)].selected = i == button;
    showFileLabel(137, button);
    const std::string file = shownFiles_[static_cast<std::size_t>(button)].trimmed();
    // Sound and video open a test page; pictures go to the variant's large picture, which the
    // theme picker fills without making it visible.
    if (!isPictureKind(kind_)) {
        aviTestFile_ = file;
        TestAVIHtml();
    } else {
        showClickedPicture(file);
    }
}

void MediaPicker::TestAVIHtml() {
    label1_ = text(134);
    try {
        // Errors from writing or opening the page are reported to the user and go no further.
        WriteAndOpenAviTestPage(state_, style_.MediaFolder.raw(), kind_ == MediaKind::Sound,
                                aviTestFile_, visitedLinkColour());
    } catch (const Error& error) {
        informUser(state_, error.what(), "Tarvomen");
    }
}

void MediaPicker::Option1DblClick(int button) {
    if (button < 0 || button >= shownCount_) return;
    showFileLabel(135, button);
    // The variant decides: the theme picker takes any listed file, the mix picker checks the
    // ending again.
    takeDoubleClicked(button);
}

void MediaPicker::takeForKind(int button) {
    // Control media are only for product pages; otherwise a message is shown and neither selection
    // nor style changes.
    if (kind_ == MediaKind::Control && state_.Selection.PageKind != PageType::Product) {
        informUser(state_, text(136), "Tarvomen - MediaPick");
        return;
    }
    for (int i = 0; i < kButtons; ++i) option1_[static_cast<std::size_t>(i)].selected = i == button;
    const auto& chosen = shownFiles_[static_cast<std::size_t>(button)];
    auto& display = display_[static_cast<std::size_t>(info(kind_).displayButton)];
    display.visible = true;
    if (isPictureKind(kind_)) display.file = chosen.trimmed();
    // The pointer to member stores the untrimmed name in the kind's field of style_.
    style_.*info(kind_).field = chosen;
}

void MediaPicker::Command1Click() {
    // Stores, generates, then rereads so style_ matches the record; the chosen folder is then put
    // back in MediaFolder and as the drive's current directory.
    PutMediaParm(state_, style_);
    RunGenerateCommand(state_, style_);
    style_ = GetMediaParm(state_);
    if (!chosenFolder_.empty()) {
        style_.MediaFolder = trimBlanks(chosenFolder_);
        state_.drive.changeDirectory(cp1252::toUtf8(chosenFolder_));
    }
}

void MediaPicker::Command2Click() {
    command1Visible_ = false;
    // Exit from the folder view closes the window; from the picture view it stores the choices and
    // returns to the folder view.
    if (dir1Visible_) {
        FormUnload();
        return;
    }
    PutMediaParm(state_, style_);
    HideScreenItems();
    dir1Visible_ = true;
    richTextVisible_ = true;
    // Text 50 followed by a question mark.
    label1_ = text(50) + "?";
}

void MediaPicker::FormUnload() {
    // The page's editor is shown before this window unloads.
    windows_.show(editorOfPageKind(state_));
    windows_.unload(self_);
}

std::filesystem::path MediaPicker::hostPathOf(const std::string& file) const {
    // No folder chosen, an empty name or a PathError from resolve all give an empty path.
    if (chosenFolder_.empty() || file.empty()) return {};
    try {
        // chosenFolder_ ends in a backslash, so both parts join without a separator.
        return state_.drive.resolve(cp1252::toUtf8(chosenFolder_) + cp1252::toUtf8(file));
    } catch (const PathError&) {
        return {};
    }
}

// The theme picker.

FormMedia::FormMedia(AppState& state, WindowManager& windows)
    : MediaPicker(state, windows, WindowId::FormMedia) {
    caption_ = "Tarvomen - MEDIA";
    // FormLoad runs in the derived constructor because it calls pure virtual members, which a base
    // constructor could not dispatch to FormMedia.
    FormLoad();
}

void FormMedia::DisplaySelection() {
    listAccepted([this](const std::string& name) { return themeAccepts(kind_, extension_, name); });
    // Sound and video have no large picture.
    if (!isPictureKind(kind_)) return;
    if (shownCount_ == 0) {
        // Without matches the label says none were found; otherwise the first listed file goes
        // into the large picture.
        label1_ = kNoFilesFound;
    } else {
        displayPicVisible_ = true;
        displayPic_ = shownFiles_[0].trimmed();
    }
}

bool FormMedia::folderAccepted(const std::string& path) const {
    // Only the upper-case mix prefix is refused here; the lower-case one passes.
    return !startsWith36(path, kMixUpper);
}

std::string FormMedia::neverOfferedReason() const {
    return ownText(state_,
                   "name not of the form BACKGDnn, BANNERnn, HRULERnn, IMAGESnn or CONTRLnn "
                   "(.GIF or .JPG), SOUNDnn.WAV or VIDEOnn.AVI",
                   "nom qui n'est pas de la forme BACKGDnn, BANNERnn, HRULERnn, IMAGESnn ou "
                   "CONTRLnn (.GIF ou .JPG), SOUNDnn.WAV ou VIDEOnn.AVI");
}

void FormMedia::refuseFolder() {
    // Text 115 explains the refusal.
    informUser(state_, text(115), "Tarvomen - MEDIA");
}

const char* FormMedia::visitedLinkColour() const {
    return kThemeVisitedLink;
}

// The mix picker.

FormMedia2::FormMedia2(AppState& state, WindowManager& windows)
    : MediaPicker(state, windows, WindowId::FormMedia2) {
    caption_ = "Tarvomen - MIX";
    FormLoad();
}

void FormMedia2::DoMIX() {
    listAccepted([this](const std::string& name) { return mixAccepts(kind_, extension_, name); });
    // The first picture is set but not made visible; a click makes it visible.
    if (isPictureKind(kind_) && shownCount_ > 0) displayPic_ = shownFiles_[0].trimmed();
}

bool FormMedia2::folderAccepted(const std::string& path) const {
    // Either spelling of the mix prefix opens.
    return startsWith36(path, kMixUpper) || startsWith36(path, kMixLower);
}

std::string FormMedia2::neverOfferedReason() const {
    return ownText(state_, "not a GIF, JPG, WAV, AVI or MPG file",
                   "ni GIF, ni JPG, ni WAV, ni AVI, ni MPG");
}

void FormMedia2::refuseFolder() {
    informUser(state_, text(146), "Tarvomen - MIX");
}

void FormMedia2::showClickedPicture(const std::string& file) {
    displayPic_ = file;
    displayPicVisible_ = true;
}

void FormMedia2::takeDoubleClicked(int button) {
    // Only a file whose ending fits the selected kind is taken.
    if (mixAccepts(kind_, extension_, shownFiles_[static_cast<std::size_t>(button)].trimmed())) {
        takeForKind(button);
    }
}

const char* FormMedia2::visitedLinkColour() const {
    // The link colour the mix picker passes to the test page.
    return kMixVisitedLink;
}

}  // namespace tarvomen::styles
