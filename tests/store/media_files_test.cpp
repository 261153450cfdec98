// Which values may name a picture or a media folder: the generator copies what they name into
// the published site, so the editors, `set` and `import` refuse the rest through the field rule.
#include "store/media_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/field_rules.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen {
namespace {

class MediaValuesTest : public ::testing::Test, public testing::DriveFixture {};

TEST_F(MediaValuesTest, PicturesAndMediaFoldersOutsideTheProgramFolderAreTaken) {
    layOut();
    std::filesystem::create_directory_symlink("..", temp / "Program Files/Tarvomen/TMedia/MIXLINK");
    struct Case {
        const char* field;
        const char* value;
        const char* refusal;  // the middle of the message, or nullptr when it is stored
    };
    const Case cases[] = {
        {"ProductImage", "C:\\Pictures\\mug.JPG", nullptr},
        {"ProductImage", "C:\\Program Files\\Tarvomen\\TMedia\\MIXSHOP\\mug.gif", nullptr},
        {"ProductImage", "", nullptr},
        {"ProductImage", "C:\\Pictures\\mug.png", "is not a GIF or JPEG picture"},
        {"ProductImage", "C:\\Program Files\\Tarvomen\\Qvprofile.txt",
         "is not a GIF or JPEG picture"},
        {"ProductImage", "C:\\Program Files\\Tarvomen\\qv\\copy.gif", "lies in the program folder"},
        {"ProductImage", "c:\\PROGRAM FILES\\tarvomen\\TMedia\\..\\x.gif",
         "lies in the program folder"},
        {"ProductImage", "C:\\Program Files\\Tarvomen\\TMedia\\MIXLINK\\x.gif",
         "lies in the program folder"},
        {"MediaFolder", "C:\\Program Files\\Tarvomen\\TMedia\\THEME01\\", nullptr},
        {"MediaFolder", "C:\\Program Files\\Tarvomen\\", "lies in the program folder"},
        {"MediaFolder", "C:\\Program Files\\Tarvomen\\Publish\\", "lies in the program folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        try {
            if (std::string_view(c.field) == "MediaFolder") {
                StyleRecord style;
                fields::setField(state, style, c.field, c.value);
                EXPECT_EQ(style.MediaFolder.trimmed(), c.value);
            } else {
                ProductRecord product;
                fields::setField(state, product, c.field, c.value);
                EXPECT_EQ(product.ProductImage.trimmed(), c.value);
            }
            EXPECT_EQ(c.refusal, nullptr) << "stored";
        } catch (const fields::RefusedValue& refusal) {
            ASSERT_NE(c.refusal, nullptr) << refusal.what();
            EXPECT_NE(std::string(refusal.what()).find(c.refusal), std::string::npos)
                << refusal.what();
        }
    }
}

// Every picture field of the page record takes the rule, not only the product's.
TEST_F(MediaValuesTest, EveryPictureFieldOfThePageIsChecked) {
    layOut();
    for (const char* field : {"LogoImage", "LinkImage[0]", "LinkImage[1]"}) {
        PageRecord page;
        EXPECT_THROW(fields::setField(state, page, field, "C:\\Program Files\\Tarvomen\\x.gif"),
                     fields::RefusedValue)
            << field;
        EXPECT_THROW(fields::setField(state, page, field, "C:\\Pictures\\x.bmp"),
                     fields::RefusedValue)
            << field;
    }
}

}  // namespace
}  // namespace tarvomen
