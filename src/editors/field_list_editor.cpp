/*
 * Carries the state and shared handlers of the record editor forms. Public members stand for the
 * form's controls; each handler updates them and calls notify so the view redraws. Derived editors
 * supply list filling, record loading, saving and help captions through virtual hooks. ListClick
 * loads a record, and showRecord snapshots the shown values into stored_; typing is compared with
 * that snapshot to offer Continue and to ask before the record is left. Body limits and selections
 * are counted in characters and turned into byte offsets only when text is replaced.
 */
#include "editors/field_list_editor.hpp"

#include <algorithm>
#include <utility>

#include "editors/utf8_text.hpp"
#include "platform/error.hpp"
#include "shell/strings.hpp"
#include "store/fixed_text.hpp"
#include "store/own_text.hpp"
#include "store/site_paths.hpp"

namespace tarvomen::editors {
namespace {

// Title of every message box the editor opens.
constexpr const char* kTitle = "Tarvomen";

// Length in characters rather than bytes; every limit and selection position here is counted this
// way.
int characters(const std::string& text) {
    return static_cast<int>(utf8::length(text));
}

// The selected part of the body, with its start and length taken as character counts.
std::string selectedText(const BodyBox& box) {
    return utf8::substring(box.text, static_cast<std::size_t>(box.selStart),
                           static_cast<std::size_t>(box.selLength));
}

}  // namespace

// Makes one EntryBox per field-table box except the body box, in table order. A Text field's box
// is capped at the field's stored width: an entry limit of 60 on a 40-wide field gives 40. The
// body box takes the limit of the last table entry.
FieldListEditor::FieldListEditor(AppState& state, WindowManager& windows, Config config)
    : state_(state),
      windows_(windows),
      config_(std::move(config)),
      boxes_(fields::boxesOf(config_.fields)) {
    for (const fields::EditorBox& box : boxes_) {
        if (box.entry->box == fields::kBodyBox) continue;
        // No box takes more than its field stores: the rest would be cut at the save.
        int limit = box.entry->limit;
        if (box.field->kind == fields::Kind::Text) {
            limit = std::min(limit, static_cast<int>(box.field->width));
        }
        Text1.push_back(EntryBox{{}, limit});
    }
    RTB1.limit = bodyEntry().limit;
}

const fields::Entry& FieldListEditor::entry(int box) const {
    return *boxes_.at(static_cast<std::size_t>(box)).entry;
}

int FieldListEditor::bodyHelpId() const {
    return bodyEntry().helpId;
}

int FieldListEditor::helpId(int box) const {
    return entry(box).helpId;
}

// Box number of the first field with the picture rule, or -1 when the editor has none.
int FieldListEditor::imageBox() const {
    for (const fields::EditorBox& box : boxes_) {
        if (box.field->rule == fields::Rule::Picture) return box.entry->box;
    }
    return -1;
}

std::string FieldListEditor::text(int id) const {
    return shell::text(state_, id);
}

// A literal help wins; otherwise the string-table text under the box's help id is used.
std::string FieldListEditor::helpText(int box) const {
    const fields::Entry& shown = entry(box);
    return shown.help ? shown.help : text(helpId(box));
}

fields::Label FieldListEditor::boxLabel(int box) const {
    return entry(box).label;
}

fields::Label FieldListEditor::bodyLabel() const {
    return bodyEntry().label;
}

std::string FieldListEditor::limitText(int box) const {
    return std::to_string(Text1.at(static_cast<std::size_t>(box)).limit);
}

bool FieldListEditor::boxShown(int box) const {
    return box >= 0 && box < static_cast<int>(Text1.size()) &&
           Text1[static_cast<std::size_t>(box)].visible;
}

void FieldListEditor::tell(const std::string& english, const std::string& french) const {
    if (!state_.services.messages) return;
    state_.services.messages->inform(state_.LangInd == shell::kLangFrench ? french : english,
                                     kTitle, MessageBox::Icon::Exclamation);
}

void FieldListEditor::notify() {
    if (changed) changed();
}

// std::exchange hands over the pending request and clears it, so the view receives each request
// once.
std::optional<ControlRef> FieldListEditor::takeFocusRequest() {
    return std::exchange(focusRequest_, std::nullopt);
}

bool FieldListEditor::takePopupRequest() {
    return std::exchange(popupRequest_, false);
}

// Puts the form in its no-record state. The boxes are hidden and emptied, which also drops the
// snapshot; the body, preview and edit menu are hidden; the welcome text and banner are shown.
// Command2 is captioned Styles but hidden. The derived editor's extras load last, then the view is
// told once.
void FieldListEditor::FormLoad() {
    state_.drive.changeDirectory(paths::kProgramFolder);  // a failure leaves the folder as it was
    fillLists();
    showBoxes(false);
    RTB1.visible = false;
    Picture1.visible = false;
    mnuEdit.visible = false;
    RTB1.besideBox9 = false;
    Label1 = Label{text(config_.startTextId), true, ControlRef::box(0)};
    Label3.caption = welcomeText();
    Label3.visible = true;
    Label2.caption = config_.caption;
    Label2.visible = true;
    Command1 = Button{text(kExitText), true};
    setCommand2(kStylesText, false);
    loadExtras();
    notify();
}

// A line outside the list is ignored. Unsaved typing is settled before the selection moves, and
// Cancel or a refused save leaves the old line selected. The boxes are emptied before showRecord
// fills them; showRecord comes last so the snapshot matches the loaded record.
void FieldListEditor::ListClick(int list, int line) {
    RecordList& clicked = list == 0 ? List1 : List2;
    if (line < 0 || line >= static_cast<int>(clicked.lines.size())) return;
    if (!settleUnsavedChanges()) {
        notify();  // the list shows the record still edited
        return;
    }
    clicked.selected = line;
    Label3.visible = false;
    listClickExtras();
    showBoxes(true);
    RTB1.visible = true;
    RTB1.tabStop = true;
    RTB1.text.clear();
    RTB1.selStart = RTB1.selLength = 0;
    requestFocus(ControlRef::box(0));
    showHelp(0, Occasion::ListClick);
    setCommand2(kStylesText);
    showRecord(loadRecord(list, line));
    notify();
}

// Finds the focused control's tab position and moves to the next, wrapping to 0 after lastTab
// (never when lastTab is -1). With bodyTab 9 and lastTab 10, a focused list counts as position 10,
// so Enter goes to box 0. Positions below the box count are boxes; any other goes to the body.
void FieldListEditor::EnterKeyPress(ControlRef focused) {
    int position = config_.bodyTab + 1;  // the lists and buttons come after the body text box
    if (focused.kind == ControlRef::Kind::Box) position = focused.index;
    if (focused.kind == ControlRef::Kind::Body) position = config_.bodyTab;
    nextTab = position == config_.lastTab ? 0 : position + 1;
    if (nextTab < static_cast<int>(Text1.size())) {
        // A hidden box cannot take the focus: Enter then does nothing.
        if (!Text1[static_cast<std::size_t>(nextTab)].visible) return;
        enterBox(nextTab);
    } else {
        if (!RTB1.visible) return;
        enterBody();
    }
    notify();
}

void FieldListEditor::RTB1MouseDown(bool rightButton) {
    if (!RTB1.visible) return;
    richTextMode = true;
    if (rightButton) popupRequest_ = true;
    setRTB1();
    notify();
}

// Clamps the reported selection to the text: with 5 characters, start 7 and length 3 become 5 and
// 0.
void FieldListEditor::RTB1SelChange(int start, int length) {
    const int size = characters(RTB1.text);
    RTB1.selStart = std::clamp(start, 0, size);
    RTB1.selLength = std::clamp(length, 0, size - RTB1.selStart);
    if (richTextMode) refreshMenu();
    notify();
}

// Cut and copy need a selection, paste needs clipboard text, and select all needs body text.
void FieldListEditor::refreshMenu() {
    const bool selection = RTB1.selLength > 0;
    mnuEdit.couper = selection;
    mnuEdit.copier = selection;
    mnuEdit.coller = state_.services.clipboard && !state_.services.clipboard->text().empty();
    mnuEdit.selectionnerTout = !RTB1.text.empty();
}

// Acts on Command2's caption as it reads now, matched against the string-table text.
void FieldListEditor::Command2Click() {
    if (command2Is(kStylesText)) {
        styles();
        notify();
    } else if (command2Is(kContinueText)) {
        continueSave(true);
        notify();
    }
}

// Leaves only after unsaved typing is settled; the editor window is then unloaded, not hidden.
bool FieldListEditor::Command1Click() {
    if (!settleUnsavedChanges()) {
        notify();
        return false;
    }
    windows_.show(WindowId::FormStart);
    windows_.unload(config_.window);
    return true;
}

// When nothing is unsaved, or no messages service can ask, it goes on without saving. Yes saves as
// Continue does but without its question, and goes on only when the save succeeded. No drops the
// typing; Cancel or any other answer stays.
bool FieldListEditor::settleUnsavedChanges() {
    if (!hasUnsavedChanges() || !state_.services.messages) return true;
    switch (state_.services.messages->askYesNoCancel(unsavedChangesQuestion(), kTitle)) {
        case MessageBox::Answer::Yes: {
            const bool saved = continueSave(false) == SaveResult::Outcome::Saved;
            notify();
            return saved;
        }
        case MessageBox::Answer::No:
            return true;
        default:
            return false;
    }
}

// Compares the boxes and body with the snapshot; with no record shown nothing counts as unsaved. A
// box past the snapshot's length compares with empty text.
bool FieldListEditor::hasUnsavedChanges() const {
    if (!stored_) return false;
    if (RTB1.text != stored_->body) return true;
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        const std::string& loaded = i < stored_->boxes.size() ? stored_->boxes[i] : std::string();
        if (Text1[i].text != loaded) return true;
    }
    return false;
}

void FieldListEditor::offerContinue() {
    // Once Continue is shown it stays, even if the typing returns to the stored values.
    if ((Command2.visible && command2Is(kContinueText)) || !hasUnsavedChanges()) return;
    setCommand2(kContinueText);
    notify();
}

// Cuts an over-long value instead of refusing it: with limit 5, abcdefg becomes abcde. An index
// outside the boxes is ignored.
void FieldListEditor::Text1Change(int box, std::string value) {
    if (box < 0 || box >= static_cast<int>(Text1.size())) return;
    EntryBox& entry = Text1[static_cast<std::size_t>(box)];
    // A box takes no more than its limit.
    if (characters(value) > entry.limit) {
        value = utf8::substring(value, 0, static_cast<std::size_t>(entry.limit));
    }
    entry.text = std::move(value);
    offerContinue();
}

// Refused only when the new body is over the limit and longer than the current one, so a body
// already over the limit can still be shortened.
bool FieldListEditor::RTB1Change(std::string value) {
    if (characters(value) > RTB1.limit && characters(value) > characters(RTB1.text)) {
        return false;
    }
    RTB1.text = std::move(value);
    offerContinue();
    return true;
}

// The name is box 0 as loaded, with its blanks trimmed; with no record or no boxes the question
// names no record.
std::string FieldListEditor::saveChangesTo(const std::string& english,
                                           const std::string& french) const {
    // The record's name as loaded, when it has one.
    const std::string name =
        stored_ && !stored_->boxes.empty() ? std::string(trimBlanks(stored_->boxes[0])) : "";
    const std::string englishQuestion =
        "Save the changes to " + english + (name.empty() ? "" : " \"" + name + "\"") + "?";
    const std::string frenchQuestion = "Enregistrer les modifications " + french +
                                       (name.empty() ? "" : " « " + name + " »") + " ?";
    return ownText(state_, englishQuestion.c_str(), frenchQuestion.c_str());
}

// refusal.box becomes the refused box; refused() then focuses it, or the body when it is empty.
SaveResult FieldListEditor::refuse(const Refusal& refusal) const {
    if (state_.services.messages) {
        state_.services.messages->inform(refusal.message, kTitle, MessageBox::Icon::Exclamation);
    }
    return {SaveResult::Outcome::Refused, {}, refusal.box};
}

// Without a messages service the answer counts as No.
bool FieldListEditor::confirm(const std::string& question) const {
    return state_.services.messages && state_.services.messages->askYesNo(question, kTitle);
}

bool FieldListEditor::refused(const SaveResult& result) {
    if (result.outcome != SaveResult::Outcome::Refused) return false;
    requestFocus(result.refusedBox ? ControlRef::box(*result.refusedBox) : ControlRef::body());
    return true;
}

// Only while a record is shown; otherwise the snapshot stays empty.
void FieldListEditor::markSaved() {
    if (stored_) stored_ = values();
}

// Character positions are turned into byte offsets, with the end measured from the start within
// the remaining text. The caret lands after the inserted text, with nothing selected.
void FieldListEditor::replaceSelection(const std::string& insert) {
    std::string& body = RTB1.text;
    const std::size_t from = utf8::offset(body, static_cast<std::size_t>(RTB1.selStart));
    const std::size_t to = from + utf8::offset(std::string_view(body).substr(from),
                                               static_cast<std::size_t>(RTB1.selLength));
    body.replace(from, to - from, insert);
    RTB1.selStart += characters(insert);
    RTB1.selLength = 0;
}

void FieldListEditor::MenuCouperClick() {
    if (RTB1.selLength == 0 || !state_.services.clipboard) return;
    state_.services.clipboard->setText(selectedText(RTB1));
    replaceSelection({});
    refreshMenu();
    notify();
}

void FieldListEditor::MenuCopierClick() {
    if (RTB1.selLength == 0 || !state_.services.clipboard) return;
    state_.services.clipboard->setText(selectedText(RTB1));
    refreshMenu();
    notify();
}

// room is the limit less the characters left once the selection is replaced. With limit 100, a
// 90-character body and 5 selected, room is 15, so a 40-character clipboard pastes its first 15. A
// body already over the limit gives 0, and the selection is just deleted.
void FieldListEditor::MenuCollerClick() {
    if (!state_.services.clipboard) return;
    const std::string pasted = state_.services.clipboard->text();
    // The first characters of the clipboard, as many as the box has room for.
    const int room = RTB1.limit - (characters(RTB1.text) - RTB1.selLength);
    const int count = std::max(0, std::min(RTB1.limit, room));
    replaceSelection(utf8::substring(pasted, 0, static_cast<std::size_t>(count)));
    refreshMenu();
    notify();
}

void FieldListEditor::MenuSelectionnerToutClick() {
    RTB1.selStart = 0;
    RTB1.selLength = characters(RTB1.text);
    refreshMenu();
    notify();
}

void FieldListEditor::showHelp(int box, Occasion occasion) {
    Label1.caption = helpCaption(box, occasion);
    Label1.level = ControlRef::box(box);
}

void FieldListEditor::startBoxClick(int box) {
    mnuEdit.visible = false;
    showHelp(box, Occasion::BoxClick);
    if (box > 0) {
        richTextMode = false;
        setCommand2(kContinueText);
    }
}

void FieldListEditor::focusEnteredBox(int box) {
    setCommand2(kContinueText);
    showHelp(box, Occasion::Enter);
    Label3.visible = false;
    List1.visible = false;
    Text1[static_cast<std::size_t>(box)].enabled = true;
    requestFocus(ControlRef::box(box));
    mnuEdit.visible = false;
}

void FieldListEditor::showBodyHelp(ControlRef level) {
    Label1.caption = text(bodyHelpId()) + "\n";
    Label1.level = level;
}

void FieldListEditor::enterRichText() {
    richTextMode = true;
    mnuEdit.visible = true;
    refreshMenu();
    Picture1.visible = false;
    requestFocus(ControlRef::body());
}

// Hiding also drops the snapshot, so a hidden form never counts as having unsaved changes.
void FieldListEditor::showBoxes(bool shown) {
    for (EntryBox& box : Text1) {
        box.visible = box.enabled = box.tabStop = shown;
        box.text.clear();
    }
    if (!shown) stored_.reset();  // no record is shown
}

// Boxes beyond the loaded values keep their text. The snapshot is taken from the boxes rather than
// from loaded, so it holds exactly what is shown.
void FieldListEditor::showRecord(const FieldValues& loaded) {
    for (std::size_t i = 0; i < Text1.size() && i < loaded.boxes.size(); ++i) {
        Text1[i].text = loaded.boxes[i];
    }
    RTB1.text = loaded.body;
    RTB1.selStart = RTB1.selLength = 0;
    // The preview: shown when the record names a picture, hidden otherwise.
    Picture1.path = loaded.picture;
    Picture1.visible = !loaded.picture.empty();
    stored_ = values();
}

FieldValues FieldListEditor::values() const {
    FieldValues result;
    for (const EntryBox& box : Text1) result.boxes.push_back(box.text);
    result.body = RTB1.text;
    return result;
}

// Changes to the media folder first so the dialog opens there. Without a dialog service or on
// cancel, pick stays the box's text and picked is false. An empty box then stops here, and a
// current path passes the prefix check silently before its preview is shown.
void FieldListEditor::getPictFile(int box) {
    Drive& drive = state_.drive;
    drive.changeDirectory(paths::kMediaFolder);
    EntryBox& target = Text1[static_cast<std::size_t>(box)];
    std::string pick = target.text;
    if (state_.services.fileDialog) {
        FileDialogRequest request;
        request.title = kPictureTitle;
        request.initialFolder = drive.currentDirectory();
        request.filters = {{"GIF Images (*.gif)", "*.gif"}, {"JPG Images (*.jpg)", "*.jpg"}};
        if (auto chosen = state_.services.fileDialog->openFile(request)) {
            if (state_.services.messages) {
                state_.services.messages->inform("File to Open: " + *chosen,
                                                 drive.currentDirectory());
            }
            pick = std::move(*chosen);
        }
    }
    // Cancelled: the box keeps what it holds, and a picture of the media folder shows.
    const bool picked = pick != target.text;
    if (pick.empty()) return;
    // A refused pick keeps the box and the preview as they were.
    const std::string_view mediaFolder = paths::kMediaFolder;
    if (pick.compare(0, mediaFolder.size(), mediaFolder) != 0) {
        if (picked && state_.services.messages) {
            state_.services.messages->inform(outsideMediaMessage(shownMediaFolder()), kTitle);
        }
        return;
    }
    // Only a newly picked path is measured against the box limit.
    if (picked && characters(pick) > target.limit) {
        const std::string limit = std::to_string(target.limit);
        tell("The picture's path is longer than the " + limit +
                 " characters the record holds: choose a picture with a shorter path.",
             "Le chemin de l'image dépasse les " + limit +
                 " caractères que la fiche peut contenir : choisissez une image au chemin plus "
                 "court.");
        return;
    }
    target.text = pick;
    if (picked) offerContinue();
    Picture1.path = pick;
    Picture1.visible = true;
}

// When the folder cannot be resolved, its relative name is shown instead.
std::string FieldListEditor::shownMediaFolder() const {
    try {
        return state_.drive.resolve(paths::kMediaFolder).string();
    } catch (const PathError&) {
        return paths::kMediaFolder;
    }
}

// Hides rather than unloads this editor, so its state is still there when it is shown again.
void FieldListEditor::styles(PageType pageKind) {
    state_.Selection.PageKind = pageKind;
    windows_.show(WindowId::Form1);
    windows_.hide(config_.window);
}

void FieldListEditor::setCommand2(int textId, bool visible) {
    Command2 = Button{text(textId), visible};
}

}  // namespace tarvomen::editors
