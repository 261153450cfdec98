/*
 * Edits the two link pages in a list-and-boxes window built on FieldListEditor. Each list holds
 * one line, choosing it loads that link page into the boxes, and continueSave writes the boxes
 * back into the page record. fillLists, load and the save's write callback each replace linkPage_,
 * so a save stages onto the page last read or written. The lists and their two labels are always
 * shown or hidden together through showLists.
 */
#include "editors/form_link.hpp"

#include <algorithm>
#include <utility>

#include "store/load_save.hpp"

namespace tarvomen::editors {
namespace {

constexpr int kStartText = 85;
constexpr int kSaveQuestion = 89;
constexpr int kVideoBox = 4;

}  // namespace

FormLink::FormLink(AppState& state, WindowManager& windows)
    : FieldListEditor(state, windows,
                      Config{WindowId::FormLink, "HOME PAGE LINKS", fields::Editor::LinkPage1, 5, 5,
                             kStartText}) {}

std::string FormLink::welcomeText() const {
    return text(87) + "\n" + text(88) + "\n";
}

std::string FormLink::helpCaption(int box, Occasion occasion) const {
    // The video box shows a fixed length of 400 whatever the occasion; Enter shares the BoxClick
    // wording except for one space.
    if (box == kVideoBox) return helpText(box) + "\n Press RETURN\n Length is  400";
    switch (occasion) {
        case Occasion::ListClick:
            return helpText(box) + "\n Press Return\n" + limitText(box);
        case Occasion::BoxClick:
            return helpText(box) + "\nPress RETURN\n Length is " + limitText(box);
        case Occasion::Enter:
            break;
    }
    return helpText(box) + "\n Press RETURN\n Length is " + limitText(box);
}

void FormLink::showLists(bool shown) {
    List1.visible = List2.visible = shown;
    Label5Visible = Label6Visible = shown;
}

void FormLink::fillLists() {
    LinkListLines lines = FillLinkLists(state_);
    linkPage_ = std::move(lines.page);
    // Each list gets exactly one line: link page 1 in List1 and link page 2 in List2.
    List1.lines = {lines.first};
    List2.lines = {lines.second};
    List1.selected.reset();
    List2.selected.reset();
}

void FormLink::loadExtras() {
    showLists(true);
    RTB1.text.clear();
}

FieldValues FormLink::loadRecord(int list, int line) {
    (list == 0 ? List2 : List1).selected.reset();  // one link page is worked on at a time
    return load(list, line);
}

FieldValues FormLink::load(int list, int line) {
    Loaded<PageRecord> loaded = LoadLink(state_, list, line);
    linkPage_ = std::move(loaded.record);
    return std::move(loaded.values);
}

void FormLink::Text1Click(int box) {
    if (!boxShown(box)) return;
    startBoxClick(box);
    Label1.visible = true;
    showLists(false);  // with their captions, which would otherwise stand over nothing
    if (box == imageBox()) getPictFile(box);
    notify();
}

void FormLink::enterBox(int box) {
    // Only from the second position on does entering a box switch to Continue and hide the lists.
    if (nextTab > 0) {
        setCommand2(kContinueText);
        showLists(false);
    }
    if (box == imageBox()) getPictFile(box);
    showHelp(box, Occasion::Enter);
    Label3.visible = false;
    Text1[static_cast<std::size_t>(box)].enabled = true;
    requestFocus(ControlRef::box(box));
    mnuEdit.visible = false;
}

void FormLink::enterBody() {
    if (nextTab > 0) {
        setCommand2(kContinueText);
        showLists(false);
    }
    // Level with the box two places before the position (box 3 when coming from box 4).
    Label1.level = ControlRef::box(std::clamp(nextTab - 2, 0, kVideoBox));
    Label1.caption = std::string(kBodyEnterHelp) + "\n Press RETURN\n Length is 3000";
    setRTB1();
}

void FormLink::RTB1Click() {
    if (!RTB1.visible) return;
    showLists(false);
    showBodyHelp(ControlRef::body());
    notify();
}

void FormLink::setRTB1() {
    enterRichText();
    setCommand2(kContinueText);
    showBodyHelp(ControlRef::body());
}

void FormLink::styles() {
    // The style picker works on the link page's record number, not on a list line.
    state_.Selection.CurrentRecord = state_.Selection.LinkRecordNo;
    FieldListEditor::styles(PageType::Link);
}

std::string FormLink::unsavedChangesQuestion() const {
    // LinkNo 2 names link page 1 and any other value names page 2, matching the list that
    // continueSave reloads from.
    const std::string page = state_.Selection.LinkNo == 2 ? "1" : "2";
    return saveChangesTo("link page " + page, "de la page de lien " + page);
}

SaveResult::Outcome FormLink::continueSave(bool ask) {
    const SaveResult result = save(StageLink(state_, linkPage_, values()), kSaveQuestion, ask,
                                   [this](const PageRecord& record) {
                                       linkPage_ = record;
                                       return WriteLink(state_, linkPage_);
                                   });
    if (refused(result)) return result.outcome;  // keep editing what was typed
    if (result.saved()) {
        Label3.caption = result.status;
        Label3.visible = true;
    }
    // The link page is shown again as the file holds it; the lists keep their lines.
    showRecord(load(state_.Selection.LinkNo == 2 ? 0 : 1, state_.Selection.LinkRecordNo - 1));
    Command1.visible = true;
    setCommand2(kStylesText);
    showLists(true);
    Label1 = Label{text(kStartText), true, ControlRef::box(0)};
    return result.outcome;
}

}  // namespace tarvomen::editors
