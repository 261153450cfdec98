// The preview server answering real HTTP requests on the loopback interface, and the shell layer
// that hands it the previews.
#include "publish/preview_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "platform/error.hpp"
#include "publish/preview_server_media_page.hpp"
#include "publish/previewing_shell.hpp"
#include "support/fakes.hpp"
#include "support/temp_drive.hpp"

namespace fs = std::filesystem;
namespace tarvomen::publish {
namespace {

using testing::readFile;
using testing::writeFile;

// Windows-1252 pages as the generator writes them (CR LF, lines with an LF of their own).
const std::string kHomePage =
    "<HTML><HEAD><TITLE>Caf\xE9 shop</TITLE></HEAD>\n\r\n"
    "<BODY BGColor=\"#FFFFFF\" BACKGROUND=/Tarvomen/Data/0.GIF>\n\r\n"
    "<A HREF=/tarvomen/3.html>3</A>\n\r\n"
    "</BODY></HTML>\r\n";
const std::string kProductPage = "<HTML><BODY>\n\r\n<IMG SRC=/Tarvomen/Data/0.GIF>\r\n</body>\r\n";
const std::string kPicture("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00;", 20);

// The page as the server sent it, without the reload script.
std::string withoutScript(std::string body) {
    const std::size_t at = body.find(PreviewServer::kReloadMarker);
    if (at == std::string::npos) return body;
    const std::size_t end = body.find("</script>", at);
    return body.erase(at, end + 9 - at);
}

class PreviewServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.layOut();
        writeFile(drive / "Tarvomen/index.html", kHomePage);
        writeFile(drive / "Tarvomen/3.html", kProductPage);
        writeFile(drive / "Tarvomen/Data/0.GIF", kPicture);
        writeFile(drive / "Tarvomen/notes.txt", "not a site file");
        writeFile(drive / "Program Files/Tarvomen/Qvprofile.txt", "FTP password secret");
        writeFile(drive / "Program Files/Tarvomen/TMedia/Theme1/BACKGD01.GIF", kPicture);
        writeFile(drive / "Private/letter.html", "<HTML>secret letter</HTML>");
        writeFile(outside / "elsewhere.html", "<HTML>secret outside the drive</HTML>");
        // Links that lead out of the site folder: elsewhere on the drive, into the media folder,
        // out of the drive.
        fs::create_symlink(drive / "Private/letter.html", drive / "Tarvomen/leak.html");
        fs::create_directory_symlink(drive / "Program Files/Tarvomen/TMedia/Theme1",
                                     drive / "Tarvomen/Theme");
        fs::create_symlink(outside / "elsewhere.html", drive / "Tarvomen/out.html");
        server.start();
    }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", server.port());
        c.set_url_encode(false);  // the paths below are sent byte for byte
        return c;
    }

    testing::TempDrive drive;
    testing::TempDrive outside;
    PreviewServer server{drive.path()};
};

TEST_F(PreviewServerTest, ServesPagesAndPicturesByEitherSpellingOfTheFolder) {
    struct Case {
        const char* path;
        const char* file;
        const char* type;
    };
    const Case cases[] = {
        {"/Tarvomen/index.html", "Tarvomen/index.html", "text/html; charset=windows-1252"},
        {"/tarvomen/3.html", "Tarvomen/3.html", "text/html; charset=windows-1252"},
        {"/TARVOMEN/3.HTML", "Tarvomen/3.html", "text/html; charset=windows-1252"},
        {"/Tarvomen/", "Tarvomen/index.html", "text/html; charset=windows-1252"},
        {"/Tarvomen/Data/0.GIF", "Tarvomen/Data/0.GIF", "image/gif"},
        {"/tarvomen/data/0.gif", "Tarvomen/Data/0.GIF", "image/gif"},
    };
    auto c = client();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        // Asked as a browser asks: the bytes come as they are, never compressed.
        const auto res = c.Get(test.path, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), test.type);
        EXPECT_FALSE(res->has_header("Content-Encoding"));
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
        const std::string file = readFile(drive / test.file);
        const bool page = std::string_view(test.type).starts_with("text/html");
        // Pages carry the reload script once, before </BODY>; everything else is byte-exact.
        EXPECT_EQ(withoutScript(res->body), file);
        const std::size_t script = res->body.find(PreviewServer::kReloadMarker);
        EXPECT_EQ(script != std::string::npos, page);
        if (page) {
            EXPECT_EQ(res->body.find(PreviewServer::kReloadMarker, script + 1), std::string::npos);
            EXPECT_TRUE(std::string_view(res->body).substr(script).find("</script></") !=
                        std::string::npos);
        }
    }
    // The files on disk stay as they were.
    EXPECT_EQ(readFile(drive / "Tarvomen/index.html"), kHomePage);
}

TEST_F(PreviewServerTest, HeadAnswersLikeGetWithoutTheBody) {
    auto c = client();
    const auto get = c.Get("/Tarvomen/index.html");
    const auto head = c.Head("/Tarvomen/index.html");
    ASSERT_TRUE(get && head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(get->body.size()));
    const auto picture = c.Head("/Tarvomen/Data/0.GIF");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Length"), std::to_string(kPicture.size()));
}

TEST_F(PreviewServerTest, NothingOutsideTheSiteFolderIsServed) {
    const char* paths[] = {
        "/Program%20Files/Tarvomen/Qvprofile.txt",
        "/Tarvomen/../Program%20Files/Tarvomen/Qvprofile.txt",
        "/Tarvomen/../Private/letter.html",
        "/Tarvomen/%2e%2e/Private/letter.html",
        "/Tarvomen/Data/%2E%2E/%2E%2E/Private/letter.html",
        "/Tarvomen/Data/%2e%2e/%2e%2e/Program%20Files/Tarvomen/TMedia/Theme1/BACKGD01.GIF",
        "/Tarvomen/..%5cPrivate%5cletter.html",
        "/Tarvomen/Data%5c..%5c..%5cPrivate%5cletter.html",
        "/Tarvomen/C:%5cPrivate%5cletter.html",
        "/Tarvomen/leak.html",
        "/Tarvomen/Theme/BACKGD01.GIF",
        "/Tarvomen/out.html",
        "/Tarvomen/index.html%00.gif",
        "/Tarvomen/notes.txt",
        "/Tarvomen/Data/",
        "/Tarvomen/Data",
        "/Tarvomen/missing.html",
        "/index.html",
    };
    auto c = client();
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const auto res = c.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
    }
}

TEST_F(PreviewServerTest, RefusesForeignHostsAndOtherMethods) {
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string host;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, 200},    {"localhost:" + port, 200}, {"LocalHost:" + port, 200},
        {"shop.example:" + port, 403},  // a name rebound to 127.0.0.1 by a web page
        {"127.0.0.1:1", 403},          {"127.0.0.1", 403},
    };
    auto c = client();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.host);
        const auto res = c.Get("/Tarvomen/index.html", {{"Host", test.host}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, test.status);
        if (test.status != 200) {
            EXPECT_EQ(res->body.find("Caf"), std::string::npos);
        }
    }
    const auto post = c.Post("/Tarvomen/index.html", "ID=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");
}

TEST_F(PreviewServerTest, OpenPagesLearnOfANewGeneration) {
    // The page served now waits on generation 0.
    auto c = client();
    const auto page = c.Get("/Tarvomen/index.html");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("var g=\"0\""), std::string::npos);

    auto waiting = std::async(std::launch::async, [port = server.port()] {
        httplib::Client poller("127.0.0.1", port);
        return poller.Get("/__tarvomen/events?since=0");
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    server.notifyGenerated();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto answer = waiting.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "1");

    // A page polling with an old generation hears at once; new pages wait on the new one.
    const auto stale = c.Get("/__tarvomen/events?since=0");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->body, "1");
    EXPECT_NE(c.Get("/tarvomen/3.html")->body.find("var g=\"1\""), std::string::npos);
}

TEST_F(PreviewServerTest, StopEndsWaitingPollsAndClosesThePort) {
    auto waiting = std::async(std::launch::async, [port = server.port()] {
        httplib::Client poller("127.0.0.1", port);
        return poller.Get("/__tarvomen/events?since=0");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));
    EXPECT_FALSE(server.running());
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_FALSE(client().Get("/Tarvomen/index.html"));
}

TEST_F(PreviewServerTest, APortInUseIsReported) {
    PreviewServer second(drive.path());
    EXPECT_THROW(second.start(server.port()), tarvomen::Error);
}

TEST(PreviewServerNames, SiteNamesOfWindowsPaths) {
    testing::TempDrive drive;
    Drive c(drive.path());
    struct Case {
        const char* path;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"C:\\Tarvomen\\index.html", "index.html"},
        {"C:\\tarvomen\\test.html", "test.html"},
        {"c:\\TARVOMEN\\Link211.html", "Link211.html"},
        {"C:\\Tarvomen\\Data\\0.GIF", "Data/0.GIF"},
        {"C:\\Tarvomen\\", std::nullopt},
        {"C:\\tarvomen", std::nullopt},
        {"C:\\Tarvomen\\Data", std::nullopt},
        {"C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html", std::nullopt},
        {"C:\\Program Files\\Tarvomen\\Qvprofile.txt", std::nullopt},
        {"ftp://user:pass@host", std::nullopt},
        {"D:\\Tarvomen\\index.html", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(PreviewServer::siteNameOf(c, test.path), test.name);
    }
}

// The media test page as the program writes it, naming `source`.
std::string soundPage(const std::string& source) {
    return "<HTML><BODY>\n\r\n<P>Will play sound 3 times!\r\n<BGSOUND LOOP=3 SRC=\"" + source +
           "\">\n\r\n</BODY></HTML>\n\r\n";
}
std::string videoPage(const std::string& source) {
    return "<HTML><BODY>\n\r\n<EMBED SRC=\"" + source + "\" ALT=\"" + source +
           "\" LOOP=INFINITE START=FILEOPEN ALIGN= CENTER BORDER=5><BR>\n\r\n</BODY></HTML>\n\r\n";
}
const std::string kSound = "RIFF\x24\x01\x02\x03WAVEfmt sound bytes";
constexpr const char* kSea = "C:\\Program Files\\Tarvomen\\TMedia\\Sea\\";

class MediaTestPageServerTest : public PreviewServerTest {
  protected:
    void SetUp() override {
        PreviewServerTest::SetUp();
        writeFile(drive / "Program Files/Tarvomen/TMedia/Sea/SOUNDS01.WAV", kSound);
        writeFile(drive / "Program Files/Tarvomen/TMedia/Sea/SOUNDS02.WAV", "other sound");
        writeFile(drive / "Program Files/Tarvomen/TMedia/Sea/VIDEO01.AVI", "RIFF video");
        writeFile(drive / "Program Files/Tarvomen/secret.WAV", "secret program folder");
        writeFile(drive / "Private/secret.WAV", "secret elsewhere");
        writeFile(drive / "secret.WAV", "secret at the root");
        writeFile(outside / "secret.WAV", "secret outside the drive");
        fs::create_symlink(drive / "Program Files/Tarvomen/Qvprofile.txt",
                           drive / "Program Files/Tarvomen/TMedia/Sea/RECORD.WAV");
        fs::create_symlink(outside / "secret.WAV",
                           drive / "Program Files/Tarvomen/TMedia/Sea/OUT.WAV");
        server.setCannotPlayText("Cannot play: ");
    }
    void writePage(const std::string& page) { writeFile(drive / kPage, page); }

    static constexpr const char* kPage = "Program Files/Tarvomen/Tarvomen/AviTest.html";
};

TEST_F(MediaTestPageServerTest, ServesThePageWithAPlayerAndItsMedium) {
    const std::string page = soundPage(std::string(kSea) + "SOUNDS01.WAV");
    writePage(page);
    auto c = client();
    const auto served = c.Get("/__tarvomen/AviTest.html");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "text/html; charset=windows-1252");
    EXPECT_EQ(withoutScript(served->body),
              media_page::servedPage(page, "/__tarvomen/medium/SOUNDS01.WAV", "Cannot play: "));
    EXPECT_NE(served->body.find("<audio controls"), std::string::npos);
    EXPECT_NE(served->body.find(PreviewServer::kReloadMarker), std::string::npos);
    EXPECT_EQ(readFile(drive / kPage), page);  // the file stays as written

    for (const char* name : {"SOUNDS01.WAV", "sounds01.wav"}) {
        SCOPED_TRACE(name);
        const auto medium = c.Get(std::string("/__tarvomen/medium/") + name);
        ASSERT_TRUE(medium);
        EXPECT_EQ(medium->status, 200);
        EXPECT_EQ(medium->get_header_value("Content-Type"), "audio/wav");
        EXPECT_EQ(medium->body, kSound);
    }
    // Players fetch media in ranges.
    const auto part = c.Get("/__tarvomen/medium/SOUNDS01.WAV", {{"Range", "bytes=8-11"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "WAVE");

    // An AVI gets the line instead of a player, and is not served.
    writePage(videoPage(std::string(kSea) + "VIDEO01.AVI"));
    const auto video = c.Get("/__tarvomen/AviTest.html");
    ASSERT_TRUE(video);
    EXPECT_NE(video->body.find("<P>Cannot play: VIDEO01.AVI</P><BR>"), std::string::npos);
    EXPECT_EQ(video->body.find("<video"), std::string::npos);
    EXPECT_EQ(c.Get("/__tarvomen/medium/VIDEO01.AVI")->status, 404);
}

TEST_F(MediaTestPageServerTest, ServesNothingButTheNamedMedium) {
    writePage(soundPage(std::string(kSea) + "SOUNDS01.WAV"));
    const char* paths[] = {
        "/__tarvomen/medium/SOUNDS02.WAV",  // beside the named one
        "/__tarvomen/medium/VIDEO01.AVI",
        "/__tarvomen/medium/Sea/SOUNDS01.WAV",
        "/__tarvomen/medium/..%2fSea%2fSOUNDS01.WAV",
        "/__tarvomen/medium/%2e%2e/%2e%2e/Qvprofile.txt",
        "/__tarvomen/medium/..%5c..%5cQvprofile.txt",
        "/__tarvomen/medium/",
        "/__tarvomen/medium",
        "/__tarvomen/Qvprofile.txt",
        "/__tarvomen/AviTest.html/../../Qvprofile.txt",
        "/__tarvomen/Tarvomen/AviTest.html",
        "/Program%20Files/Tarvomen/Tarvomen/AviTest.html",
        "/Program%20Files/Tarvomen/TMedia/Sea/SOUNDS01.WAV",
    };
    auto c = client();
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const auto res = c.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
        EXPECT_EQ(res->body.find("sound"), std::string::npos);
    }
}

TEST_F(MediaTestPageServerTest, AMediumOutsideTheMediaFolderIsNotServed) {
    struct Case {
        std::string source;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tarvomen\\Qvprofile.txt", "Qvprofile.txt"},
        {"C:\\Program Files\\Tarvomen\\secret.WAV", "secret.WAV"},
        {"C:\\Program Files\\Tarvomen\\TMedia\\..\\secret.WAV", "secret.WAV"},
        {"C:\\Program Files\\Tarvomen\\TMedia\\Sea\\..\\..\\secret.WAV", "secret.WAV"},
        {"C:\\Private\\secret.WAV", "secret.WAV"},
        {"secret.WAV", "secret.WAV"},  // a bare name
        {"C:\\..\\..\\secret.WAV", "secret.WAV"},
        {"D:\\secret.WAV", "secret.WAV"},
        {"\\\\server\\share\\secret.WAV", "secret.WAV"},
        {"C:\\Program Files\\Tarvomen\\TMedia\\Sea\\RECORD.WAV", "RECORD.WAV"},  // a link
        {"C:\\Program Files\\Tarvomen\\TMedia\\Sea\\OUT.WAV", "OUT.WAV"},
        {"C:\\Program Files\\Tarvomen\\TMedia\\Sea\\MISSING.WAV", "MISSING.WAV"},
        {"C:\\Program Files\\Tarvomen\\TMedia\\Sea", "Sea"},
    };
    auto c = client();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.source);
        writePage(soundPage(test.source));
        const auto res = c.Get(std::string("/__tarvomen/medium/") + test.name);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
        EXPECT_EQ(res->body.find("FTP"), std::string::npos);
    }
}

TEST_F(MediaTestPageServerTest, ATestPageThatIsNotTheProgramsFileIsNotServed) {
    auto c = client();
    EXPECT_EQ(c.Get("/__tarvomen/AviTest.html")->status, 404);  // not written yet
    fs::create_symlink(drive / "Program Files/Tarvomen/Qvprofile.txt", drive / kPage);
    const auto res = c.Get("/__tarvomen/AviTest.html");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body.find("secret"), std::string::npos);
}

TEST(PreviewServerNames, TheMediaTestPageByAnySpelling) {
    testing::TempDrive drive;
    Drive c(drive.path());
    EXPECT_TRUE(
        PreviewServer::isMediaTestPage(c, "C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html"));
    EXPECT_TRUE(
        PreviewServer::isMediaTestPage(c, "c:\\PROGRAM FILES\\tarvomen\\TARVOMEN\\avitest.HTML"));
    EXPECT_TRUE(PreviewServer::isMediaTestPage(
        c, "C:\\Program Files\\Tarvomen\\qv\\..\\Tarvomen\\AviTest.html"));
    EXPECT_FALSE(PreviewServer::isMediaTestPage(c, "C:\\Program Files\\Tarvomen\\AviTest.html"));
    EXPECT_FALSE(
        PreviewServer::isMediaTestPage(c, "C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.htm"));
    EXPECT_FALSE(PreviewServer::isMediaTestPage(
        c, "C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html\\x"));
    EXPECT_FALSE(
        PreviewServer::isMediaTestPage(c, "D:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html"));
}

TEST(PreviewingShellTest, HandsSitePagesToTheServerAndPassesTheRestOn) {
    testing::TempDrive drive;
    drive.layOut();
    writeFile(drive / "Tarvomen/index.html", kHomePage);
    Drive c(drive.path());
    testing::RecordingShell desktop;
    PreviewingShell shell(desktop, c);

    // Folders, addresses and files outside the site folder start nothing.
    shell.open("C:\\tarvomen\\", Shell::ShowMode::NoFocus);
    shell.open("ftp://user:pass@host", Shell::ShowMode::Normal);
    shell.open("C:\\Program Files\\Tarvomen\\Qvprofile.txt", Shell::ShowMode::Normal);
    EXPECT_EQ(shell.server(), nullptr);

    shell.open("C:\\Tarvomen\\index.html", Shell::ShowMode::Normal);
    ASSERT_NE(shell.server(), nullptr);
    const std::string base = "http://127.0.0.1:" + std::to_string(shell.server()->port());
    shell.open("C:\\tarvomen\\test.html", Shell::ShowMode::Normal);
    shell.open("C:\\Tarvomen\\Link211.html", Shell::ShowMode::Normal);
    shell.open("C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html", Shell::ShowMode::Normal);

    using Opened = std::vector<std::pair<std::string, Shell::ShowMode>>;
    EXPECT_EQ(desktop.opened,
              (Opened{{"C:\\tarvomen\\", Shell::ShowMode::NoFocus},
                      {"ftp://user:pass@host", Shell::ShowMode::Normal},
                      {"C:\\Program Files\\Tarvomen\\Qvprofile.txt", Shell::ShowMode::Normal},
                      {base + "/Tarvomen/index.html", Shell::ShowMode::Normal},
                      {base + "/Tarvomen/test.html", Shell::ShowMode::Normal},
                      {base + "/Tarvomen/Link211.html", Shell::ShowMode::Normal},
                      {base + "/__tarvomen/AviTest.html", Shell::ShowMode::Normal}}));
    // Each preview follows a generation or a rewritten test page: open pages reload.
    EXPECT_EQ(shell.server()->generation(), 4u);

    const auto res = httplib::Client(base).Get("/Tarvomen/index.html");
    ASSERT_TRUE(res);
    EXPECT_EQ(withoutScript(res->body), kHomePage);
}

TEST(PreviewingShellTest, TheMediaTestPageSaysWhatItCannotPlayInTheTextItWasGiven) {
    testing::TempDrive drive;
    drive.layOut();
    writeFile(drive / "Program Files/Tarvomen/Tarvomen/AviTest.html",
              videoPage(std::string(kSea) + "VIDEO01.AVI"));
    Drive c(drive.path());
    testing::RecordingShell desktop;
    PreviewingShell shell(desktop, c);
    shell.setCannotPlayText("Impossible : ");  // before the server runs
    shell.open("C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html", Shell::ShowMode::Normal);
    ASSERT_NE(shell.server(), nullptr);
    auto client = httplib::Client("127.0.0.1", shell.server()->port());
    EXPECT_NE(client.Get("/__tarvomen/AviTest.html")->body.find("<P>Impossible : VIDEO01.AVI</P>"),
              std::string::npos);
    shell.setCannotPlayText("Cannot: ");  // while it runs
    EXPECT_NE(client.Get("/__tarvomen/AviTest.html")->body.find("<P>Cannot: VIDEO01.AVI</P>"),
              std::string::npos);
}

TEST(PreviewingShellTest, WithoutAServerThePageOpensFromItsFile) {
    testing::TempDrive drive;
    Drive c(drive.path());
    PreviewServer taken(drive.path());
    taken.start();
    testing::RecordingShell desktop;
    PreviewingShell shell(desktop, c, taken.port());
    shell.open("C:\\Tarvomen\\index.html", Shell::ShowMode::Normal);
    shell.open("C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html", Shell::ShowMode::Normal);
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[0].first, "C:\\Tarvomen\\index.html");
    EXPECT_EQ(desktop.opened[1].first, "C:\\Program Files\\Tarvomen\\Tarvomen\\AviTest.html");
}

}  // namespace
}  // namespace tarvomen::publish
