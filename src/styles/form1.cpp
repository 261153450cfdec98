/*
 * Runs the style picker window: ten items, each a drop-down list with a sample box beside it,
 * whose chosen positions are the page's StyleIndex. Choosing an entry stores the position, writes
 * the derived style record through PutMediaParm, rereads it and repaints every item. During
 * repainting, MatchAll spreads each colour over its screen or box group. CurrItem and CurrIdx
 * carry the item being painted from paintAll into MatchAll and its helpers. On the home page,
 * three pairs of option buttons set the run options.
 */
#include "styles/form1.hpp"

#include <initializer_list>

#include "platform/cp1252.hpp"
#include "shell/strings.hpp"
#include "store/own_text.hpp"
#include "store/style_ops.hpp"
#include "styles/picker_common.hpp"

namespace tarvomen::styles {

// The order follows StyleIndex and the combo indexes 0 to 9; the names are also each combo's and
// sample box's starting text.
const std::array<const char*, Form1::kItems> StyleItemNames = {
    "Screen Color", "Link Color",    "Active Link Color", "Box Colour", "Box Text Color",
    "Box Font",     "Box Text Size", "Text Color",        "Text Size",  "Text Font"};

namespace {

// Item indexes by kind of list: fonts, sizes (1 to 6) and colours.
constexpr int kFontItems[] = {5, 9};
constexpr int kSizeItems[] = {6, 8};
constexpr int kColourItems[] = {0, 1, 2, 3, 4, 7};

// The run option that each option button sets, and the value it sets.
struct OptionEffect {
    // A member pointer, so one table drives both the reset at opening and OptionClick.
    bool RunOptions::*flag;
    bool value;
};
// Button n is entry n - 1: odd buttons set their flag true, even ones false.
constexpr OptionEffect kOptionEffects[6] = {
    {&RunOptions::normal, true},      {&RunOptions::normal, false},
    {&RunOptions::fromProfile, true}, {&RunOptions::fromProfile, false},
    {&RunOptions::shopCart, true},    {&RunOptions::shopCart, false}};

}  // namespace

Form1::Form1(AppState& state, WindowManager& windows) : state_(state), windows_(windows) {
    // Frames and option captions.
    frame_[0] = {text(147), "Select if Detail links appear as normal or within a coloured box.",
                 true};
    frame_[1] = {text(150),
                 "Apply the colour style of the Profile to all Detail links on the home page or "
                 "take the colour style from each seperate Detail.",
                 true};
    frame_[2] = {text(153), "Include shopping cart in all Details on the front page.", true};
    const int optionTexts[6] = {148, 149, 151, 152, 154, 155};
    for (int n = 0; n < 6; ++n) option_[static_cast<std::size_t>(n)].caption = text(optionTexts[n]);

    // The run options are reset for the home page and kept for any other page.
    if (state_.Selection.PageKind != PageType::Home) {
        for (auto& frame : frame_) frame.visible = false;
    } else {
        // Remembered before the reset, so runOptionsNote can say that ShopCart was turned off.
        shopCartWasOn_ = state_.Run.shopCart;
        // Buttons 1, 3 and 6 are Normal, From Profile and ShopCart Off, applied through the same
        // table as a click.
        for (int n : {1, 3, 6}) {
            selectOption(n);
            const auto& effect = kOptionEffects[n - 1];
            state_.Run.*effect.flag = effect.value;
        }
    }

    command_[0].caption = text(50);
    command_[1].caption = "THEME";
    command_[2].caption = state_.Selection.PageKind == PageType::Home ? text(56) : text(54);
    command_[2].toolTip =
        "If you have selected Profile this button generates ALL your website. Detail and Link "
        "pages only generate a single page.";
    command_[3].caption = "MIX";

    // Item i sits kItemSpacing * i below kComboTop, with its sample box kSampleOffset to the right
    // of its combo.
    for (int i = 0; i < kItems; ++i) {
        auto& combo = combo_[static_cast<std::size_t>(i)];
        auto& sampleBox = text1_[static_cast<std::size_t>(i)];
        combo.left = kComboLeft;
        combo.top = kComboTop + kItemSpacing * i;
        sampleBox.left = combo.left + kSampleOffset;
        sampleBox.top = combo.top;
    }

    std::vector<std::string> colourNames;
    for (const auto& colour : state_.ColorCodes) colourNames.push_back(colour.name);
    const std::vector<std::string> sizes = {"1", "2", "3", "4", "5", "6"};
    std::vector<std::string> fonts;
    if (state_.services.fonts) fonts = state_.services.fonts->names();
    // The list is cut to FontList::kMaxFonts names, while GetFontSet reads the font service
    // directly.
    if (fonts.size() > FontList::kMaxFonts) fonts.resize(FontList::kMaxFonts);
    for (int i : kColourItems) combo_[static_cast<std::size_t>(i)].list = colourNames;
    for (int i : kSizeItems) combo_[static_cast<std::size_t>(i)].list = sizes;
    for (int i : kFontItems) combo_[static_cast<std::size_t>(i)].list = fonts;
    for (int i : {5, 6, 8, 9}) text1_[static_cast<std::size_t>(i)].fore = kBlack;

    // Colour combos keep the item name until an entry is picked, as MatchAll only colours them;
    // font and size combos show their entry.
    for (int i = 0; i < kItems; ++i) {
        combo_[static_cast<std::size_t>(i)].text = StyleItemNames[static_cast<std::size_t>(i)];
        text1_[static_cast<std::size_t>(i)].text = StyleItemNames[static_cast<std::size_t>(i)];
    }

    DoParms();
}

std::string Form1::text(int id) const {
    return shell::text(state_, id);
}

// Rereads the selected page's style record into style_ and repaints from its StyleIndex.
void Form1::DoParms() {
    style_ = GetMediaParm(state_);
    command_[1].visible = true;
    for (auto& combo : combo_) combo.enabled = true;
    paintAll();
}

void Form1::paintAll() {
    // Items paint in order 0 to 9, and later items overwrite colours that earlier ones spread:
    // item 4 sets the text colour of combo 3, and item 7 that of combos 0, 8 and 9.
    for (int i = 0; i < kItems; ++i) {
        CurrItem = i;
        CurrIdx = style_.StyleIndex[static_cast<std::size_t>(i)];
        MatchAll();
    }
}

void Form1::GetBackGroundOpt() {
    combo_[static_cast<std::size_t>(CurrItem)].back = sample();
}

void Form1::GetForeColorOpt() {
    combo_[static_cast<std::size_t>(CurrItem)].fore = sample();
}

void Form1::GetFontSet() {
    auto& combo = combo_[static_cast<std::size_t>(CurrItem)];
    // The name comes from the font service at CurrIdx, so it is empty when there is no service.
    combo.text = state_.services.fonts ? state_.services.fonts->nameAt(CurrIdx) : std::string();
}

void Form1::MatchAll() {
    auto combo = [this](int i) -> Combo& { return combo_[static_cast<std::size_t>(i)]; };
    auto box = [this](int i) -> SampleBox& { return text1_[static_cast<std::size_t>(i)]; };
    auto showListEntry = [&] {
        auto& current = combo(CurrItem);
        // A stored position outside the list leaves the combo's text as it was.
        if (CurrIdx >= 0 && static_cast<std::size_t>(CurrIdx) < current.list.size()) {
            current.text = current.list[static_cast<std::size_t>(CurrIdx)];
        }
    };

    switch (CurrItem) {
        case 0:  // Screen Color: the back colour of the screen group
            GetBackGroundOpt();
            // The screen colour becomes the background of the link and text items and of their
            // samples.
            for (int i : {1, 2, 7, 8, 9}) combo(i).back = combo(0).back;
            for (int i : {0, 1, 2, 7, 8, 9}) box(i).back = combo(0).back;
            break;
        case 1:  // Link Color
        case 2:  // Active Link Color
            GetForeColorOpt();
            box(CurrItem).fore = combo(CurrItem).fore;
            break;
        case 3:  // Box Colour: the back colour of the box group
            GetBackGroundOpt();
            for (int i : {4, 5, 6}) combo(i).back = combo(3).back;
            for (int i : {3, 4, 5, 6}) box(i).back = combo(3).back;
            break;
        case 4:  // Box Text Color: the text colour of the box group
            GetForeColorOpt();
            for (int i : {3, 5, 6}) combo(i).fore = combo(4).fore;
            for (int i : {3, 4, 5, 6}) box(i).fore = combo(4).fore;
            break;
        case 5:  // Box Font
            GetFontSet();
            break;
        case 6:  // Box Text Size
            showListEntry();
            break;
        case 7:  // Text Color: the text colour of the screen group
            GetForeColorOpt();
            for (int i : {0, 8, 9}) combo(i).fore = combo(7).fore;
            for (int i : {0, 7, 8, 9}) box(i).fore = combo(7).fore;
            break;
        case 8:  // Text Size, in the text colour
            GetForeColorOpt();
            // Combo 8 ends in item 7's text colour, which paintAll has already set because it
            // paints item 7 first.
            combo(8).fore = combo(7).fore;
            box(8).fore = combo(7).fore;
            showListEntry();
            break;
        case 9:  // Text Font, in the text colour
            GetForeColorOpt();
            combo(9).fore = combo(7).fore;
            box(9).fore = combo(7).fore;
            GetFontSet();
            break;
        default:
            break;
    }
}

void Form1::Combo1Click(int item, int position) {
    if (item < 0 || item >= kItems) return;
    auto& combo = combo_[static_cast<std::size_t>(item)];
    // A negative position counts as the first entry, and one at or past the list end is ignored.
    // Picking entry 2 of Box Text Size stores 2, and the record then holds size "3".
    const int p = position < 0 ? 0 : position;
    // An empty list (no fonts at all) offers nothing to choose.
    if (static_cast<std::size_t>(p) >= combo.list.size()) return;

    style_.StyleIndex[static_cast<std::size_t>(item)] = static_cast<std::int16_t>(p);
    combo.text = combo.list[static_cast<std::size_t>(p)];
    if (item == 5) style_.BoxFont = cp1252::fromUtf8(combo.text, "the font name");
    if (item == 9) style_.TextFont = cp1252::fromUtf8(combo.text, "the font name");

    // Writing derives every colour, font and size from StyleIndex; rereading keeps style_ equal to
    // the file before repainting.
    PutMediaParm(state_, style_);
    style_ = GetMediaParm(state_);
    paintAll();
}

void Form1::selectOption(int option) {
    // The buttons come in pairs: 1 and 2, 3 and 4, 5 and 6.
    const int first = option - (option + 1) % 2;
    option_[static_cast<std::size_t>(first - 1)].selected = option == first;
    option_[static_cast<std::size_t>(first)].selected = option == first + 1;
}

void Form1::OptionClick(int option) {
    if (option < 1 || option > 6) return;
    selectOption(option);
    const auto& effect = kOptionEffects[option - 1];
    state_.Run.*effect.flag = effect.value;
    if (option == 5) informUser(state_, text(99), "Tarvomen");
}

std::string Form1::runOptionsNote() const {
    if (state_.Selection.PageKind != PageType::Home) return {};
    // The caption of whichever button is selected in the pair starting at `first`.
    const auto chosen = [this](int first) {
        return option_[static_cast<std::size_t>(
                           option_[static_cast<std::size_t>(first - 1)].selected ? first - 1
                                                                                 : first)]
            .caption;
    };
    std::string note = ownText(state_, "This run: ", "Cette session : ") + chosen(1) + ", " +
                       chosen(3) + ", " + chosen(5) + ".";
    if (shopCartWasOn_ && !state_.Run.shopCart) {
        // Product pages then have no order form until it is chosen again.
        note += ownText(state_, "\nShopCart was On: set back to Off as this window opened.",
                        "\nShopCart était actif : désactivé à l'ouverture de cette fenêtre.");
    }
    return note;
}

void Form1::Command1Click() {
    windows_.show(editorOfPageKind(state_));
    windows_.unload(WindowId::Form1);
}

void Form1::Command2Click() {
    windows_.show(WindowId::FormMedia);
    windows_.unload(WindowId::Form1);
}

void Form1::Command4Click() {
    windows_.show(WindowId::FormMedia2);
    windows_.unload(WindowId::Form1);
}

// Generates with the current style, then rereads the record so that style_ follows the file.
void Form1::Command3Click() {
    RunGenerateCommand(state_, style_);
    style_ = GetMediaParm(state_);
}

void Form1::FormUnload() {
    // Closing goes back to the editor unless a media window is loaded, in which case only this
    // window unloads.
    if (!windows_.isLoaded(WindowId::FormMedia) && !windows_.isLoaded(WindowId::FormMedia2)) {
        Command1Click();
    } else {
        windows_.unload(WindowId::Form1);
    }
}

}  // namespace tarvomen::styles
