/*
 * Checks UTF-8 validation and role names against literal strings, and that a line of request JSON
 * becomes a code and arguments. The text rules are static calls without shared state; both
 * requests are parsed into the same seq variable.
 */
#include <gtest/gtest.h>

#include "server/net/Request.h"
#include "server/net/TextRules.h"

using mserver::TextRules;

TEST(TextRules, Utf8Validation) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"中文名字", true},
        {"\xf0\x9f\x98\x80", true},   // a four-byte character
        {"\xe4\xb8", false},          // cut short
        {"\xc0\xaf", false},          // overlong slash
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},
        {"a\xffz", false},
    };
    for (const auto& c : cases) EXPECT_EQ(TextRules::validUtf8(c.text), c.valid) << c.text;
}

TEST(TextRules, RoleNames) {
    EXPECT_TRUE(TextRules::roleName("甲"));
    // Eight characters pass although they take 24 bytes, so the limit counts characters, not
    // bytes.
    EXPECT_TRUE(TextRules::roleName("八个字的名字好长"));
    EXPECT_FALSE(TextRules::roleName("九个字的名字太长了"));
    EXPECT_TRUE(TextRules::roleName("abcdefgh"));
    EXPECT_FALSE(TextRules::roleName("abcdefghi"));
    EXPECT_FALSE(TextRules::roleName(" lead"));
    EXPECT_FALSE(TextRules::roleName("back\\slash"));
    // The explicit length keeps all eight bytes; without it the string would end at the NUL and
    // hold only "nul".
    EXPECT_FALSE(TextRules::roleName(std::string("nul\0byte", 8)));
}

TEST(Request, PackagesCarryTheirTextAsArgs) {
    int64_t seq = -1;
    // The raw string leaves \n and \" to the JSON parser, so text is itself a JSON object whose
    // fields must become args.
    auto request = mserver::Request::parse(
        R"({"op":"package","seq":4,"code":110,"text":"{\n\"role_id\":1001,\n\"id\":3\n}\n"})", seq);
    ASSERT_TRUE(request);
    EXPECT_EQ(seq, 4);
    EXPECT_EQ(request->code, 110);
    EXPECT_EQ(request->args.at("role_id"), 1001);
    EXPECT_EQ(request->args.at("id"), 3);

    // With neither text nor args given, args must still be an empty object, not null.
    auto plain = mserver::Request::parse(R"({"op":"getAllSkill","seq":2})", seq);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->args.is_object());
    EXPECT_TRUE(plain->args.empty());
}
