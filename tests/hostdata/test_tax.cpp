// Report rows and shareholder lines: texts, money, sums, refusals and all-or-none saves.
#include "Fixture.h"

namespace {
// T starts empty, so a key that GetTextByName leaves unanswered comes back as an empty text.
String Text(IBusinessObject* O, const char* Key) {
    String T;
    O->GetTextByName(Key, T);
    return T;
}
}  // namespace

class TaxMgr : public HostData {
protected:
    void SetUp() override {
        // The base set-up has to run first, because Company needs the services and the store it
        // creates.
        HostData::SetUp();
        A = Company(CreditCode("91350200MA2Y0101X"), "厦门甲股份有限公司");
        B = Company(CreditCode("91350200MA2Y0102X"), "厦门乙股份有限公司");
        C = Company(CreditCode("91350200MA2Y0103X"), "厦门丙股份有限公司");
    }
    IntfPtr<IZDGXHLQYXXItem> A, B, C;
};

TEST_F(TaxMgr, RowTextsAndMoneyRoundTrips) {
    struct {
        const char* Income;
        const char* Free;
        const char* SRE;
        const char* YNSSDE;
        const char* YNSE;
    } const Cases[] = {
        {"0.07", "0", "0.07", "0.07", "0.01"},
        {"99999999999.99", "0", "99999999999.99", "99999999999.99", "20000000000.00"},
        {"1234.5", "234.5", "1234.50", "1000.00", "200.00"},
    };
    // Each case needs its own company, since a second row for one company in the same month is
    // refused.
    IntfPtr<IZDGXHLQYXXItem> Companies[] = {A, B, C};
    for (size_t I = 0; I < 3; ++I) {
        auto& K = Cases[I];
        SCOPED_TRACE(K.Income);
        auto R = Row(Companies[I].get(), K.Income, K.Free);
        EXPECT_EQ(R->GetSRE(), StrToCurr(K.Income));
        EXPECT_EQ(Text(R.get(), "SRE"), K.SRE);
        EXPECT_EQ(Text(R.get(), "YNSSDE"), K.YNSSDE);
        EXPECT_EQ(Text(R.get(), "YNSE"), K.YNSE);
        EXPECT_EQ(Text(R.get(), "SL"), "20.00");
        EXPECT_EQ(R->GetPeriod(), "202405");
        EXPECT_FALSE(R->GetDeclareID().empty());
    }
    // Read back from the store, through a fresh manager: the same amounts to the 1/10000.
    IntfPtr<TTaxMgr> Fresh(New<TTaxMgr>(S->Managers->Data, S->Managers->Register));
    IntfPtr<IZDGXHLTaxSummaryItems> L;
    Fresh->LoadSummaries(L, nullptr, nullptr);
    ASSERT_EQ(L->GetCount(), 3);
    IntfPtr<IInterface> P;
    L->GetItem(1, P);
    IntfPtr<IZDGXHLTaxSummaryItem> R;
    Supports(P, R);
    // Raw counts units of 1/10000: 99999999999.99 becomes 999999999999900. The tax below was
    // rounded before it was stored, or its raw value would be 199999999999980.
    EXPECT_EQ(R->GetSRE().Raw(), 999999999999900);
    EXPECT_EQ(R->GetYNSE().Raw(), 200000000000000);
    EXPECT_EQ(R->GetCompany().get(), B.get());  // the register's own item
    EXPECT_EQ(Text(R.get(), "NO_SUCH_KEY"), "");
}

TEST_F(TaxMgr, RowsRefusedAsTheEditorRefusesThem) {
    // This row is what makes the last case a duplicate. All other cases use B or no company, so
    // they cannot fail for that reason.
    Row(A.get(), "100");
    struct {
        IZDGXHLQYXXItem* Company;
        const char* Income;
        const char* Free;
        const char* Remark;
        const char* Text;
    } const Cases[] = {
        {nullptr, "100", "0", "", "上市公司信息不全，系统不能进行保存，请检查！"},
        {B.get(), "0", "0", "", "项目[收入额]不能等于零。"},
        {B.get(), "-5", "-10", "", "项目[收入额]不能为负数。"},
        {B.get(), "100", "200", "", "项目[免税所得]不能大于项目[收入额]。"},
        {B.get(), "100000000000", "0", "", "项目[收入额]超过最大范围，请检查。"},
        {B.get(), "100", "0", "\xF0\x9F\x98\x80", "项目[备注]含有无法保存的字符[\xF0\x9F\x98\x80]。"},
        {A.get(), "100", "0", "", "上市公司[厦门甲股份有限公司]本月已有扣缴报告表数据，不允许重复添加。"},
    };
    String Before = Snapshot();
    for (auto& K : Cases) {
        SCOPED_TRACE(K.Text);
        auto R = NewRow(K.Company, K.Income, K.Free);
        R->SetRemark(K.Remark);
        EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(R.get(), "SAVETYPE=INSERT;")), -1);
        EXPECT_EQ(LastText(Tax()), K.Text);
        // A refused insert must not leave an ID behind, because a row with an ID would look saved.
        EXPECT_EQ(R->GetDeclareID(), "");
    }
    auto Long = NewRow(B.get(), "100");
    // The limit for the remark is 250: one more is refused, and the same object, shortened, is
    // then accepted.
    Long->SetRemark(String(251, 'x'));
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(Long.get(), "SAVETYPE=INSERT;")), -1);
    Long->SetRemark(String(250, 'x'));
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(Long.get(), "SAVETYPE=INSERT;")), 0) << LastText(Tax());
    // This also shows that Snapshot notices a stored row, which the equality checks in the tests
    // below depend on.
    EXPECT_NE(Snapshot(), Before);
}

TEST_F(TaxMgr, AFaultAtAnyStatementOfAMultiRowSaveChangesNothing) {
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Rows{NewRow(A.get(), "100"), NewRow(B.get(), "200"), NewRow(C.get(), "300")};
    IntfPtr<IZDGXHLTaxSummaryItems> L;
    Tax().NewSummaryItems(L);
    for (auto& R : Rows) L->Add(R.get());
    int Failed = 0;
    // The fault moves one statement further on each turn. Once At is past the last statement of
    // the save, nothing fails and the loop ends, so every statement has been hit once. The limit
    // of 100 only stops a save that never succeeds.
    for (int At = 1; At < 100; ++At) {
        SCOPED_TRACE(At);
        String Before = Snapshot();
        Store().InjectFault(At);
        Integer Result = Tax().SaveSummaries(L.get(), "SAVETYPE=INSERT;", nullptr);
        // Zero turns the fault off before the checks run, so they do not trip over it themselves.
        Store().InjectFault(0);
        if (Result == 0) break;
        ++Failed;
        EXPECT_EQ(LastText(Tax()), "磁盘空间不足，数据未能保存。");
        EXPECT_EQ(Snapshot(), Before);
        for (auto& R : Rows) EXPECT_EQ(R->GetDeclareID(), "");
    }
    EXPECT_GT(Failed, 6);  // the checks and every insert of the three rows
    for (auto& R : Rows) EXPECT_FALSE(R->GetDeclareID().empty());

    // Three lines into the first row: the row's sums change in the same transaction.
    IntfPtr<IZDGXHLTaxDetailItems> Lines;
    Tax().NewDetailItems(Lines);
    Lines->Add(NewLine(Rows[0].get(), "李一", "11010519491231002X", "10").get());
    Lines->Add(NewLine(Rows[0].get(), "李二", "440524188001010014", "20").get());
    Lines->Add(NewLine(Rows[0].get(), "李三", "H12345678", "30", "210").get());
    Failed = 0;
    for (int At = 1; At < 100; ++At) {
        SCOPED_TRACE(At);
        String Before = Snapshot();
        Store().InjectFault(At);
        Integer Result = Tax().SaveDetails(Lines.get(), "SAVETYPE=INSERT;", nullptr);
        Store().InjectFault(0);
        if (Result == 0) break;
        ++Failed;
        EXPECT_EQ(Snapshot(), Before);
        // The row's own object must also be unchanged, not just the store: it keeps the 100 it was
        // created with and shows no lines.
        EXPECT_EQ(Rows[0]->GetSRE(), Currency(100));
        EXPECT_FALSE(Rows[0]->GetHasDetails());
    }
    EXPECT_GT(Failed, 6);
    // The lines replace the original 100: 10 + 20 + 30 = 60, taxed at 20% to 12.00.
    EXPECT_EQ(Rows[0]->GetSRE(), Currency(60));
    EXPECT_EQ(Text(Rows[0].get(), "YNSE"), "12.00");
    EXPECT_TRUE(Rows[0]->GetHasDetails());

    // Deleting two rows: all or none at every statement too.
    IntfPtr<IZDGXHLTaxSummaryItems> Del;
    Tax().NewSummaryItems(Del);
    // These two rows have no lines, which is required for deleting them. The first row has three
    // and stays, so one row is left at the end.
    Del->Add(Rows[1].get());
    Del->Add(Rows[2].get());
    for (int At = 1; At < 100; ++At) {
        String Before = Snapshot();
        Store().InjectFault(At);
        Integer Result = Tax().SaveSummaries(Del.get(), "SAVETYPE=DELETE;", nullptr);
        Store().InjectFault(0);
        if (Result == 0) break;
        EXPECT_EQ(Snapshot(), Before);
    }
    IntfPtr<IZDGXHLTaxSummaryItems> Left;
    Tax().LoadSummaries(Left, nullptr, nullptr);
    EXPECT_EQ(Left->GetCount(), 1);
}

TEST_F(TaxMgr, LinesHoldTheirRowsSumsAndAreUniquePerRow) {
    auto R = Row(A.get(), "1000");
    auto L1 = NewLine(R.get(), "王五", "11010519491231002X", "300.10");
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(L1.get(), "SAVETYPE=INSERT;")), 0) << LastText(Tax());
    // From the first line on, the row's income is the sum of its lines, and the 1000 it was
    // entered with is gone.
    EXPECT_EQ(R->GetSRE(), StrToCurr("300.10"));
    EXPECT_EQ(L1->GetSL(), Currency(20));
    EXPECT_EQ(Text(L1.get(), "SL"), "20.00");
    EXPECT_EQ(L1->GetPeriod(), "202405");

    auto Twin = NewLine(R.get(), "王五二", "11010519491231002X", "5");
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(Twin.get(), "SAVETYPE=INSERT;")), -1);
    EXPECT_EQ(LastText(Tax()), "股民[王五二]的证照类型和证照号码与已有明细重复，不允许重复添加。");
    // Uniqueness within a row covers type and number together, so changing either one is enough.
    Twin->SetZZLX("237");  // another type, the same number: a different person's document
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(Twin.get(), "SAVETYPE=INSERT;")), 0) << LastText(Tax());
    EXPECT_EQ(R->GetSRE(), StrToCurr("305.10"));

    L1->SetSRE(StrToCurr("400"));
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(L1.get(), "SAVETYPE=UPDATE;")), 0) << LastText(Tax());
    // The sum is made from the current lines: 400 from the changed one and 5 from Twin.
    EXPECT_EQ(R->GetSRE(), StrToCurr("405"));

    // A row with lines is not deleted; its lines go all or none.
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(R.get(), "SAVETYPE=DELETE;")), -1);
    EXPECT_EQ(LastText(Tax()), "上市公司[厦门甲股份有限公司]有明细数据，不可删除。");
    IntfPtr<IZDGXHLTaxDetailItems> Del;
    Tax().NewDetailItems(Del);
    Del->Add(L1.get());
    // The saved line comes first and could be deleted alone. The unsaved one after it makes the
    // whole call fail, and the first must still be there.
    Del->Add(NewLine(R.get(), "未保存", "X1", "1", "208").get());  // never saved
    String Before = Snapshot();
    EXPECT_EQ(Tax().SaveDetails(Del.get(), "SAVETYPE=DELETE;", nullptr), -1);
    EXPECT_EQ(Snapshot(), Before);

    // Searching the lines: % and _ are letters.
    auto L3 = NewLine(R.get(), "赵_六", "G12345678", "1", "208");
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(L3.get(), "SAVETYPE=INSERT;")), 0) << LastText(Tax());
    IntfPtr<IZDGXHLQueryCondition> Cond;
    Tax().NewQueryCondition(Cond);
    Cond->SetDeclareID(R->GetDeclareID().c_str());
    // As a LIKE wildcard the underscore would match any name with a character in it, and so all
    // three lines of this row. Taken as a letter it finds only 赵_六.
    Cond->SetName("_");
    IntfPtr<IZDGXHLTaxDetailItems> Found;
    Tax().LoadDetails(Found, Cond.get(), nullptr);
    ASSERT_EQ(Found->GetCount(), 1);
    IntfPtr<IInterface> P;
    Found->GetItem(0, P);
    EXPECT_EQ(P.get(), static_cast<IInterface*>(L3.get()));  // the saved item itself
}

TEST_F(TaxMgr, ForeignAndUnknownItemsAreRefused) {
    // Sharing the store and the register is not enough: a manager saves only items it created
    // itself, so Tax() refuses a row made by this one.
    IntfPtr<TTaxMgr> Other(New<TTaxMgr>(S->Managers->Data, S->Managers->Register));
    IntfPtr<IZDGXHLTaxSummaryItem> R;
    Other->NewSummaryItem(R);
    R->SetCompany(A.get());
    R->SetSRE(Currency(10));
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(R.get(), "SAVETYPE=INSERT;")), -1);
    EXPECT_EQ(LastText(Tax()), "只能保存由本报告表创建的数据。");
    auto Mine = NewRow(A.get(), "10");
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(Mine.get(), "SAVETYPE=MERGE;")), -1);
    EXPECT_EQ((Save<IZDGXHLTaxSummaryItems>(Mine.get(), "SAVETYPE=UPDATE;")), -1);  // not saved yet
    IntfPtr<IZDGXHLTaxDetailItem> Orphan;
    // Tax() creates this line itself and the other fields are filled in, so the missing parent row
    // is the only thing left to refuse.
    Tax().NewDetailItem(Orphan);
    Orphan->SetDeclareID("ZD202405NOSUCH");
    Orphan->SetXM("某");
    Orphan->SetZZLX("201");
    Orphan->SetZZHM("11010519491231002X");
    Orphan->SetSRE(Currency(1));
    EXPECT_EQ((Save<IZDGXHLTaxDetailItems>(Orphan.get(), "SAVETYPE=INSERT;")), -1);
    EXPECT_EQ(LastText(Tax()), "明细所属的扣缴报告表数据不存在。");
}
