// End to end: the withholding report page of the real libTalvenor.so, opened by the
// main window's 股息红利扣缴报告表 on the stand-in host with its SQLite managers, files
// and simulated tax authority, on the manual clock: add with a picked company, the same
// company refused, modify, import an .xlsx and an .xls with one bad line each, the
// template download, the export read back, delete, and a row locked once its
// declaration is sent.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "Clock.h"
#include "Dialogs.h"
#include "Forms.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "ServiceHost.h"
#include "Sheets.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TaxpayerId.h"
#include "ModuleEndToEnd.h"
#include "TestKit.h"
#include "XPQuomar.h"

namespace {

// The seeded authorities and the registrations of the companies use the same constants, so that
// their names match.
const char* const kXiamen = "国家税务总局厦门市税务局";
const char* const kShanghai = "国家税务总局上海市税务局";
constexpr int kReportItem = 1;  // 股息红利扣缴报告表 in the menu strip

// Completes 17 characters with the computed check character, so the test codes are valid
// 18-character ones and need no hand-made last digit.
String CreditCode(const String& First17) { return First17 + CreditCodeCheckChar(First17); }

// What a click on the control runs.
void Press(TComponent* C) {
    // Calls the handler directly, without mouse input and without looking at Enabled. A failed
    // assertion leaves only this function; the caller goes on.
    auto* Control = dynamic_cast<TControl*>(C);
    ASSERT_NE(Control, nullptr);
    Control->OnClick(Control);
}

// Searches depth first and returns the first control of that name. A child that cannot hold
// controls becomes a null Parent through the cast, which ends the loop at once, so no separate
// check is needed.
TControl* FindIn(TWinControl* Parent, const String& Name) {
    for (int I = 0; Parent && I < Parent->GetControlCount(); ++I) {
        TControl* C = Parent->GetControl(I);
        if (C->GetName() == Name) return C;
        if (TControl* Found = FindIn(dynamic_cast<TWinControl*>(C), Name)) return Found;
    }
    return nullptr;
}

// Starts the host with seeded data and gives the test its tools: Part and ClickRow work on the
// open page, the Queue functions prepare answers for dialogs that are yet to open, Dialogs reports
// what was shown, and Rows reads what was stored.
class ReportEndToEnd : public ModuleEndToEnd {
protected:
    void SetUp() override {
        Start("report-end-to-end", "ZDGXHL02", 1280, 760, [this] {
            seed::AddAuthority(*Services->Store, "13502000000", kXiamen);
            seed::AddAuthority(*Services->Store, "13101000000", kShanghai);
            // The application folder holds the build's import template, as the host's does.
            std::filesystem::create_directories(Folder + "/zy");
            // copy_file raises if the target exists, so the data folder must not hold this file
            // beforehand.
            std::filesystem::copy_file(REPORT_TEMPLATE, Folder + "/zy/上市公司股息红利扣缴报告表.xls");
        });
        // Requests to open another function are written down as "code params" and not carried out;
        // the last step of the test reads them.
        FormHost->SetOpener([this](intptr_t, const String& Code, const String& Params) { Opened.push_back(Code + " " + Params); });
    }

    TCustomForm* Page() { return Frame->GetPageCount() ? Frame->GetPage(0) : nullptr; }
    template <class T = TControl>
    T* Part(const char* Name) {
        TCustomForm* P = Page();
        // Gives null both when no page is open and when the control has another type than the one
        // asked for.
        return P ? dynamic_cast<T*>(FindIn(P, Name)) : nullptr;
    }
    // A row of the list (rows of 36 under a header of 36), clicked on its name.
    void ClickRow(int Row) { Click(Part("vstMain"), 400, 36 + Row * 36 + 18); }

    // The shown dialogs since the last call, as "kind title: text".
    std::vector<String> Dialogs() {
        // Seen marks how far earlier calls have read, so every call returns only the dialogs shown
        // since. A step that leaves its dialogs unread passes them on to the next call.
        const auto& All = UI->GetShown();
        std::vector<String> Out;
        for (size_t I = Seen; I < All.size(); ++I) Out.push_back(All[I].Kind + " " + All[I].Title + ": " + All[I].Text);
        Seen = All.size();
        return Out;
    }
    static bool Has(const std::vector<String>& D, const String& Part) {
        for (const String& S : D)
            if (S.find(Part) != String::npos) return true;
        return false;
    }
    static String Join(const std::vector<String>& D) {
        String S;
        for (const String& X : D) S += X + "\n";
        return S;
    }

    // Answers the next file dialog with a file of the data folder.
    void QueueFile(const String& Name) {
        // The dialog blocks the click that opens it, so its answer has to be queued before that
        // click. Name is captured by value because the action runs after this function has
        // returned.
        Application->QueueAction([this, Name] {
            TFileDialogForm* F = nullptr;
            for (int I = 0; I < Screen->GetFormCount(); ++I)
                if (auto* D = dynamic_cast<TFileDialogForm*>(Screen->GetForms(I))) F = D;
            ASSERT_NE(F, nullptr);
            // A bare name goes into the data folder; one that starts with a slash is used as it
            // is.
            F->edtFileName->SetText(Name[0] == '/' ? Name : Folder + "/" + Name);
            F->Accept();
        });
    }
    // Runs Body on the row editor once it shows (the form holding edtCompanyName).
    void QueueEditor(std::function<void(TCustomForm*)> Body) {
        Application->QueueAction([Body] {
            // The editor is recognised by a component it owns. If no form has it, the test fails
            // with a message instead of running Body on nothing.
            for (int I = 0; I < Screen->GetFormCount(); ++I)
                if (Screen->GetForms(I)->FindComponent("edtCompanyName")) return Body(Screen->GetForms(I));
            ADD_FAILURE() << "no editor";
        });
    }
    static void Fill(TCustomForm* D, const char* Name, const char* Income) {
        // A null name leaves the company alone, which is how a row is modified. Otherwise the
        // typed text, of which a part is enough, fills the list of matches, and a double click
        // takes the first. An empty list ends Fill before anything is saved.
        if (Name) {
            auto* E = dynamic_cast<TXPQuomaEdit*>(D->FindComponent("edtCompanyName"));
            E->SetFocus();
            E->SetText(Name);
            auto* L = dynamic_cast<TListBox*>(D->FindComponent("lstNsr"));
            ASSERT_GT(L->GetItems()->GetCount(), 0);
            L->SetItemIndex(0);
            L->OnDblClick(L);
        }
        dynamic_cast<TXPQuomaEdit*>(D->FindComponent("edtIncomes"))->SetText(Income);
        Press(D->FindComponent("btnSave"));
    }

    void Register(const String& Id, const String& Name, const char* Authority) {
        seed::TRegistration R;
        R.NSRSBH = Id;
        R.NSRMC = Name;
        R.ZGSWJGMC = Authority;
        R.LegalRep = "张三";
        // Two steps: the record goes into the store, then the register manager downloads it by its
        // number. The download must return 0, or the company would not be there for the steps that
        // follow.
        seed::AddRegistration(*Services->Store, R);
        ASSERT_EQ(Services->Managers->Register->Download(Id, 0, 0, nullptr), 0);
    }
    struct TStored {
        String Name;
        Currency SRE, YNSE;
    };
    // Asks the tax manager for the rows of May 2024, the period the page shows, and does not read
    // the grid. The checks thus see what was stored, not what is displayed.
    std::vector<TStored> Rows() {
        IntfPtr<IZDGXHLTaxSummaryItems> L;
        IntfPtr<IZDGXHLQueryCondition> C;
        Services->Managers->Tax->NewSummaryItems(L);
        Services->Managers->Tax->NewQueryCondition(C);
        C->SetPeriod("202405");
        Services->Managers->Tax->LoadSummaries(L, C.get(), nullptr);
        std::vector<TStored> Out;
        for (Integer I = 0; I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLTaxSummaryItem> R;
            // An entry without the item interface is left out, and a row without a company gets an
            // empty name.
            if (Supports(P, R)) Out.push_back({R->GetCompany() ? R->GetCompany()->GetNSRMC() : String(), R->GetSRE(), R->GetYNSE()});
        }
        return Out;
    }
    void WriteImport(const String& File, const std::vector<std::vector<String>>& Lines) {
        std::vector<std::vector<sheets::TOutCell>> Out;
        for (const auto& L : Lines) {
            std::vector<sheets::TOutCell> Row;
            // Amounts go in as text cells too, so the import has to convert them itself, and a
            // value such as abc can be written at all.
            for (const String& T : L) Row.push_back({sheets::TOutCell::TKind::Text, T, {}});
            Out.push_back(Row);
        }
        sheets::WriteWorkbook(Folder + "/" + File, "导入",
                              {"上市公司纳税人识别号", "上市公司名称", "收入额", "免税所得", "准予扣除的捐赠额", "备注"}, Out);
    }

    std::vector<String> Opened;
    size_t Seen = 0;
};

// One long run, since each step needs the rows the last one left: one after the adding, three
// after the two imports, two after the deletion, and these two are then locked.
TEST_F(ReportEndToEnd, AddModifyImportTemplateExportDeleteAndLockThroughTheMenu) {
    const String Xiamen = CreditCode("91350200MA2Y0001X"), Shanghai = CreditCode("91310000MA1Y0002X"),
                 Third = CreditCode("91310000MA1Y0003X"), Fourth = CreditCode("91310000MA1Y0004X");
    Register(Xiamen, "厦门甲股份有限公司", kXiamen);
    Register(Shanghai, "上海乙股份有限公司", kShanghai);
    Register(Third, "上海丙股份有限公司", kShanghai);
    Register(Fourth, "上海丁股份有限公司", kShanghai);

    Click(Frame->GetFunction(kReportItem));
    Advance(200);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    ASSERT_NE(Part("lbl_NY"), nullptr);
    EXPECT_EQ(Part<TLabel>("lbl_NY")->GetCaption(), "2024年05月");
    // The list is still empty, so there is nothing to modify. The button comes on with the first
    // saved row.
    EXPECT_FALSE(Part("btn_Modify")->GetEnabled());

    // 添加 with a picked company, then the same company again.
    QueueEditor([](TCustomForm* D) {
        Fill(D, "厦门", "1000");
        // The editor stays open after a save, so the second attempt runs in the same dialog. It is
        // refused, and only the cancel button closes the editor and lets the click on btn_Add
        // return.
        Fill(D, "厦门", "1000");
        Press(D->FindComponent("btnCancel"));
    });
    Click(Part("btn_Add"));
    std::vector<String> D = Dialogs();
    EXPECT_TRUE(Has(D, "message 提示: 保存成功。") || Has(D, ": 保存成功。")) << Join(D);
    EXPECT_TRUE(Has(D, ": 保存失败。")) << Join(D);
    std::vector<TStored> S = Rows();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Name, "厦门甲股份有限公司");
    // The tax is 20 percent of the income: 1000 gives 200, and the 2500.50 entered below gives
    // 500.10.
    EXPECT_EQ(S[0].YNSE, Currency(200));
    EXPECT_TRUE(Part("btn_Modify")->GetEnabled());

    // 修改 the row.
    ClickRow(0);
    QueueEditor([](TCustomForm* D) {
        Fill(D, nullptr, "2500.50");
        Press(D->FindComponent("btnCancel"));
    });
    Click(Part("btn_Modify"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, ": 保存成功。")) << Join(D);
    S = Rows();
    ASSERT_EQ(S.size(), 1u);
    // Converted from text, so the expected amount does not pass through a binary fraction.
    EXPECT_EQ(S[0].SRE, StrToCurr("2500.5"));
    EXPECT_EQ(S[0].YNSE, StrToCurr("500.1"));

    // Imports with one bad line each: the parse report, 继续导入, the good line saved.
    WriteImport("rows.xlsx", {{Shanghai, "上海乙股份有限公司", "800", "", "", ""}, {"91000000000000000X", "无名", "1", "", "", ""}});
    // Here the company of the bad line is registered and its income is no number; in the other
    // file the number belongs to no company registered above.
    WriteImport("rows.xls", {{Third, "上海丙股份有限公司", "300", "100", "", ""}, {Fourth, "上海丁股份有限公司", "abc", "", "", ""}});
    for (const char* File : {"rows.xlsx", "rows.xls"}) {
        SCOPED_TRACE(File);
        QueueFile(File);
        // Answers the parse report with its first choice before it appears, so that the import
        // goes on with the good line.
        UI->QueueAnswer(1);
        TMenuItem* Item = dynamic_cast<TMenuItem*>(Page()->FindComponent("nmImportFile"));
        ASSERT_NE(Item, nullptr);
        Item->Click();
        Pump();
        D = Dialogs();
        EXPECT_TRUE(Has(D, "report 结果: 共读取2行数据，其中1行可以导入，1行不能导入。")) << Join(D);
        EXPECT_TRUE(Has(D, "第3行：")) << Join(D);
    }
    S = Rows();
    // The row added by hand plus one good line from each file.
    ASSERT_EQ(S.size(), 3u);

    // 模板下载.
    QueueFile("template-copy");
    dynamic_cast<TMenuItem*>(Page()->FindComponent("nmDownLoadModel"))->Click();
    D = Dialogs();
    EXPECT_TRUE(Has(D, ": 上市公司股息红利扣缴报告模板下载成功！")) << Join(D);
    // The name was given without an extension; the file arrives with .xls added.
    sheets::TSheet T = sheets::ReadWorkbook(Folder + "/template-copy.xls");
    ASSERT_FALSE(T.Rows.empty());
    EXPECT_EQ(T.Rows[0][0].Text, sheets::ReadWorkbook(REPORT_TEMPLATE).Rows[0][0].Text);
    // The same size as the template speaks for a plain copy of the file, not a workbook written
    // anew.
    EXPECT_EQ(std::filesystem::file_size(Folder + "/template-copy.xls"), std::filesystem::file_size(REPORT_TEMPLATE));

    // 导出, read back.
    QueueFile("export");
    Click(Part("btn_Export"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "成功导出3条扣缴报告表数据")) << Join(D);
    sheets::TSheet E = sheets::ReadWorkbook(Folder + "/export.xls");
    // Three rows and the header.
    ASSERT_EQ(E.Rows.size(), 4u);

    // 删除 the last row.
    ClickRow(2);
    UI->QueueAnswer(1);
    Click(Part("btn_Del"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "confirm")) << Join(D);
    EXPECT_TRUE(Has(D, "共选择[1]条信息，其中[1]条成功删除。")) << Join(D);
    EXPECT_EQ(Rows().size(), 2u);

    // Once the declarations are sent, a row is locked.
    IntfPtr<IZDGXHLDeclareInfos> Infos;
    Services->Managers->Declarations->LoadDeclareInfos(Infos, "202405", nullptr);
    ASSERT_TRUE(Infos);
    Services->Managers->Declarations->Declare(Infos.get(), nullptr);
    // The declarations went out through the managers, past the page, so the page is sent this
    // message before its rows are used again. SendMessage returns only after the page has handled
    // it.
    SendMessage(Page()->GetHandle(), WM_APP + 678, 0, 0);
    ClickRow(0);
    bool ReadOnly = false;
    // ReadOnly is captured by reference, which works because the click on btn_Modify returns only
    // after the editor has closed. It starts as false, so an editor that never opens fails the
    // check.
    QueueEditor([&ReadOnly](TCustomForm* D) {
        ReadOnly = dynamic_cast<TXPQuomaEdit*>(D->FindComponent("edtIncomes"))->GetReadOnly();
        Press(D->FindComponent("btnCancel"));
    });
    Click(Part("btn_Modify"));
    EXPECT_TRUE(ReadOnly);
    // Delete is still offered and confirmed for a declared row; the refusal comes afterwards and
    // must leave both rows in place.
    UI->QueueAnswer(1);
    Click(Part("btn_Del"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "数据已申报，不可删除。")) << Join(D);
    EXPECT_EQ(Rows().size(), 2u);
    ClickRow(0);
    Press(Part("btnDetailEdit"));
    ASSERT_EQ(Opened.size(), 1u);
    // The parameters of the request carry DATASCAN=1; for this declared row. The recorded string
    // is printed on failure.
    EXPECT_NE(Opened[0].find("DATASCAN=1;"), String::npos) << Opened[0];

    SaveSample("report-end-to-end", CaptureDesktop());
}

}  // namespace
