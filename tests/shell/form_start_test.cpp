/*
 * Tests the start window by pressing its buttons on a freshly laid-out temporary drive and
 * checking the result. The checks cover the window's mode, the button captions and flags, the
 * recorded message boxes, the window show/hide calls and the files on disk. The window begins in a
 * language choice where only English and French work. A choice opens the record files and leads to
 * a main menu, which can open the editors or an FTP site list. Leaving asks whether to back up the
 * session. If the answer is yes, the program files are copied into the qv folder, and any files
 * that cannot be copied are reported.
 */
#include "shell/form_start.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/error.hpp"
#include "shell/strings.hpp"
#include "shell_fixture.hpp"
#include "store/site_files.hpp"

namespace tarvomen::shell {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;
using Mode = FormStart::Mode;

// Adds two readers over the fixture's form and recorded window calls.
class FormStartTest : public testing::ShellFixture {
  protected:
    // Captions in button order, so a whole expected list can be compared at once.
    std::vector<std::string> captions() const {
        std::vector<std::string> all;
        for (const auto& button : form.Command) all.push_back(button.caption);
        return all;
    }
    // True if the window was ever shown; a later hide in the log does not change the answer.
    bool shown(WindowId window) const {
        for (const auto& [what, which] : windows.calls) {
            if (what == "show" && which == window) return true;
        }
        return false;
    }
};

TEST_F(FormStartTest, OnlyEnglishAndFrenchCanBeChosen) {
    EXPECT_EQ(captions(), (std::vector<std::string>{"English", "Français", "Deutsch", "Italiano",
                                                    "Español", "Japan"}));
    // Command is indexed from 0, while CommandClick takes button numbers from 1, so buttons 3 to 6
    // below are Command[2] to Command[5].
    const bool enabled[] = {true, true, false, false, false, false};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(form.Command[i].enabled, enabled[i]) << i;
    EXPECT_FALSE(form.List1Visible);
    EXPECT_FALSE(form.RichTextBox1Visible);

    // Presses on the disabled buttons must neither set a language nor open the files.
    for (int button : {3, 4, 5, 6}) form.CommandClick(button);
    EXPECT_EQ(state.LangInd, 0);
    EXPECT_EQ(form.mode(), Mode::LanguageChoice);
    EXPECT_FALSE(state.files.allOpen());

    // With an input-method editor active the design captions stay.
    form.FormLoad(true);
    // Without the input-method editor the same buttons carry the accented captions checked at the
    // top.
    EXPECT_EQ(form.Command[1].caption, "Francais");
    EXPECT_EQ(form.Command[4].caption, "Espanol");
}

TEST_F(FormStartTest, ChoosingALanguageShowsTheMainMenuInThatLanguage) {
    // The language index is not the button number: English stores 1, French stores 200, the value
    // kLangFrench stands for below.
    struct {
        int button;
        std::int16_t langInd;
        std::vector<std::string> captions;
    } cases[] = {
        {1, 1, {"Profile", "Detail", "Link", "F.T.P.", "Exit", "Japan"}},
        {2, 200, {"Profil", "Détail", "Lien", "F.T.P.", "Quitter", "Japan"}},
    };
    // Each case gets its own drive, state and form, so files opened by one choice do not carry
    // into the next; services and the window log are shared.
    for (const auto& c : cases) {
        testing::TempDrive temp2;
        temp2.layOut();
        Drive drive2{temp2.path()};
        AppState state2{drive2, state.services};
        FormStart form2{state2, windows};
        form2.FormLoad();
        form2.CommandClick(c.button);

        ASSERT_EQ(form2.mode(), Mode::MainMenu);
        EXPECT_EQ(state2.LangInd, c.langInd);
        std::vector<std::string> shownCaptions;
        for (const auto& button : form2.Command) shownCaptions.push_back(button.caption);
        EXPECT_EQ(shownCaptions, c.captions);
        // The first five buttons become the menu; the sixth is hidden rather than disabled.
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(form2.Command[i].enabled && form2.Command[i].visible) << i;
        }
        EXPECT_FALSE(form2.Command[5].visible);
        EXPECT_TRUE(form2.RichTextBox1Visible);
        EXPECT_TRUE(state2.files.allOpen());
        // Choosing creates the inner Tarvomen folder and moves the current directory to it; the
        // drive reports Windows-style paths rooted at C:.
        EXPECT_TRUE(fs::is_directory(temp2 / "Program Files/Tarvomen/Tarvomen"));
        EXPECT_EQ(drive2.currentDirectory(), "C:\\Program Files\\Tarvomen");
        // The colour table is filled when the language is chosen; entries 1 and 13 are spot
        // checks.
        EXPECT_EQ(state2.ColorCodes[1].name, "Grey");
        EXPECT_EQ(state2.ColorCodes[1].code, "#808080");
        EXPECT_EQ(state2.ColorCodes[13].name, "SeaGreen");
        EXPECT_EQ(state2.ColorCodes[13].code, "#008080");
    }
}

TEST_F(FormStartTest, WelcomeTextIsTextsOneToEightEachFollowedByAnEmptyLine) {
    chooseLanguage(1);
    EXPECT_EQ(form.RichTextBox1,
              "Welcome to the Tarvomen Database...\n\n"
              "This is where you store all your Web Content.\n\n"
              "Your PROFILE can manage 1 Web Site!\n\n"
              "The WEB SITES HOME PAGE is stored in the PROFILE\n\n"
              "Tarvomen will generate seperate HOME PAGES based on the contents of each PROFILE!"
              "\n\n"
              "Each WEB PAGE is stored in the DETAIL.\n\n"
              "DETAIL is a collection of your documents or Products.\n\n"
              "Tarvomen will add a Hyperlink to each HOME PAGE and generate web pages using these "
              "details.\n\n");
    // The start window is shown once the menu is built.
    EXPECT_TRUE(shown(WindowId::FormStart));

    // The sixth button is hidden in the menu and does nothing.
    form.CommandClick(6);
    EXPECT_EQ(form.mode(), Mode::MainMenu);
    // The last window call is still the menu's own show, which proves that button 6 opened
    // nothing.
    EXPECT_TRUE(windows.calls.back() == std::make_pair(std::string("show"), WindowId::FormStart));
}

TEST_F(FormStartTest, MissingMediaFolderStopsAtTheLanguageChoiceUntilItIsThere) {
    // Without TMedia the press must stop before any record file is created.
    fs::remove(temp / "Program Files/Tarvomen/TMedia");
    form.CommandClick(1);

    EXPECT_EQ(form.mode(), Mode::LanguageChoice);
    EXPECT_FALSE(state.files.allOpen());
    EXPECT_FALSE(fs::exists(programFile("Qvprofile.txt")));
    EXPECT_FALSE(shown(WindowId::FormStart));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Please UNZIP TMedia.zip in C:\\Program Files\\TMedia\\ ");
    EXPECT_EQ(messages.shown[0].buttons, MessageBox::Buttons::Ok);
    // The program folder is opened in the shell so the user can unzip the media there.
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].first, "C:\\Program Files\\Tarvomen\\");
    EXPECT_EQ(shell.opened[0].second, Shell::ShowMode::Normal);

    // The check runs again at the next press; the folder name compares without regard to case.
    fs::create_directory(temp / "Program Files/Tarvomen/tmedia");
    // The second press uses button 2, French, so the saved language proves the check ran again and
    // passed; the message count stays at one.
    form.CommandClick(2);
    EXPECT_EQ(form.mode(), Mode::MainMenu);
    EXPECT_EQ(state.LangInd, kLangFrench);
    EXPECT_TRUE(state.files.allOpen());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(FormStartTest, MenuButtonsOpenTheEditorsAndHideTheStartWindow) {
    chooseLanguage(1);
    const std::pair<int, WindowId> cases[] = {
        {1, WindowId::FormProfile}, {2, WindowId::FormDetail}, {3, WindowId::FormLink}};
    for (const auto& [button, editor] : cases) {
        // The log is cleared per case, so only this press's calls are compared, and their order is
        // show then hide.
        windows.calls.clear();
        form.CommandClick(button);
        EXPECT_EQ(windows.calls, (std::vector<std::pair<std::string, WindowId>>{
                                     {"show", editor}, {"hide", WindowId::FormStart}}));
    }
}

TEST_F(FormStartTest, FtpListShowsTheOneSiteLineAndOpensTheDialog) {
    chooseLanguage(1);
    form.CommandClick(4);
    EXPECT_EQ(form.mode(), Mode::FtpList);
    // Only button 4 stays, the FTP button, and the list takes the text box's place.
    for (std::size_t i : {0, 1, 2, 4}) EXPECT_FALSE(form.Command[i].visible) << i;
    EXPECT_TRUE(form.Command[3].visible);
    EXPECT_FALSE(form.RichTextBox1Visible);
    EXPECT_TRUE(form.List1Visible);
    // An empty domain name: "1" and 50 blanks.
    EXPECT_EQ(form.List1, std::vector<std::string>{"1" + std::string(50, ' ')});

    PageRecord page;
    // The domain field is padded to 50 characters before conversion. The record holds 12 bytes, so
    // 12 + 38 = 50, while on screen é takes two bytes.
    page.DomainName = "Caf\xE9.example";  // Windows-1252 in the record, UTF-8 on screen
    state.files.writePage(1, page);
    // Pressing 4 again rebuilds the list from the records, so the new domain name appears.
    form.CommandClick(4);
    EXPECT_EQ(form.List1, std::vector<std::string>{"1Café.example" + std::string(38, ' ')});

    windows.calls.clear();
    // List row 0 is site 1, which is stored in xPosition before the login dialog replaces the
    // start window.
    form.List1Click(0);
    EXPECT_EQ(state.xPosition, 1);
    EXPECT_EQ(windows.calls, (std::vector<std::pair<std::string, WindowId>>{
                                 {"show", WindowId::frmLogin}, {"hide", WindowId::FormStart}}));

    // Returning from the login dialog restores the menu and hides the list and Back.
    form.RestoreMainMenu();
    EXPECT_EQ(form.mode(), Mode::MainMenu);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(form.Command[i].visible) << i;
    EXPECT_TRUE(form.RichTextBox1Visible);
    EXPECT_FALSE(form.List1Visible);
    EXPECT_FALSE(form.Back.visible);
}

TEST_F(FormStartTest, BackLeavesTheFtpListForTheMainMenu) {
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button);
        // A new form per language runs on the fixture's shared state.
        shell::FormStart start{state, windows};
        start.FormLoad();
        start.CommandClick(button);
        // In the menu Back has nothing to leave, so the mode must stay unchanged.
        start.BackClick();
        EXPECT_EQ(start.mode(), Mode::MainMenu) << "nothing to go back from in the menu";
        start.CommandClick(4);
        EXPECT_TRUE(start.Back.visible);
        EXPECT_EQ(start.Back.caption, button == 1 ? "Back" : "Retour");
        // Clearing the log lets the last check prove that Back opened no dialog.
        windows.calls.clear();
        start.BackClick();
        EXPECT_EQ(start.mode(), Mode::MainMenu);
        EXPECT_FALSE(start.Back.visible);
        EXPECT_FALSE(start.List1Visible);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(start.Command[i].visible) << i;
        EXPECT_TRUE(windows.calls.empty()) << "no dialog opened";
    }
}

TEST_F(FormStartTest, SecondProgramOnTheSameDriveIsToldAndEnds) {
    // A second open of the same drive's files holds them, so the form's own open meets a file
    // already in use.
    SiteFiles other;
    other.openAll(drive);
    form.CommandClick(1);

    EXPECT_TRUE(form.ended());
    EXPECT_FALSE(state.files.allOpen());
    ASSERT_EQ(messages.shown.size(), 1u);  // no backup question
    EXPECT_NE(messages.shown[0].text.find("in use by another Tarvomen program"), std::string::npos);
    EXPECT_EQ(messages.shown[0].title, "Tarvomen");
}

// A FIFO in a record file's place is refused at once, not waited on for ever.
TEST_F(FormStartTest, AFifoInPlaceOfARecordFileIsToldAndTheProgramEnds) {
    std::filesystem::remove(programFile("Qvmp.txt"));
    // A named pipe replaces Qvmp.txt; opening it for reading could block, so the message must come
    // first.
    ASSERT_EQ(::mkfifo(programFile("Qvmp.txt").c_str(), 0600), 0);
    form.CommandClick(1);
    EXPECT_TRUE(form.ended());
    EXPECT_FALSE(state.files.allOpen());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("Qvmp.txt: it is a FIFO (named pipe)"), std::string::npos)
        << messages.shown[0].text;
}

TEST_F(FormStartTest, ARecordFileOfAnOddSizeIsToldOnceAndTheMenuStillComes) {
    // One product record written and closed gives a file of exactly one record.
    SiteFiles files;
    files.openAll(drive);
    files.writeProduct(1, ProductRecord{});
    files.closeAll();
    std::string bytes = readFile(programFile("Qvdetail.txt"));
    // The 5 bytes of "stray" leave a partial record, which the message counts.
    writeFile(programFile("Qvdetail.txt"), bytes + "stray");

    chooseLanguage(1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("5 stray bytes"), std::string::npos)
        << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].title, "Tarvomen");
}

// --- The exit sequence and the backup ---

class ExitTest : public FormStartTest {
  protected:
    // Chooses the language and writes records into the page, product and style files, so there is
    // a session to back up.
    void writeSession() {
        chooseLanguage(language);
        PageRecord page;
        page.DomainName = "shop.example";
        state.files.writePage(1, page);
        ProductRecord product;
        product.ProductName = "Tea";
        state.files.writeProduct(3, product);
        state.files.writeStyle(101, StyleRecord{});
    }
    // Reads the copy of a program file in the qv backup folder.
    std::string backup(const std::string& name) const {
        return readFile(programFile("qv/" + name));
    }

    // Read by writeSession, so a test changes it before calling that.
    int language = 1;
};

TEST_F(ExitTest, NoClosesTheFilesAndLeavesTheBackupAlone) {
    writeSession();
    writeFile(programFile("qv/Qvmp.txt"), "old copy");
    // An open editor must be unloaded by the exit sequence.
    windows.show(WindowId::FormDetail);
    form.CommandClick(5);  // Exit

    ASSERT_EQ(messages.shown.size(), 1u);
    const MessageBoxRequest& question = messages.shown[0];
    EXPECT_EQ(question.text, "Do you wish to backup your last session?");
    EXPECT_EQ(question.title, "Tarvomen");
    EXPECT_EQ(question.buttons, MessageBox::Buttons::YesNo);
    EXPECT_EQ(question.icon, MessageBox::Icon::Question);
    EXPECT_EQ(question.defaultButton, MessageBox::Answer::No);

    EXPECT_TRUE(form.ended());
    EXPECT_FALSE(state.files.allOpen());
    EXPECT_FALSE(windows.isLoaded(WindowId::FormDetail));
    EXPECT_EQ(backup("Qvmp.txt"), "old copy");
    EXPECT_FALSE(fs::exists(programFile("qv/Qvprofile.txt")));
    SiteFiles again;  // the locks are released
    // A new open succeeds only if the exit released every lock.
    EXPECT_NO_THROW(again.openAll(drive));

    form.FormUnload();  // the sequence runs once
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ExitTest, YesReplacesTheCopiesWithTheClosedFiles) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        testing::TempDrive temp2;
        temp2.layOut();
        Drive drive2{temp2.path()};
        testing::ScriptedMessageBox messages2;
        // A scripted message box of its own lets this case answer Yes without affecting the
        // fixture's recorder.
        AppState state2{drive2, Services{&messages2, &shell, nullptr, nullptr, nullptr}};
        FormStart form2{state2, windows};
        form2.FormLoad();
        form2.CommandClick(lang);
        ProductRecord product;
        product.ProductName = "Tea";
        state2.files.writeProduct(3, product);
        // A stale copy that the backup must overwrite.
        writeFile(temp2 / "Program Files/Tarvomen/qv/Qvdetail.txt", "old copy");

        messages2.answer(MessageBox::Answer::Yes);
        form2.FormUnload();  // the close box

        ASSERT_EQ(messages2.shown.size(), 2u);
        EXPECT_EQ(messages2.shown[0].text, "Do you wish to backup your last session?");
        EXPECT_EQ(messages2.shown[1].text, lang == 1 ? "Backing up files from last session!"
                                                     : "Sauveguarder les fichiers de la dernière "
                                                       "session!");
        // The notice title ends with a full stop, unlike the question's title.
        EXPECT_EQ(messages2.shown[1].title, "Tarvomen.");
        EXPECT_EQ(messages2.shown[1].buttons, MessageBox::Buttons::Ok);
        for (const char* name : {"Qvdetail.txt", "Qvprofile.txt", "Qvmp.txt"}) {
            const fs::path program = temp2 / ("Program Files/Tarvomen/" + std::string(name));
            const fs::path copy = temp2 / ("Program Files/Tarvomen/qv/" + std::string(name));
            EXPECT_EQ(readFile(copy), readFile(program)) << name;
        }
        // Writing product 3 fills records 1 to 3, so the copy is 3 × 3994 = 11982 bytes.
        EXPECT_EQ(readFile(temp2 / "Program Files/Tarvomen/qv/Qvdetail.txt").size(), 3u * 3994u);
        // The backup leaves the current directory in qv.
        EXPECT_EQ(drive2.currentDirectory(), "C:\\Program Files\\Tarvomen\\qv");
        EXPECT_TRUE(form2.ended());
    }
}

TEST_F(ExitTest, FirstRunBackupCreatesTheFolderAndNamesMissingFiles) {
    // Left during the language choice on a drive that has no backup folder and only a page file.
    fs::remove(temp / "Program Files/Tarvomen/qv");
    writeFile(programFile("Qvprofile.txt"), "page");
    messages.answer(MessageBox::Answer::Yes);
    // Leaving before any language is chosen still asks, and the answer Yes runs the backup.
    form.FormUnload();

    EXPECT_TRUE(form.ended());
    EXPECT_EQ(backup("Qvprofile.txt"), "page");
    // The two missing files are each reported, in the order detail then mp; the first two messages
    // are not checked here.
    ASSERT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(messages.shown[2].text,
              "The file C:\\Program Files\\Tarvomen\\Qvdetail.txt does not exist. It was not "
              "backed up.");
    EXPECT_EQ(messages.shown[3].text,
              "The file C:\\Program Files\\Tarvomen\\Qvmp.txt does not exist. It was not backed "
              "up.");
    EXPECT_EQ(messages.shown[3].title, "Tarvomen.");
}

TEST_F(ExitTest, BackupThatCannotWorkIsReportedInTheChosenLanguage) {
    // Set before writeSession, which chooses this language, so the failure report comes in French.
    language = 2;
    writeSession();
    // A file where the backup folder should be.
    fs::remove(temp / "Program Files/Tarvomen/qv");
    // A plain file named qv prevents the backup folder from being created.
    writeFile(programFile("qv"), "in the way");
    messages.answer(MessageBox::Answer::Yes);
    form.CommandClick(5);

    EXPECT_TRUE(form.ended());
    // The question, the notice and one failure message; nothing is reported per file.
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].text,
              "Le dossier de sauvegarde C:\\Program Files\\Tarvomen\\qv ne peut pas être créé. "
              "Aucun fichier n'a été sauvegardé.");
}

}  // namespace
}  // namespace tarvomen::shell
