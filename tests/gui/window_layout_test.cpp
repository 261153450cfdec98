// Every window of the desktop program, in English and in French, at the size it opens at and at
// the smallest size it allows: no control overlaps another, reaches out of its place or shows its
// text cut.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "support/gui_program.hpp"
#include "support/layout_faults.hpp"
#include "support/layout_sizes.hpp"

using namespace tarvomen;
using Program = tarvomen::testing::GuiProgram;
using tarvomen::testing::child;

namespace {

// A shop with long texts where the windows show them.
void writeShop(Program& program) {
    PageRecord page;
    page.DomainName = "harbourlight-gifts.example";
    page.Title = "Harbour Light Gifts";
    page.Link2 = "About Our Workshop and the Harbour";
    page.Link3 = "Gift Ideas for Every Season";
    page.FtpHost = "ftp.harbourlight-gifts.example";
    program.state.files.writePage(1, page);
    ProductRecord product;
    product.ProductName = "Sea-glass bracelet, silver clasp";
    program.state.files.writeProduct(1, product);
}

void picture(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    image.save(QString::fromStdString(path.string()));
}

void clickFolder(QWidget* picker, const QString& name) {
    auto* tree = child<QTreeWidget>(picker, "Dir1");
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(found.first()).center());
}

// The faults of the window at the size it has now and at its smallest size.
QStringList faultsAtBothSizes(QWidget* window, const QString& what) {
    QStringList faults;
    for (const QString& fault : tarvomen::testing::layoutFaultsAtBothSizes(window))
        faults << what + " " + fault;
    return faults;
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void windowsLookFinishedInBothLanguages_data();
    void windowsLookFinishedInBothLanguages();
    void theCheckSeesCutTextAndOverlaps();
};

void WindowLayoutTest::windowsLookFinishedInBothLanguages_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 1;
    QTest::newRow("French") << 200;
}

void WindowLayoutTest::windowsLookFinishedInBothLanguages() {
    QFETCH(int, language);
    QStringList faults;
    {
        // The start window in its three states.
        Program program(static_cast<std::int16_t>(language));
        writeShop(program);
        program.state.LangInd = 0;
        QWidget* start = program.open(WindowId::FormStart);
        faults << faultsAtBothSizes(start, "FormStart, language choice");
        program.click(start, language == 1 ? "Command1" : "Command2");
        faults << faultsAtBothSizes(start, "FormStart, main menu");
        program.click(start, "Command4");
        faults << faultsAtBothSizes(start, "FormStart, F.T.P. list");
    }
    {
        Program program(static_cast<std::int16_t>(language));
        writeShop(program);
        const struct {
            WindowId window;
            const char* name;
        } editors[] = {{WindowId::FormProfile, "FormProfile"},
                       {WindowId::FormDetail, "FormDetail"},
                       {WindowId::FormLink, "FormLink"}};
        for (const auto& editor : editors) {
            QWidget* view = program.open(editor.window);
            program.clickLine(view, "List1", 0);
            faults << faultsAtBothSizes(view, editor.name);
            view->hide();
        }
        program.state.Selection.PageKind = PageType::Home;
        program.state.Selection.CurrentRecord = 1;
        faults << faultsAtBothSizes(program.open(WindowId::Form1), "Form1, home page");
        program.open(WindowId::FormStart)->hide();  // the FTP dialog is the start window's
        program.state.xPosition = 1;                // the site line of the F.T.P. list
        program.open(WindowId::frmLogin);
        faults << faultsAtBothSizes(program.view(WindowId::frmLogin), "frmLogin");
    }
    {
        Program program(static_cast<std::int16_t>(language));
        const auto media = program.temp / "Program Files/Tarvomen/TMedia";
        for (const char* file : {"BACKGD01.JPG", "BACKGD02.JPG", "BANNER01.JPG"}) {
            picture(media / "OCEAN" / file);
        }
        for (int i = 0; i < 16; ++i)
            picture(media / "MIXSHOP" / ("P" + std::to_string(i) + ".JPG"));
        program.state.Selection.PageKind = PageType::Product;
        program.state.Selection.CurrentRecord = 1;
        faults << faultsAtBothSizes(program.open(WindowId::Form1), "Form1, product page");
        const struct {
            WindowId window;
            const char* name;
            const char* folder;
        } pickers[] = {{WindowId::FormMedia, "FormMedia", "OCEAN"},
                       {WindowId::FormMedia2, "FormMedia2", "MIXSHOP"}};
        for (const auto& picker : pickers) {
            QWidget* view = program.open(picker.window);
            faults << faultsAtBothSizes(view, QString(picker.name) + ", folders");
            clickFolder(view, picker.folder);
            faults << faultsAtBothSizes(view, QString(picker.name) + ", pictures");
            view->hide();
        }
    }
    if (!faults.isEmpty()) qWarning().noquote() << faults.join(QLatin1Char('\n'));
    QCOMPARE(faults, QStringList());
}

void WindowLayoutTest::theCheckSeesCutTextAndOverlaps() {
    QWidget window;
    window.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("A caption far too long for its place"), &window);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(10, 10, 60, 20);
    auto* first = new QPushButton(QStringLiteral("OK"), &window);
    first->setObjectName(QStringLiteral("Command1"));
    first->setGeometry(10, 100, 80, 30);
    auto* second = new QPushButton(QStringLiteral("No"), &window);
    second->setObjectName(QStringLiteral("Command2"));
    second->setGeometry(60, 110, 80, 30);
    auto* outside = new QPushButton(QStringLiteral("Far"), &window);
    outside->setObjectName(QStringLiteral("Command3"));
    outside->setGeometry(260, 160, 80, 30);
    window.show();
    QCOMPARE(tarvomen::testing::layoutFaults(&window),
             (QStringList{"Label1: text cut", "Command3: out of QWidget",
                          "Command1 overlaps Command2"}));
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
