// The GBK codec: lengths, encoding, decoding, lead-byte walking and GBK byte order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SysUtils.h"

namespace {

struct LenCase {
    const char* Text;
    int Length;
};

TEST(Gbk, Length) {
    const LenCase cases[] = {
        {"", 0},           {"abc", 3},        {"中文", 4},          {"中文abc", 7}, {"a中b文c", 7},
        {"记录数：0", 9},  {"－请选择－", 10}, {"€", 1},            {"·", 2},       {"—", 2},
        {"～", 2},         {"…", 2},          {"×", 2},            {"\x7f", 1},    {"上市公司名称", 12},
        {"张三 Zhang", 10}, {"齄", 2},         {"ｗｉｄｅ", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkLength(c.Text), c.Length) << c.Text;
        EXPECT_EQ(GbkLengthLossy(c.Text), c.Length) << c.Text;
        EXPECT_EQ(static_cast<int>(GbkEncode(c.Text).size()), c.Length) << c.Text;
    }
}

TEST(Gbk, LengthLimitsOfTheEditors) {
    // A name of at most 50 bytes: 25 Chinese characters fit, 26 do not; 50 letters fit.
    String name25, name26;
    for (int i = 0; i < 25; ++i) name25 += "张";
    name26 = name25 + "张";
    EXPECT_EQ(GbkLength(name25), 50);
    EXPECT_EQ(GbkLength(name26), 52);
    EXPECT_EQ(GbkLength(String(50, 'a')), 50);
    // A certificate number of 20 bytes, mixed.
    EXPECT_EQ(GbkLength("护照E12345678901234"), 4 + 15);
}

TEST(Gbk, UnencodableCharacters) {
    // U+00A5 (yen sign), an emoji and a Korean syllable have no GBK code.
    for (const char* s : {"¥", "😀", "한", "a😀"}) {
        EXPECT_THROW(GbkLength(s), EConvertError) << s;
        EXPECT_THROW(GbkEncode(s), EConvertError) << s;
        EXPECT_FALSE(IsGbkEncodable(s)) << s;
    }
    EXPECT_EQ(GbkLengthLossy("a😀b"), 3);
    EXPECT_EQ(GbkEncodeLossy("a¥b中"), "a?b\xD6\xD0");
    String bad;
    size_t off = 0;
    std::string out;
    EXPECT_FALSE(TryGbkEncode("ab😀c", out, &bad, &off));
    EXPECT_EQ(bad, "😀");
    EXPECT_EQ(off, 2u);
    EXPECT_EQ(GbkFirstUnencodable("中文¥x"), "¥");
    EXPECT_EQ(GbkFirstUnencodable("中文x"), "");
    try {
        GbkEncode("价格¥");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message.find("U+00A5"), String::npos) << e.Message;
    }
    // Invalid UTF-8 is reported, not encoded.
    EXPECT_THROW(GbkEncode("a\xff"), EConvertError);
    EXPECT_THROW(GbkLength("\xe4\xb8"), EConvertError);
    EXPECT_EQ(GbkLengthLossy("\xe4\xb8"), 2);
}

TEST(Gbk, SpecialCharacterTableOfTheLineEditor) {
    // The shareholder line editor's special characters: entries 1 to 23, 25 and 26 are single bytes of GBK, the other 34 double.
    const uint32_t table[59] = {0x007E, 0x003F, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x005E, 0x0026, 0x002A,
                                0x007F, 0x005C, 0x002F, 0x003C, 0x003E, 0x007B, 0x007D, 0x002B, 0x003D, 0x003B,
                                0x003A, 0x0022, 0x007C, 0xFF5C, 0x005D, 0x005B, 0xFF5E, 0xFF40, 0xFF0A, 0xFE3F,
                                0xFF01, 0xFF20, 0xFF06, 0xFF03, 0xFFE5, 0xFF05, 0x2026, 0x2026, 0x2014, 0x00D7,
                                0xFF0D, 0xFF3F, 0xFF0B, 0xFF1D, 0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D, 0x3010, 0x3011,
                                0xFF3C, 0xFF1A, 0xFF1B, 0x201C, 0x300A, 0x300B, 0x3002, 0xFF1F, 0xFF0F};
    for (int i = 0; i < 59; ++i) {
        int code = GbkCodeOf(table[i]);
        ASSERT_GE(code, 0) << "entry " << i + 1;
        bool single = (i + 1 <= 23) || i + 1 == 25 || i + 1 == 26;
        EXPECT_EQ(code < 0x100, single) << "entry " << i + 1;
    }
}

TEST(Gbk, EncodeDecode) {
    EXPECT_EQ(GbkEncode("中"), "\xD6\xD0");
    EXPECT_EQ(GbkEncode("啊"), "\xB0\xA1");
    EXPECT_EQ(GbkEncode("A中b"), "A\xD6\xD0" "b");
    EXPECT_EQ(GbkEncode("€"), "\x80");
    EXPECT_EQ(GbkEncode("—"), "\xA1\xAA");
    EXPECT_EQ(GbkCodeOf(0x554A), 0xB0A1);
    EXPECT_EQ(GbkCodeOf('A'), 'A');
    EXPECT_EQ(GbkCodeOf(0x1F600), -1);
    for (const char* s : {"", "abc", "上市公司股息红利扣缴报告表 新增", "记录数：0", "－请选择－", "€—…·"}) {
        EXPECT_EQ(GbkDecode(GbkEncode(s)), s);
        String back;
        EXPECT_TRUE(TryGbkDecode(GbkEncode(s), back));
        EXPECT_EQ(back, s);
    }
    // Broken sequences decode to U+FFFD (lenient) or fail (strict).
    EXPECT_EQ(GbkDecode("a\xD6"), "a\xEF\xBF\xBD");
    EXPECT_EQ(GbkDecode("\x81\x30"), "\xEF\xBF\xBD" "0");
    EXPECT_EQ(GbkDecode("\xFF"), "\xEF\xBF\xBD");
    String out;
    EXPECT_FALSE(TryGbkDecode("a\xD6", out));
    EXPECT_FALSE(TryGbkDecode("\xFF", out));
}

TEST(Gbk, LeadByteWalking) {
    // "a中b": 61 D6 D0 62
    const std::string s = GbkEncode("a中b");
    const TMbcsByteType expected[] = {mbSingleByte, mbLeadByte, mbTrailByte, mbSingleByte};
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(GbkByteType(s, i), expected[i]) << i;
    // Trail bytes that lie in the lead-byte range: "啊啊" B0 A1 B0 A1, "中中" D6 D0 D6 D0.
    for (const char* text : {"啊啊", "中中"}) {
        const std::string g = GbkEncode(text);
        EXPECT_TRUE(IsGbkLeadByte(static_cast<uint8_t>(g[1])));
        EXPECT_TRUE(IsGbkLeadByteAt(g, 0));
        EXPECT_FALSE(IsGbkLeadByteAt(g, 1));
        EXPECT_EQ(GbkByteType(g, 1), mbTrailByte);
        EXPECT_TRUE(IsGbkLeadByteAt(g, 2));
        EXPECT_EQ(GbkByteType(g, 3), mbTrailByte);
        EXPECT_EQ(GbkCharStart(g, 3), 2u);
        EXPECT_EQ(GbkCharStart(g, 2), 2u);
        EXPECT_EQ(GbkNextCharIndex(g, 0), 2u);
        EXPECT_EQ(GbkNextCharIndex(g, 2), 4u);
    }
    // A lead byte at the very end has no trail.
    const std::string cut = std::string("a") + "\xD6";
    EXPECT_EQ(GbkByteType(cut, 1), mbLeadByte);
    EXPECT_EQ(GbkNextCharIndex(cut, 1), 2u);
    EXPECT_EQ(GbkByteType(cut, 5), mbSingleByte);
}

TEST(Gbk, Truncate) {
    EXPECT_EQ(GbkTruncate("中文abc", 3), "中");
    EXPECT_EQ(GbkTruncate("中文abc", 4), "中文");
    EXPECT_EQ(GbkTruncate("中文abc", 5), "中文a");
    EXPECT_EQ(GbkTruncate("中文abc", 100), "中文abc");
    EXPECT_EQ(GbkTruncate("中文abc", 0), "");
    EXPECT_EQ(GbkTruncate("中文abc", -1), "");
    EXPECT_EQ(GbkTruncate("a😀b", 2), "a😀");
}

TEST(Gbk, OrderOfMixedText) {
    // GBK codes: 啊 B0A1, 阿 B0A2, 吧 B0C9, 中 D6D0, 齄 FD9B. In code points the order
    // is 中 U+4E2D, 吧 U+5427, 啊 U+554A, 阿 U+963F, so a UTF-8 byte compare differs.
    std::vector<String> v = {"中", "阿", "齄", "吧", "啊", "Zebra", "apple", "中国", "中文", "abc中", "abc啊",
                             "ABC", "123", "¥", "😀"};
    std::sort(v.begin(), v.end(), [](const String& a, const String& b) { return CompareStr(a, b) < 0; });
    const std::vector<String> expected = {"123", "ABC",  "Zebra", "abc啊", "abc中", "apple", "啊", "阿",
                                          "吧",  "中",   "中国",  "中文",  "齄",    "¥",     "😀"};
    EXPECT_EQ(v, expected);
}

struct CmpCase {
    const char* A;
    const char* B;
    int Text;  // sign of CompareText
    int Str;   // sign of CompareStr
};

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Gbk, CompareTable) {
    const CmpCase cases[] = {
        {"", "", 0, 0},
        {"abc", "ABC", 0, 1},
        {"abc", "abd", -1, -1},
        {"a", "ab", -1, -1},
        {"a_", "AZ", 1, 1},     // folded to upper case: '_' (5F) after 'Z' (5A)
        {"a_", "az", 1, -1},
        {"Zhang张", "zhang张", 0, -1},
        {"啊", "阿", -1, -1},
        {"吧", "中", -1, -1},
        {"中", "中文", -1, -1},
        {"中文", "中国", 1, 1},   // 文 CEC4 after 国 B9FA
        {"z", "啊", -1, -1},      // ASCII before every double-byte character
        {"abc中", "ABC啊", 1, 1},
        {"€", "a", 1, 1},         // 0x80 after ASCII
        {"€", "啊", -1, -1},      // single byte 0x80 before lead bytes
        {"¥", "齄", 1, 1},        // outside GBK: after every GBK character
        {"😀", "¥", 1, 1},        // among themselves by code point
        {"\xff", "😀", 1, 1},     // invalid bytes last
        {"上市公司A", "上市公司a", 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareText(c.A, c.B)), c.Text) << c.A << " vs " << c.B;
        EXPECT_EQ(Sign(CompareText(c.B, c.A)), -c.Text) << c.B << " vs " << c.A;
        EXPECT_EQ(Sign(CompareStr(c.A, c.B)), c.Str) << c.A << " vs " << c.B;
        EXPECT_EQ(Sign(CompareStr(c.B, c.A)), -c.Str) << c.B << " vs " << c.A;
        EXPECT_EQ(Sign(GbkCompareText(c.A, c.B)), c.Text);
        EXPECT_EQ(Sign(GbkCompare(c.A, c.B)), c.Str);
    }
}

TEST(Gbk, CompareAgreesWithEncodedBytes) {
    // For encodable text the order is exactly the byte order of the GBK encodings.
    const char* words[] = {"上市公司", "股息红利", "扣缴", "报告表", "新增", "修改", "明细", "abc", "ABC", "中文A",
                           "中文a", "记录数：0", "－请选择－", "税率：20%", "a中", "a啊", "Ab", "aB"};
    for (const char* a : words)
        for (const char* b : words) {
            int expected = Sign(GbkEncode(a).compare(GbkEncode(b)));
            EXPECT_EQ(Sign(CompareStr(a, b)), expected) << a << " vs " << b;
            int expectedText = Sign(GbkEncode(UpperCase(a)).compare(GbkEncode(UpperCase(b))));
            EXPECT_EQ(Sign(CompareText(a, b)), expectedText) << a << " vs " << b;
        }
}

}  // namespace
