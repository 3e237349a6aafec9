/*
 * Builds the add-company dialog and takes one entry from the button click through the checks to
 * the register manager. The check box selects the mode: its click handler rearranges the panels,
 * and the save handler and the checks read the box again, so all of them follow the same state.
 * Either branch takes zero from the manager for success and fetches the manager's last result for
 * the report otherwise. During a download the manager calls back into the dialog to have a
 * registration chosen.
 */
#include "f_FrmNewZDGXHL.h"

#include "Gbk.h"
#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "f_BaseFuncIntf.h"
#include "f_DebugIntf.h"
#include "f_FormLayout.h"
#include "f_ModuleUtils.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"
#include "f_frmSelectQYXX.h"

namespace {

const char* const ExistsText = "该企业已存在，不允许重复添加。";

// Without the host's UI service the text is dropped and the caller carries on.
void ShowText(const String& Text) {
    if (IntfPtr<IUIService> UI = UIService()) UI->ShowMessage(Text, String());
}

// Px is negated because a negative font height means the character height in pixels without the
// leading: 16 gives -16, which is 12 points at 96 dpi.
TLabel* MakeCaption(TComponent* Owner, TWinControl* Parent, const char* Name, int X, int Y, const char* Text,
                    int Px, TColor Color = TColor(0x333333)) {
    TLabel* L = MakeLabel(Owner, Parent, Name, X, Y, Text);
    L->GetFont()->SetName("微软雅黑");
    L->GetFont()->SetHeight(-Px);
    L->GetFont()->SetColor(Color);
    L->SetTransparent(true);
    return L;
}

TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int X, int Y) {
    auto* E = MakeAt<TXPQuomaEdit>(Owner, Parent, Name, X, Y, 266, 23);
    E->GetFont()->SetName("微软雅黑");
    E->GetFont()->SetHeight(-12);
    E->SetBorderColor(clSilver);
    return E;
}

TPNGImageButtonEx* MakeBarButton(TComponent* Owner, TWinControl* Parent, const char* Name, int X, int Y, int W, int H,
                                 const char* Picture, const char* Caption) {
    auto* B = MakeAt<TPNGImageButtonEx>(Owner, Parent, Name, X, Y, W, H);
    B->SetStretch(true);
    B->SetPngImg(TPictureCatalogue::Png(Picture));
    B->SetCaption(Caption);
    B->GetFont()->SetName("微软雅黑");
    B->GetFont()->SetHeight(-14);
    B->GetFont()->SetColor(clWhite);
    return B;
}

// SetFocus raises an exception on a hidden or disabled control, hence the CanFocus test. Nil is
// allowed and means that the focus stays where it is.
void FocusIfPossible(TWinControl* C) {
    if (C && C->CanFocus()) C->SetFocus();
}

}  // namespace

// The inherited layout has to run first, because the title label, the client panel and the bottom
// bar used below are not created here.
void TfrmNewZDGXHL::ReadLayout() {
    Tfrm_DKDJCustomDlg::ReadLayout();
    SetCaption("中登公司红利企业信息新增界面");
    lblSysTitle->SetCaption("添加上市公司");
    SetClientSize(554, 279);
    GetFont()->SetName("微软雅黑");

    pnlNSRSBH = MakePanel(this, pnlDlgClient, "pnlNSRSBH", alTop);
    pnlNSRSBH->SetHeight(89);
    pnlNSRSBH->SetColor(clWhite);
    lblNSRSBHHint = MakeCaption(this, pnlNSRSBH, "lblNSRSBHHint", 40, 52, "*", 16, clRed);
    lbl1 = MakeCaption(this, pnlNSRSBH, "lbl1", 56, 52, "上市公司纳税人识别号：", 16);
    edtNsrSBH = MakeEdit(this, pnlNSRSBH, "edtNsrSBH", 247, 51);

    // Top-aligned panels stack by their Top: 0, then 89 (the height of the id panel), then 130 (89
    // + 41). While this one is hidden, the check box panel moves up to 89.
    pnlNSRMC = MakePanel(this, pnlDlgClient, "pnlNSRMC", alTop);
    pnlNSRMC->SetTop(89);
    pnlNSRMC->SetHeight(41);
    pnlNSRMC->SetColor(clWhite);
    pnlNSRMC->SetVisible(false);
    lbl3 = MakeCaption(this, pnlNSRMC, "lbl3", 56, 12, "*", 12, clRed);
    lblNSRMC = MakeCaption(this, pnlNSRMC, "lblNSRMC", 72, 12, "上市公司纳税人名称：", 16);
    edtNSRMC = MakeEdit(this, pnlNSRMC, "edtNSRMC", 247, 10);

    pnlCheckBox = MakePanel(this, pnlDlgClient, "pnlCheckBox", alTop);
    pnlCheckBox->SetTop(130);
    pnlCheckBox->SetHeight(41);
    pnlCheckBox->SetColor(clWhite);
    chkSFHGT = MakeAt<TXPQuomarCheckBox>(this, pnlCheckBox, "chkSFHGT", 247, 16, 97, 17);
    chkSFHGT->SetCaption("是否沪港通");
    chkSFHGT->SetAlignment(taLeftJustify);
    chkSFHGT->GetFont()->SetName("微软雅黑");
    chkSFHGT->GetFont()->SetHeight(-12);

    btnSave = MakeBarButton(this, pnl_bottom, "btnSave", 306, 8, 103, 37, "button_blue", "下载基础信息");
    btnCloseSBMS = MakeBarButton(this, pnl_bottom, "btnCloseSBMS", 432, 6, 81, 39, "button_gray", "关闭");

    chkSFHGT->OnClick = TNotifyEvent(this, &TfrmNewZDGXHL::chkSFHGTClick);
    btnSave->OnClick = TNotifyEvent(this, &TfrmNewZDGXHL::btnSaveClick);
    btnCloseSBMS->OnClick = TNotifyEvent(this, &TfrmNewZDGXHL::btnCloseSBMSClick);
}

void TfrmNewZDGXHL::ApplySkin() { SetSkinSchemeCtrls(static_cast<TCustomForm*>(this)); }

// Only the display changes here. A name typed earlier stays in the hidden edit, but CheckInput
// uses it only while the box is ticked.
void TfrmNewZDGXHL::chkSFHGTClick(TObject*) {
    const bool HGT = chkSFHGT->GetChecked();
    // Placed under the id before it shows, so that the top alignment keeps the order.
    if (HGT) pnlNSRMC->SetTop(pnlNSRSBH->GetTop() + pnlNSRSBH->GetHeight());
    pnlNSRMC->SetVisible(HGT);
    // The red star marks a required field, and the id is required only for an ordinary company.
    lblNSRSBHHint->SetVisible(!HGT);
    btnSave->SetCaption(HGT ? "保存" : "下载企业信息");
}

void TfrmNewZDGXHL::btnCloseSBMSClick(TObject*) { SetModalResult(mrCancel); }

// Msg is not cleared here, so the caller must pass an empty one; Focus is reset. For a Stock
// Connect company with no id and the name "ABC", the first two blocks are skipped and only the
// name is checked, for being present and for being new.
void TfrmNewZDGXHL::CheckInput(IZDGXHLQYXXMgr* Mgr, const String& Id, String& Msg, TWinControl*& Focus) {
    const bool HGT = chkSFHGT->GetChecked();
    Focus = nullptr;
    if (Id.empty() && !HGT) {
        Msg = "上市公司纳税人识别号不能为空。";
        return;
    }
    if (!Id.empty()) {
        IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
        // Without the service the id cannot be judged, so the exception leaves the click before
        // anything is stored or downloaded.
        if (!Funcs) throw Exception("无法检查纳税人识别号：基础功能服务不可用。");
        // A character GBK cannot hold is no valid id either, whatever the host says.
        std::string Bytes;
        if (!Funcs->IsValidTaxpayerId(Id) || !TryGbkEncode(Id, Bytes)) {
            Msg = "您输入的上市公司纳税人识别号格式不正确，只允许输入数字或字母。";
            Focus = edtNsrSBH;
            return;
        }
        // The length is that of the GBK form made by the test above, counted in bytes: 20 digits
        // pass, 21 are refused.
        if (static_cast<int>(Bytes.size()) > MaxTaxpayerIdBytes) {
            Msg = "您输入的上市公司纳税人识别号长度不能大于20位。";
            Focus = edtNsrSBH;
            return;
        }
    }
    // An ordinary company counts as a duplicate by its id, a Stock Connect company by its name. An
    // id typed for the latter is checked for its form only.
    if (!HGT && Mgr->ExistsTaxpayerId(Id)) {
        Msg = ExistsText;
        return;
    }
    const String Name = Trim(edtNSRMC->GetText());
    if (HGT && Name.empty()) {
        Msg = "上市公司纳税人名称不能为空。";
        Focus = edtNSRMC;
        return;
    }
    if (HGT && Mgr->ExistsName(Name)) Msg = ExistsText;
}

void TfrmNewZDGXHL::btnSaveClick(TObject*) {
    TTraceScope Trace("TfrmNewZDGXHL.btnSaveClick");
    LogExceptions("TfrmNewZDGXHL.btnSaveClick", [this] {
        // The id is trimmed once, and the same value is checked and then stored or downloaded.
        const String Id = Trim(edtNsrSBH->GetText());
        IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
        if (!Mgr) return;
        String Msg;
        TWinControl* Focus = nullptr;
        CheckInput(Mgr.get(), Id, Msg, Focus);
        if (!Msg.empty()) {
            ShowText(Msg);
            FocusIfPossible(Focus);
            return;
        }
        if (chkSFHGT->GetChecked())
            SaveStockConnect(Mgr.get(), Id);
        else
            DownloadCompany(Mgr.get(), Id);
    });
}

void TfrmNewZDGXHL::SaveStockConnect(IZDGXHLQYXXMgr* Mgr, const String& Id) {
    IntfPtr<IZDGXHLQYXXItem> Item;
    IntfPtr<IZDGXHLQYXXItems> List;
    Mgr->NewItem(Item);
    Mgr->NewItems(List);
    // Both objects come from the manager through out parameters and may be nil, so they are tested
    // before the first use.
    if (!Item || !List) throw Exception("注册管理器未能创建企业记录。");
    IntfPtr<IContextService> Context = ContextService();
    if (!Context) throw Exception("上下文服务不可用，企业信息未保存。");
    Item->SetContextId(Context->GetContextId());
    Item->SetNSRSBH(Id);
    Item->SetNSRMC(Trim(edtNSRMC->GetText()));
    Item->SetSFHGT(true);
    List->Add(static_cast<IInterface*>(Item.get()));
    // After a successful save the dialog stays open, since no modal result is set; only a download
    // closes it.
    if (Mgr->SaveObjects(List.get(), "SAVETYPE=INSERT;", nullptr) == 0) {
        ShowText("保存成功。");
        return;
    }
    // The last result belongs to the manager's latest call, so it is fetched before any other call
    // is made on it.
    IntfPtr<IResultInfo> Result;
    Mgr->GetLastResult(Result);
    ShowResultInfo("保存企业信息", Result.get(), "关闭");
}

void TfrmNewZDGXHL::DownloadCompany(IZDGXHLQYXXMgr* Mgr, const String& Id) {
    // The handler is bound to this dialog, which therefore has to stay alive until Download
    // returns.
    if (Mgr->Download(Id, 0, 0, TSelectRegisterQYXXEvent(this, &TfrmNewZDGXHL::SelectRegisterQYXX)) == 0) {
        ShowText("上市公司企业信息下载成功。");
        SetModalResult(mrOk);
        return;
    }
    IntfPtr<IResultInfo> Result;
    Mgr->GetLastResult(Result);
    ShowResultInfo("上市公司企业信息下载", Result.get(), "关闭");
}

void TfrmNewZDGXHL::SelectRegisterQYXX(IQYXXRegisterInfos* Candidates, IntfPtr<IQYXXRegisterInfo>& Chosen) {
    TTraceScope Trace("TfrmNewZDGXHL.SelectRegisterQYXX");
    LogExceptions("TfrmNewZDGXHL.SelectRegisterQYXX", [&] {
        CloseSplash();
        // Chosen is cleared before the chooser is made, so a cancelled choice (-1) or an exception
        // leaves nil and not a value the manager passed in.
        Chosen = nullptr;
        auto Chooser = MakeOwned<TfrmSelectQYXX>(nullptr);
        LogExceptions("TFrmAppRegister.SelectRegisterQYXX", [&] {
            IntfPtr<IQYXXRegisterInfo> Choice;
            if (Chooser->Execute(Candidates, Choice) != -1) Chosen = Choice;
        });
    });
}

// False does not mean that the register is unchanged: a Stock Connect company may have been saved
// before the dialog was closed.
bool ShowNewQYXXDialog() {
    auto Dialog = MakeOwned<TfrmNewZDGXHL>(nullptr);
    return Dialog->ShowModal() == mrOk;
}
