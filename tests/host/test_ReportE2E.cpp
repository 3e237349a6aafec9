// End to end: the withholding report page of the real libTalvenor.so, opened by the
// main window's 股息红利扣缴报告表 on the stand-in host with its SQLite managers, files
// and simulated tax authority, on the manual clock: add with a picked company, the same
// company refused, modify, import an .xlsx and an .xls with one bad line each, the
// template download, the export read back, delete, and a row locked once its
// declaration is sent.
#include <filesystem>

#include "Dialogs.h"
#include "HostE2E.h"
#include "Input.h"
#include "ModuleLibHost.h"
#include "Sheets.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XPQuomar.h"

namespace {

// What a click on the control runs.
void Press(TComponent* C) {
    auto* Control = dynamic_cast<TControl*>(C);
    ASSERT_NE(Control, nullptr);
    Control->OnClick(Control);
}

class ReportE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        Files = std::make_unique<ScratchFolder>("report-e2e");
        Folder = Files->Path;
    }
    void TearDown() override {
        HostE2E::TearDown();
        Files.reset();
    }
    // A click, then time for the next one not to be a double click.
    void ClickOnce(TControl* C, int X, int Y) {
        ASSERT_NE(C, nullptr);
        TPoint P = C->ClientToScreen(Point(X, Y));
        InjectClick(P.x, P.y);
        Pump();
        Advance(600);
    }
    void ClickOnce(TControl* C) {
        ASSERT_NE(C, nullptr);
        ClickOnce(C, C->GetWidth() / 2, C->GetHeight() / 2);
    }
    TCustomForm* Page() {
        int I = Frame()->FindPage("ZDGXHL02");
        return I >= 0 ? Frame()->GetPage(I) : nullptr;
    }
    template <class T = TControl>
    T* Part(const char* Name) {
        return dynamic_cast<T*>(FindControl(Page(), Name));
    }
    // A row of the list (rows of 36 under a header of 36), clicked on its name.
    void ClickRow(int Row) { ClickOnce(Part("vstMain"), 400, 36 + Row * 36 + 18); }

    // The shown dialogs since the last call, as "kind title: text".
    std::vector<String> Dialogs() {
        const auto& All = UI().GetShown();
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
        Application->QueueAction([this, Name] {
            TFileDialogForm* F = nullptr;
            for (int I = 0; I < Screen->GetFormCount(); ++I)
                if (auto* D = dynamic_cast<TFileDialogForm*>(Screen->GetForms(I))) F = D;
            ASSERT_NE(F, nullptr);
            F->edtFileName->SetText(Name[0] == '/' ? Name : Folder + "/" + Name);
            F->Accept();
        });
    }
    // Runs Body on the row editor once it shows (the form holding edtCompanyName).
    void QueueEditor(std::function<void(TCustomForm*)> Body) {
        Application->QueueAction([Body] {
            for (int I = 0; I < Screen->GetFormCount(); ++I)
                if (Screen->GetForms(I)->FindComponent("edtCompanyName")) return Body(Screen->GetForms(I));
            ADD_FAILURE() << "no editor";
        });
    }
    static void Fill(TCustomForm* D, const char* Name, const char* Income) {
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

    struct TStored {
        String Name;
        Currency SRE, YNSE;
    };
    std::vector<TStored> Rows() {
        IntfPtr<IZDGXHLTaxSummaryItems> L;
        IntfPtr<IZDGXHLQueryCondition> C;
        Managers().Tax->NewSummaryItems(L);
        Managers().Tax->NewQueryCondition(C);
        C->SetPeriod("202405");
        Managers().Tax->LoadSummaries(L, C.get(), nullptr);
        std::vector<TStored> Out;
        for (Integer I = 0; I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLTaxSummaryItem> R;
            if (Supports(P, R)) Out.push_back({R->GetCompany() ? R->GetCompany()->GetNSRMC() : String(), R->GetSRE(), R->GetYNSE()});
        }
        return Out;
    }
    void WriteImport(const String& File, const std::vector<std::vector<String>>& Lines) {
        std::vector<std::vector<sheets::TOutCell>> Out;
        for (const auto& L : Lines) {
            std::vector<sheets::TOutCell> Row;
            for (const String& T : L) Row.push_back({sheets::TOutCell::TKind::Text, T, {}});
            Out.push_back(Row);
        }
        sheets::WriteWorkbook(Folder + "/" + File, "导入",
                              {"上市公司纳税人识别号", "上市公司名称", "收入额", "免税所得", "准予扣除的捐赠额", "备注"}, Out);
    }

    std::unique_ptr<ScratchFolder> Files;
    String Folder;
    size_t Seen = 0;
};

TEST_F(ReportE2E, AddModifyImportTemplateExportDeleteAndLockThroughTheMenu) {
    const String Xiamen = CreditCode("91350200MA2Y0001X"), Shanghai = CreditCode("91310000MA1Y0002X"),
                 Third = CreditCode("91310000MA1Y0003X"), Fourth = CreditCode("91310000MA1Y0004X");
    SeedCompany(Xiamen, "厦门甲股份有限公司", kE2EXiamen);
    SeedCompany(Shanghai, "上海乙股份有限公司", kE2EShanghai);
    SeedCompany(Third, "上海丙股份有限公司", kE2EShanghai);
    SeedCompany(Fourth, "上海丁股份有限公司", kE2EShanghai);

    ASSERT_NE(OpenFunction("股息红利扣缴报告表"), nullptr);
    ASSERT_NE(Part("lbl_NY"), nullptr);
    EXPECT_EQ(Part<TLabel>("lbl_NY")->GetCaption(), "2024年05月");
    EXPECT_FALSE(Part("btn_Modify")->GetEnabled());

    // 添加 with a picked company, then the same company again.
    QueueEditor([](TCustomForm* D) {
        Fill(D, "厦门", "1000");
        Fill(D, "厦门", "1000");
        Press(D->FindComponent("btnCancel"));
    });
    ClickOnce(Part("btn_Add"));
    std::vector<String> D = Dialogs();
    EXPECT_TRUE(Has(D, "message 提示: 保存成功。") || Has(D, ": 保存成功。")) << Join(D);
    EXPECT_TRUE(Has(D, ": 保存失败。")) << Join(D);
    std::vector<TStored> S = Rows();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Name, "厦门甲股份有限公司");
    EXPECT_EQ(S[0].YNSE, Currency(200));
    EXPECT_TRUE(Part("btn_Modify")->GetEnabled());

    // 修改 the row.
    ClickRow(0);
    QueueEditor([](TCustomForm* D) {
        Fill(D, nullptr, "2500.50");
        Press(D->FindComponent("btnCancel"));
    });
    ClickOnce(Part("btn_Modify"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, ": 保存成功。")) << Join(D);
    S = Rows();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].SRE, StrToCurr("2500.5"));
    EXPECT_EQ(S[0].YNSE, StrToCurr("500.1"));

    // Imports with one bad line each: the parse report, 继续导入, the good line saved.
    WriteImport("rows.xlsx", {{Shanghai, "上海乙股份有限公司", "800", "", "", ""}, {"91000000000000000X", "无名", "1", "", "", ""}});
    WriteImport("rows.xls", {{Third, "上海丙股份有限公司", "300", "100", "", ""}, {Fourth, "上海丁股份有限公司", "abc", "", "", ""}});
    for (const char* File : {"rows.xlsx", "rows.xls"}) {
        SCOPED_TRACE(File);
        QueueFile(File);
        QueueAnswer(1);
        TMenuItem* Item = dynamic_cast<TMenuItem*>(Page()->FindComponent("nmImportFile"));
        ASSERT_NE(Item, nullptr);
        Item->Click();
        Pump();
        D = Dialogs();
        EXPECT_TRUE(Has(D, "report 结果: 共读取2行数据，其中1行可以导入，1行不能导入。")) << Join(D);
        EXPECT_TRUE(Has(D, "第3行：")) << Join(D);
    }
    S = Rows();
    ASSERT_EQ(S.size(), 3u);

    // 模板下载.
    QueueFile("template-copy");
    dynamic_cast<TMenuItem*>(Page()->FindComponent("nmDownLoadModel"))->Click();
    D = Dialogs();
    EXPECT_TRUE(Has(D, ": 上市公司股息红利扣缴报告模板下载成功！")) << Join(D);
    sheets::TSheet T = sheets::ReadWorkbook(Folder + "/template-copy.xls");
    ASSERT_FALSE(T.Rows.empty());
    EXPECT_EQ(T.Rows[0][0].Text, "*上市公司纳税人识别号");

    // 导出, read back.
    QueueFile("export");
    ClickOnce(Part("btn_Export"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "成功导出3条扣缴报告表数据")) << Join(D);
    sheets::TSheet E = sheets::ReadWorkbook(Folder + "/export.xls");
    ASSERT_EQ(E.Rows.size(), 4u);

    // 删除 the last row.
    ClickRow(2);
    QueueAnswer(1);
    ClickOnce(Part("btn_Del"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "confirm")) << Join(D);
    EXPECT_TRUE(Has(D, "共选择[1]条信息，其中[1]条成功删除。")) << Join(D);
    EXPECT_EQ(Rows().size(), 2u);

    // Once the declarations are sent, a row is locked.
    IntfPtr<IZDGXHLDeclareInfos> Infos;
    Managers().Declarations->LoadDeclareInfos(Infos, "202405", nullptr);
    ASSERT_TRUE(Infos);
    Managers().Declarations->Declare(Infos.get(), nullptr);
    SendMessage(Page()->GetHandle(), WM_APP + 678, 0, 0);
    ClickRow(0);
    bool ReadOnly = false;
    QueueEditor([&ReadOnly](TCustomForm* D) {
        ReadOnly = dynamic_cast<TXPQuomaEdit*>(D->FindComponent("edtIncomes"))->GetReadOnly();
        Press(D->FindComponent("btnCancel"));
    });
    ClickOnce(Part("btn_Modify"));
    EXPECT_TRUE(ReadOnly);
    QueueAnswer(1);
    ClickOnce(Part("btn_Del"));
    D = Dialogs();
    EXPECT_TRUE(Has(D, "数据已申报，不可删除。")) << Join(D);
    EXPECT_EQ(Rows().size(), 2u);
    Shot("report-end-to-end");
    // The hand-off to the details tells them the row is sent.
    ClickRow(0);
    Press(Part("btnDetailEdit"));
    LetTimersRun();
    std::vector<ModuleLibHost::TFormShowRequest> Shown = ModuleLibHost::FormShowRequests();
    ASSERT_FALSE(Shown.empty());
    EXPECT_NE(Shown.back().Params.find(";DATASCAN=1;"), std::string::npos) << Shown.back().Params;
    EXPECT_NE(Frame()->FindPage("ZDGXHL03"), -1);
}

}  // namespace
