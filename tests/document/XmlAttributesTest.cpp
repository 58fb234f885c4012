/*
 * Tests the attribute readers and writers for pugixml elements. Each reader returns its fallback
 * when the element or attribute is absent or the text does not parse. The writers store the file's
 * text forms and replace an existing attribute in place. OneAttribute builds a fresh one-element
 * document for each case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>

#include "document/XmlAttributes.h"

namespace vellumo {
namespace {

// One element with the attribute `a` set to `text`, or without it when text is null.
class OneAttribute {
public:
    // A null text leaves the attribute absent, while an empty string creates it with an empty
    // value. The text reader test relies on that difference.
    explicit OneAttribute(const char* text) {
        element = xml.append_child("e");
        if (text) element.append_attribute("a").set_value(text);
    }
    // element is a handle into xml, so the fixture must outlive any use of element.
    pugi::xml_document xml;
    pugi::xml_node element;
};

// Surrounding spaces and a leading "+" are accepted. "2147483648", one past INT_MAX, falls back,
// as do hex and trailing letters.
TEST(XmlAttributesTest, IntReaderFallsBackOnAnythingButA32BitDecimal) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"12", 12},        {"-13", -13},          {" 7 ", 7},           {"+5", 5},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", -99}, {"abc", -99},
        {"", -99},         {"12abc", -99},        {"0x10", -99},        {nullptr, -99},
    };
    for (const Case& c : cases) {
        OneAttribute fixture(c.text);
        EXPECT_EQ(ReadIntAttribute(fixture.element, "a", -99), c.expected) << (c.text ? c.text : "(missing)");
    }
}

// The fallback is all bits set, so "-1" and 4294967296 (2^32) read the same as a valid
// "4294967295".
TEST(XmlAttributesTest, UnsignedReaderGivesAllBitsWhenMissingOrInvalid) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"0", 0u},           {"4294967295", 0xFFFFFFFFu}, {"16777215", 0xFFFFFFu}, {"-1", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu}, {"white", 0xFFFFFFFFu}, {"", 0xFFFFFFFFu},    {nullptr, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        OneAttribute fixture(c.text);
        EXPECT_EQ(ReadUnsignedAttribute(fixture.element, "a"), c.expected) << (c.text ? c.text : "(missing)");
    }
}

// Any number other than zero reads as true, so "2.5" is true and "0.0" false. "true" and "false"
// in any letter case and with surrounding spaces are taken as words. "yes" gives the default.
// "nan", "inf" and "1,5" give false when the default is false, so a decimal comma is not read as a
// number.
TEST(XmlAttributesTest, BoolReaderTakesNumbersAndWordsElseTheDefault) {
    struct Case {
        const char* text;
        bool fallback;
        bool expected;
    };
    const Case cases[] = {
        {"-1", false, true},  {"0", true, false},     {"1", false, true},     {"2.5", false, true},
        {"0.0", true, false}, {"TRUE", false, true},  {"False", true, false}, {" true ", false, true},
        {"yes", false, false}, {"yes", true, true},   {"nan", false, false},  {"inf", false, false},
        {"", true, true},     {nullptr, true, true},  {nullptr, false, false}, {"1,5", false, false},
    };
    for (const Case& c : cases) {
        OneAttribute fixture(c.text);
        EXPECT_EQ(ReadBoolAttribute(fixture.element, "a", c.fallback), c.expected)
            << (c.text ? c.text : "(missing)") << " default " << c.fallback;
    }
}

// Switches LC_NUMERIC to a comma-decimal locale, or to "C" when that locale is missing, and checks
// that "0.5" still reads as nonzero. The previous name is copied first because a later setlocale
// call may overwrite the returned string.
TEST(XmlAttributesTest, BoolReaderIgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C");
    OneAttribute fixture("0.5");
    EXPECT_TRUE(ReadBoolAttribute(fixture.element, "a", false));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// An empty attribute returns "" rather than the fallback. Markup characters come back unchanged.
TEST(XmlAttributesTest, TextReaderKeepsEmptyTextAndFallsBackOnlyWhenMissing) {
    OneAttribute empty("");
    EXPECT_EQ(ReadTextAttribute(empty.element, "a", "x"), "");
    OneAttribute missing(nullptr);
    EXPECT_EQ(ReadTextAttribute(missing.element, "a", "x"), "x");
    OneAttribute text("a & <b>");
    EXPECT_EQ(ReadTextAttribute(text.element, "a", "x"), "a & <b>");
}

// A default-constructed pugi::xml_node is a null handle.
TEST(XmlAttributesTest, ReadersOnAnAbsentElementGiveTheirFallbacks) {
    pugi::xml_node none;
    EXPECT_EQ(ReadIntAttribute(none, "a", 7), 7);
    EXPECT_EQ(ReadUnsignedAttribute(none, "a"), 0xFFFFFFFFu);
    EXPECT_TRUE(ReadBoolAttribute(none, "a", true));
    EXPECT_EQ(ReadTextAttribute(none, "a", "t"), "t");
}

// true is written as "-1" and false as "0". Writing "i" a second time keeps its position among the
// attributes and only changes the value to "4".
TEST(XmlAttributesTest, WritersUseTheFileFormsAndReplaceAnExistingAttribute) {
    pugi::xml_document xml;
    pugi::xml_node e = xml.append_child("e");
    WriteBoolAttribute(e, "t", true);
    WriteBoolAttribute(e, "f", false);
    WriteIntAttribute(e, "i", -13);
    WriteUnsignedAttribute(e, "u", 0xFFFFFFFFu);
    WriteTextAttribute(e, "s", "a\"b");
    WriteIntAttribute(e, "i", 4);  // replaces in place, no second attribute

    std::vector<std::string> names, values;
    for (pugi::xml_attribute a : e.attributes()) {
        names.push_back(a.name());
        values.push_back(a.value());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"t", "f", "i", "u", "s"}));
    EXPECT_EQ(values, (std::vector<std::string>{"-1", "0", "4", "4294967295", "a\"b"}));

    pugi::xml_node none;
    WriteIntAttribute(none, "i", 1);  // an absent element takes nothing and does not fail
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace vellumo
