// The listed-company register: downloads from the authority, saves, deletes, searches.
#include "Fixture.h"

using RegisterMgr = HostData;

namespace {
// Stands in for the user at the registration chooser and notes what was offered.
struct TPicker {
    int Calls = 0;
    int Count = 0;
    int Pick = -1;  // -1: none chosen
    String Names;
    // With Pick below 0 the method leaves Chosen as it came, which plays a user who picks nothing.
    // Names grows with every call and is not cleared, so it can be compared with a single list
    // only after the first call.
    void Select(IQYXXRegisterInfos* Candidates, IntfPtr<IQYXXRegisterInfo>& Chosen) {
        ++Calls;
        Count = Candidates->GetCount();
        for (Integer I = 0; I < Count; ++I) {
            IntfPtr<IQYXXRegisterInfo> Info;
            Candidates->GetItem(I, Info);
            Names += Info->GetCompanyName() + ";";
        }
        if (Pick >= 0) Candidates->GetItem(Pick, Chosen);
    }
};
}  // namespace

TEST_F(RegisterMgr, DownloadsWithNoneOneAndThreeRegistrations) {
    String One = CreditCode("91350200MA2Y0001X"), Three = CreditCode("91350200MA2Y0003X"),
           None = CreditCode("91350200MA2Y0009X");
    Register(One, "厦门一号股份有限公司");
    // Three registrations under one taxpayer id; only this makes a choice necessary.
    for (const char* N : {"甲股份有限公司", "乙股份有限公司", "丙股份有限公司"}) Register(Three, N, kShanghai);

    TPicker P;
    // The event holds a pointer to P, so P has to outlive it. Changes to P.Pick take effect in
    // later downloads without building the event again.
    TSelectRegisterQYXXEvent OnSelect(&P, &TPicker::Select);
    EXPECT_EQ(Reg().Download(None, 0, 0, OnSelect), -1);
    EXPECT_EQ(LastText(Reg()), "税务机关未查询到纳税人识别号[" + None + "]的登记信息。");
    EXPECT_EQ(Reg().Download(One, 0, 0, OnSelect), 0) << LastText(Reg());
    // A single registration is taken without asking.
    EXPECT_EQ(P.Calls, 0);

    EXPECT_EQ(Reg().Download(Three, 0, 0, OnSelect), -1);  // nothing chosen
    EXPECT_EQ(LastText(Reg()), "未选择登记信息，企业信息未下载。");
    EXPECT_EQ(P.Calls, 1);
    EXPECT_EQ(P.Count, 3);
    EXPECT_EQ(P.Names, "甲股份有限公司;乙股份有限公司;丙股份有限公司;");
    // Counted from 0, so 1 is the second candidate, 乙股份有限公司.
    P.Pick = 1;
    EXPECT_EQ(Reg().Download(Three, 0, 0, OnSelect), 0) << LastText(Reg());
    EXPECT_EQ(P.Calls, 2);

    IntfPtr<IZDGXHLQYXXItems> L;
    ASSERT_EQ(Reg().LoadObjects(L, nullptr, nullptr), 0);
    // One company from each successful download; the attempts that returned -1 left nothing
    // behind.
    ASSERT_EQ(L->GetCount(), 2);
    auto C = Find("乙股份有限公司");
    ASSERT_TRUE(C);
    EXPECT_EQ(C->GetNSRSBH(), Three);
    EXPECT_EQ(C->GetZGSWJGMC(), kShanghai);
    EXPECT_TRUE(Reg().ExistsTaxpayerId(Three));
    EXPECT_EQ(Reg().Download(Three, 0, 0, OnSelect), -1);  // already registered
}

TEST_F(RegisterMgr, CreditCodeCheckAndOfflineAuthority) {
    // Ends in 4, while the correct code below ends in 3. The code is registered all the same, so
    // that the refusal can only come from the check character and not from a missing registration.
    String Bad = "91350100M000100Y44";
    Register(Bad, "校验码错误公司");
    EXPECT_EQ(Reg().Download(Bad, 0, 0, nullptr), -1);
    EXPECT_EQ(LastText(Reg()), "纳税人识别号[91350100M000100Y44]校验码不正确。");
    Register("91350100M000100Y43", "正确公司");
    S->Settings->SetAuthorityOffline(true);
    EXPECT_EQ(Reg().Download("91350100M000100Y43", 0, 0, nullptr), -1);
    EXPECT_EQ(LastText(Reg()), "无法连接税务机关，请稍后再试。");
    S->Settings->SetAuthorityOffline(false);
    EXPECT_EQ(Reg().Download("91350100m000100y43", 0, 0, nullptr), 0);  // typed in lower case
    EXPECT_TRUE(Find("正确公司"));
    EXPECT_EQ(Find("正确公司")->GetNSRSBH(), "91350100M000100Y43");  // as the authority holds it
    // A shorter id is not a credit code and is looked up as it is.
    Register("350200123456789", "十五位公司");
    // 15 characters: the check for credit codes is skipped and the download succeeds.
    EXPECT_EQ(Reg().Download("350200123456789", 0, 0, nullptr), 0) << LastText(Reg());
}

TEST_F(RegisterMgr, StockConnectCompaniesAndRefusals) {
    auto C = StockConnectCompany("沪港通公司");
    EXPECT_EQ(C->GetZGSWJGMC(), kStockConnect);
    EXPECT_TRUE(Reg().ExistsName("沪港通公司"));
    // Each entry is tried as a single new stock connect company. The first three leave the id
    // empty and are refused for their name; the last has a good name and fails on the hyphen in
    // its id.
    struct {
        const char* Name;
        const char* Id;
        const char* Text;
    } const Refused[] = {
        {"沪港通公司", "", "企业[沪港通公司]已存在，不允许重复添加。"},
        {"", "", "上市公司纳税人名称不能为空。"},
        {"名称\xF0\x9F\x98\x80", "", "项目[上市公司纳税人名称]含有无法保存的字符[\xF0\x9F\x98\x80]。"},
        {"另一公司", "AB-12", "上市公司纳税人识别号[AB-12]格式不正确，只允许输入数字或字母。"},
    };
    for (auto& R : Refused) {
        SCOPED_TRACE(R.Name);
        IntfPtr<IZDGXHLQYXXItem> I;
        Reg().NewItem(I);
        I->SetNSRMC(R.Name);
        I->SetNSRSBH(R.Id);
        I->SetSFHGT(true);
        IntfPtr<IZDGXHLQYXXItems> L;
        Reg().NewItems(L);
        L->Add(I.get());
        // Taken per case, so a refusal that still wrote something shows up under its own trace.
        String Before = Snapshot();
        EXPECT_EQ(Reg().SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr), -1);
        EXPECT_EQ(LastText(Reg()), R.Text);
        EXPECT_EQ(Snapshot(), Before);
    }
}

TEST_F(RegisterMgr, DeletesAllOrNone) {
    auto A = Company(CreditCode("91350200MA2Y0011X"), "甲公司");
    auto B = Company(CreditCode("91350200MA2Y0012X"), "乙公司");
    Row(B.get(), "1000");
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg().NewItems(L);
    L->Add(A.get());
    // The company that may be deleted comes first, so its deletion has to be held back or undone
    // when the second one is refused.
    L->Add(B.get());
    String Before = Snapshot();
    EXPECT_EQ(Reg().SaveObjects(L.get(), "SAVETYPE=DELETE;", nullptr), -1);
    EXPECT_EQ(LastText(Reg()), "上市公司[乙公司]已有扣缴报告表数据，不可删除。");
    EXPECT_EQ(Snapshot(), Before);
    // The same list serves again, now with the deletable company alone.
    L->Clear();
    L->Add(A.get());
    EXPECT_EQ(Reg().SaveObjects(L.get(), "SAVETYPE=DELETE;", nullptr), 0);
    EXPECT_FALSE(Find("甲公司"));

    // A company of another register is not this one's to delete.
    IntfPtr<TQYXXMgr> Other(New<TQYXXMgr>(S->Managers->Data));
    IntfPtr<IZDGXHLQYXXItems> Mine;
    Other->LoadObjects(Mine, nullptr, nullptr);
    // 甲公司 is already gone, so 乙公司 is the only one left. Reg refuses the object because the other
    // manager made it, even though both read the same stored data.
    ASSERT_EQ(Mine->GetCount(), 1);
    EXPECT_EQ(Reg().SaveObjects(Mine.get(), "SAVETYPE=DELETE;", nullptr), -1);
    EXPECT_TRUE(Find("乙公司"));
}

TEST_F(RegisterMgr, SearchesTakeWildcardsAndQuotesLiterally) {
    for (const char* N : {"100%公司", "1000公司", "A_B公司", "AxB公司", "O'Brien公司", "反斜杠\\公司", "普通公司"})
        StockConnectCompany(N);
    // Each filter has to match as plain text anywhere in the name. As an SQL wildcard, "_" would
    // bring back all seven companies and "0%" would also find 1000公司. The last entry would match
    // everything if its quotes ended the string in the statement; it must find nothing.
    struct {
        const char* Filter;
        std::vector<String> Names;
    } const Cases[] = {
        {"%", {"100%公司"}},      {"_", {"A_B公司"}},
        {"'", {"O'Brien公司"}},   {"\\", {"反斜杠\\公司"}},
        {"0%", {"100%公司"}},     {"' OR '1'='1", {}},
    };
    for (auto& C : Cases) {
        SCOPED_TRACE(C.Filter);
        IntfPtr<IZDGXHLQYXXCondition> Cond;
        Reg().NewCondition(Cond);
        Cond->SetSSGSMC(C.Filter);
        IntfPtr<IZDGXHLQYXXItems> L;
        ASSERT_EQ(Reg().LoadObjects(L, Cond.get(), nullptr), 0);
        std::vector<String> Got;
        for (Integer I = 0; I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLQYXXItem> It;
            Supports(P, It);
            Got.push_back(It->GetNSRMC());
        }
        // Compares the whole list, so a name too many fails just as a missing one does.
        EXPECT_EQ(Got, C.Names);
    }
    // A fresh condition with no name filter, so the authority alone decides and all seven
    // companies come back.
    IntfPtr<IZDGXHLQYXXCondition> Cond;
    Reg().NewCondition(Cond);
    Cond->SetZGSWJGMC("第三税务分局");
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg().LoadObjects(L, Cond.get(), nullptr);
    EXPECT_EQ(L->GetCount(), 7);
}

TEST_F(RegisterMgr, ItemsKeepTheirIdentityAndTextsOrderByGbk) {
    StockConnectCompany("中国公司");  // 中 Z in GBK order
    StockConnectCompany("安徽公司");  // 安 A
    StockConnectCompany("北京公司");  // 北 B
    // Two loads from the same register, to compare the objects they hand out.
    IntfPtr<IZDGXHLQYXXItems> L1, L2;
    Reg().LoadObjects(L1, nullptr, nullptr);
    Reg().LoadObjects(L2, nullptr, nullptr);
    std::vector<String> Names;
    for (Integer I = 0; I < L1->GetCount(); ++I) {
        IntfPtr<IInterface> A, B;
        L1->GetItem(I, A);
        L2->GetItem(I, B);
        // Both sides are fetched as IInterface, so the pointers can be compared directly. Loading
        // again must give the object already known, or an edit made through one list would be
        // missing in the other.
        EXPECT_EQ(A.get(), B.get());
        IntfPtr<IZDGXHLQYXXItem> C;
        Supports(A, C);
        Names.push_back(C->GetNSRMC());
    }
    // Code point order would give 中, 北, 安 (U+4E2D, U+5317, U+5B89), and the order of entry was 中,
    // 安, 北. Only the GBK order gives this result.
    EXPECT_EQ(Names, (std::vector<String>{"安徽公司", "北京公司", "中国公司"}));
    TStringList* Authorities = New<TStringList>();
    EXPECT_EQ(Reg().GetTaxAuthorityNames(Authorities), 0);
    // Three names although the companies here share one authority, so the list is not drawn from
    // the companies.
    EXPECT_EQ(Authorities->GetCount(), 3);
    // The list belongs to the test, which has to free it; the register only fills it.
    Authorities->Free();
    String T;
    IntfPtr<IInterface> P;
    L1->GetItem(0, P);
    IntfPtr<IZDGXHLQYXXItem> C;
    Supports(P, C);
    C->GetTextByName("SFHGT", T);
    EXPECT_EQ(T, "是");
    // T still holds 是 from the call before, so the empty result shows that an unknown key clears
    // the text instead of leaving it.
    C->GetTextByName("NO_SUCH_KEY", T);
    EXPECT_EQ(T, "");
}
