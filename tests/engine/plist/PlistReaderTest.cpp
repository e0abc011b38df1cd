/*
 * Feeds whole property list documents to PlistReader::parse and checks the value tree or the error
 * text that comes back. Small helpers build the input: one puts a body inside the usual XML header
 * and <plist> root, another produces nesting of a chosen depth. Accepted documents are inspected
 * through the accessors of PlistValue, starting from the root. Refused ones must give a message
 * containing a known phrase and must leave the output value as it was before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/plist/PlistReader.h"

namespace {

using engine::PlistReader;
using engine::PlistValue;

// The body goes in unescaped, so a caller can pass broken markup on purpose. An empty body gives a
// well-formed document with an empty root.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// `depth` arrays inside each other around a <true/>.
std::string nestedArrays(int depth) {
    // The innermost <true/> sits one level below the last array, so a call with depth 3 makes four
    // levels of values. The limit tests depend on this extra level.
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    s += "<true/>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

// Passes the length along with the pointer, so the reader gets the size of the text without
// searching for a terminator. With the empty string the size is 0.
bool parse(const std::string& text, PlistValue& out, std::string& error) {
    return PlistReader::parse(text.data(), text.size(), out, error);
}

TEST(PlistReader, ReadsEveryKindOfValue) {
    // The raw string starts with a newline and has line breaks and indentation between its
    // elements, so the reader must skip white space there. The spaces around -42 test the same
    // inside an integer.
    const std::string text = wrap(R"(
<dict>
    <key>name</key><string>hero &amp; co</string>
    <key>empty</key><string/>
    <key>count</key><integer> -42 </integer>
    <key>biggest</key><integer>9223372036854775807</integer>
    <key>ratio</key><real>0.25</real>
    <key>exponent</key><real>-1.5e3</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>list</key><array><integer>1</integer><string>two</string><array/><dict/></array>
    <key>nested</key><dict><key>inner</key><real>3</real></dict>
</dict>)");
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parse(text, root, error)) << error;
    ASSERT_TRUE(root.isDictionary());
    EXPECT_EQ(root.asDictionary().size(), 10u);
    EXPECT_EQ(root.asDictionary()[0].first, "name");  // document order is kept
    EXPECT_EQ(root.find("name")->asString(), "hero & co");
    EXPECT_TRUE(root.find("empty")->isString());
    EXPECT_EQ(root.find("empty")->asString(), "");
    EXPECT_EQ(root.find("count")->asInteger(), -42);
    // This is the largest signed 64-bit integer. Going through a double would round it to
    // 9223372036854775808, so the digits must be read as an integer.
    EXPECT_EQ(root.find("biggest")->asInteger(), 9223372036854775807LL);
    EXPECT_TRUE(root.find("ratio")->isReal());
    // 0.25 and -1500 are exact in binary floating point, so plain equality is enough here and on
    // the next check.
    EXPECT_EQ(root.find("ratio")->asNumber(), 0.25);
    EXPECT_EQ(root.find("exponent")->asNumber(), -1500.0);
    EXPECT_TRUE(root.find("yes")->isBoolean());
    EXPECT_TRUE(root.find("yes")->asBoolean());
    EXPECT_FALSE(root.find("no")->asBoolean());
    const PlistValue::Array& list = root.find("list")->asArray();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], PlistValue::makeInteger(1));
    EXPECT_EQ(list[1], PlistValue::makeString("two"));
    EXPECT_TRUE(list[2].isArray());
    EXPECT_TRUE(list[3].isDictionary());
    EXPECT_EQ(root.find("nested")->find("inner")->asNumber(), 3.0);
    EXPECT_EQ(root.find("absent"), nullptr);
    // Accessors of the wrong kind give neutral values.
    EXPECT_EQ(root.find("count")->asString(), "");
    EXPECT_EQ(root.find("name")->asNumber(), 0.0);
    EXPECT_EQ(root.find("name")->find("x"), nullptr);
    EXPECT_TRUE(root.find("ratio")->asArray().empty());
}

TEST(PlistReader, RefusesDamagedDocumentsWithAReasonAndLeavesTheOutputAlone) {
    // Each reason is a fragment of the expected message, so the wording around it may change
    // freely. The "truncated" text is cut at 150 characters, which falls inside the <plist> start
    // tag, before any value begins.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"unclosed dict", wrap("<dict><key>a</key><integer>1</integer>"), "not well-formed XML"},
        {"truncated", wrap("<dict><key>a</key><integer>1</integer></dict>").substr(0, 150), "not well-formed XML"},
        {"not XML at all", "frames = {}", "not well-formed XML"},
        {"empty input", "", "not well-formed XML"},
        {"no plist root", "<dict/>", "not a <plist>"},
        {"empty plist", wrap(""), "holds no value"},
        {"two roots", wrap("<dict/><dict/>"), "more than one value"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"value without key", wrap("<dict><string>a</string></dict>"), "where a <key> belongs"},
        {"repeated key", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>"), "appears twice"},
        {"unknown element", wrap("<dict><key>a</key><data>AAAA</data></dict>"), "unknown element <data>"},
        {"integer with letters", wrap("<integer>12abc</integer>"), "is not a number"},
        {"integer without digits", wrap("<integer>-</integer>"), "has no digits"},
        {"real integer", wrap("<integer>1.5</integer>"), "is not a number"},
        {"huge integer", wrap("<integer>99999999999999999999999</integer>"), "does not fit"},
        {"huge negative integer", wrap("<integer>-99999999999999999999999</integer>"), "does not fit"},
        {"huge real", wrap("<real>1e999</real>"), "not finite"},
        {"nan real", wrap("<real>nan</real>"), "not finite"},
        {"real with junk", wrap("<real>0.5x</real>"), "is not a number"},
        {"empty real", wrap("<real></real>"), "without a value"},
        {"deep nesting", wrap(nestedArrays(PlistReader::kMaxDepth + 1)), "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A string is put in first because a reader that cleared or half filled its output before
        // failing would change it.
        PlistValue out = PlistValue::makeString("untouched");
        std::string error;
        EXPECT_FALSE(parse(c.text, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out, PlistValue::makeString("untouched"));
    }
}

TEST(PlistReader, AcceptsNestingUpToTheLimit) {
    // Together with the "deep nesting" case this pins the limit from both sides: kMaxDepth levels
    // of values pass, while kMaxDepth + 1 arrays do not.
    const std::string body = nestedArrays(PlistReader::kMaxDepth - 1);  // the true is one deeper
    PlistValue out;
    std::string error;
    ASSERT_TRUE(parse(wrap(body), out, error)) << error;
    // The walk down takes the front of each array without a size check, which holds because
    // nestedArrays puts exactly one child in each.
    const PlistValue* v = &out;
    while (v->isArray()) v = &v->asArray().front();
    EXPECT_TRUE(v->asBoolean());
}

}  // namespace
