/*
 * Edits product detail records in a list-and-boxes window built on FieldListEditor. Picking a list
 * line loads a product and its style's link choice, and continueSave writes the boxes back and
 * returns to list mode. Most actions first call selectedProduct, which turns the selected line
 * into CurrentRecord and refuses when nothing is selected. product_ is shared by loading and
 * saving, so a save stages the boxes onto the record last read or written.
 */
#include "editors/form_detail.hpp"

#include <utility>

#include "shell/strings.hpp"
#include "store/fixed_text.hpp"
#include "store/load_save.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::editors {
namespace {

constexpr int kStartText = 16;
constexpr int kSaveQuestion = 74;
constexpr int kCopyStyleText = 48;
constexpr int kCopyStyleQuestion = 49;
constexpr int kImageTextHelp = 45;
constexpr int kVideoTextHelp = 46;

}  // namespace

FormDetail::FormDetail(AppState& state, WindowManager& windows)
    : FieldListEditor(state, windows,
                      Config{WindowId::FormDetail, "WEB DETAIL PAGES", fields::Editor::Product, 7,
                             -1, kStartText}) {}

int FormDetail::helpId(int box) const {
    // The French twins of the picture and video texts' helps stand the other way round in the
    // string table: each box takes the help that speaks of it.
    const int id = FieldListEditor::helpId(box);
    // This swaps only ids 45 and 46, and only in French. For example, a box whose base help is 45
    // gets 46 there, and every other id or language passes through unchanged.
    if (state_.LangInd == shell::kLangFrench && (id == kImageTextHelp || id == kVideoTextHelp)) {
        return id == kImageTextHelp ? kVideoTextHelp : kImageTextHelp;
    }
    return id;
}

std::string FormDetail::welcomeText() const {
    return text(13) + text(14) + "\n" + text(15) + "\n" + text(16) + "\n";
}

std::string FormDetail::helpCaption(int box, Occasion occasion) const {
    // The three occasions differ only in spacing and wording; Enter leaves the switch and takes
    // the caption after it.
    switch (occasion) {
        case Occasion::ListClick:
            return helpText(box) + "\n Press Return\nLength " + limitText(box);
        case Occasion::BoxClick:
            return helpText(box) + "\nPress RETURN\n Length is " + limitText(box);
        case Occasion::Enter:
            break;
    }
    return helpText(box) + "\n Press RETURN\n Length is " + limitText(box);
}

void FormDetail::fillLists() {
    List1.lines = ProductListLines(state_);
    // Clearing the selection here also blocks everything that goes through selectedProduct until a
    // line is clicked again.
    List1.selected.reset();
}

void FormDetail::loadExtras() {
    // Copy Style, Kill Detail and the Link To frame start hidden; listClickExtras shows the two
    // buttons once a line is clicked.
    Frame1Visible = false;
    Command3 = Button{text(kCopyStyleText), false};
    Command4 = Button{kKillDetailCaption, false};
}

void FormDetail::listClickExtras() {
    Command4.visible = true;
    Command3.visible = true;
}

void FormDetail::offerProductControls() {
    // With no line selected, both options are cleared and a Styles button is hidden as well, while
    // any other Command2 caption is left alone.
    const bool selected = List1.selected.has_value();
    Command3.visible = Command4.visible = Frame1Visible = selected;
    if (!selected) {
        Option1Value = Option2Value = false;
        if (command2Is(kStylesText)) Command2.visible = false;
    }
}

FieldValues FormDetail::loadRecord(int, int line) {
    state_.Selection.PageKind = PageType::Product;
    Loaded<ProductRecord> loaded = LoadProduct(state_, line);
    product_ = std::move(loaded.record);
    // A nonzero LinkToProfile (OptionClick writes -1) turns Option1 on and zero turns Option2 on,
    // so exactly one option is set.
    Option1Value = GetMediaParm(state_).LinkToProfile != 0;
    Option2Value = !Option1Value;
    Frame1Visible = true;
    return std::move(loaded.values);
}

void FormDetail::Text1Click(int box) {
    if (!boxShown(box)) return;
    startBoxClick(box);
    // Box 0 keeps the picture and the list in view; any later box hides them.
    if (box > 0) {
        Picture1.visible = false;
        List1.visible = false;
    }
    if (box == imageBox()) getPictFile(box);
    notify();
}

void FormDetail::enterBox(int box) {
    focusEnteredBox(box);
    if (box == imageBox()) getPictFile(box);
}

void FormDetail::enterBody() {
    setRTB1();
}

void FormDetail::RTB1Click() {
    if (!RTB1.visible) return;
    List1.visible = false;
    showBodyHelp(ControlRef::body());
    notify();
}

void FormDetail::setRTB1() {
    enterRichText();
    setCommand2(kContinueText);
    showBodyHelp(ControlRef::body());
}

void FormDetail::styles() {
    if (!selectedProduct()) return;  // the picker works on the selected product only
    FieldListEditor::styles(PageType::Product);
}

std::optional<int> FormDetail::selectedProduct() {
    if (!List1.selected) {
        tell("Click a product in the list first: no product is selected.",
             "Cliquez d'abord sur un produit de la liste : aucun produit n'est sélectionné.");
        return std::nullopt;
    }
    state_.Selection.CurrentRecord = *List1.selected + 1;
    return state_.Selection.CurrentRecord;
}

SaveResult FormDetail::saveProduct(int line, bool ask) {
    return save(StageProduct(state_, product_, values()), kSaveQuestion, ask,
                [this, line](const ProductRecord& record) {
                    product_ = record;
                    return WriteProduct(state_, line, product_);
                });
}

void FormDetail::showSaved(const SaveResult& result) {
    Label3.caption = result.status;
    Label3.visible = true;
    // fillLists clears the list selection, so a caller that wants a line kept selected must set it
    // again afterwards.
    fillLists();
}

std::string FormDetail::unsavedChangesQuestion() const {
    const std::string number = std::to_string(state_.Selection.CurrentRecord);
    return saveChangesTo("product " + number, "du produit " + number);
}

SaveResult::Outcome FormDetail::continueSave(bool ask) {
    if (!selectedProduct()) return SaveResult::Outcome::Refused;
    const SaveResult result = saveProduct(*List1.selected, ask);
    if (refused(result)) return result.outcome;  // keep editing what was typed
    if (result.saved()) showSaved(result);
    // Back to list mode, the boxes hidden and emptied, and no product selected.
    Command1.visible = true;
    setCommand2(kStylesText);
    List1.visible = true;
    // The selection is cleared here as well as by showSaved, because showSaved runs only when
    // something was saved.
    List1.selected.reset();
    Label1 = Label{text(kStartText), true, ControlRef::box(0)};
    RTB1.visible = false;
    RTB1.text.clear();
    RTB1.selStart = RTB1.selLength = 0;
    mnuEdit.visible = false;
    Picture1 = Picture{};
    showBoxes(false);
    nextTab = 0;
    offerProductControls();
    return result.outcome;
}

void FormDetail::OptionClick(int n) {
    if (selectedProduct()) {
        Option1Value = n == 1;
        Option2Value = n != 1;
        state_.Selection.PageKind = PageType::Product;
        StyleRecord style = GetMediaParm(state_);
        // Option1 stores -1 and Option2 stores 0 in the current product's style; loadRecord reads
        // any nonzero value back as Option1.
        style.LinkToProfile = static_cast<std::int16_t>(n == 1 ? -1 : 0);
        PutMediaParm(state_, style);
    }
    notify();
}

void FormDetail::Command3Click() {
    if (!selectedProduct()) return;
    // A missing message service counts as a No answer, so nothing is copied unless the question
    // was answered.
    if (!state_.services.messages ||
        !state_.services.messages->askYesNo(text(kCopyStyleQuestion), kCopyStyleTitle)) {
        return;
    }
    state_.Selection.PageKind = PageType::Product;
    std::vector<StyleRecord> before;
    // Every product's style is read before and after the copy. A style counts only when it
    // differs, so products already matching the source are not counted and the count can be below
    // the total.
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) before.push_back(state_.files.readStyle(n));
    CopyStyleToAllProducts(state_);
    int changedCount = 0;
    for (int n = 1; n <= SiteFiles::kProductCount; ++n) {
        if (!(state_.files.readStyle(n) == before[static_cast<std::size_t>(n - 1)])) {
            ++changedCount;
        }
    }
    const std::string product = std::to_string(state_.Selection.CurrentRecord);
    const std::string count = std::to_string(changedCount);
    const std::string total = std::to_string(SiteFiles::kProductCount);
    tell("The style of product " + product + " was copied: " + count + " of the " + total +
             " products changed.",
         "Le style du produit " + product + " a été copié : " + count + " des " + total +
             " produits ont changé.");
    notify();
}

void FormDetail::Command4Click() {
    if (!selectedProduct()) return;
    if (!state_.services.messages ||
        !state_.services.messages->askYesNo(kKillDetailQuestion, kCopyStyleTitle)) {
        return;
    }
    const int line = *List1.selected;
    // The name is taken before the boxes are emptied so that the status can still show it.
    const std::string name(trimBlanks(Text1[0].text));
    // The question above covers the product and its media: nothing more is asked.
    for (EntryBox& box : Text1) box.text.clear();
    RTB1.text.clear();
    RTB1.selStart = RTB1.selLength = 0;
    const SaveResult result = saveProduct(line, false);  // emptying asks nothing more
    if (result.saved()) {
        showSaved(result);
        const std::string number = std::to_string(line + 1);
        // The status names the product that was emptied, as it was named.
        if (state_.LangInd == shell::kLangFrench) {
            Label3.caption =
                "Détail " + number + (name.empty() ? "" : " « " + name + " »") + " vidé.";
        } else {
            Label3.caption =
                "Detail " + number + (name.empty() ? "" : " \"" + name + "\"") + " cleared.";
        }
        // showSaved refilled the list and cleared the selection, so the emptied line is selected
        // again here.
        List1.selected = line;  // the emptied product is still the one shown
        markSaved();
        Picture1 = Picture{};  // its picture is gone with it
    }
    state_.Selection.PageKind = PageType::Product;
    // The media are cleaned whether or not the save reported success.
    DoCleanMedia(state_);
    notify();
}

}  // namespace tarvomen::editors
