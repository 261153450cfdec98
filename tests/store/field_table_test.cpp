#include "store/field_table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tarvomen {
namespace {

// Fills every text field with its own letter and finds each one in the encoded bytes at the
// place and width the table gives it.
template <class Record>
void expectTextFieldsWhereTheTableSays() {
    Record record;
    char letter = 'A';
    fields::forEach(record, [&](const fields::Field&, auto& value) {
        if constexpr (requires { value.kWidth; }) value = std::string(value.kWidth, letter++);
    });
    const std::string bytes = encode(record);
    letter = 'A';
    for (const fields::Field& field : fields::fieldsOf<Record>()) {
        if (field.kind != fields::Kind::Text) continue;
        EXPECT_EQ(bytes.substr(field.offset, field.width), std::string(field.width, letter++))
            << field.name;
    }
}

TEST(FieldTable, TextFieldsLieWhereTheTableSays) {
    expectTextFieldsWhereTheTableSays<PageRecord>();
    expectTextFieldsWhereTheTableSays<ProductRecord>();
    expectTextFieldsWhereTheTableSays<StyleRecord>();
}

// Each editor's boxes are numbered from 0 without gaps, followed by one body text box; the
// picture box is the one of the picture field.
TEST(FieldTable, EachEditorHasItsBoxesAndOneBody) {
    struct Case {
        fields::Editor editor;
        int boxes;
        std::string_view body;
        std::string_view picture;  // the field of the picture box
    };
    const Case cases[] = {
        {fields::Editor::Profile, 19, "BodyText", "LogoImage"},
        {fields::Editor::Product, 7, "BodyText", "ProductImage"},
        {fields::Editor::LinkPage1, 5, "LinkText[0]", "LinkImage[0]"},
        {fields::Editor::LinkPage2, 5, "LinkText[1]", "LinkImage[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::vector<fields::EditorBox> boxes = fields::boxesOf(c.editor);
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes + 1);
        EXPECT_EQ(fields::boxCount(c.editor), c.boxes);
        for (int i = 0; i < c.boxes; ++i) {
            EXPECT_EQ(boxes[static_cast<std::size_t>(i)].entry->box, i);
            const bool picture =
                boxes[static_cast<std::size_t>(i)].field->rule == fields::Rule::Picture;
            EXPECT_EQ(picture, boxes[static_cast<std::size_t>(i)].field->name == c.picture);
        }
        EXPECT_EQ(boxes.back().entry->box, fields::kBodyBox);
        EXPECT_EQ(boxes.back().field->name, c.body);
        EXPECT_EQ(boxes.back().entry->limit, 3000);
    }
}

// The two link pages show their own elements in boxes that look and behave alike.
TEST(FieldTable, BothLinkPagesShowTheirBoxesAlike) {
    const auto first = fields::boxesOf(fields::Editor::LinkPage1);
    const auto second = fields::boxesOf(fields::Editor::LinkPage2);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const fields::Entry& a = *first[i].entry;
        const fields::Entry& b = *second[i].entry;
        EXPECT_NE(first[i].field, second[i].field);
        EXPECT_EQ(first[i].field->width, second[i].field->width);
        EXPECT_EQ(a.limit, b.limit);
        EXPECT_EQ(a.helpId, b.helpId);
        EXPECT_EQ(a.help, b.help);
        EXPECT_STREQ(a.label.english, b.label.english);
        EXPECT_STREQ(a.label.french, b.label.french);
    }
}

}  // namespace
}  // namespace tarvomen
