/*
 * These tests drive the theme picker (FormMedia) and the mix picker (FormMedia2) through their
 * click handlers on the fixture drive, then check what each lists, shows, stores and opens.
 * Choosing a folder comes first in nearly every test: it warns that the page's old media will be
 * overwritten, blanks them, and switches from the folder view to the file view. After that, kind
 * and extension clicks relist the folder and double clicks select a file into currentStyle. Exit
 * (Command2) and Preview (Command1) store the record, and a second Exit closes the picker.
 */
#include "styles/media_picker.hpp"

#include <gtest/gtest.h>

#include "store/style_ops.hpp"
#include "styles_fixture.hpp"

namespace tarvomen::styles {
namespace {

using testing::StylesFixture;
using Names = std::vector<std::string>;

// Helpers shared by both pickers, which are used only through the MediaPicker interface.
class MediaPickerTest : public StylesFixture {
  protected:
    // The entry of the folder list that names a folder of the media folder.
    static int entryOf(const MediaPicker& picker, const std::string& name) {
        // Only sub-folder entries are matched, so a file or the current folder with the same name
        // is never clicked by mistake.
        const auto& entries = picker.dir1();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].subFolder && entries[i].name == name) return static_cast<int>(i);
        }
        // A missing folder records a failure here and returns -1, so the test fails even if the
        // picker ignores the bad click.
        ADD_FAILURE() << "no folder " << name;
        return -1;
    }
    static void choose(MediaPicker& picker, const std::string& folder) {
        picker.Dir1Click(entryOf(picker, folder));
    }
    // Checks the layout rule along with the names: the first ShownCount option buttons are visible
    // and every later one up to kButtons is hidden.
    static Names shown(const MediaPicker& picker) {
        Names names;
        for (int i = 0; i < picker.ShownCount(); ++i) {
            EXPECT_TRUE(picker.option1()[static_cast<std::size_t>(i)].visible);
            // Names are compared trimmed, so any padding in the picker's copy does not count.
            names.push_back(picker.ShownFiles()[static_cast<std::size_t>(i)].trimmed());
        }
        for (int i = picker.ShownCount(); i < MediaPicker::kButtons; ++i) {
            EXPECT_FALSE(picker.option1()[static_cast<std::size_t>(i)].visible) << i;
        }
        return names;
    }
    // The page the picker writes and opens when a sound or video is clicked.
    std::string testPage() const {
        return testing::readFile(temp / "Program Files/Tarvomen/Tarvomen/AviTest.html");
    }
};

// The lists show the picker's rules: case matters in the name (backgd03.GIF, video02.avi and
// sound2.WAV are left out), a SOUNDS name is not a video even as .AVI, and names are listed in
// sorted order (CLIP.AVI before VIDEO01.AVI).
TEST_F(MediaPickerTest, ThemeFilesAreListedByTheirExactNames) {
    mediaFolder("Sea", {"BACKGD01.GIF", "BACKGD02.JPG", "backgd03.GIF", "BACKGDX.GIF",
                        "BANNER01.GIF", "HRULER1.JPG", "IMAGES01.GIF", "CONTRL01.GIF",
                        "VIDEO01.AVI", "CLIP.AVI", "SOUNDS01.AVI", "CLIP.MPG", "video02.avi",
                        "SOUND.WAV", "SOUNDS07.WAV", "MUSIC.WAV", "sound2.WAV"});
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    // The folder starts with BackGround and JPG.
    EXPECT_EQ(shown(picker), (Names{"BACKGD02.JPG"}));
    // The pattern joins the kind's prefix with the chosen extension.
    EXPECT_EQ(picker.MyPat(), "BACKGD.JPG");
    EXPECT_TRUE(picker.optDisplayPicVisible());
    EXPECT_EQ(picker.optDisplayPic(), "BACKGD02.JPG");
    // With the fixture's selection, the label names a PROFILE page.
    EXPECT_EQ(picker.label1(), "Select Media for a PROFILE Page.");

    picker.ExtensionClick(PictureExtension::Gif);
    EXPECT_EQ(shown(picker), (Names{"BACKGD01.GIF", "BACKGDX.GIF"}));
    EXPECT_EQ(picker.optDisplayPic(), "BACKGD01.GIF");

    // The extension stays GIF from the click above, so the ruler finds nothing: HRULER1.JPG is a
    // JPG. Sounds and videos keep their own endings whatever the extension.
    const struct {
        MediaKind kind;
        Names expected;
    } cases[] = {
        {MediaKind::Banner, {"BANNER01.GIF"}},
        {MediaKind::Ruler, {}},
        {MediaKind::Images, {"IMAGES01.GIF"}},
        {MediaKind::Control, {"CONTRL01.GIF"}},
        {MediaKind::Sound, {"SOUND.WAV", "SOUNDS07.WAV"}},
        {MediaKind::Video, {"CLIP.AVI", "VIDEO01.AVI"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        picker.KindClick(c.kind);
        EXPECT_EQ(shown(picker), c.expected);
    }
    // Sounds and videos show their names with the symbol.
    EXPECT_EQ(picker.option1()[0].caption, "CLIP.AVI");
    EXPECT_EQ(picker.option1()[0].symbol, MediaPicker::Symbol::Video);
    // A listing without pictures says so.
    picker.KindClick(MediaKind::Ruler);
    EXPECT_EQ(picker.label1(), "No Files Found.\nSelect a GIF ?.");
}

// PutMediaParm stores old media where storedStyle(101) reads them, so blanking them shows in the
// stored record as well as in the picker.
TEST_F(MediaPickerTest, ChoosingAFolderBlanksThePagesMediaFirst) {
    mediaFolder("Sea", {"BACKGD01.JPG"});
    StyleRecord old;
    old.BannerFile = "BANNER09.GIF";
    old.MediaFolder = "C:\\Program Files\\Tarvomen\\TMedia\\Old\\";
    PutMediaParm(state, old);

    FormMedia picker(state, windows);
    EXPECT_TRUE(picker.dir1Visible());
    EXPECT_FALSE(picker.command1Visible());
    EXPECT_EQ(picker.label1(), "Select a Theme folder.");
    choose(picker, "Sea");

    // Exactly one message, the overwrite warning, whose default answer lets the choice go ahead.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Will overwrite old Media Parms");
    EXPECT_TRUE(storedStyle(101).BannerFile.blank());
    EXPECT_TRUE(storedStyle(101).MediaFolder.blank());
    EXPECT_TRUE(picker.currentStyle().BannerFile.blank());
    // The chosen folder is kept with a trailing backslash, while the drive's current directory is
    // set without one.
    EXPECT_EQ(picker.currentStyle().MediaFolder.trimmed(),
              "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\");
    EXPECT_EQ(drive.currentDirectory(), "C:\\Program Files\\Tarvomen\\TMedia\\Sea");
    EXPECT_FALSE(picker.dir1Visible());
    EXPECT_FALSE(picker.richTextBox1Visible());
    EXPECT_TRUE(picker.command1Visible());
    EXPECT_TRUE(picker.framesVisible());
}

// The cases show the naming rule: a mix folder must be spelt MIX or mix, so MixOne is refused. A
// theme picker refuses MIXONE but takes MixOne. Both pickers refuse the media folder itself.
TEST_F(MediaPickerTest, FoldersAreRefusedOutsideTheirPicker) {
    mediaFolder("MixOne", {});
    mediaFolder("MIXONE", {});
    mediaFolder("mixone", {});
    mediaFolder("Sea", {});
    const std::string themeRefusal = "Choose from THEMES folders within TMedia folder";
    const std::string mixRefusal = "Choose from MIX folders within TMedia folder";
    const struct {
        bool mix;
        std::string folder;  // empty: the media folder itself
        bool accepted;
    } cases[] = {
        {true, "MixOne", false}, {true, "MIXONE", true},  {true, "mixone", true},
        {true, "Sea", false},    {true, "", false},       {false, "MIXONE", false},
        {false, "Sea", true},    {false, "MixOne", true}, {false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.mix ? "mix " : "theme ") + c.folder);
        messages.shown.clear();
        std::unique_ptr<MediaPicker> picker;
        if (c.mix) {
            picker = std::make_unique<FormMedia2>(state, windows);
        } else {
            picker = std::make_unique<FormMedia>(state, windows);
        }
        if (c.folder.empty()) {
            picker->Dir1Click(3);  // "TMedia", the current folder of the list
        } else {
            choose(*picker, c.folder);
        }
        // An accepted folder leaves the folder view, and a refused one stays in it.
        EXPECT_EQ(picker->dir1Visible(), !c.accepted);
        // Every case shows one message: the refusal, or for an accepted folder the overwrite
        // warning.
        ASSERT_EQ(messages.shown.size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(messages.shown[0].title, "Tarvomen MediaPick");  // the blanking warning
        } else {
            EXPECT_EQ(messages.shown[0].text, c.mix ? mixRefusal : themeRefusal);
            EXPECT_EQ(messages.shown[0].title, c.mix ? "Tarvomen - MIX" : "Tarvomen - MEDIA");
        }
    }
}

// Display button indexes follow the kinds: 0 is background, 4 is sound and 6 is control.
TEST_F(MediaPickerTest, DoubleClickChoosesAndControlsAreForProductPagesOnly) {
    mediaFolder("Sea", {"BACKGD02.JPG", "CONTRL01.JPG", "SOUNDS01.WAV"});
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    picker.Option1DblClick(0);
    EXPECT_EQ(picker.label1(), "Selected BACKGD02.JPG");
    EXPECT_EQ(picker.currentStyle().BackgroundFile.raw(), "BACKGD02.JPG");
    EXPECT_TRUE(picker.displayButtons()[0].visible);
    EXPECT_EQ(picker.displayButtons()[0].file, "BACKGD02.JPG");

    messages.shown.clear();
    picker.KindClick(MediaKind::Control);
    picker.Option1DblClick(0);
    // On a page that is not a product page the control is refused: nothing is stored and its
    // button stays hidden.
    EXPECT_TRUE(picker.currentStyle().ControlFile.blank());
    EXPECT_FALSE(picker.displayButtons()[6].visible);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Sorry Controls for DETAILS only!");
    EXPECT_EQ(messages.shown[0].title, "Tarvomen - MediaPick");

    picker.KindClick(MediaKind::Sound);
    picker.Option1DblClick(0);
    EXPECT_EQ(picker.currentStyle().SoundFile.trimmed(), "SOUNDS01.WAV");
    EXPECT_TRUE(picker.displayButtons()[4].visible);

    // Selecting product record 3 makes the page a details page, so the same double click is
    // accepted.
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 3;
    FormMedia product(state, windows);
    choose(product, "Sea");
    product.KindClick(MediaKind::Control);
    product.Option1DblClick(0);
    EXPECT_EQ(product.currentStyle().ControlFile.trimmed(), "CONTRL01.JPG");
    EXPECT_EQ(product.label1(), "Selected CONTRL01.JPG");
}

// Exit from the file view stores the choices but keeps the picker open in the folder view; only a
// second Exit shows the profile form and unloads the picker.
TEST_F(MediaPickerTest, ExitFromThePictureViewStoresAndClosingDoesNot) {
    mediaFolder("Sea", {"BACKGD02.JPG", "BANNER01.JPG"});
    {
        FormMedia picker(state, windows);
        choose(picker, "Sea");
        picker.Option1DblClick(0);
        picker.Command2Click();
        EXPECT_EQ(storedStyle(101).BackgroundFile.trimmed(), "BACKGD02.JPG");
        EXPECT_EQ(storedStyle(101).MediaFolder.trimmed(),
                  "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\");
        EXPECT_TRUE(picker.dir1Visible());
        EXPECT_TRUE(picker.richTextBox1Visible());
        EXPECT_FALSE(picker.command1Visible());
        EXPECT_FALSE(picker.optDisplayPicVisible());
        EXPECT_EQ(picker.label1(), "Exit?");
        EXPECT_TRUE(windows.calls.empty());
        // A second Exit, from the folder view, closes the picker.
        picker.Command2Click();
        EXPECT_EQ(windows.calls,
                  (std::vector<std::pair<std::string, WindowId>>{{"show", WindowId::FormProfile},
                                                                 {"unload", WindowId::FormMedia}}));
    }

    // Closing the form keeps the choice in currentStyle but never writes it to the stored record.
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    picker.KindClick(MediaKind::Banner);
    picker.Option1DblClick(0);
    picker.FormUnload();
    EXPECT_TRUE(storedStyle(101).BannerFile.blank());
    EXPECT_EQ(picker.currentStyle().BannerFile.trimmed(), "BANNER01.JPG");
}

// On product page 3, Preview stores into style 3 and copies the background to Data/0.JPG. The
// fixture's media files hold their own names, so the copy reads BACKGD02.JPG. The test page links
// the copy and the shell opens it.
TEST_F(MediaPickerTest, PreviewStoresTheChoicesAndShowsThePageWithThem) {
    mediaFolder("Sea", {"BACKGD02.JPG"});
    ProductRecord product;
    product.ProductName = "Tea";
    state.files.writeProduct(3, product);
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 3;
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    picker.Option1DblClick(0);
    picker.Command1Click();

    EXPECT_EQ(storedStyle(3).BackgroundFile.trimmed(), "BACKGD02.JPG");
    EXPECT_NE(
        testing::readFile(temp / "Tarvomen/test.html").find("BACKGROUND=/Tarvomen/Data/0.JPG>"),
        std::string::npos);
    EXPECT_EQ(testing::readFile(temp / "Tarvomen/Data/0.JPG"), "BACKGD02.JPG");
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].first, "C:\\Tarvomen\\test.html");
    // Preview leaves the chosen folder and the current directory unchanged.
    EXPECT_EQ(picker.currentStyle().MediaFolder.trimmed(),
              "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\");
    EXPECT_EQ(drive.currentDirectory(), "C:\\Program Files\\Tarvomen\\TMedia\\Sea");
}

// The folder holds only GIF pictures, so the first listing (BackGround with JPG) is empty and the
// picture display stays hidden.
TEST_F(MediaPickerTest, EveryChangeOfKindOrExtensionListsTheThemeFolder) {
    mediaFolder("Sea", {"BACKGD01.GIF", "SOUNDS01.WAV"});
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    EXPECT_EQ(picker.label1(), "No Files Found.\nSelect a GIF ?.");
    EXPECT_FALSE(picker.optDisplayPicVisible());
    picker.ExtensionClick(PictureExtension::Gif);
    EXPECT_EQ(shown(picker), Names{"BACKGD01.GIF"});
    EXPECT_TRUE(picker.optDisplayPicVisible());
    picker.KindClick(MediaKind::Sound);
    EXPECT_EQ(shown(picker), Names{"SOUNDS01.WAV"});
    picker.KindClick(MediaKind::Banner);
    EXPECT_EQ(shown(picker), Names{});
    EXPECT_EQ(picker.label1(), "No Files Found.\nSelect a GIF ?.");

    // Going back to the folder view and choosing again resets kind and extension to BackGround and
    // JPG.
    picker.Command2Click();
    choose(picker, "Sea");
    EXPECT_EQ(picker.kind(), MediaKind::BackGround);
    EXPECT_EQ(picker.extension(), PictureExtension::Jpg);
}

// Mix folders are listed by file ending, not by name. Picture kinds take the chosen extension,
// Sound takes .wav and Video takes .avi and .MPG. Endings in mixed case, such as d.Gif, are
// refused.
TEST_F(MediaPickerTest, MixFilesAreListedByTheirEndingsAndTheChosenExtension) {
    mediaFolder("MIXONE", {"a.gif", "B.JPG", "c.png", "CLIP.MPG", "d.Gif", "e.wav", "f.avi"});
    FormMedia2 picker(state, windows);
    EXPECT_EQ(picker.label1(), "Select a MIX folder.");
    choose(picker, "MIXONE");
    EXPECT_EQ(shown(picker), (Names{"B.JPG"})) << "JPG is chosen at first";
    // Unlike the theme picker, the mix picker hides the picture display until a picture is
    // clicked.
    EXPECT_FALSE(picker.optDisplayPicVisible());
    EXPECT_EQ(picker.optDisplayPic(), "B.JPG");

    // Every change lists the folder for it, before and after a picture has been clicked.
    picker.KindClick(MediaKind::Sound);
    EXPECT_EQ(shown(picker), Names{"e.wav"});
    picker.KindClick(MediaKind::BackGround);
    picker.Option1Click(0);
    EXPECT_TRUE(picker.optDisplayPicVisible());
    // The label keeps its trailing spaces, so it is compared exactly.
    EXPECT_EQ(picker.label1(), "DoubleClick to Select B.JPG       ");

    const struct {
        MediaKind kind;
        PictureExtension extension;
        Names expected;
    } cases[] = {
        {MediaKind::Banner, PictureExtension::Gif, {"a.gif"}},
        {MediaKind::Control, PictureExtension::Jpg, {"B.JPG"}},
        {MediaKind::Images, PictureExtension::Gif, {"a.gif"}},
        {MediaKind::Sound, PictureExtension::Jpg, {"e.wav"}},
        {MediaKind::Video, PictureExtension::Gif, {"CLIP.MPG", "f.avi"}},
    };
    // The extension is clicked before the kind, so each listing uses the new extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        picker.ExtensionClick(c.extension);
        picker.KindClick(c.kind);
        EXPECT_EQ(shown(picker), c.expected);
    }
    picker.Option1DblClick(0);
    EXPECT_EQ(picker.currentStyle().VideoFile.trimmed(), "CLIP.MPG");
    // Button 5 is the video's.
    EXPECT_TRUE(picker.displayButtons()[5].visible);
    // The files no kind takes are named once, with the reason.
    EXPECT_EQ(picker.notOffered(), "c.png, d.Gif: not a GIF, JPG, WAV, AVI or MPG file");
}

// With 121 GIFs: the long name is refused first, P000 to P097 fill the 98 read names, P098 to P119
// are dropped, and only P000 to P013 get buttons. The note names each group in that order, with
// its reason.
TEST_F(MediaPickerTest, ListsAreLimitedToFourteenButtonsAnd98FilesAndSaySo) {
    std::vector<std::string> files;
    for (int i = 0; i < 120; ++i) {
        char name[16];
        // Sixteen bytes hold the longest name, P119.GIF, with room to spare.
        std::snprintf(name, sizeof name, "P%03d.GIF", i);
        files.push_back(name);
    }
    files.push_back("AVERYLONGNAME.GIF");
    std::filesystem::create_directories(temp / "Program Files/Tarvomen/TMedia/MIXBIG");
    for (const auto& file : files) {
        testing::writeFile(temp / ("Program Files/Tarvomen/TMedia/MIXBIG/" + file), "x");
    }
    FormMedia2 picker(state, windows);
    choose(picker, "MIXBIG");
    picker.ExtensionClick(PictureExtension::Gif);
    EXPECT_EQ(picker.FileNames().size(), 98u);
    EXPECT_EQ(picker.FileNames().back().trimmed(), "P097.GIF");
    EXPECT_EQ(shown(picker), Names(files.begin(), files.begin() + 14));
    const std::string note = picker.notOffered();
    EXPECT_EQ(note.find("AVERYLONGNAME.GIF: a name longer than 12 characters\n"), 0u) << note;
    EXPECT_NE(note.find("\nP098.GIF, P099.GIF, "), std::string::npos) << note;
    EXPECT_NE(note.find("P119.GIF: more than 98 files in the folder\nP014.GIF, "),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("P097.GIF: only the first 14 files of a kind are offered"),
              std::string::npos)
        << note;

    // The 14-button overflow note is rebuilt for each kind, so a kind with no overflow drops it.
    picker.KindClick(MediaKind::Sound);
    EXPECT_EQ(picker.notOffered().find("only the first 14"), std::string::npos)
        << "the overflow belongs to the kind listed";
    picker.Command2Click();
    EXPECT_EQ(picker.notOffered(), "") << "nothing to say in the folder view";
}

TEST_F(MediaPickerTest, ThemeFilesOfNoKindAreNamedInFrench) {
    // LangInd 200 selects the French texts for the note.
    state.LangInd = 200;
    mediaFolder("Sea", {"BACKGD01.JPG", "README.TXT", "backgd02.jpg"});
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    EXPECT_EQ(picker.notOffered(),
              "backgd02.jpg, README.TXT: nom qui n'est pas de la forme BACKGDnn, BANNERnn, "
              "HRULERnn, IMAGESnn ou CONTRLnn (.GIF ou .JPG), SOUNDnn.WAV ou VIDEOnn.AVI");
}

// For both pickers, answering Cancel to the warning must keep the stored and current banner and
// leave the picker in the folder view.
TEST_F(MediaPickerTest, CancelOnTheMediaWarningKeepsThePagesMedia) {
    mediaFolder("Sea", {"BACKGD01.JPG"});
    mediaFolder("MIXSEA", {"a.jpg"});
    StyleRecord old;
    old.BannerFile = "BANNER09.GIF";
    PutMediaParm(state, old);
    // Each raw pointer is owned by a unique_ptr on the first line of the loop body, so both
    // pickers are deleted.
    for (auto* picker : {static_cast<MediaPicker*>(new FormMedia(state, windows)),
                         static_cast<MediaPicker*>(new FormMedia2(state, windows))}) {
        std::unique_ptr<MediaPicker> owned(picker);
        messages.shown.clear();
        messages.answer(MessageBox::Answer::Cancel);
        // The folder each picker accepts: the mix picker would refuse Sea, and the theme picker
        // would refuse MIXSEA.
        choose(*picker, dynamic_cast<FormMedia2*>(picker) ? "MIXSEA" : "Sea");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].buttons, MessageBox::Buttons::OkCancel);
        EXPECT_EQ(messages.shown[0].text, "Will overwrite old Media Parms");
        EXPECT_EQ(storedStyle(101).BannerFile.trimmed(), "BANNER09.GIF");
        EXPECT_EQ(picker->currentStyle().BannerFile.trimmed(), "BANNER09.GIF");
        EXPECT_TRUE(picker->dir1Visible()) << "still in the folder view";
        EXPECT_FALSE(picker->framesVisible());
    }
}

// Each click on a sound or video rewrites AviTest.html for that file alone and opens it again, so
// two clicks give two opens.
TEST_F(MediaPickerTest, ClickingASoundOrVideoPlaysItInTheTestPage) {
    mediaFolder("Sea", {"BACKGD01.JPG", "SOUNDS01.WAV", "SOUNDS02.WAV", "VIDEO01.AVI"});
    mediaFolder("MIXONE", {"a.gif", "SOUNDS01.WAV"});
    const std::string folder = "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\";
    FormMedia picker(state, windows);
    choose(picker, "Sea");
    picker.KindClick(MediaKind::Sound);
    picker.Option1Click(0);
    picker.Option1Click(1);
    EXPECT_EQ(picker.label1(), "Remember to Click Refresh on the Browser toolbar!");
    EXPECT_EQ(picker.AviTestFile(), "SOUNDS02.WAV");
    const std::string page = testPage();
    EXPECT_NE(page.find("<BGSOUND LOOP=3 SRC=\"" + folder + "SOUNDS02.WAV\">\n\r\n"),
              std::string::npos);
    EXPECT_EQ(page.find("SOUNDS01"), std::string::npos);  // only the second click's page
    // The theme picker writes the link colour in lower case, and the mix picker in upper case
    // (checked below).
    EXPECT_NE(page.find(" VLink(m)=#0000ff>"), std::string::npos);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[1].first, "C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html");
    EXPECT_EQ(shell.opened[1].second, Shell::ShowMode::Normal);

    picker.KindClick(MediaKind::Video);
    picker.Option1Click(0);
    EXPECT_NE(testPage().find("<EMBED SRC=\"" + folder + "VIDEO01.AVI\""), std::string::npos);

    FormMedia2 mix(state, windows);
    choose(mix, "MIXONE");
    mix.Option1Click(0);  // the picture shows, so a change of kind lists the folder
    mix.KindClick(MediaKind::Sound);
    mix.Option1Click(0);
    EXPECT_NE(testPage().find(" VLink(m)=#0000FF>"), std::string::npos);
}

}  // namespace
}  // namespace tarvomen::styles
