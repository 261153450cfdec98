#pragma once

#include <cstdint>
#include <string>

#include "platform/clipboard.hpp"
#include "platform/drive.hpp"
#include "platform/file_dialog.hpp"
#include "platform/font_list.hpp"
#include "platform/message_box.hpp"
#include "platform/shell.hpp"
#include "store/color_codes.hpp"
#include "store/page_selection.hpp"
#include "store/records.hpp"
#include "store/run_options.hpp"
#include "store/site_files.hpp"
#include "store/site_publisher.hpp"

namespace tarvomen {

// The platform services the program talks to. Not owned; tests stand in for each of them.
struct Services {
    MessageBox* messages = nullptr;
    Shell* shell = nullptr;
    FontList* fonts = nullptr;
    Clipboard* clipboard = nullptr;
    FileDialog* fileDialog = nullptr;
    // Publishes the site after the FTP dialog's OK; none where the program cannot publish.
    SitePublisher* publisher = nullptr;
};

// What the program's windows share: one object, owned by the program and passed where needed.
// A window's own state lives in its window model. Names are those of the system's description.
struct AppState {
    AppState(Drive& driveIn, Services servicesIn) : drive(driveIn), services(servicesIn) {}
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Drive& drive;
    Services services;
    SiteFiles files;  // every window: opened by the start window, closed at its exit

    // Every window's texts: 0 before the start window's choice, 1 English, 200 French.
    std::int16_t LangInd = 0;
    // The start window's F.T.P. list line chosen (its page record), which the FTP dialog edits.
    std::int16_t xPosition = 0;
    // The fifteen colours: filled by the start window, offered by the style picker, turned into
    // codes wherever a style is stored.
    ColorTable ColorCodes{};

    // The page the editors hand to the pickers, which work on it and generate it.
    PageSelection Selection;

    // The run options the style picker sets for the home page; its previews, the media pickers'
    // and the FTP dialog's whole-site generation use them. Boxed, From Detail, ShopCart Off until
    // the picker first opens for the home page.
    RunOptions Run{false, false, false};

    // The profile editor's copy of the page record, which the pickers generate the home page
    // from.
    PageRecord Page;

    // The number of the next media copy of a generation in this program run, for the pickers'
    // previews and the whole-site generation of the FTP dialog and the Publish window: the whole
    // site and the preview start again at 0, the stand-alone link page goes on from it. Whoever
    // generates hands it in and keeps the number the generation returns.
    std::int16_t MediaSeq = 0;
};

}  // namespace tarvomen
