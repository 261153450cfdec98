#include "shell/frm_login.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "ftp_test_server.hpp"
#include "publish/upload/connection_test.hpp"
#include "publish/upload/publish_store.hpp"
#include "shell/strings.hpp"
#include "shell_fixture.hpp"
#include "store/site_publisher.hpp"

namespace tarvomen::shell {
namespace {

using Handoff = std::pair<std::string, Shell::ShowMode>;

// Records when the dialog passes the site on, and what the record file held by then; tests
// the connection as the desktop program does.
class RecordingPublisher : public SitePublisher {
  public:
    void publish(AppState& state) override {
        ++calls;
        hostOnDisk = state.files.readPage(state.xPosition).FtpHost.trimmed();
    }
    void testConnection(AppState& state, const PageRecord& settings) override {
        publish::TestConnectionAndTell(state, settings);
    }
    int calls = 0;
    std::string hostOnDisk;
};

class FrmLoginTest : public testing::ShellFixture {
  protected:
    FrmLoginTest() {
        state.services.publisher = &publisher;
        chooseLanguage(1);
        PageRecord page;
        page.DomainName = "shop.example";
        page.Title = "My shop";
        page.FtpUserName = "anna";
        page.FtpPassword = "se cret  ";
        page.FtpHost = "ftp.shop.example";
        state.files.writePage(1, page);
        stored = state.files.readPage(1);
        form.CommandClick(4);  // F.T.P.
        form.List1Click(0);
        shell.opened.clear();
        windows.calls.clear();
        login.FormLoad();
    }

    // Types into the three boxes and presses OK.
    void ok(const std::string& user, const std::string& password, const std::string& host) {
        login.TextUser = user;
        login.TextPass = password;
        login.TextHost = host;
        login.Command1Click();
    }

    RecordingPublisher publisher;
    PageRecord stored;
    FrmLogin login{state, windows, form};
};

TEST_F(FrmLoginTest, OpeningShowsTheStoredSettings) {
    EXPECT_EQ(login.Command1Caption, "Ok");
    EXPECT_EQ(login.Command2Caption, "Cancel");
    EXPECT_FALSE(login.Command2Visible);
    EXPECT_EQ(login.Label2, "FTP User Name");
    EXPECT_EQ(login.Label3, "FTP  PassWord");
    EXPECT_EQ(login.Label4, "FTP Host");
    EXPECT_EQ(login.TextUser, "anna");
    EXPECT_EQ(login.TextPass, "se cret");
    EXPECT_EQ(login.TextHost, "ftp.shop.example");
    EXPECT_EQ(login.Label1,
              "Tarvomen will logon to shop.example\nand start FTP to ftp.shop.example\n");
}

TEST_F(FrmLoginTest, OkWithAnEmptyBoxKeepsTheDialogOpen) {
    const char* const blank = "";
    const std::string boxes[][3] = {{blank, "p", "h"}, {"u", blank, "h"}, {"u", "p", blank}};
    for (const auto& box : boxes) {
        messages.shown.clear();
        ok(box[0], box[1], box[2]);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "You must fill ALL the boxes for F.T.P. connection!");
        EXPECT_EQ(messages.shown[0].title, "Tarvomen F.T.P.");
    }
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(state.files.readPage(1), stored);
    EXPECT_TRUE(windows.isLoaded(WindowId::frmLogin));
    EXPECT_EQ(publisher.calls, 0);
}

TEST_F(FrmLoginTest, OkStoresTheSettingsAndHandsTheSiteOver) {
    ok("bob", "pw", "ftp.example.net");

    PageRecord expected = stored;
    expected.FtpUserName = "bob";
    expected.FtpPassword = "pw";
    expected.FtpHost = "ftp.example.net";
    EXPECT_EQ(state.files.readPage(1), expected);  // the rest written back as read
    EXPECT_EQ(shell.opened,
              (std::vector<Handoff>{{"ftp://bob:pw@ftp.example.net", Shell::ShowMode::Normal},
                                    {"C:\\tarvomen\\", Shell::ShowMode::NoFocus}}));

    // The main menu is back and the dialog is closed.
    EXPECT_EQ(form.mode(), FormStart::Mode::MainMenu);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(form.Command[i].visible) << i;
    EXPECT_FALSE(form.List1Visible);
    EXPECT_FALSE(windows.isLoaded(WindowId::frmLogin));
    EXPECT_TRUE(windows.isVisible(WindowId::FormStart));
    EXPECT_EQ(windows.calls.back(), std::make_pair(std::string("unload"), WindowId::frmLogin));
    EXPECT_EQ(publisher.calls, 1);
    EXPECT_EQ(publisher.hostOnDisk, "ftp.example.net");
}

TEST_F(FrmLoginTest, TypedValuesGoIntoTheAddressAndAreStoredToTheFieldWidth) {
    const std::string user31(31, 'u');
    ok(user31, "pass ", "host.example");

    const PageRecord page = state.files.readPage(1);
    EXPECT_EQ(page.FtpUserName.raw(), std::string(30, 'u'));
    EXPECT_EQ(page.FtpPassword.raw(), "pass" + std::string(26, ' '));
    // The address uses the full text; the blank is percent-encoded like every other character
    // that has a meaning in an address.
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened[0].first, "ftp://" + user31 + ":pass%20@host.example");

    // The next opening shows the stored values trimmed.
    FrmLogin again{state, windows, form};
    again.FormLoad();
    EXPECT_EQ(again.TextUser, std::string(30, 'u'));
    EXPECT_EQ(again.TextPass, "pass");
}

TEST_F(FrmLoginTest, CredentialsCannotRedirectTheAddressToAnotherHost) {
    ok("me@home", "a@evil.example:21/x", "ftp.example.net");
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened[0].first, "ftp://me%40home:a%40evil.example%3A21%2Fx@ftp.example.net");
}

TEST_F(FrmLoginTest, TextThatTheRecordCannotHoldIsRefused) {
    ok("bob", "pässwörd\xE2\x84\xA6", "h");  // U+2126 has no Windows-1252 byte
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("U+2126"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(state.files.readPage(1), stored);
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(windows.isLoaded(WindowId::frmLogin));
}

TEST_F(FrmLoginTest, CloseBoxWritesNothingAndRestoresTheMainMenu) {
    login.TextUser = "changed";
    login.FormUnload();
    EXPECT_EQ(state.files.readPage(1), stored);
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_FALSE(windows.isLoaded(WindowId::frmLogin));
    EXPECT_TRUE(windows.isVisible(WindowId::FormStart));
    EXPECT_EQ(form.mode(), FormStart::Mode::MainMenu);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(form.Command[i].visible) << i;
    EXPECT_FALSE(form.List1Visible);
    EXPECT_TRUE(form.RichTextBox1Visible);
    EXPECT_EQ(publisher.calls, 0);
    EXPECT_FALSE(std::filesystem::exists(temp / "Tarvomen/index.html")) << "nothing generated";
}

// A preview leaves only its own page in the site folder; OK publishes the whole site, generated
// with the run options as they are, without opening it in the browser.
TEST_F(FrmLoginTest, OkGeneratesTheWholeSiteWhenTheFolderHoldsNoHomePage) {
    ProductRecord bun;
    bun.ProductName = "Bun";
    state.files.writeProduct(1, bun);
    StyleRecord listed;
    listed.LinkToProfile = -1;  // on the home page, with the order form
    state.files.writeStyle(1, listed);
    testing::writeFile(temp / "Tarvomen/test.html", "a preview");
    state.Run.shopCart = true;
    state.Selection.PageKind = PageType::Product;
    state.Selection.CurrentRecord = 7;

    ok("bob", "pw", "ftp.example.net");
    EXPECT_TRUE(messages.shown.empty());
    const std::string home = testing::readFile(temp / "Tarvomen/index.html");
    EXPECT_NE(home.find("Bun"), std::string::npos);
    EXPECT_NE(testing::readFile(temp / "Tarvomen/1.html").find("/scripts/shopcart.asp"),
              std::string::npos)
        << "ShopCart On, as the style picker left it";
    EXPECT_FALSE(std::filesystem::exists(temp / "Tarvomen/test.html"));
    EXPECT_EQ(shell.opened.size(), 2u) << "only the FTP hand-offs";
    EXPECT_EQ(state.Selection.PageKind, PageType::Product);
    EXPECT_EQ(state.Selection.CurrentRecord, 7);
    EXPECT_EQ(publisher.calls, 1);
}

// A medium that could not be copied is told in the user's language; the site is handed over.
TEST_F(FrmLoginTest, OkTellsWhichMediaTheGeneratedSiteLacks) {
    for (const auto& [langInd, words] :
         {std::pair<std::int16_t, std::string>{1, "published"}, {200, "publié"}}) {
        std::filesystem::remove(temp / "Tarvomen/index.html");
        PageRecord page = state.files.readPage(1);
        page.LogoImage = "C:\\Pictures\\gone.gif";
        state.files.writePage(1, page);
        state.LangInd = langInd;
        login.FormLoad();
        messages.shown.clear();
        publisher.calls = 0;
        ok("bob", "pw", "ftp.example.net");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].title, "Tarvomen F.T.P.");
        EXPECT_NE(messages.shown[0].text.find("C:\\Pictures\\gone.gif"), std::string::npos)
            << messages.shown[0].text;
        EXPECT_NE(messages.shown[0].text.find(words), std::string::npos) << messages.shown[0].text;
        EXPECT_EQ(publisher.calls, 1);
    }
}

TEST_F(FrmLoginTest, OkKeepsASiteThatHasItsHomePage) {
    testing::writeFile(temp / "Tarvomen/index.html", "the site as generated");
    ok("bob", "pw", "ftp.example.net");
    EXPECT_EQ(testing::readFile(temp / "Tarvomen/index.html"), "the site as generated");
    EXPECT_EQ(publisher.calls, 1);
}

TEST_F(FrmLoginTest, ASiteThatCannotBeGeneratedIsNotHandedOver) {
    std::filesystem::remove_all(temp / "Tarvomen");
    testing::writeFile(temp / "Tarvomen", "a file where the site folder belongs");
    ok("bob", "pw", "ftp.example.net");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Tarvomen F.T.P.");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(publisher.calls, 0);
    EXPECT_TRUE(windows.isLoaded(WindowId::frmLogin)) << "the dialog stays open";
}

// Test connection logs in with what the boxes hold, writes a test file and takes it away, and
// says what it found; it stores nothing of the boxes and sends nothing of the site.
TEST_F(FrmLoginTest, TestConnectionTriesTheTypedSettingsAgainstTheServer) {
    testing::FtpTestServer server({.tls = true});
    const std::string host = server.host() + "/www";
    login.TextUser = server.options().user;
    login.TextPass = server.options().password;
    login.TextHost = host;

    // Its certificate is self-signed: shown, and trusted only when accepted.
    messages.answer(MessageBox::Answer::No);
    login.Command3Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(server.certificateFingerprint()), std::string::npos)
        << messages.shown[0].text;
    EXPECT_TRUE(
        publish::PublishStore::forDrive(drive).settings(server.host()).publicKeyPin.empty());

    messages.answer(MessageBox::Answer::Yes);
    login.Command3Click();
    ASSERT_EQ(messages.shown.size(), 3u);
    const std::string report = messages.shown[2].text;
    EXPECT_EQ(messages.shown[2].icon, MessageBox::Icon::Information);
    for (const std::string& found :
         {"The connection to " + host + " works; nothing of the site was sent.",
          std::string("Protocol: FTP"), std::string("TLS: in use"),
          "Certificate: accepted by you, fingerprint " + server.certificateFingerprint(),
          std::string("Folder: /www/Tarvomen: created, and can be written")}) {
        EXPECT_NE(report.find(found), std::string::npos) << found << " in\n" << report;
    }
    EXPECT_TRUE(std::filesystem::is_directory(server.root() / "www/Tarvomen"));
    EXPECT_TRUE(server.files().empty()) << "the test file was removed";
    EXPECT_EQ(state.files.readPage(1), stored) << "the boxes are stored by OK only";

    // A refused password is the cause shown, in the chosen language.
    state.LangInd = 200;
    login.TextPass = "wrong";
    login.Command3Click();
    ASSERT_EQ(messages.shown.size(), 4u);
    EXPECT_EQ(messages.shown[3].icon, MessageBox::Icon::Exclamation);
    EXPECT_NE(messages.shown[3].text.find("a échoué"), std::string::npos) << messages.shown[3].text;
    EXPECT_NE(messages.shown[3].text.find("refused the user name or password"), std::string::npos)
        << messages.shown[3].text;

    // Empty boxes are refused as OK refuses them.
    login.TextHost.clear();
    login.Command3Click();
    ASSERT_EQ(messages.shown.size(), 5u);
    EXPECT_EQ(messages.shown[4].text, text(state, 59));
}

}  // namespace
}  // namespace tarvomen::shell
