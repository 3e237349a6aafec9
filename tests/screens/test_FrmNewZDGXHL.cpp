// The add-company dialog: the checks in their order with their messages and focus, the
// Stock Connect record and saving it twice, the download with and without the chooser
// (modal, on the manual clock, the chooser answered from inside the manager's Download),
// the skin step, and a look at both ways of the dialog.
#include <gtest/gtest.h>

#include "ModuleLibHost.h"
#include "RegisterTest.h"
#include "SysUtils.h"
#include "f_FrmNewZDGXHL.h"
#include "f_frmSelectQYXX.h"

namespace {

using fakes::MakeRegistration;

// A host that takes any id as well formed, so that the byte count and the encoding
// checks can be reached with Chinese text.
class TLenientFuncs : public fakes::TScriptedBaseFuncs {
public:
    // Recording the call keeps it in the host's call list like the scripted answers; the fixed
    // true then leaves the refusal to the dialog's own encoding and length checks.
    bool IsValidTaxpayerId(const String& Id) override {
        Record("IsValidTaxpayerId " + Id);
        return true;
    }
};

// Shared steps for the dialog tests: Open gives a non-modal dialog that the test must Free, while
// the modal tests reach theirs with FindForm from a queued action. Both kinds then go through
// Save.
class NewCompanyTest : public RegisterTest {
protected:
    TfrmNewZDGXHL* Open() {
        auto* D = New<TfrmNewZDGXHL>(nullptr);
        D->Show();
        Pump();
        return D;
    }
    // Types the input and presses save; the messages shown and the focused control after.
    // Chooser: queued just before the press, for the chooser's own loop.
    void Save(TfrmNewZDGXHL* D, const String& Id, bool HGT, const String& Name, std::function<void()> Chooser = {}) {
        // The text goes in untrimmed, so cases with leading or trailing blanks test the dialog's
        // own trimming.
        D->edtNsrSBH->SetText(Id);
        // The box is touched on a difference only; a case that wants the opening state runs
        // against the dialog as it opened.
        if (D->chkSFHGT->GetChecked() != HGT) D->chkSFHGT->SetChecked(HGT);
        D->edtNSRMC->SetText(Name);
        D->chkSFHGT->SetFocus();  // away from the edits, to see where the focus goes
        Pump();
        // Queued after the Pump above, which could otherwise run the action while no chooser
        // exists yet.
        if (Chooser) App->QueueAction(Chooser);
        // The handler is called directly and returns once a chooser, if one opens, has been
        // closed; the Pump after it lets pending focus changes settle before the caller looks.
        D->btnSaveClick(D->btnSave);
        Pump();
    }
};

}  // namespace

TEST_F(NewCompanyTest, ChecksRunInOrderWithTheirMessagesAndFocus) {
    // These two records feed the duplicate cases: the first by its id, the second, which has no
    // id, by its name. Cases that save add to the same manager, so the names they store must
    // differ from one another.
    Mgr->Add("91310000000000001X", "上海甲股份有限公司");
    Mgr->Add("", "沪港通乙公司", "", true);
    // Count first, then character: twenty and twenty-one nines, one byte each, on both sides of
    // the 20-byte limit.
    const String Twenty(20, '9'), TwentyOne(21, '9');
    struct TCase {
        const char* Name;
        String Id;
        bool HGT;
        String CompanyName;
        // Swaps in the host that accepts any id. Ten Chinese characters take 2 bytes each in GBK,
        // so they make 20 and pass, and one more digit makes 21 and fails. Counted in UTF-8 the
        // ten alone would be 30. The emoji case is short, so its refusal comes from the encoding
        // and not from the length.
        bool Lenient;
        // Empty means that no message at all may appear.
        String Message;
        // Save parks the focus on chkSFHGT, so that name here means the dialog did not move it.
        String Focus;
        // An empty list shows that the check ended before the manager was asked anything.
        std::vector<String> Calls;  // the manager's
    } Cases[] = {
        {"no id", "", false, "", false, "上市公司纳税人识别号不能为空。", "chkSFHGT", {}},
        {"blanks only", "   ", false, "", false, "上市公司纳税人识别号不能为空。", "chkSFHGT", {}},
        {"not letters and digits", "9131-0000", false, "", false,
         "您输入的上市公司纳税人识别号格式不正确，只允许输入数字或字母。", "edtNsrSBH", {}},
        {"Chinese text the host refuses", "税号123", false, "", false,
         "您输入的上市公司纳税人识别号格式不正确，只允许输入数字或字母。", "edtNsrSBH", {}},
        {"a character GBK cannot hold", "91\xF0\x9F\x98\x80", false, "", true,
         "您输入的上市公司纳税人识别号格式不正确，只允许输入数字或字母。", "edtNsrSBH", {}},
        {"21 bytes", TwentyOne, false, "", false, "您输入的上市公司纳税人识别号长度不能大于20位。", "edtNsrSBH", {}},
        {"21 GBK bytes of Chinese text", "一二三四五六七八九十1", true, "某公司", true,
         "您输入的上市公司纳税人识别号长度不能大于20位。", "edtNsrSBH", {}},
        {"20 GBK bytes of Chinese text pass", "一二三四五六七八九十", true, "丙公司", true, "保存成功。",
         "chkSFHGT", {"ExistsName 丙公司", "NewItem", "NewItems", "SaveObjects SAVETYPE=INSERT; 一二三四五六七八九十"}},
        {"an id already there", "91310000000000001X", false, "", false, "该企业已存在，不允许重复添加。", "chkSFHGT",
         {"ExistsTaxpayerId 91310000000000001X"}},
        {"ticked: the name must be given", "", true, "  ", false, "上市公司纳税人名称不能为空。", "edtNSRMC", {}},
        {"ticked: a name already there", "NEW1", true, " 沪港通乙公司 ", false, "该企业已存在，不允许重复添加。",
         "chkSFHGT", {"ExistsName 沪港通乙公司"}},
        {"ticked: an id already there is no matter", "91310000000000001X", true, "丁公司", false, "保存成功。",
         "chkSFHGT",
         {"ExistsName 丁公司", "NewItem", "NewItems", "SaveObjects SAVETYPE=INSERT; 91310000000000001X"}},
        {"20 bytes pass to the download", Twenty, false, "", false, "", "chkSFHGT",
         {"ExistsTaxpayerId " + Twenty, "Download " + Twenty + " 0 0", "GetLastResult"}},
    };
    // Matters for the last case, which passes the checks: the failing download keeps the dialog
    // open, and with no result text set nothing is shown.
    Mgr->Results["Download"] = -1;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Done before Open, so the dialog works with the lenient host from its creation on.
        if (C.Lenient) Access->Funcs = IntfPtr<fakes::TScriptedBaseFuncs>(New<TLenientFuncs>());
        auto* D = Open();
        // Drops whatever opening the dialog recorded, so that the lists below hold the press
        // alone.
        TakeMessages();
        TakeCalls();
        Save(D, C.Id, C.HGT, C.CompanyName);
        const std::vector<String> Messages = TakeMessages();
        // Split in two because a vector built from an empty Message would hold one empty string
        // and not equal an empty list.
        if (C.Message.empty())
            EXPECT_TRUE(Messages.empty());
        else
            EXPECT_EQ(Messages, std::vector<String>{C.Message});
        EXPECT_EQ(FocusedName(), C.Focus);
        EXPECT_EQ(TakeCalls(), C.Calls);
        EXPECT_TRUE(D->GetVisible());  // no check closes the dialog
        D->Free();
        Pump();
        // Access outlives the loop step, so the strict host has to be put back for the next case.
        Access->Funcs = IntfPtr<fakes::TScriptedBaseFuncs>(New<fakes::TScriptedBaseFuncs>());
    }
}

// Three captions are pinned for the save button: one at opening, one with the box ticked and one
// after it is cleared again. The last differs from the opening one, so a change to either text
// needs its own line here.
TEST_F(NewCompanyTest, TheBoxSwitchesTheNameRowTheMarkAndTheCaption) {
    auto* D = Open();
    EXPECT_EQ(D->GetCaption(), "中登公司红利企业信息新增界面");
    EXPECT_EQ(D->lblSysTitle->GetCaption(), "添加上市公司");
    EXPECT_EQ(D->GetClientWidth(), 554);
    EXPECT_EQ(D->GetClientHeight(), 279);
    EXPECT_EQ(D->btnSave->GetCaption(), "下载基础信息");
    EXPECT_FALSE(D->pnlNSRMC->GetVisible());
    D->chkSFHGT->SetChecked(true);
    EXPECT_EQ(D->btnSave->GetCaption(), "保存");
    EXPECT_TRUE(D->pnlNSRMC->GetVisible());
    EXPECT_FALSE(D->lblNSRSBHHint->GetVisible());
    // An aligned panel that becomes visible can land in another place among its neighbours; the
    // tops fix the order id, name, box.
    EXPECT_LT(D->pnlNSRSBH->GetTop(), D->pnlNSRMC->GetTop());
    EXPECT_LT(D->pnlNSRMC->GetTop(), D->pnlCheckBox->GetTop());
    // Lets the new layout paint before the window is captured.
    Pump();
    SaveSample("add_company_stock_connect", CaptureWindow(D->GetHandle()));
    D->chkSFHGT->SetChecked(false);
    EXPECT_EQ(D->btnSave->GetCaption(), "下载企业信息");
    EXPECT_FALSE(D->pnlNSRMC->GetVisible());
    EXPECT_TRUE(D->lblNSRSBHHint->GetVisible());
    D->edtNsrSBH->SetText("91310000000000001X");
    Pump();
    SaveSample("add_company_download", CaptureWindow(D->GetHandle()));
    D->Free();
}

TEST_F(NewCompanyTest, AStockConnectCompanyIsStoredOnceWithTheContextAndTheDialogStays) {
    auto* D = Open();
    // With the box ticked an empty id is accepted; the record below is stored with an empty
    // NSRSBH.
    Save(D, "", true, "  港股通戊公司 ");
    EXPECT_EQ(TakeMessages(), std::vector<String>{"保存成功。"});
    // Must hold before the element is read, hence ASSERT.
    ASSERT_EQ(Mgr->Companies.size(), 1u);
    const auto& C = Mgr->Companies[0];
    EXPECT_EQ(C->NSRSBH, "");
    EXPECT_EQ(C->NSRMC, "港股通戊公司");
    EXPECT_TRUE(C->SFHGT);
    EXPECT_EQ(C->ContextId, 42);
    EXPECT_TRUE(D->GetVisible());
    // Trimming applies to the stored name and leaves the user's text in the edit as typed.
    EXPECT_EQ(D->edtNSRMC->GetText(), "  港股通戊公司 ");
    // The same company again ends at the name check.
    D->btnSaveClick(D->btnSave);
    // The edit still holds the name with its blanks, so this match also shows that the comparison
    // uses the trimmed text.
    EXPECT_EQ(TakeMessages(), std::vector<String>{"该企业已存在，不允许重复添加。"});
    EXPECT_EQ(Mgr->Companies.size(), 1u);

    // A refused save shows the manager's reason; without the context service nothing is stored.
    Mgr->Results["SaveObjects"] = 1;
    // The nonzero result makes the save count as refused, and this text is what the dialog then
    // has to show.
    Mgr->SetLastResult(0, "数据库忙，请稍后再试。");
    Save(D, "", true, "己公司");
    EXPECT_EQ(TakeMessages(), std::vector<String>{"数据库忙，请稍后再试。"});
    Access->Context = nullptr;
    // Both lists are emptied so that the expectations below cover this one press.
    TakeCalls();
    Host->Debugger->Calls.clear();
    // A name not stored so far, as otherwise the press would end at the name check and not reach
    // the context.
    Save(D, "", true, "庚公司");
    EXPECT_TRUE(TakeMessages().empty());
    // The record and its list are already made when the missing context is noticed; the absence of
    // SaveObjects is the point. The user sees no message, the reason goes to the log.
    EXPECT_EQ(TakeCalls(), (std::vector<String>{"ExistsName 庚公司", "NewItem", "NewItems"}));
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [TfrmNewZDGXHL.btnSaveClick]上下文服务不可用，企业信息未保存。"});
    D->Free();
}

TEST_F(NewCompanyTest, ADownloadClosesWithOkAndAFailureKeepsTheDialog) {
    // A single registration for the id, so the download goes through without the chooser.
    Mgr->Registrations["91310000000000003Z"] = {MakeRegistration("上海丙股份有限公司", "", "", "", "", "国家税务总局上海市税务局")};
    // Queued before the call below, because ShowNewQYXXDialog runs the modal loop and returns
    // after the dialog has closed.
    App->QueueAction([&] {
        auto* D = FindForm<TfrmNewZDGXHL>();
        // A failed ASSERT leaves this lambda only, not the test around it.
        ASSERT_NE(D, nullptr);
        EXPECT_TRUE(D->GetFormState().Contains(fsModal));
        Save(D, " 91310000000000003Z ", false, "");
    });
    EXPECT_TRUE(ShowNewQYXXDialog());
    EXPECT_EQ(TakeMessages(), std::vector<String>{"上市公司企业信息下载成功。"});
    ASSERT_EQ(Mgr->Companies.size(), 1u);
    EXPECT_EQ(Mgr->Companies[0]->NSRMC, "上海丙股份有限公司");
    // The function frees its dialog as well as closing it.
    EXPECT_EQ(FindForm<TfrmNewZDGXHL>(), nullptr);

    Mgr->Results["Download"] = -1;
    Mgr->SetLastResult(0, "未找到该纳税人的登记信息。");
    App->QueueAction([&] {
        auto* D = FindForm<TfrmNewZDGXHL>();
        ASSERT_NE(D, nullptr);
        Save(D, "91310000000000009A", false, "");
        EXPECT_EQ(TakeMessages(), std::vector<String>{"未找到该纳税人的登记信息。"});
        EXPECT_TRUE(D->GetVisible());
        // A failure leaves the dialog open, so the action has to close it itself; otherwise the
        // modal loop would go on and the call below would not return.
        D->btnCloseSBMSClick(D->btnCloseSBMS);
    });
    EXPECT_FALSE(ShowNewQYXXDialog());
    EXPECT_EQ(FindForm<TfrmNewZDGXHL>(), nullptr);
}

TEST_F(NewCompanyTest, SeveralRegistrationsAskTheChooserAfterTheSplashCloses) {
    Mgr->Registrations["91310000000000005B"] = {
        MakeRegistration("甲分公司", "张三"), MakeRegistration("乙分公司", "李四"), MakeRegistration("丙分公司", "王五")};
    // The counter belongs to the host and may already be above zero, so the test compares the
    // difference.
    const int Splashes = ModuleLibHost::CloseSplashCount();
    // Stays -1 if the chooser's action does not run, and the comparison below then fails.
    int SplashesAtChooser = -1;
    App->QueueAction([&] {
        auto* D = FindForm<TfrmNewZDGXHL>();
        ASSERT_NE(D, nullptr);
        // Answered in the chooser's own loop, inside the manager's Download.
        Save(D, "91310000000000005B", false, "", [&] {
            auto* S = FindForm<TfrmSelectQYXX>();
            ASSERT_NE(S, nullptr);
            // Read while the chooser is open: one more than before shows that the splash was
            // closed ahead of it and not after the answer.
            SplashesAtChooser = ModuleLibHost::CloseSplashCount();
            // The node after the first is row 1, which must match index 1 of the registrations,
            // 乙分公司.
            PVirtualNode Second = S->vstQYXX->GetNext(S->vstQYXX->GetFirst());
            S->vstQYXX->SetCheckState(Second, csCheckedNormal);
            S->btnSaveClick(S->btnSave);
        });
    });
    EXPECT_TRUE(ShowNewQYXXDialog());
    EXPECT_EQ(SplashesAtChooser, Splashes + 1);
    ASSERT_EQ(Mgr->Choices.size(), 1u);
    // Compares addresses: the manager gets the very object that was listed. The cast brings both
    // sides to the same interface pointer.
    EXPECT_EQ(Mgr->Choices[0].get(), static_cast<IQYXXRegisterInfo*>(Mgr->Registrations["91310000000000005B"][1].get()));
    EXPECT_EQ(Mgr->Companies.back()->NSRMC, "乙分公司");
    EXPECT_EQ(FindForm<TfrmSelectQYXX>(), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"上市公司企业信息下载成功。"});

    // Closing the chooser gives the manager no registration; the dialog reports and stays.
    App->QueueAction([&] {
        auto* D = FindForm<TfrmNewZDGXHL>();
        ASSERT_NE(D, nullptr);
        // Without this the company from the first round could end the press at the duplicate
        // check, and the empty list expected at the end would say nothing about this round.
        Mgr->Companies.clear();
        Save(D, "91310000000000005B", false, "", [&] {
            auto* S = FindForm<TfrmSelectQYXX>();
            ASSERT_NE(S, nullptr);
            S->sbtn_CloseClick(S->sbtn_Close);
        });
        EXPECT_EQ(TakeMessages(), std::vector<String>{"未选择企业，下载取消。"});
        EXPECT_EQ(FindForm<TfrmSelectQYXX>(), nullptr);
        // The chooser is closed by its own action inside Save; this closes the dialog beneath it,
        // giving the false result below.
        D->btnCloseSBMSClick(D->btnCloseSBMS);
    });
    EXPECT_FALSE(ShowNewQYXXDialog());
    // A second entry that is null tells a cancelled choice from a chooser that was not asked.
    ASSERT_EQ(Mgr->Choices.size(), 2u);
    EXPECT_EQ(Mgr->Choices[1], nullptr);
    EXPECT_TRUE(Mgr->Companies.empty());
}

TEST_F(NewCompanyTest, ItsSkinStepIsOnlyTheHostsControlSkin) {
    // Switched on before the constructor runs, because the skin step happens there; the form is
    // not shown in this test.
    ModuleLibHost::RecordCalls(true);
    auto* D = New<TfrmNewZDGXHL>(nullptr);
    const std::vector<std::string> Calls = ModuleLibHost::Calls();
    ModuleLibHost::RecordCalls(false);
    // These are the host's single skin values; none may be read by the dialog, which leaves its
    // look to the one call checked below.
    for (const char* Skin : {"giSysFontCharSet", "giSysFontSize", "gclSysFontColor", "gclModuleBackColor",
                             "gclFormTitleBarBackImg", "gclFormTitleFontColor", "gclFormBottomBarColor"})
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), Skin), 0) << Skin;
    const std::vector<void*> Skinned = ModuleLibHost::SkinnedForms();
    // The cast to TCustomForm comes first, as a void pointer taken straight from the derived type
    // could hold another address. A count of 1 also rules out skinning it twice.
    EXPECT_EQ(std::count(Skinned.begin(), Skinned.end(), static_cast<void*>(static_cast<TCustomForm*>(D))), 1);
    EXPECT_EQ(D->GetFont()->GetName(), "微软雅黑");
    D->Free();
}
