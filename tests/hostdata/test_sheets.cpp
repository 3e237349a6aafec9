// The report's import and export and the summary's export through the spreadsheet unit.
#include <fstream>

#include "Fixture.h"
#include "Gbk.h"
#include "Sheets.h"

namespace {
using sheets::TOutCell;
// A text cell; its amount stays at the default.
TOutCell Txt(const String& T) { return {TOutCell::TKind::Text, T, {}}; }
// The amount is given as a decimal string, so no binary fraction comes in between and 1000.07 is
// exact.
TOutCell Num(const char* A) { return {TOutCell::TKind::Amount, String(), StrToCurr(A)}; }

String ReadGbkFile(const String& Path) {
    std::ifstream F(Path, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    return GbkDecode(Bytes);
}
}  // namespace

class Sheets : public HostData {
protected:
    // The base runs first, since the companies need the services it sets up. B already has a row
    // in the month, so importing it must be refused; A and C are free.
    void SetUp() override {
        HostData::SetUp();
        A = Company(IdA, "厦门甲股份有限公司");
        B = Company(IdB, "厦门乙股份有限公司");
        Company(IdC, "厦门丙股份有限公司");
        Row(B.get(), "50");  // already in the month
    }

    // Makes a new Items list on each call and returns the import's code. Report receives the
    // message itself or, when the result is a report file, the text of that file, which is then
    // deleted so that runs leave nothing behind.
    Integer Import(const String& File, IntfPtr<IZDGXHLTaxSummaryItems>& Items, String& Report) {
        IntfPtr<TImportInfo> Info(New<TImportInfo>());
        Info->SetFileName(File);
        Info->SetMode(1);
        Info->SetColumnSpec(sheets::ReportColumnSpec);
        Tax().NewSummaryItems(Items);
        Integer R = Tax().ImportSummaries(Items, Info.get(), nullptr);
        IntfPtr<IResultInfo> Last;
        Tax().GetLastResult(Last);
        Last->GetText(Report);
        if (Last->GetKind() == ResultKindReportFile) {
            String Path = Report;
            // The text first held the path; from here on it holds the decoded contents.
            Report = ReadGbkFile(Path);
            std::remove(Path.c_str());
        }
        return R;
    }

    String IdA = CreditCode("91350200MA2Y0401X"), IdB = CreditCode("91350200MA2Y0402X"),
           IdC = CreditCode("91350200MA2Y0403X");
    IntfPtr<IZDGXHLQYXXItem> A, B;
};

TEST_F(Sheets, TheFilledTemplateImportsAndRefusedRowsSayWhy) {
    sheets::TSheet Template = sheets::ReadWorkbook(HOSTDATA_TEMPLATE);
    // ASSERT, because the next lines index the first row.
    ASSERT_FALSE(Template.Rows.empty());
    std::vector<String> Header;
    // The headings come from the template itself, so the test fails if the template and the import
    // stop agreeing on them.
    for (auto& C : Template.Rows[0]) Header.push_back(C.Text);
    ASSERT_EQ(Header.size(), 6u);  // id, name, income, tax-free, donation, remark
    // Rows one and nine are good and the other eight each break a different rule. The last one is
    // valid in itself and fails only because IdC was already accepted two rows above.
    std::vector<std::vector<TOutCell>> Rows{
        {Txt(IdA), Txt("厦门甲股份有限公司"), Num("1000.07"), Txt("0.30000000000000004"), Num("0"), Txt("备注一")},
        {Txt(IdB), Txt(""), Num("10"), Num("0"), Num("0"), Txt("")},
        {Txt(""), Txt(""), Num("10"), Num("0"), Num("0"), Txt("")},
        {Txt("91350200MA2Y0499XX"), Txt(""), Num("10"), Num("0"), Num("0"), Txt("")},
        {Txt(IdC), Txt(""), Txt("12.345"), Num("0"), Num("0"), Txt("")},
        {Txt(IdC), Txt(""), Num("-1"), Num("0"), Num("0"), Txt("")},
        {Txt(IdC), Txt(""), Num("10"), Num("20"), Num("0"), Txt("")},
        {Txt(IdC), Txt(""), Num("10"), Num("0"), Num("0"), Txt(String(251, 'x'))},
        {Txt(IdC), Txt(""), Num("99999999999.99"), Num("0"), Num("0"), Txt("")},
        {Txt(IdC), Txt(""), Num("5"), Num("0"), Num("0"), Txt("")},
    };
    String File = Folder + "/filled.xls";
    sheets::WriteWorkbook(File, "上市公司股息红利扣缴报告表", Header, Rows);
    IntfPtr<IZDGXHLTaxSummaryItems> Items;
    String Report;
    ASSERT_EQ(Import(File, Items, Report), 0) << Report;
    ASSERT_EQ(Items->GetCount(), 2);
    auto Got = ListItems<IZDGXHLTaxSummaryItem>(Items.get());
    EXPECT_EQ(Got[0]->GetSRE(), StrToCurr("1000.07"));
    // The cell held 0.30000000000000004, the trace of a binary fraction, and is read as 0.3. A
    // real third decimal as in 12.345 is refused instead.
    EXPECT_EQ(Got[0]->GetMSSD(), StrToCurr("0.3"));
    // 1000.07 less 0.30.
    EXPECT_EQ(Got[0]->GetYNSSDE(), StrToCurr("999.77"));
    EXPECT_EQ(Got[0]->GetYNSE(), StrToCurr("199.95"));  // 199.954, to the cent
    EXPECT_EQ(Got[0]->GetSL(), Currency(20));
    EXPECT_EQ(Got[0]->GetRemark(), "备注一");
    // Raw counts in units of 0.0001, so 99999999999.99 becomes 999999999999900 and the largest
    // amount is compared without rounding.
    EXPECT_EQ(Got[1]->GetSRE().Raw(), 999999999999900);
    EXPECT_EQ(Got[1]->GetDeclareID(), "");  // read, not saved
    for (const char* Line :
         {"共读取10行数据，其中2行可以导入，8行不能导入。", "第3行：上市公司[厦门乙股份有限公司]本月已有扣缴报告表数据。",
          "第4行：上市公司纳税人识别号不能为空。", "第5行：上市公司纳税人识别号[91350200MA2Y0499XX]未在上市公司信息中登记。",
          "第6行：项目[收入额]最多只能有两位小数。", "第7行：项目[收入额]不能为负数。",
          "第8行：项目[免税所得]不能大于项目[收入额]。", "第9行：项目[备注]长度不能超过250个字节。",
          "第11行：上市公司[厦门丙股份有限公司]在文件中重复。"}) {
        SCOPED_TRACE(Line);
        EXPECT_NE(Report.find(Line), String::npos) << Report;
    }
    // Saving what was read shows that the import's own checks let through nothing that the save
    // refuses.
    IntfPtr<IZDGXHLTaxSummaryItems> ToSave;
    Tax().NewSummaryItems(ToSave);
    for (auto& I : Got) ToSave->Add(I.get());
    EXPECT_EQ(Tax().SaveSummaries(ToSave.get(), "SAVETYPE=INSERT;", nullptr), 0) << LastText(Tax());
}

TEST_F(Sheets, AnUnreadableFileSavesNothing) {
    String File = Folder + "/not-a-workbook.xls";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the import opens the file.
    std::ofstream(File) << "plain text";
    IntfPtr<IZDGXHLTaxSummaryItems> Items;
    String Report;
    EXPECT_EQ(Import(File, Items, Report), -1);
    EXPECT_FALSE(Report.empty());
    EXPECT_EQ(Items->GetCount(), 0);
    // A missing required column: one message, nothing read.
    String NoIncome = Folder + "/no-income.xlsx";
    // The id column is there but the income column is not, and the report has to name it.
    sheets::WriteWorkbook(NoIncome, "S", {"*上市公司纳税人识别号", "备注"}, {{Txt(IdA), Txt("")}});
    EXPECT_EQ(Import(NoIncome, Items, Report), -1);
    EXPECT_NE(Report.find("收入额"), String::npos) << Report;
    EXPECT_EQ(Items->GetCount(), 0);
}

TEST_F(Sheets, ExportsReadBackInBothFormats) {
    auto R = Row(A.get(), "0.07");
    IntfPtr<IZDGXHLTaxSummaryItems> All;
    // No condition, so both rows come: B's from SetUp and A's from the line above.
    Tax().LoadSummaries(All, nullptr, nullptr);
    for (const char* Name : {"/report.xls", "/report.XLSX"}) {
        SCOPED_TRACE(Name);
        IntfPtr<TExportInfo> Info(New<TExportInfo>());
        Info->SetFileName(Folder + Name);
        Info->SetItems(All.get());
        ASSERT_EQ(Tax().ExportSummaries(Info.get(), nullptr), 0) << LastText(Tax());
        sheets::TSheet Back = sheets::ReadWorkbook(Folder + Name);
        // The heading and two companies. ASSERT again, because the rows are indexed below.
        ASSERT_EQ(Back.Rows.size(), 3u);
        EXPECT_EQ(Back.Rows[0][0].Text, "上市公司纳税人识别号");
        EXPECT_EQ(Back.Rows[2][0].Text, IdA);
        // The id must stay text and the amount must be a real number in the sheet, or a
        // spreadsheet could neither keep the one nor add up the other.
        EXPECT_EQ(Back.Rows[2][0].Kind, sheets::TCell::TKind::Text);
        EXPECT_EQ(Back.Rows[2][4].Text, "0.07");
        EXPECT_EQ(Back.Rows[2][4].Kind, sheets::TCell::TKind::Number);
        // What was exported imports again by its captions.
        IntfPtr<IZDGXHLTaxSummaryItems> Items;
        String Report;
        // Returns 0 although no row can be imported. Both companies already have a row in this
        // month, so being read and refused is the right outcome; a heading that was not recognised
        // would give -1.
        EXPECT_EQ(Import(Folder + Name, Items, Report), 0);
        EXPECT_NE(Report.find("共读取2行数据，其中0行可以导入"), String::npos) << Report;
    }
    // A failed export leaves the existing file as it was.
    IntfPtr<TExportInfo> Info(New<TExportInfo>());
    // The folder does not exist, so the file cannot be created. The export has to return -1 and
    // give a reason.
    Info->SetFileName(Folder + "/missing-folder/x.xls");
    Info->SetItems(All.get());
    EXPECT_EQ(Tax().ExportSummaries(Info.get(), nullptr), -1);
    EXPECT_FALSE(LastText(Tax()).empty());

    // The register and the summary export too.
    IntfPtr<IZDGXHLQYXXItems> Companies;
    Reg().LoadObjects(Companies, nullptr, nullptr);
    IntfPtr<TExportInfo> RegInfo(New<TExportInfo>());
    RegInfo->SetFileName(Folder + "/register.xls");
    RegInfo->SetItems(Companies.get());
    ASSERT_EQ(Reg().ExportObjects(RegInfo.get(), nullptr), 0) << LastText(Reg());
    // The heading and the three companies from SetUp.
    EXPECT_EQ(sheets::ReadWorkbook(Folder + "/register.xls").Rows.size(), 4u);
}
