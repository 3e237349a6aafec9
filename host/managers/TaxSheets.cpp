// The withholding report's spreadsheet import and export and its print preview.
#include <set>

#include "Format.h"
#include "Gbk.h"
#include "Managers.h"
#include "Sheets.h"
#include "SysUtils.h"
#include "TaxRules.h"

namespace {

// The captions stand in the order in which RowCells and the export build their cells, so a column
// added or moved here needs the same change in both. The import is free of this order, since it
// looks its columns up by caption.
const char* const kHeader[] = {"上市公司纳税人识别号", "上市公司名称", "主管税务机关", "是否沪港通",
                               "收入额",             "免税所得",     "准予扣除的捐赠额", "应纳税所得额",
                               "税率",               "应纳税额",     "应扣缴税额",   "备注"};

// An amount cell: empty is 0 when Optional; refused when no number, negative or with
// more than two decimals. Empty result: the amount is in Out.
String ReadAmount(const sheets::TCell& Cell, const String& Caption, bool Optional, Currency& Out) {
    String T = Trim(Cell.Text);
    if (T.empty()) {
        if (Optional) {
            Out = Currency();
            return String();
        }
        return "项目[" + Caption + "]不能为空。";
    }
    // Out may already hold the refused amount when one of the checks from here on fails, so
    // callers must test the result before using it.
    if (ParseCurr(T, Out) != TCurrParseResult::Ok) return "项目[" + Caption + "]不是有效的金额[" + T + "]。";
    if (Out.IsNegative()) return "项目[" + Caption + "]不能为负数。";
    // An amount carries four decimals, so rounding to two and comparing exposes extra digits:
    // 12.345 differs from its rounded value and is refused, while 12.340 equals 12.34 and passes.
    if (Out.RoundHalfEven(2) != Out) return "项目[" + Caption + "]最多只能有两位小数。";
    return String();
}

// A taxpayer id cell. A number holds an id exactly only below 10^15.
String ReadId(const sheets::TCell& Cell, String& Out) {
    Out = Trim(Cell.Text);
    if (Out.empty()) return "上市公司纳税人识别号不能为空。";
    if (Cell.Kind == sheets::TCell::TKind::Number) {
        // A long number may be displayed in exponent form, such as 1.2E+17; its point and letter
        // fail the digit test even though the text is short. Fifteen digits still pass.
        bool Digits = Out.size() < 16;
        for (char C : Out)
            if (C < '0' || C > '9') Digits = false;
        if (!Digits || Out.size() > 15)
            return "上市公司纳税人识别号[" + Out + "]以数字形式保存，超过15位时无法准确读取，请将该列设为文本格式。";
    }
    return String();
}

// Builds the twelve texts of one row in header order: company at 0 to 3, amounts at 4 to 7, rate
// at 8, then both taxes and the remark. The export picks cells 0 to 3 and 8 by index, so these
// positions must hold. A row without a company keeps four empty cells, which leaves the later
// columns in place.
std::vector<String> RowCells(IZDGXHLTaxSummaryItem* R) {
    IntfPtr<IZDGXHLQYXXItem> C = R->GetCompany();
    String Id, Name, Authority, Hgt;
    if (C) {
        C->GetTextByName("NSRSBH", Id);
        C->GetTextByName("NSRMC", Name);
        C->GetTextByName("ZGSWJGMC", Authority);
        C->GetTextByName("SFHGT", Hgt);
    }
    std::vector<String> Cells{Id, Name, Authority, Hgt};
    for (const char* K : {"SRE", "MSSD", "ZYKCJZE", "YNSSDE"}) {
        String T;
        R->GetTextByName(K, T);
        Cells.push_back(T);
    }
    String Sl;
    R->GetTextByName("SL", Sl);
    Cells.push_back(Sl + "%");
    for (const char* K : {"YNSE", "SJYNSE", "BZ"}) {
        String T;
        R->GetTextByName(K, T);
        Cells.push_back(T);
    }
    return Cells;
}

std::vector<String> Header() { return std::vector<String>(std::begin(kHeader), std::end(kHeader)); }

}  // namespace

// Checks the whole sheet first and hands over the accepted rows only afterwards, so a read error
// or exception during checking leaves Items as it was. Refused rows are no failure: the result is
// 0 even when no row is accepted, and -1 is kept for bad parameters, a missing required column or
// an exception. Nothing is saved here.
Integer TTaxMgr::ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IImportInfo* Info, IProgress* Progress) {
    auto* I = dynamic_cast<TImportInfo*>(Info);
    if (!I || I->FileName().empty()) {
        Report("导入参数无效。");
        return -1;
    }
    try {
        sheets::TColumnSpec Layout = sheets::ParseColumnSpec(I->ColumnSpec());
        sheets::TSheet Sheet = sheets::ReadWorkbook(I->FileName());
        std::vector<int> Map = sheets::MapColumns(Sheet, Layout);
        // Finds the sheet column of a caption through the layout, ignoring a leading "*" there.
        // The result is negative when the layout lacks the caption.
        auto Col = [&](const char* Caption) {
            for (size_t K = 0; K < Layout.Columns.size(); ++K) {
                String C = Layout.Columns[K].Caption;
                if (!C.empty() && C[0] == '*') C.erase(0, 1);
                if (C == Caption) return Map[K];
            }
            return -1;
        };
        int CId = Col("上市公司纳税人识别号"), CSre = Col("收入额"), CMssd = Col("免税所得"),
            CDonate = Col("准予扣除的捐赠额"), CRemark = Col("备注");
        if (CId < 0 || CSre < 0) {
            Report(String("导入文件缺少必需的列[") + (CId < 0 ? "上市公司纳税人识别号" : "收入额") + "]。");
            return -1;
        }
        static const sheets::TCell Empty;
        String Period = FData->CurrentPeriod();
        std::vector<IntfPtr<TTaxSummaryItem>> Accepted;
        std::set<Int64> Seen;
        String Refusals;
        int Read = 0;
        // HeaderRow counts from 1 and Rows from 0, so a header in row 1 makes index 1 the first
        // data row.
        for (size_t R = static_cast<size_t>(Layout.HeaderRow); R < Sheet.Rows.size(); ++R) {
            const auto& Row = Sheet.Rows[R];
            Step(Progress, "正在检查导入数据……", static_cast<Integer>(R), static_cast<Integer>(Sheet.Rows.size()));
            // Rows can be shorter than the header and optional columns can be missing; both read
            // as an empty cell, which ReadAmount turns into 0 for the optional amounts.
            auto Cell = [&](int C) -> const sheets::TCell& {
                return C >= 0 && static_cast<size_t>(C) < Row.size() ? Row[static_cast<size_t>(C)] : Empty;
            };
            bool Blank = true;
            for (auto& C : Row)
                if (!Trim(C.Text).empty()) Blank = false;
            if (Blank) continue;
            ++Read;
            String Id, Why;
            TAmounts A;
            String Remark = Trim(Cell(CRemark).Text);
            IntfPtr<TQYXXItem> Company;
            // Each check runs only while Why is empty, so a row reports its first fault. The order
            // also matters because Company is known to be set once the lookup has passed, and the
            // later checks use it without testing.
            Why = ReadId(Cell(CId), Id);
            if (Why.empty()) Why = TextFault("上市公司纳税人识别号", Id, 20);
            if (Why.empty()) {
                // Letter case is ignored, and the lowest id wins when several companies carry the
                // same number.
                TStatement S(*FData->Store, "SELECT id FROM company WHERE upper(nsrsbh) = upper(?) ORDER BY id LIMIT 1");
                S.Bind(1, Id);
                if (S.Step()) Company = FRegister->CompanyById(S.Int(0));
                if (!Company) Why = "上市公司纳税人识别号[" + Id + "]未在上市公司信息中登记。";
            }
            if (Why.empty()) Why = ReadAmount(Cell(CSre), "收入额", false, A.SRE);
            if (Why.empty()) Why = ReadAmount(Cell(CMssd), "免税所得", true, A.MSSD);
            if (Why.empty()) Why = ReadAmount(Cell(CDonate), "准予扣除的捐赠额", true, A.ZYKCJZE);
            if (Why.empty()) {
                // The taxable income and taxes are computed, not read from the sheet. Income 1000,
                // exempt 100 and donation 50 give 850 taxable and 170.00 tax. This must precede
                // AmountFault, which examines the completed amounts.
                ComputeTax(A);
                Why = AmountFault(A, Remark);
            }
            // The company is marked as seen only after its amounts pass, so a row refused for a
            // bad amount does not make a later, corrected row a duplicate.
            if (Why.empty() && !Seen.insert(Company->Id()).second) Why = "上市公司[" + Company->D.NSRMC + "]在文件中重复。";
            if (Why.empty()) {
                // A row already stored for this company and period is kept; the imported one is
                // refused instead of replacing it.
                TStatement S(*FData->Store, "SELECT 1 FROM report_row WHERE period = ? AND company_id = ?");
                S.Bind(1, Period).Bind(2, Company->Id());
                if (S.Step()) Why = "上市公司[" + Company->D.NSRMC + "]本月已有扣缴报告表数据。";
            }
            if (Why.empty() && DeclarationSent(DeclareInfoKeyOf(Period, Company->D.SFHGT, Company->D.ZGSWJGMC)))
                Why = "上市公司[" + Company->D.NSRMC + "]所属的申报表已申报。";
            if (!Why.empty()) {
                // The index is turned back into the row number the user sees in the spreadsheet.
                Refusals += Format("第%d行：", {static_cast<int>(R + 1)}) + Why + "\r\n";
                continue;
            }
            IntfPtr<TTaxSummaryItem> Item(New<TTaxSummaryItem>());
            Item->Attach(FLiveRows);
            Item->Company = IntfPtr<IZDGXHLQYXXItem>(Company.get());
            Item->D.A = A;
            Item->D.Remark = Remark;
            Item->D.Period = Period;
            Accepted.push_back(Item);
        }
        // A list passed in by the caller is appended to, not cleared.
        if (!Items) Items = New<TTaxSummaryItems>();
        for (auto& A : Accepted) Items->Add(static_cast<IZDGXHLTaxSummaryItem*>(A.get()));
        String Text = Format("共读取%d行数据，其中%d行可以导入，%d行不能导入。\r\n",
                             {Read, static_cast<int>(Accepted.size()), Read - static_cast<int>(Accepted.size())});
        if (!Refusals.empty()) Text += "\r\n不能导入的数据：\r\n" + Refusals;
        ReportFile(Text);
        return 0;
    } catch (Exception& E) {
        Report(E.Message);
        return -1;
    }
}

Integer TTaxMgr::ExportSummaries(IExportInfo* Info, IProgress*) {
    return ExportRecords<IZDGXHLTaxSummaryItem>(
        Info, "扣缴报告表", Header(), "成功导出%d条扣缴报告表数据到文件%s。", [](IZDGXHLTaxSummaryItem* R) {
            // The texts serve only the company and rate columns. Amounts come as values, so that
            // they are written as amount cells and not as formatted text.
            std::vector<String> Cells = RowCells(R);
            Currency Amounts[] = {R->GetSRE(), R->GetMSSD(), R->GetZYKCJZE(), R->GetYNSSDE()};
            std::vector<sheets::TOutCell> Row;
            for (int K = 0; K < 4; ++K) Row.push_back({sheets::TOutCell::TKind::Text, Cells[static_cast<size_t>(K)], {}});
            for (Currency A : Amounts) Row.push_back({sheets::TOutCell::TKind::Amount, String(), A});
            Row.push_back({sheets::TOutCell::TKind::Text, Cells[8], {}});
            String Need;
            R->GetTextByName("SJYNSE", Need);
            Row.push_back({sheets::TOutCell::TKind::Amount, String(), R->GetYNSE()});
            Row.push_back({sheets::TOutCell::TKind::Amount, String(), StrToCurr(Need)});
            Row.push_back({sheets::TOutCell::TKind::Text, R->GetRemark(), {}});
            return Row;
        });
}

Integer TTaxMgr::PrintSummaries(IPrintInfo* Info, IProgress*) {
    return PrintRecords<IZDGXHLTaxSummaryItem>(Info, "上市公司股息红利扣缴报告表", Header(),
                                               [](IZDGXHLTaxSummaryItem* R) { return RowCells(R); });
}
