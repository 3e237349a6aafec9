// End to end, headless, on the end-to-end kit: the real host application with the real
// libTalvenor.so. The menu's 上市公司信息登记 opens the register as a tab; a company with
// two registrations is added by choosing one in the chooser, changed at the authority and
// refreshed, and the register is exported and read back. Driven by injected input and
// queued actions on the manual clock, as a user would.
#include <gtest/gtest.h>

#include <functional>

#include "Dialogs.h"
#include "HostE2E.h"
#include "Input.h"
#include "Seed.h"
#include "Sheets.h"
#include "SysUtils.h"

namespace {

// Queues Step for the next modal loop; a step that finds its dialog not open yet (false)
// waits for the following turn.
void WhenOpen(std::function<bool()> Step, int Turns = 200) {
    Application->QueueAction([Step, Turns] {
        if (!Step() && Turns > 0) WhenOpen(Step, Turns - 1);
    });
}

void ClickAt(TControl* C, int X, int Y) {
    ASSERT_NE(C, nullptr);
    TPoint P = C->ClientToScreen(Point(X, Y));
    InjectClick(P.x, P.y);
}
void ClickMiddle(TControl* C) {
    ASSERT_NE(C, nullptr);
    ClickAt(C, C->GetWidth() / 2, C->GetHeight() / 2);
}

class RegisterE2E : public HostE2E {
protected:
    void SetUp() override {
        HostE2E::SetUp();
        for (auto [Name, Rep] : {std::pair{"上海甲实业股份有限公司", "张三"}, std::pair{"上海甲实业股份有限公司黄浦分公司", "李四"}}) {
            seed::TRegistration R;
            R.NSRSBH = Id;
            R.NSRMC = Name;
            R.LegalRep = Rep;
            R.ZGSWJGMC = kE2EShanghai;
            seed::AddRegistration(App().Store(), R);
        }
    }
    // The host dialogs' texts since the last call.
    std::vector<String> Shown() {
        std::vector<String> Texts;
        const auto& All = UI().GetShown();
        for (size_t I = FSeen; I < All.size(); ++I) Texts.push_back(All[I].Text);
        FSeen = All.size();
        return Texts;
    }
    std::vector<IntfPtr<IZDGXHLQYXXItem>> Stored() {
        IntfPtr<IZDGXHLQYXXItems> Items;
        Managers().Register->NewItems(Items);
        Managers().Register->LoadObjects(Items, nullptr, nullptr);
        std::vector<IntfPtr<IZDGXHLQYXXItem>> Out;
        for (Integer I = 0; I < Items->GetCount(); ++I) {
            IntfPtr<IInterface> Obj;
            Items->GetItem(I, Obj);
            IntfPtr<IZDGXHLQYXXItem> C;
            if (Supports<IZDGXHLQYXXItem>(Obj.get(), C)) Out.push_back(C);
        }
        return Out;
    }

    const String Id = CreditCode("91310000MA1K00001");
    size_t FSeen = 0;
};

}  // namespace

TEST_F(RegisterE2E, AddChooseRefreshAndExportThroughTheRealHost) {
    TCustomForm* Page = OpenFunction("上市公司信息登记");
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Frame()->GetPageCount(), 1);
    EXPECT_EQ(Page->GetCaption(), "中登公司红利企业信息管理界面");
    auto RecCount = [&] { return dynamic_cast<TLabel*>(FindControl(Page, "lblPageRecCount"))->GetCaption(); };
    EXPECT_EQ(RecCount(), "共0条记录");

    // 添加: the id has two registrations; the chooser offers both and the second is taken.
    String ChooserTitle;
    WhenOpen([&] {
        TCustomForm* Add = FormWith("edtNsrSBH");
        if (!Add) return false;
        ClickMiddle(FindControl(Add, "edtNsrSBH"));
        InjectText(Id.c_str());
        ClickMiddle(FindControl(Add, "btnSave"));
        WhenOpen([&] {
            TCustomForm* Chooser = FormWith("vstQYXX");
            if (!Chooser) return false;
            ChooserTitle = Chooser->GetCaption();
            ClickAt(FindControl(Chooser, "vstQYXX"), 15, 35 + 34 + 17);  // the second row's radio
            ClickMiddle(FindControl(Chooser, "btnSave"));
            return true;
        });
        return true;
    });
    Click(FindControl(Page, "btn_Add"));
    LetTimersRun();
    EXPECT_EQ(ChooserTitle, "单位选择");
    EXPECT_EQ(Shown(), std::vector<String>{"上市公司企业信息下载成功。"});
    EXPECT_EQ(FormWith("edtNsrSBH"), nullptr);
    auto Companies = Stored();
    ASSERT_EQ(Companies.size(), 1u);
    EXPECT_EQ(Companies[0]->GetNSRMC(), "上海甲实业股份有限公司黄浦分公司");
    EXPECT_EQ(RecCount(), "共1条记录");

    // The authority renames the chosen registration; 上市公司信息更新 of the ticked row
    // fetches that one, not the id's other registration.
    App().Store().Exec("UPDATE bureau_registration SET nsrmc = '上海甲实业股份有限公司黄浦第二分公司' "
                       "WHERE legal_rep = '李四'");
    ClickAt(FindControl(Page, "vstMain"), 15, 36 + 18);  // the first row's check box
    Pump();
    Click(FindControl(Page, "btnFreshQYXX"));
    LetTimersRun();
    EXPECT_EQ(Shown(), std::vector<String>{"上市公司信息更新完成。"});
    EXPECT_EQ(Stored()[0]->GetNSRMC(), "上海甲实业股份有限公司黄浦第二分公司");
    EXPECT_EQ(RecCount(), "共1条记录");

    // 导出 to a file named without its ending, read back.
    ScratchFolder Out("register-e2e-export");
    const String Target = Out.File("登记表");
    WhenOpen([&] {
        auto* D = dynamic_cast<TFileDialogForm*>(Screen->GetActiveForm());
        if (!D) return false;
        D->edtFileName->SetText(Target);
        D->btnOK->Click();
        return true;
    });
    Click(FindControl(Page, "btn_Export"));
    LetTimersRun();
    EXPECT_EQ(Shown().size(), 1u);  // the manager's report of the export
    ASSERT_TRUE(FileExists(Target + ".xls"));
    sheets::TSheet Sheet = sheets::ReadWorkbook(Target + ".xls");
    ASSERT_GE(Sheet.Rows.size(), 2u);
    bool Found = false;
    for (const sheets::TCell& C : Sheet.Rows[1]) Found = Found || C.Text == "上海甲实业股份有限公司黄浦第二分公司";
    EXPECT_TRUE(Found);
    Shot("register_end_to_end");
}
