/*
 * Pins down how settings text is parsed, edited and saved, and how single values are read from a
 * file. Most tests build an IniFile from a literal through fromText(), change it with set() and
 * compare the whole text, so that a stray change to any other line shows up. The tests that need
 * real files work in a TempDir and go through load(), save() or GetIniString(). Where a lookup
 * passes "0" as its default, that answer means the key was not found, which keeps it apart from an
 * empty value.
 */
#include "app/IniFile.h"
#include "app/Settings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using zuvo::GetIniString;
using zuvo::IniFile;
using zuvo::iniFlag;
using zuvo::test::readBytes;
using zuvo::test::TempDir;
using zuvo::test::writeBytes;

namespace {

IniFile fromText(const std::string& text) {
    IniFile ini;
    ini.setText(text);
    return ini;
}

} // namespace

TEST(IniFile, ReadsWithProfileSemantics) {
    const std::string text = "; comment\r\n"
                             "orphan=before any section\r\n"
                             "[Other]\r\n"
                             "Key=other section\r\n"
                             "  [ zuvo ]  \r\n"
                             "no equals sign here\r\n"
                             "  Key  =   spaced value  \r\n"
                             "KEY=second one loses\r\n"
                             "dq=\"quoted  \"\r\n"
                             "sq='single'\r\n"
                             "mixed=\"mixed'\r\n"
                             "lone=\"\r\n"
                             "empty=\r\n"
                             "eq=a=b\r\n"
                             "[Zuvo]\r\n"
                             "late=duplicate section is not read\r\n";
    // Section and key names match without regard to case, and blanks around them are dropped, so
    // "[ zuvo ]" is the section that is read and the later "[Zuvo]" is ignored.
    const IniFile ini = fromText(text);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Zuvo", "key", "spaced value"},
        {"ZUVO", "Key", "spaced value"},
        {"Other", "key", "other section"},
        {"Zuvo", "dq", "quoted  "},
        {"Zuvo", "sq", "single"},
        {"Zuvo", "mixed", "\"mixed'"},
        {"Zuvo", "lone", "\""},
        {"Zuvo", "empty", ""},
        {"Zuvo", "eq", "a=b"},
        {"Zuvo", "late", "0"},
        {"Zuvo", "orphan", "0"},
        {"Zuvo", "no equals sign here", "0"},
        {"Missing", "key", "0"},
        {"Zuvo", "missing", "0"},
    };
    // One pair of matching quotes is taken off a value, which keeps the blanks inside it;
    // mismatched quotes and a single quote character stay. The value starts after the first equals
    // sign, so "eq=a=b" gives "a=b".
    for (const Case& c : cases)
        EXPECT_EQ(ini.get(c.section, c.key, "0"), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    const std::string text = "; my notes\r\n"
                             "[Zuvo]\r\n"
                             "  Mute = True \r\n"
                             "# unknown=kept\n"
                             "Unknown=1\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "Mute=other";
    IniFile ini = fromText(text);
    EXPECT_EQ(ini.text(), text) << "an untouched text comes back byte for byte";

    // A replaced line keeps the key's spelling from the file but loses its blanks: "  Mute = True
    // " becomes "Mute=False" although "MUTE" was asked for.
    ASSERT_TRUE(ini.set("zuvo", "MUTE", "False"));
    // A new key goes after the last line of its section that isn't blank, so the empty line before
    // "[Other]" still separates the two.
    ASSERT_TRUE(ini.set("Zuvo", "Caption", "True"));
    // A new section goes to the end of the text, and the unfinished last line "Mute=other" must
    // get its line end first, or the header would be joined to it.
    ASSERT_TRUE(ini.set("Third", "K", "v"));
    EXPECT_EQ(ini.text(), "; my notes\r\n"
                          "[Zuvo]\r\n"
                          "Mute=False\r\n"
                          "# unknown=kept\n"
                          "Unknown=1\r\n"
                          "Caption=True\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "Mute=other\r\n"
                          "[Third]\r\n"
                          "K=v\r\n");
}

// Reading and writing have to pick the same line: the first match in the first section of that
// name. Were a later duplicate changed instead, the new value would never be read back.
TEST(IniFile, WritesOnlyTheFirstOfDuplicates) {
    IniFile ini = fromText("[Zuvo]\r\nA=1\r\nA=2\r\n[Zuvo]\r\nA=3\r\n");
    ASSERT_TRUE(ini.set("Zuvo", "A", "x"));
    EXPECT_EQ(ini.text(), "[Zuvo]\r\nA=x\r\nA=2\r\n[Zuvo]\r\nA=3\r\n");
    EXPECT_EQ(ini.get("Zuvo", "A", "0"), "x");
}

TEST(IniFile, RefusesValuesThatWouldBreakLines) {
    IniFile ini = fromText("[Zuvo]\r\nListFolder=/old\r\n");
    EXPECT_FALSE(ini.set("Zuvo", "ListFolder", "/evil\r\nMute=True"));
    EXPECT_FALSE(ini.set("Zuvo", "ListFolder", "/evil\nx"));
    // The length is given because a plain literal would end at the NUL, leaving "/nul", which
    // holds nothing to refuse.
    EXPECT_FALSE(ini.set("Zuvo", "ListFolder", std::string("/nul\0x", 6)));
    EXPECT_EQ(ini.text(), "[Zuvo]\r\nListFolder=/old\r\n");
}

// Whatever is written reads back exactly: blanks at the ends of a value and
// quotes around it survive, and a key that would read as a section header
// is refused instead of breaking the section.
TEST(IniFile, AWrittenValueReadsBackExactly) {
    for (const std::string value : {"/music ", " lead", "\t", " ", "\"quoted\"", "'single'", "\"",
                                    "a \"b\" c", "\" both \""}) {
        SCOPED_TRACE(value);
        IniFile ini = fromText("[Zuvo]\r\nListFolder=/old\r\n");
        ASSERT_TRUE(ini.set("Zuvo", "ListFolder", value));
        ASSERT_TRUE(ini.set("Zuvo", "LastList", value));
        EXPECT_EQ(ini.get("Zuvo", "ListFolder", "0"), value);
        EXPECT_EQ(ini.get("Zuvo", "LastList", "0"), value);
        // Parsing the text anew shows that the exact value is in the written form too, not just in
        // the object that took it.
        EXPECT_EQ(fromText(ini.text()).get("Zuvo", "LastList", "0"), value);
    }
    IniFile ini = fromText("[Zuvo]\r\nMute=True\r\n");
    EXPECT_FALSE(ini.set("Zuvo", "[x]", "v"));
    // Neither part is a header alone, but joined by the equals sign they give " [a=b]", which
    // would read as one.
    EXPECT_FALSE(ini.set("Zuvo", " [a", "b]"));
    EXPECT_EQ(ini.text(), "[Zuvo]\r\nMute=True\r\n");
    EXPECT_EQ(ini.get("Zuvo", "Mute", "0"), "True");
}

TEST(IniFile, CreatesTheFileAndSurvivesHugeInput) {
    TempDir dir;
    const std::string path = dir.file("sub/Zuvo.ini");
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", path), "0");

    IniFile fresh;
    // The file does not exist yet, so the result of load() is not asserted; the object must still
    // be usable for set() and save().
    fresh.load(path);
    fresh.set("Zuvo", "LastList", "a.zvl");
    std::filesystem::create_directories(dir.file("sub"));
    ASSERT_TRUE(fresh.save(path));
    EXPECT_EQ(readBytes(path), "[Zuvo]\r\nLastList=a.zvl\r\n");

    // 10 MiB of other content and a 10,000-byte value.
    std::string big = "[Zuvo]\r\nLong=" + std::string(10000, 'v') + "\r\n";
    // Size ends the loop, not a count. The first junk line still belongs to "[Zuvo]", and each
    // round then opens another section.
    for (int i = 0; big.size() < (10u << 20); ++i)
        big += "junk line " + std::to_string(i) + " without equals\r\n[S" + std::to_string(i) +
               "]\r\nk=v\r\n";
    writeBytes(path, big);
    EXPECT_EQ(GetIniString("Zuvo", "Long", path), std::string(143, 'v'));
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.set("Zuvo", "Mute", "True");
    ASSERT_TRUE(ini.save(path));
    const std::string after = readBytes(path);
    // The new key lands near the start, so the file grows by exactly the 11 bytes of its line and
    // the tail stays the same. It also shows that the 10,000-byte value is saved whole, though
    // GetIniString() returns just 143 bytes of it.
    EXPECT_EQ(after.size(), big.size() + std::string("Mute=True\r\n").size());
    EXPECT_EQ(after.substr(after.size() - 1000), big.substr(big.size() - 1000));
}

TEST(Settings, GetIniStringCutsAt143BytesAndAtNul) {
    TempDir dir;
    const std::string path = dir.file("Zuvo.ini");
    writeBytes(path, "[Zuvo]\r\nListFolder=" + std::string(150, 'f') + "\r\nEmpty=\r\nNul=ab" +
                         std::string(1, '\0') + "cd\r\n");
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", path), std::string(143, 'f'));
    EXPECT_EQ(GetIniString("Zuvo", "Empty", path), "");
    EXPECT_EQ(GetIniString("Zuvo", "Nul", path), "ab");
    EXPECT_EQ(GetIniString("Zuvo", "Missing", path), "0");
    EXPECT_EQ(GetIniString("Zuvo", "ListFolder", dir.file("none.ini")), "0");
}

// Besides "true" in either case, a number other than zero counts as true, but the whole text must
// be the number: "1x" is false. Blanks around the word are ignored, and full-width letters don't
// match.
TEST(Settings, FlagsReadAsTruthValues) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"True", true},   {"true", true},   {"TRUE", true},   {"False", false},
        {"FALSE", false}, {"0", false},     {"1", true},      {"-1", true},
        {"2.5", true},    {"0.0", false},   {"", false},      {"yes", false},
        {"1x", false},    {"truex", false}, {" True ", true}, {"ＴＲＵＥ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iniFlag(c.text), c.value) << "'" << c.text << "'";
}
