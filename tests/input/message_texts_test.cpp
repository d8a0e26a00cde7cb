#include "commands/message_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Commands::Fill;

size_t Holes(std::string_view form) {
    size_t n = 0;
    for (size_t at = form.find('{'); at != std::string_view::npos; at = form.find('{', at + 1))
        if (form.substr(at, 2) == "{}" || form.substr(at, 3) == "{~}") ++n;
    return n;
}

// What a text must never show of a field it had no value for.
void ExpectNoHole(std::string_view form, const std::string& text) {
    SCOPED_TRACE(std::string(form) + " -> [" + text + "]");
    EXPECT_EQ(text.find("\"\""), std::string::npos);
    if (form.find("  ") == std::string_view::npos) {
        EXPECT_EQ(text.find("  "), std::string::npos);
    }
    EXPECT_EQ(text.find(" at  in "), std::string::npos);
    EXPECT_EQ(text.find_first_of("{}[]|"), std::string::npos);
    for (const char* gap : {" :", " ,", ": !", ":  ", "( ", " )"})
        EXPECT_EQ(text.find(gap), std::string::npos) << gap;
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), ':');
}

std::vector<std::string_view> EveryForm() {
    std::vector<std::string_view> forms;
    for (const auto& f : Commands::MessageForms) forms.push_back(f.Form);
    for (const auto& f : Commands::ShellForms) forms.push_back(f.Form);
    for (const auto& f : Commands::PieceForms) forms.push_back(f.Form);
    forms.push_back(Commands::DestroyQuestion);
    forms.push_back(Commands::DropQuestion);
    forms.push_back(Commands::DropStartTimeQuestion);
    return forms;
}

// Every text with holes, filled with nothing at all, with blanks, and with
// each field empty in turn while the others are there.
TEST(MessageTextsTest, NoTextShowsAnEmptyHole) {
    for (const std::string_view form : EveryForm()) {
        const size_t holes = Holes(form);
        ExpectNoHole(form, Fill(form).Whole());
        if (holes == 0) continue;
        if (holes == 1) ExpectNoHole(form, Fill(form, {"   "}).Whole());
        // Fill takes a list: the forms have at most four holes.
        ASSERT_LE(holes, 4u) << form;
        for (size_t empty = 0; empty < holes; ++empty) {
            std::vector<std::string_view> values(4, "X");
            values[empty] = "";
            ExpectNoHole(form, Fill(form, {values[0], values[1], values[2], values[3]}).Whole());
        }
    }
}

TEST(MessageTextsTest, APartStandsWhileItsHolesAreFilled) {
    struct Case {
        std::string_view Form;
        std::vector<std::string_view> Values;
        std::string Want;
    };
    const Case cases[] = {
        {"Drop the session[ begun at {}][ in {~}]",
         {"09:15:00", "A.LOG"},
         "Drop the session begun at 09:15:00 in A.LOG"},
        {"Drop the session[ begun at {}][ in {~}]", {"", "A.LOG"}, "Drop the session in A.LOG"},
        {"Drop the session[ begun at {}][ in {~}]",
         {"09:15:00", " "},
         "Drop the session begun at 09:15:00"},
        {"Cannot find [\"{~}\"|the file]", {"A.LOG"}, "Cannot find \"A.LOG\""},
        {"Cannot find [\"{~}\"|the file]", {}, "Cannot find the file"},
        {"[No session begun at {}|Another session] is open in [\"{~}\"|the log] !",
         {"", "A.LOG"},
         "Another session is open in \"A.LOG\" !"},
        {"Not [a] part {}", {"x"}, "Not a part x"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view>& v = c.Values;
        const auto at = [&v](size_t i) { return i < v.size() ? v[i] : std::string_view(); };
        EXPECT_EQ(Fill(c.Form, {at(0), at(1)}).Whole(), c.Want) << c.Form;
    }
}

TEST(MessageTextsTest, ANameInAPartStaysShortenable) {
    const Commands::MessageText text = Fill("Cannot use [\"{~}\"|the file]: {}", {"A.LOG", "why"});
    ASSERT_EQ(text.Pieces.size(), 3u);
    EXPECT_EQ(text.Pieces[0].Text, "Cannot use \"");
    EXPECT_TRUE(text.Pieces[1].Shortenable);
    EXPECT_EQ(text.Pieces[1].Text, "A.LOG");
    EXPECT_EQ(text.Pieces[2].Text, "\": why");
    EXPECT_FALSE(text.Pieces[2].Shortenable);
}

} // namespace
