/*
 * Checks the property list reader and writer from both ends: values written out must read back
 * equal, and text that is damaged, foreign or nested too deeply must give a known result. Failures
 * are observed through a capture that takes over the engine's log sink while it lives, so pieces
 * of the log wording are held fixed too. File functions run in a temporary folder that removes
 * itself. The writer's output is also judged by a separate validator that shares no code with the
 * engine's parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/data/PropertyList.h"

namespace {

using engine::PropertyList;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Collects log lines while it lives, then puts the earlier sink back. The sink holds a pointer to
// this very object, so a capture must not be copied or moved, and nested captures must end in
// reverse order, as local variables do.
struct LogCapture {
    LogCapture() { previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(previous); }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plist-XXXXXX").string();
        // mkdtemp fills in the name in place and returns a pointer into pattern, so path takes its
        // copy before pattern goes away.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Holds values that a text format easily loses: 3.0 must stay a real, 0.1 needs enough digits to
// give the same double, and XML readers turn a bare carriage return into a newline unless it is
// written as a reference. There is no NaN here, which is unequal even to itself, and no null,
// which comes back as empty text.
ValueMap everyKind() {
    ValueVector nested{Value(1), Value(-2.5), Value("three"), Value(false),
                       Value(ValueVector{}), Value(ValueMap{{"deep", Value(ValueVector{Value(ValueMap{})})}})};
    return ValueMap{
        {"text", Value("plain")},
        {"specials", Value("<a href=\"x\">&amp; 'q' ]]> </a>")},
        {"unicode", Value("Prinzessin 公主 🎀 é")},
        {"spaces", Value("  two  ")},
        {"lines", Value("one\ntwo\tthree\r\nfour\rfive")},
        {"onlySpaces", Value("\n  \n")},
        {"empty", Value("")},
        {"zero", Value(0)},
        {"big", Value(std::numeric_limits<std::int64_t>::max())},
        {"small", Value(std::numeric_limits<std::int64_t>::min())},
        {"real", Value(0.1)},
        {"wholeReal", Value(3.0)},
        {"tiny", Value(5e-324)},
        {"infinite", Value(-std::numeric_limits<double>::infinity())},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"nested", Value(nested)},
        {"", Value("empty key")},
        {"<key & more>", Value("odd key")},
    };
}

TEST(PropertyList, DictionaryRoundTripIsExact) {
    ValueMap original = everyKind();
    std::string text = PropertyList::formatDictionary(original);
    EXPECT_EQ(PropertyList::parseDictionary(text), original) << text;

    TempFolder folder;
    ASSERT_TRUE(PropertyList::writeDictionary(folder.file("look.plist"), original));
    EXPECT_EQ(PropertyList::readDictionary(folder.file("look.plist")), original);
}

TEST(PropertyList, ArrayRoundTripKeepsOrderAndTypes) {
    // Three elements show a 1 and differ only in kind, so the kinds are also asked one by one
    // below.
    ValueVector original{Value("1"), Value(1), Value(1.0), Value(true), Value(ValueMap{{"k", Value("v")}}), Value(ValueVector{Value("x")})};
    TempFolder folder;
    ASSERT_TRUE(PropertyList::writeArray(folder.file("list.plist"), original));
    ValueVector back = PropertyList::readArray(folder.file("list.plist"));
    EXPECT_EQ(back, original);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_TRUE(back[0].isString());
    EXPECT_TRUE(back[1].isInteger());
    EXPECT_TRUE(back[2].isReal());
}

// Covers spellings such as a plus sign with blanks around the number, an exponent (1.5E2 is 150),
// CDATA and a hexadecimal character reference. Dates and data blocks keep their text, so AAEC is
// not decoded, and of two equal keys the later wins.
TEST(PropertyList, ReadsFilesWrittenByOtherTools) {
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>count</key> <integer> +42 </integer>
    <key>scale</key><real>1.5E2</real>
    <key>nothing</key><real>nan</real>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <key>blob</key><data>AAEC</data>
    <key>cdata</key><string><![CDATA[<raw> & more]]></string>
    <key>entity</key><string>&#x516C;&lt;</string>
    <key>flag</key><true/>
    <key>dup</key><string>first</string>
    <key>dup</key><string>last</string>
    <key>empty</key><dict>
    </dict>
    <key>list</key><array/>
</dict>
</plist>)";
    ValueMap map = PropertyList::parseDictionary(text);
    EXPECT_EQ(map["count"], Value(42));
    EXPECT_EQ(map["scale"], Value(150.0));
    EXPECT_TRUE(std::isnan(map["nothing"].asDouble()));
    EXPECT_EQ(map["when"], Value("2024-01-02T03:04:05Z"));
    EXPECT_EQ(map["blob"], Value("AAEC"));
    EXPECT_EQ(map["cdata"], Value("<raw> & more"));
    EXPECT_EQ(map["entity"], Value("公<"));
    EXPECT_EQ(map["flag"], Value(true));
    EXPECT_EQ(map["dup"], Value("last"));
    EXPECT_EQ(map["empty"], Value(ValueMap{}));
    EXPECT_EQ(map["list"], Value(ValueVector{}));
    // A bare root without the <plist> wrapper is read too.
    EXPECT_EQ(PropertyList::parseArray("<array><string>a</string></array>"), ValueVector{Value("a")});
}

TEST(PropertyList, BrokenInputGivesEmptyResultAndSaysWhy) {
    struct Case {
        const char* text;
        const char* reason; // a piece of the log line
    };
    // Two outcomes look alike here: some documents are refused as a whole, while in others one bad
    // value is left out and the dictionary is empty because it held nothing else. The integer of
    // twenty nines is well written but lies beyond the 64-bit maximum of about 9.2e18.
    const Case cases[] = {
        {"", "not well-formed"},
        {"not xml at all", "not well-formed"},
        {"<plist><dict><key>a</key><string>b</dict></plist>", "not well-formed"},
        {"<plist><array/></plist>", "the root is <array>"},
        {"<plist></plist>", "empty <plist>"},
        {"<plist><dict/><dict/></plist>", "more than one"},
        {"<html><body/></html>", "the root is <html>"},
        {"<dict><key>a</key></dict>", "has no value"},
        {"<dict><key>a</key><key>b</key><string>x</string></dict>", "has no value"},
        {"<dict><string>x</string></dict>", "where a <key> belongs"},
        {"<dict><key>n</key><integer>12abc</integer></dict>", "bad <integer>"},
        {"<dict><key>n</key><integer>99999999999999999999</integer></dict>", "bad <integer>"},
        {"<dict><key>n</key><integer/></dict>", "bad <integer>"},
        {"<dict><key>r</key><real>1.5.2</real></dict>", "bad <real>"},
        {"<dict><key>s</key><string><b/></string></dict>", "<b> inside <string>"},
        {"<dict><key>u</key><uid>1</uid></dict>", "unknown element <uid>"},
        {"<dict><key>t</key><true><x/></true></dict>", "must be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_TRUE(PropertyList::parseDictionary(c.text).empty());
        // Exactly one line, so a problem may not be reported again at each level it passes
        // through.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

TEST(PropertyList, AValueThatCannotBeReadIsLeftOutAloneAndTheRestIsKept) {
    const char* text = R"(<plist><dict>
        <key>LevelOption_0_starCount</key><integer>3</integer>
        <key>huge</key><integer>99999999999999999999</integer>
        <key>LanguageType</key><integer>2</integer>
        <key>odd</key><uid>7</uid>
        <key>nested</key><dict><key>bad</key><real>1.5.2</real><key>good</key><string>kept</string></dict>
        <key>list</key><array><integer>1</integer><integer>x</integer><integer>3</integer></array>
        <key>last</key><true/>
    </dict></plist>)";
    LogCapture log;
    std::size_t dropped = 0;
    // The count includes losses at any depth: huge, odd, bad inside nested, and the x in the list
    // make 4. The containers around them stay, and the list closes its gap, so its 3 moves from
    // index 2 to index 1.
    std::optional<ValueMap> map = PropertyList::tryParseDictionary(text, "settings.xml", &dropped);
    ASSERT_TRUE(map);
    EXPECT_EQ(dropped, 4u);
    EXPECT_EQ(*map, (ValueMap{{"LevelOption_0_starCount", Value(3)},
                              {"LanguageType", Value(2)},
                              {"nested", Value(ValueMap{{"good", Value("kept")}})},
                              {"list", Value(ValueVector{Value(1), Value(3)})},
                              {"last", Value(true)}}));
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_NE(log.lines[0].find("settings.xml"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("\"huge\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("bad <integer>"), std::string::npos) << log.lines[0];
}

// What a strict reader refuses: bytes that are not UTF-8, and characters XML 1.0 does not allow,
// raw or as references.
bool isValidXmlText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return false;
            if (lead == '&' && text.compare(i, 2, "&#") == 0) {
                const std::size_t end = text.find(';', i);
                // Only decimal references pass: for a hexadecimal one strtol stops at the x and
                // returns 0, which is refused. The writer has to use decimal ones to satisfy this
                // check.
                const long code = std::strtol(text.c_str() + i + 2, nullptr, 10);
                if (end == std::string::npos || (code < 0x20 && code != 9 && code != 10 && code != 13)) return false;
            }
            ++i;
            continue;
        }
        // Leads below 0xC2 are refused: 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1
        // could only begin an overlong form of an ASCII character.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead's own bits: 5 for length 2, 4 for length 3, 3 for length 4. E5
        // 85 AC starts with 5, becomes 0x145 after the second byte and 0x516C after the third.
        char32_t code = lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length; a smaller value could have been written shorter. E0 80 AF decodes to
        // 0x2F, under 0x800, and is refused. The first two entries only fill the places of lengths
        // that never get here.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
            code == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

// A document cut short, or damaged part-way, still gives every value of its dictionary that
// reads in full before the damage; nested values count whole or not at all.
TEST(PropertyList, ADamagedDictionaryGivesEveryValueBeforeTheDamage) {
    const ValueMap values = {{"a_stars", Value(3)},
                             {"b_name", Value("Mia & Lou")},
                             {"c_list", Value(ValueVector{Value(1), Value(2)})},
                             {"d_flag", Value(true)},
                             {"e_real", Value(0.5)}};
    const std::string text = PropertyList::formatDictionary(values);
    struct Case {
        std::string damaged;
        std::vector<std::string> kept;
    };
    // Adding 12 to inList cuts inside the closing tag of the list's second number, so the list is
    // dropped although its 1 was complete. Adding 17 to atFlag skips the whole d_flag key element,
    // which that case replaces with one whose closing tag does not match.
    const std::size_t inList = text.find("<integer>2</integer>");
    const std::size_t atFlag = text.find("<key>d_flag</key>");
    const Case cases[] = {
        {text, {"a_stars", "b_name", "c_list", "d_flag", "e_real"}},                           // whole
        {text.substr(0, text.size() - 2), {"a_stars", "b_name", "c_list", "d_flag", "e_real"}}, // the end cut
        {text.substr(0, inList + 12), {"a_stars", "b_name"}},                                 // cut in the list
        {text.substr(0, atFlag) + "<key>d_flag</kez>" + text.substr(atFlag + 17), {"a_stars", "b_name", "c_list"}}, // damaged in the middle
        {text.substr(0, text.find("<key>a_stars") + 8), {}},                                  // nothing whole
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        const ValueMap kept = PropertyList::salvageDictionary(c.damaged);
        std::vector<std::string> keys;
        for (const auto& entry : kept) {
            keys.push_back(entry.first);
            const auto original = values.find(entry.first);
            ASSERT_NE(original, values.end()) << entry.first;
            EXPECT_TRUE(entry.second.asString("?") == original->second.asString("?")) << entry.first;
        }
        EXPECT_EQ(keys, c.kept);
    }
}

TEST(PropertyList, TheWriterMakesOnlyValidDocuments) {
    struct Case {
        std::string written;
        std::string readBack;
    };
    // EF BF BD is the replacement character U+FFFD. One stands for each bad byte, not for each bad
    // sequence: the surrogate ED A0 80 gives three, and F4 90 80 80, which would be 0x110000,
    // gives four. In the literals the blank after \x1b matters, as the d of "del" would otherwise
    // be read as another hex digit.
    const Case cases[] = {
        {"bell\x07 escape\x1b del\x7f", "bell escape del\x7f"},   // controls XML cannot hold are left out
        {"cr\r lf\n tab\t", "cr\r lf\n tab\t"},                      // the allowed ones are kept exactly
        {"cut \xC3", "cut \xEF\xBF\xBD"},                              // a sequence cut short
        {"lone \x80\xBF end", "lone \xEF\xBF\xBD\xEF\xBF\xBD end"},   // continuation bytes alone
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '/'
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"not a char \xEF\xBF\xBF", "not a char \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"too high \xF4\x90\x80\x80", "too high \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"good \xF0\x9F\x8E\x80 \xE5\x85\xAC \xC3\xA9", "good \xF0\x9F\x8E\x80 \xE5\x85\xAC \xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string text = PropertyList::formatDictionary({{c.written, Value(c.written)}});
        // Asked of the validator above because the engine's own parser might accept a mistake its
        // writer makes.
        EXPECT_TRUE(isValidXmlText(text)) << text;
        ValueMap back = PropertyList::parseDictionary(text);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back.begin()->first, c.readBack);
        EXPECT_EQ(back.begin()->second, Value(c.readBack));
    }
    // Texts read are made valid the same way, so what is read is written and read back unchanged.
    const ValueMap read = PropertyList::parseDictionary("<dict><key>k\x01</key><string>a&#7;b\xC3 c&#13;</string></dict>");
    // The raw control and the reference to 7 vanish, the lone C3 becomes U+FFFD, and the reference
    // to 13 stays as a carriage return.
    EXPECT_EQ(read, (ValueMap{{"k", Value("ab\xEF\xBF\xBD c\r")}}));
    EXPECT_EQ(PropertyList::parseDictionary(PropertyList::formatDictionary(read)), read);
}

TEST(PropertyList, DeepNestingIsRefusedNotFollowedToTheEndOfTheStack) {
    // The tags are balanced, so depth is the only reason to refuse this text. A parser calling
    // itself once per level would go 100000 calls deep.
    std::string text = "<dict><key>k</key>";
    for (int i = 0; i < 100000; ++i) text += "<array>";
    for (int i = 0; i < 100000; ++i) text += "</array>";
    text += "</dict>";
    LogCapture log;
    EXPECT_TRUE(PropertyList::parseDictionary(text).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("nested deeper"), std::string::npos);
}

TEST(PropertyList, MissingFilesAndFailedWritesAreReported) {
    TempFolder folder;
    LogCapture log;
    EXPECT_TRUE(PropertyList::readDictionary(folder.file("absent.plist")).empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("absent.plist"), std::string::npos) << log.lines.back();
    EXPECT_TRUE(PropertyList::readArray("").empty());

    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read below.
    std::ofstream(folder.file("array.plist")) << PropertyList::formatArray({Value(1)});
    EXPECT_TRUE(PropertyList::readDictionary(folder.file("array.plist")).empty());
    EXPECT_NE(log.lines.back().find(folder.file("array.plist")), std::string::npos) << log.lines.back();

    // Two ways for a write to fail: parent folders that do not exist, which are not created, and a
    // parent that is a regular file.
    EXPECT_FALSE(PropertyList::writeDictionary(folder.file("no/such/folder/x.plist"), {{"a", Value(1)}}));
    EXPECT_FALSE(PropertyList::writeArray(folder.file("array.plist/x.plist"), {}));
}

TEST(PropertyList, NullIsWrittenAsEmptyText) {
    ValueMap back = PropertyList::parseDictionary(PropertyList::formatDictionary({{"n", Value()}}));
    EXPECT_EQ(back["n"], Value(""));
}

} // namespace
