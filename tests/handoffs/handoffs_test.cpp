#include "handoffs/handoffs.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::handoffs {
namespace {

using testing::RecordingShell;
using testing::TempDrive;

using Mode = Shell::ShowMode;
using HandOffs = std::vector<std::pair<std::string, Mode>>;

struct HandOffCase {
    const char* name;
    void (*handOff)(AppState&);
    HandOffs expected;
};

void PrintTo(const HandOffCase& c, std::ostream* os) {
    *os << c.name;
}

class HandOff : public ::testing::TestWithParam<HandOffCase> {
  protected:
    TempDrive temp;
    Drive drive{temp.path()};
    RecordingShell shell;
    AppState state{drive, Services{nullptr, &shell, nullptr, nullptr, nullptr}};
};

TEST_P(HandOff, AsksTheShell) {
    GetParam().handOff(state);
    EXPECT_EQ(shell.opened, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    All, HandOff,
    ::testing::Values(
        HandOffCase{"HomePage", OpenHomePage, {{"C:\\Tarvomen\\index.html", Mode::Normal}}},
        HandOffCase{"LinkPage",
                    [](AppState& s) { OpenLinkPage(s, "C:\\Tarvomen\\Link311.html"); },
                    {{"C:\\Tarvomen\\Link311.html", Mode::Normal}}},
        HandOffCase{"TestPage", OpenTestPage, {{"C:\\Tarvomen\\test.html", Mode::Normal}}},
        HandOffCase{"AviTestPage",
                    OpenAviTestPage,
                    {{"C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html", Mode::Normal}}},
        HandOffCase{
            "ProgramFolder", OpenProgramFolder, {{"C:\\Program Files\\Tarvomen\\", Mode::Normal}}},
        HandOffCase{"FtpSite",
                    [](AppState& s) { OpenFtpSite(s, "bob", "secret", "ftp.shop.example"); },
                    {{"ftp://bob:secret@ftp.shop.example", Mode::Normal},
                     {"C:\\tarvomen\\", Mode::NoFocus}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A shell that shows the media test page with a line of its own.
class PlayingShell : public RecordingShell, public MediaTestPageShell {
  public:
    void setCannotPlayText(std::string text) override {
        told.push_back(text + "(" + std::to_string(opened.size()) + " opened)");
    }
    std::vector<std::string> told;
};

TEST(AviTestPageHandOff, TellsAPlayingShellItsLineInTheChosenLanguageFirst) {
    TempDrive temp;
    Drive drive(temp.path());
    PlayingShell shell;
    AppState state(drive, Services{nullptr, &shell, nullptr, nullptr, nullptr});
    state.LangInd = 1;
    OpenAviTestPage(state);
    state.LangInd = 200;
    OpenAviTestPage(state);
    EXPECT_EQ(shell.told,
              (std::vector<std::string>{
                  "The browser cannot play files of this format: (0 opened)",
                  "Le navigateur ne sait pas lire les fichiers de ce format : (1 opened)"}));
    EXPECT_EQ(shell.opened.size(), 2u);
}

TEST(HandOffWithoutShell, DoesNothing) {
    TempDrive temp;
    Drive drive(temp.path());
    AppState state(drive, Services{});
    OpenHomePage(state);
    OpenFtpSite(state, "bob", "secret", "ftp.shop.example");
}

// User and password cannot change where the address leads: every byte outside the unreserved
// characters is percent-encoded there; the host stays as typed.
TEST(FtpAddress, EncodesUserAndPassword) {
    EXPECT_EQ(FtpAddress("U-1.x_~", "P", "H"), "ftp://U-1.x_~:P@H");
    EXPECT_EQ(FtpAddress("bob@shop", "p:ss/w rd%", "ftp.shop.example"),
              "ftp://bob%40shop:p%3Ass%2Fw%20rd%25@ftp.shop.example");
    EXPECT_EQ(FtpAddress("caf\xC3\xA9", "pass ", "h:21"), "ftp://caf%C3%A9:pass%20@h:21");
    EXPECT_EQ(FtpAddress("", "", ""), "ftp://:@");
}

}  // namespace
}  // namespace tarvomen::handoffs
