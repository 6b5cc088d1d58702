// Event lines and dumps are JSON that a strict reader accepts, whatever text the app hands in.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "eng/dump.h"
#include "eng/event_log.h"
#include "eng/layer.h"
#include "eng/node.h"

using namespace eng;

namespace {

// Encoding validation turns invalid UTF-8 into a parse error; without the flag RapidJSON would let
// such bytes through. The error stays in the returned document, so a caller checks HasParseError
// before it reads members.
rapidjson::Document strictParse(const std::string& text) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str());
    return d;
}

}  // namespace

TEST(EventLogJson, EveryStringSurvivesAStrictReader) {
    struct Case {
        const char* what;
        std::string text;
        // Valid text comes back unchanged. Each byte that is not valid UTF-8 comes back as one
        // U+FFFD (ef bf bd), so the two bytes of the cut sequence give two and the three surrogate
        // bytes give three.
        std::string readBack;
    } cases[] = {
        {"quotes and backslashes", "say \"hi\" \\o/", "say \"hi\" \\o/"},
        {"control bytes", std::string("a\nb\tc\x01", 6), std::string("a\nb\tc\x01", 6)},
        {"UTF-8", "Pimmy \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\x91", "Pimmy \xc3\xa9t\xc3\xa9 \xf0\x9f\x90\x91"},
        {"a stray byte", "bad \xff byte", "bad \xef\xbf\xbd byte"},
        {"a cut sequence", "cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"an encoded surrogate", "half \xed\xa0\x80", "half \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventLog::clearMemory();
        // The same text serves as a value and as a key, so both paths through the escaping are
        // tested.
        EventLog::emit("messagebox", {field("title", c.text), field(c.text, 1)});
        ASSERT_EQ(EventLog::lines().size(), 1u);
        rapidjson::Document d = strictParse(EventLog::lines()[0]);
        ASSERT_FALSE(d.HasParseError()) << EventLog::lines()[0];
        EXPECT_EQ(std::string(d["title"].GetString(), d["title"].GetStringLength()), c.readBack);
        EXPECT_TRUE(
            d.HasMember(rapidjson::Value(c.readBack.c_str(), rapidjson::SizeType(c.readBack.size()))));
    }
    EventLog::clearMemory();
}

TEST(EventLogJson, NumbersReadAsTheyWereSetAndRawFieldsMustBeJson) {
    EventLog::clearMemory();
    // Widened to double, 0.35f is about 0.34999999, yet the line must show the short 0.35.
    EventLog::emit("audio",
                   {field("fade", double(0.35f)), field("whole", 3.0), field("nan", 0.0 / 0.0),
                    field("box", {1.5f, -2.0f}), rawField("args", "[\"a\", 1]"), rawField("broken", "[1,")});
    const std::string& line = EventLog::lines()[0];
    // The comma in the searched text pins the end of the number: 0.350001 or 3.0 would not match.
    EXPECT_NE(line.find("\"fade\":0.35,"), std::string::npos) << line;
    EXPECT_NE(line.find("\"whole\":3,"), std::string::npos) << line;
    rapidjson::Document d = strictParse(line);
    ASSERT_FALSE(d.HasParseError()) << line;
    // JSON has no NaN, so null stands in and the line still parses.
    EXPECT_TRUE(d["nan"].IsNull());
    EXPECT_DOUBLE_EQ(d["box"][1].GetDouble(), -2.0);
    EXPECT_STREQ(d["args"][0].GetString(), "a");
    // The unfinished array would spoil the whole line if copied as it is; only this field is given
    // up.
    EXPECT_TRUE(d["broken"].IsNull());
    EventLog::clearMemory();
}

TEST(EventLogJson, DumpsCarryNodeAttributesAndEscapeNames) {
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    child->setName("a \"quoted\"\nname");
    child->setAttribute("screen", "SceneMenu");
    child->setAttribute("note", "first");
    child->setAttribute("note", "");  // an empty value removes the attribute
    root->addChild(child);
    rapidjson::Document d = strictParse(dumpNode(root.get()));
    ASSERT_FALSE(d.HasParseError());
    const rapidjson::Value& c = d["children"][0];
    EXPECT_STREQ(c["name"].GetString(), "a \"quoted\"\nname");
    EXPECT_STREQ(c["screen"].GetString(), "SceneMenu");
    EXPECT_FALSE(c.HasMember("note"));
    // The attribute sits on the child, so the lookup from the root has to descend.
    EXPECT_EQ(sceneAttribute(root.get(), "screen"), "SceneMenu");
    // The root lets go of the tree before the pool is drained.
    root.reset();
    drainAutoreleasePool();
}
