/*
 * Hosts the module's screens as pages in one main window. A chosen function is looked up by its
 * code; OpenFunction resolves its export and calls it, and a form the module then asks to show
 * reaches ShowPage through the handler set in AfterConstruction, with FOpeningCode telling which
 * function it belongs to. Closing is a request sent to the page; the entry leaves FPages in
 * ForgetPage, once the form's removal is notified or its message arrives. BeforeDestruction must
 * undo the hooks that AfterConstruction sets, since these point at this window.
 */
#include "MainFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HostUIServices.h"
#include "MenuTable.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

using TRunProc = int32_t (*)(void*);

// Keeps the low 32 bits of an address as a signed number: 0x7FFF80000010 gives -2147483632.
// WndProc compares page ids made this way, so the cast to signed must stay.
int32_t Identity32(const void* P) {
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)));
}

// The skin schemes (BGR, as TColor holds them).
const TMainFrameSkin kSkins[] = {
    {"蓝色经典", 0x8A5A2B, 0x9C6835, 0xB07A40, 0x3AB8F5, 0xE8E2DC, 0xF0F0F0, 0x666666, 0xFFFFFF},
    {"清新绿", 0x3E7A2A, 0x4C8C36, 0x5A9E44, 0x30D0F8, 0xDCE8DA, 0xEDF3EC, 0x4A5A48, 0xFBFFFA},
};
constexpr uint32_t kMenuColor = 0x8A5A2B;
// Where the functions start: right of the product name in the strip.
constexpr int kFirstFunctionLeft = 168;
// Added on both sides of the text: a caption 60 wide gives an item 96 wide.
constexpr int kFunctionPadding = 18;

int TextWidthOf(TFont* Font, const String& Text) {
    // Measures in a memory context, so no window handle is needed yet. The earlier object is
    // selected back before DeleteDC, so the font is not in use by the context when it goes.
    HDC Dc = CreateCompatibleDC(0);
    HGDIOBJ Old = SelectObject(Dc, Font->GetHandle());
    SIZE Size{};
    GetTextExtentPoint32(Dc, Text.c_str(), static_cast<int>(Text.size()), &Size);
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    return Size.cx;
}

}  // namespace

TMainFrameMenuItem::TMainFrameMenuItem(TComponent* AOwner) : TGraphicControl(AOwner) {
    GetFont()->SetName("微软雅黑");
    GetFont()->SetHeight(-14);
    GetFont()->SetColor(clWhite);
}

void TMainFrameMenuItem::SetChosen(bool Value) {
    if (FChosen == Value) return;
    FChosen = Value;
    Invalidate();
}

void TMainFrameMenuItem::SetSkin(const TMainFrameSkin* Skin) {
    // The pointer is kept, not a copy, so the skin must outlive the item; SetSkinScheme passes
    // entries of the static table.
    FSkin = Skin;
    Invalidate();
}

void TMainFrameMenuItem::Paint() {
    TCanvas* C = GetCanvas();
    TRect R = GetClientRect();
    // Until a skin is set the first scheme applies. Chosen wins over hot in the colour choice.
    const TMainFrameSkin& S = FSkin ? *FSkin : kSkins[0];
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(TColorValue(FChosen ? S.MenuChosen : FHot ? S.MenuHot : S.Menu));
    C->FillRect(R);
    if (FChosen) {
        C->GetBrush()->SetColor(TColorValue(S.MenuMark));
        C->FillRect(TRect{R.left, R.bottom - 3, R.right, R.bottom});
    }
    C->GetBrush()->SetStyle(bsClear);
    C->SetFont(GetFont());
    String Text = GetCaption();
    TSize Size = C->TextExtent(Text);
    C->TextOut((R.Width() - Size.cx) / 2, (R.Height() - Size.cy) / 2, Text);
}

void TMainFrameMenuItem::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    FHot = true;
    Invalidate();
}

void TMainFrameMenuItem::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    FHot = false;
    Invalidate();
}

Tfrm_MainFrame::Tfrm_MainFrame(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("talvenor-host");
    SetBounds(0, 0, 1024, 700);
    SetColor(TColorValue(0xF5F5F5));
    GetFont()->SetName("微软雅黑");
    GetFont()->SetHeight(-12);

    pnlMenu = New<TPanel>(this);
    pnlMenu->SetName("pnlMenu");
    pnlMenu->SetAlign(alTop);
    pnlMenu->SetHeight(40);
    pnlMenu->SetBevelOuter(bvNone);
    pnlMenu->SetColor(TColorValue(kMenuColor));
    pnlMenu->GetFont()->SetColor(clWhite);
    pnlMenu->GetFont()->SetHeight(-16);
    pnlMenu->GetFont()->SetStyle(TFontStyles{fsBold});
    pnlMenu->SetAlignment(taLeftJustify);
    pnlMenu->SetCaption("   股息红利扣缴");
    pnlMenu->SetParent(this);

    pnlTabs = New<TPanel>(this);
    pnlTabs->SetName("pnlTabs");
    pnlTabs->SetAlign(alTop);
    // Top-aligned controls are ordered by their Top, so 40 puts the tabs below the menu strip.
    pnlTabs->SetTop(40);
    pnlTabs->SetHeight(28);
    pnlTabs->SetBevelOuter(bvNone);
    pnlTabs->SetColor(TColorValue(0xE8E2DC));
    pnlTabs->SetParent(this);

    pnlStatus = New<TPanel>(this);
    pnlStatus->SetName("pnlStatus");
    pnlStatus->SetAlign(alBottom);
    pnlStatus->SetHeight(24);
    pnlStatus->SetBevelOuter(bvNone);
    pnlStatus->SetColor(TColorValue(0xF0F0F0));
    pnlStatus->GetFont()->SetColor(TColorValue(0x666666));
    pnlStatus->SetAlignment(taLeftJustify);
    pnlStatus->SetParent(this);

    pnlPages = New<TPanel>(this);
    pnlPages->SetName("pnlPages");
    pnlPages->SetAlign(alClient);
    pnlPages->SetBevelOuter(bvNone);
    pnlPages->SetColor(clWhite);
    pnlPages->SetParent(this);

    // Behind the pages: what the area says while no page covers it.
    lblNotice = New<TLabel>(this);
    lblNotice->SetName("lblNotice");
    lblNotice->SetAlign(alClient);
    lblNotice->SetAlignment(taCenter);
    lblNotice->SetLayout(tlCenter);
    lblNotice->SetTransparent(true);
    lblNotice->GetFont()->SetColor(TColorValue(0x999999));
    lblNotice->GetFont()->SetHeight(-14);
    lblNotice->SetCaption("");
    lblNotice->SetParent(pnlPages);

    btnSkin = New<TSpeedButton>(this);
    btnSkin->SetName("btnSkin");
    btnSkin->SetCaption("换肤");
    btnSkin->SetFlat(true);
    btnSkin->GetFont()->SetColor(clWhite);
    // Placed from the client width: at 1000 the button spans 936 to 992 and the search box 768 to
    // 928, which leaves 8 between them. The anchors keep both at the right edge on resizing.
    btnSkin->SetBounds(GetClientWidth() - 64, 8, 56, 24);
    btnSkin->SetAnchors(TAnchors{akTop, akRight});
    btnSkin->OnClick = TNotifyEvent(this, &Tfrm_MainFrame::SkinClick);
    btnSkin->SetParent(pnlMenu);

    edtFind = New<TEdit>(this);
    edtFind->SetName("edtFind");
    // Not the strip's white bold caption font.
    edtFind->SetParentFont(false);
    edtFind->GetFont()->SetName("微软雅黑");
    edtFind->GetFont()->SetHeight(-12);
    edtFind->GetFont()->SetColor(clBlack);
    edtFind->SetBounds(GetClientWidth() - 64 - 168, 9, 160, 22);
    edtFind->SetAnchors(TAnchors{akTop, akRight});
    edtFind->SetHint("输入功能名称或功能代码，回车打开");
    edtFind->SetShowHint(true);
    edtFind->OnKeyDown = TKeyEvent(this, &Tfrm_MainFrame::FindKeyDown);
    edtFind->SetParent(pnlMenu);
}

int Tfrm_MainFrame::FindFunction(const String& Text) const {
    String T = Trim(Text);
    if (T.empty()) return -1;
    // For each function the caption is tried as a substring before the code is compared whole,
    // ignoring case. The first index that matches wins, so an early caption match beats a later
    // exact code.
    for (int I = 0; I < GetFunctionCount(); ++I) {
        if (FFunctions[static_cast<size_t>(I)]->GetCaption().find(T) != String::npos) return I;
        if (I < static_cast<int>(FFunctionCodes.size()) && SameText(FFunctionCodes[static_cast<size_t>(I)], T))
            return I;
    }
    return -1;
}

void Tfrm_MainFrame::FindKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    int Index = FindFunction(edtFind->GetText());
    if (Index < 0) {
        SetNotice("没有找到「" + Trim(edtFind->GetText()) + "」对应的功能");
        return;
    }
    ChooseFunction(Index);
}

void Tfrm_MainFrame::AddMenuTable() {
    for (const TMenuFunction& F : MenuTable()) {
        AddFunction(F.Caption);
        // Brings the codes up to the number of functions. Functions added earlier through
        // AddFunction alone get empty codes, which OpenMenuFunction ignores, so both lists keep
        // the same indexes.
        FFunctionCodes.resize(FFunctions.size());
        FFunctionCodes.back() = F.Code;
    }
}

int Tfrm_MainFrame::FindPage(const String& FuncCode) const {
    for (int I = 0; I < GetPageCount(); ++I)
        if (FPages[static_cast<size_t>(I)].FuncCode == FuncCode) return I;
    return -1;
}

// Returns true only when the export was called; switching to a page that is already open returns
// false, like the failures, which also set a notice.
bool Tfrm_MainFrame::OpenFunction(const String& Code, const String& Params) {
    const TMenuFunction* F = FindMenuFunction(Code);
    if (!F) {
        SetNotice("没有功能代码为「" + Code + "」的功能");
        return false;
    }
    for (int I = 0; I < GetPageCount(); ++I) {
        const TPage& P = FPages[static_cast<size_t>(I)];
        // A page is the same only when code and parameters both match, so one function can have
        // several pages with different parameters.
        if (P.FuncCode == Code && P.Params == Params) {
            SetActivePage(I);
            return false;
        }
    }
    void* Proc = ResolveExport ? ResolveExport(F->Export) : nullptr;
    if (!Proc) {
        SetNotice(std::string("「") + F->Caption + "」的办理页面尚未提供");
        return false;
    }
    // The module reads the function code and parent while its export runs.
    ModuleLibHost::SetCurFuncCode(Code);
    intptr_t Parent = static_cast<intptr_t>(Identity32(static_cast<TObject*>(this)));
    ModuleLibHost::SetCurParentForm(Parent);
    // ShowPage reads FOpeningCode while the export runs. The earlier value is put back on return
    // and on an exception, so an open nested in another does not leave the outer one with the
    // wrong code.
    String Saved = FOpeningCode;
    FOpeningCode = Code;
    const char* Text = Params.c_str();
    try {
        // The export gets the address of a pointer to the text. That pointer is a local, so its
        // address holds only until this function returns.
        reinterpret_cast<TScreenExport>(Proc)(static_cast<uintptr_t>(GetAppHandle()), Parent, &Text);
    } catch (...) {
        FOpeningCode = Saved;
        throw;
    }
    FOpeningCode = Saved;
    return true;
}

void Tfrm_MainFrame::OpenMenuFunction(int Index) {
    if (Index < 0 || Index >= static_cast<int>(FFunctionCodes.size())) return;
    const String& Code = FFunctionCodes[static_cast<size_t>(Index)];
    if (Code.empty()) return;
    // The code alone decides here: an open page is brought forward whatever its parameters, so the
    // user is not asked for a detail row again.
    int Open = FindPage(Code);
    if (Open >= 0) {
        SetActivePage(Open);
        return;
    }
    const TMenuFunction* F = FindMenuFunction(Code);
    if (!F) return;
    String Params;
    // Without its screen there is no row to ask for: the notice says so.
    if (F->Detail && !(ResolveExport && ResolveExport(F->Export))) {
        OpenFunction(Code, Params);
        return;
    }
    if (F->Detail) {
        // The details belong to one report row: the user picks it first.
        int Report = -1;
        for (int I = 0; I < GetPageCount(); ++I)
            if (const TMenuFunction* G = FindMenuFunction(GetPageFuncCode(I));
                G && G->Export == String("ShowZDGXHLDeclareInfo"))
                Report = I;
        // GetHandle would create a window for a form that has none; such a page, or no page,
        // passes 0.
        HWND ReportHandle = Report >= 0 && GetPage(Report)->HandleAllocated() ? GetPage(Report)->GetHandle() : 0;
        String DeclareId, DataScan = "0";
        if (DetailRows) {
            std::vector<TDetailRow> Rows = DetailRows();
            if (Rows.empty()) {
                if (FUI) FUI->ShowMessage("本期还没有扣缴报告表数据，请先在「股息红利扣缴报告表」中添加。", "");
                return;
            }
            std::vector<String> Captions;
            for (const TDetailRow& R : Rows) Captions.push_back(R.Caption);
            // Without a UI service the first row is taken. An index outside the rows ends the
            // opening.
            int Chosen = FUI ? FUI->Choose("股东明细", "请选择要填写股东明细的扣缴报告表行：", Captions) : 0;
            if (Chosen < 0 || Chosen >= static_cast<int>(Rows.size())) return;
            DeclareId = Rows[static_cast<size_t>(Chosen)].DeclareId;
            DataScan = Rows[static_cast<size_t>(Chosen)].Sent ? "1" : "0";
        }
        // For a sent row A7 and a window 132 this gives
        // "Handle=132;UNIQUEDECLAREID=A7;DATASCAN=1;". Without a DetailRows callback the id stays
        // empty and the flag 0.
        Params = "Handle=" + std::to_string(static_cast<uintptr_t>(ReportHandle)) + ";UNIQUEDECLAREID=" + DeclareId +
                 ";DATASCAN=" + DataScan + ";";
    }
    OpenFunction(Code, Params);
}

int Tfrm_MainFrame::SkinSchemeCount() { return static_cast<int>(sizeof kSkins / sizeof kSkins[0]); }

const TMainFrameSkin& Tfrm_MainFrame::SkinScheme(int Index) {
    return kSkins[Index >= 0 && Index < SkinSchemeCount() ? Index : 0];
}

void Tfrm_MainFrame::SetSkinScheme(int Index) {
    if (Index < 0 || Index >= SkinSchemeCount()) return;
    FSkinScheme = Index;
    const TMainFrameSkin& S = kSkins[Index];
    pnlMenu->SetColor(TColorValue(S.Menu));
    for (TMainFrameMenuItem* Item : FFunctions) Item->SetSkin(&S);
    pnlTabs->SetColor(TColorValue(S.Tabs));
    pnlStatus->SetColor(TColorValue(S.Status));
    pnlStatus->GetFont()->SetColor(TColorValue(S.StatusFont));
    pnlPages->SetColor(TColorValue(S.Back));
    // The library's skin is read, changed and written back, so fields not named here keep their
    // values. It is written before SkinChanged sends its message, so a form that reads it in
    // answer finds the new colours.
    ModuleLibHost::TSkin Lib = ModuleLibHost::GetSkin();
    Lib.Scheme = S.Name;
    Lib.ModuleBackColor = S.Back;
    Lib.ModuleToolBarColor = S.Tabs;
    Lib.BottomBarColor = S.Status;
    Lib.TitleFontColor = 0xFFFFFF;
    ModuleLibHost::SetSkin(Lib);
    Invalidate();
    SkinChanged();
}

void Tfrm_MainFrame::SkinClick(TObject*) { SetSkinScheme((FSkinScheme + 1) % SkinSchemeCount()); }

void Tfrm_MainFrame::SetStatusInfo(const String& Period, const String& Database) {
    pnlStatus->SetCaption("  所属期：" + Period + "    数据库：" + Database + "    税务机关为模拟");
}

void Tfrm_MainFrame::ShowHelp() {
    if (!FUI) return;
    String Code = FActivePage >= 0 ? GetPageFuncCode(FActivePage) : String();
    const TMenuFunction* F = FindMenuFunction(Code);
    if (!F && FChosenFunction >= 0 && FChosenFunction < static_cast<int>(FFunctionCodes.size()))
        F = FindMenuFunction(FFunctionCodes[static_cast<size_t>(FChosenFunction)]);
    if (F)
        FUI->ShowMessage(std::string(F->Caption) + "：" + F->Help, "");
    else
        FUI->ShowMessage("请从上方菜单选择要办理的功能；每个功能打开为一个标签页，Ctrl+W 关闭当前页。", "");
}

void Tfrm_MainFrame::AppMessage(TMsg& Msg, bool& Handled) {
    FOldOnMessage(Msg, Handled);
    // GetKeyState is negative while the key is down. The shortcut is taken only for this window
    // and its descendants, and counts as handled even when no page is active.
    if (Handled || Msg.message != WM_KEYDOWN || Msg.wParam != 'W' || GetKeyState(VK_CONTROL) >= 0) return;
    if (!HandleAllocated() || (Msg.hwnd != GetHandle() && !IsChild(GetHandle(), Msg.hwnd))) return;
    if (FActivePage >= 0) ClosePage(FActivePage);
    Handled = true;
}

void Tfrm_MainFrame::TabCloseClick(TObject* Sender) {
    for (int I = 0; I < GetPageCount(); ++I)
        if (FPages[static_cast<size_t>(I)].TabClose == Sender) {
            // Returns right after closing, because the list may have changed under the loop.
            ClosePage(I);
            return;
        }
}

bool Tfrm_MainFrame::CloseAllPages() {
    // Runs from the last page down; the inner test covers a close that takes more than one page
    // out of the list.
    for (int I = GetPageCount() - 1; I >= 0; --I)
        if (I < GetPageCount()) ClosePage(I);
    // The pages free themselves through posted releases.
    Application->ProcessMessages();
    return FPages.empty();
}

bool Tfrm_MainFrame::CloseQuery() {
    if (!CloseAllPages()) return false;
    return TForm::CloseQuery();
}

int Tfrm_MainFrame::AddFunction(const String& Caption) {
    auto* Item = New<TMainFrameMenuItem>(this);
    Item->SetCaption(Caption);
    int Left = kFirstFunctionLeft;
    if (!FFunctions.empty()) Left = FFunctions.back()->GetLeft() + FFunctions.back()->GetWidth();
    Item->SetBounds(Left, 0, TextWidthOf(Item->GetFont(), Caption) + 2 * kFunctionPadding, pnlMenu->GetHeight());
    Item->OnClick = TNotifyEvent(this, &Tfrm_MainFrame::FunctionClick);
    Item->SetParent(pnlMenu);
    FFunctions.push_back(Item);
    return GetFunctionCount() - 1;
}

void Tfrm_MainFrame::ChooseFunction(int Index) {
    if (Index < 0 || Index >= GetFunctionCount()) return;
    FChosenFunction = Index;
    for (int I = 0; I < GetFunctionCount(); ++I) FFunctions[static_cast<size_t>(I)]->SetChosen(I == Index);
    OnFunction(this, Index);
    OpenMenuFunction(Index);
}

void Tfrm_MainFrame::FunctionClick(TObject* Sender) {
    for (int I = 0; I < GetFunctionCount(); ++I)
        if (FFunctions[static_cast<size_t>(I)] == Sender) ChooseFunction(I);
}

void Tfrm_MainFrame::AfterConstruction() {
    TForm::AfterConstruction();
    ModuleLibHost::SetMainFrameHandle(GetHandle());
    // The lambda holds this, so BeforeDestruction has to take the handler away before the window
    // goes.
    ModuleLibHost::SetFormShowHandler(
        [this](const ModuleLibHost::TFormShowRequest& R) { ShowPage(static_cast<TCustomForm*>(R.Form), R.Params); });
    FOldOnMessage = Application->OnMessage;
    Application->OnMessage = TMessageEvent(this, &Tfrm_MainFrame::AppMessage);
    FHooked = true;
}

void Tfrm_MainFrame::BeforeDestruction() {
    if (FHooked) {
        Application->OnMessage = FOldOnMessage;
        FHooked = false;
    }
    // Pages go while the main window can still hear their notices, through their own
    // close handlers; one that refuses is freed.
    if (!FPages.empty() && !FClosing) CloseAllPages();
    // From here ShowPage takes no new pages and ForgetPage no longer picks another active one.
    FClosing = true;
    while (!FPages.empty()) {
        TCustomForm* Form = FPages.back().Form;
        size_t Before = FPages.size();
        Form->Free();
        // Freeing a form normally removes its page through Notification. When the count has not
        // changed, the entry is removed by hand, or the loop would free the same form again.
        if (FPages.size() == Before) ForgetPage(Form);
    }
    ModuleLibHost::SetFormShowHandler(nullptr);
    // Cleared only while the library still holds this window, so another main frame's handle
    // stays.
    if (HandleAllocated() && GetMainFrameHandle() == GetHandle()) ModuleLibHost::SetMainFrameHandle(0);
    TForm::BeforeDestruction();
}

void Tfrm_MainFrame::ShowPage(TCustomForm* Form, const std::string& Params) {
    if (!Form || FClosing) return;
    for (const TPage& P : FPages)
        if (P.Form == Form) return;
    TPage Page;
    Page.Form = Form;
    Page.Params = Params;
    Page.FuncCode = FOpeningCode;
    // The record lives on the heap, so the address sent to the form below stays the same when
    // FPages grows or shifts its entries; it ends with the page entry.
    Page.Record = std::make_unique<TMainFramePageRecord>();
    Page.Record->Bytes[TMainFramePageRecord::AliveOffset] = 1;
    Page.Tab = New<TSpeedButton>(this);
    Page.Tab->SetCaption(Form->GetCaption().empty() ? Form->ClassName() : Form->GetCaption());
    // A non-zero group lets the tab stay down and releases the others in it.
    Page.Tab->SetGroupIndex(1);
    Page.Tab->SetFlat(true);
    Page.Tab->OnClick = TNotifyEvent(this, &Tfrm_MainFrame::TabClick);
    Page.Tab->SetParent(pnlTabs);
    Page.TabClose = New<TSpeedButton>(this);
    Page.TabClose->SetCaption("×");
    Page.TabClose->SetFlat(true);
    Page.TabClose->SetHint("关闭 (Ctrl+W)");
    Page.TabClose->OnClick = TNotifyEvent(this, &Tfrm_MainFrame::TabCloseClick);
    Page.TabClose->SetParent(pnlTabs);
    TMainFramePageRecord* Record = Page.Record.get();
    FPages.push_back(std::move(Page));
    // Asks for the opRemove call on which Notification forgets the page.
    Form->FreeNotification(this);
    Form->SetBorderStyle(bsNone);
    Form->SetParent(pnlPages);
    Form->SetAlign(alClient);
    LayoutTabs();
    SendMessage(Form->GetHandle(), MainFrameMsg::SetPageInfo, 0, reinterpret_cast<LPARAM>(Record));
    SetActivePage(GetPageCount() - 1);
}

void Tfrm_MainFrame::SetActivePage(int Index) {
    // An invalid index, such as -1 after the last page is gone, means no page is active; no form
    // is touched.
    if (Index < 0 || Index >= GetPageCount()) {
        FActivePage = -1;
        return;
    }
    FActivePage = Index;
    for (int I = 0; I < GetPageCount(); ++I) {
        TPage& P = FPages[static_cast<size_t>(I)];
        P.Tab->SetDown(I == Index);
        P.Form->SetVisible(I == Index);
    }
}

void Tfrm_MainFrame::ClosePage(int Index) {
    if (Index < 0 || Index >= GetPageCount()) return;
    TCustomForm* Form = GetPage(Index);
    // Only a request: the page stays in FPages until its form goes, so a form may decline. A form
    // without a window is not asked.
    if (Form->HandleAllocated()) SendMessage(Form->GetHandle(), MainFrameMsg::PageClose, 0, 0);
}

void Tfrm_MainFrame::SkinChanged() {
    for (int I = 0; I < Screen->GetFormCount(); ++I) {
        TCustomForm* F = Screen->GetForms(I);
        if (F != this && F->HandleAllocated()) SendMessage(F->GetHandle(), MainFrameMsg::SkinChanged, 0, 0);
    }
}

void Tfrm_MainFrame::NotifyPages() {
    for (const TPage& P : FPages)
        if (P.Form->HandleAllocated()) SendMessage(P.Form->GetHandle(), MainFrameMsg::PageNotify, 0, 0);
}

void Tfrm_MainFrame::TabClick(TObject* Sender) {
    for (int I = 0; I < GetPageCount(); ++I)
        if (FPages[static_cast<size_t>(I)].Tab == Sender) SetActivePage(I);
}

// Can be called more than once for a form, by notification and by message; the later call finds no
// entry. Form is only compared, so it may be partly destroyed.
void Tfrm_MainFrame::ForgetPage(TComponent* Form) {
    auto It = std::find_if(FPages.begin(), FPages.end(), [Form](const TPage& P) { return P.Form == Form; });
    if (It == FPages.end()) return;
    // The buttons are remembered and the entry erased before they are freed, because freeing them
    // can call Notification and so come back here.
    TSpeedButton* Tab = It->Tab;
    TSpeedButton* TabClose = It->TabClose;
    int Index = static_cast<int>(It - FPages.begin());
    FPages.erase(It);
    Tab->Free();
    TabClose->Free();
    LayoutTabs();
    if (FClosing) return;
    int Active = FActivePage;
    // With pages 0 to 2 and 2 active, closing 0 makes 1 active. Closing the active 1 leaves 1, now
    // the page that followed it. Closing a sole page gives min(0, -1), so -1.
    if (Index < Active)
        --Active;
    else if (Index == Active)
        Active = std::min(Index, GetPageCount() - 1);
    SetActivePage(Active);
}

void Tfrm_MainFrame::LayoutTabs() {
    // Each tab as wide as its caption (within bounds), so page titles are not cut.
    TCanvas* C = pnlTabs->GetCanvas();
    int X = 4;
    for (TPage& P : FPages) {
        C->GetFont()->Assign(P.Tab->GetFont());
        // A caption 30 wide gives 54, raised to 80: the first tab starts at 4, its close button at
        // 84, and the next tab at 4 + 80 + 24 = 108.
        int W = std::clamp(C->TextWidth(P.Tab->GetCaption()) + 24, 80, 320);
        P.Tab->SetBounds(X, 2, W, 24);
        P.TabClose->SetBounds(X + W, 2, 20, 24);
        X += W + 24;
    }
}

void Tfrm_MainFrame::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove) ForgetPage(AComponent);
}

void Tfrm_MainFrame::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case MainFrameMsg::RunInMainThread: {
            ++FRunCount;
            // WParam is the function and LParam its argument; a sender in another thread waits
            // while it runs here. A null function or an exception gives -1, so an exception does
            // not leave the window procedure.
            auto Proc = reinterpret_cast<TRunProc>(Message.WParam);
            try {
                Message.Result = Proc ? Proc(reinterpret_cast<void*>(Message.LParam)) : -1;
            } catch (...) {
                Message.Result = -1;
            }
            return;
        }
        case MainFrameMsg::ShowHelp:
            ++FHelpCount;
            Message.Result = 0;
            ShowHelp();
            return;
        case WM_NCACTIVATE: ++FNcActivateCount; break;
        case WM_COPYDATA: {
            auto* Data = reinterpret_cast<const COPYDATASTRUCT*>(Message.LParam);
            if (!Data) return;
            TCopyData Entry;
            Entry.Code = static_cast<uint32_t>(Data->dwData);
            Entry.Length = static_cast<uint32_t>(Data->cbData);
            if (Data->lpData && Data->cbData > 0) {
                const char* Text = static_cast<const char*>(Data->lpData);
                // The text need not end in a zero: strnlen stops at the first one or at cbData.
                Entry.Text.assign(Text, strnlen(Text, Data->cbData));
            }
            Entry.Sender = static_cast<HWND>(Message.WParam);
            FCopyData.push_back(Entry);
            if (Entry.Code == MainFrameMsg::PageDestroyed) {
                // The form's id is the number after the last bar, as in "x|4096", and is compared
                // with Identity32 of each page's form.
                size_t Bar = Entry.Text.rfind('|');
                if (Bar != std::string::npos) {
                    long long Id = std::strtoll(Entry.Text.c_str() + Bar + 1, nullptr, 10);
                    for (const TPage& P : FPages)
                        if (Identity32(static_cast<TObject*>(P.Form)) == Id) {
                            // ForgetPage erases from FPages, so the loop must stop here.
                            ForgetPage(P.Form);
                            break;
                        }
                }
            } else if (Entry.Code == MainFrameMsg::PageState) {
                FPagesMaximised = Entry.Text == "max";
                pnlMenu->SetVisible(!FPagesMaximised);
                pnlTabs->SetVisible(!FPagesMaximised);
            }
            Message.Result = 1;
            return;
        }
        default: break;
    }
    TForm::WndProc(Message);
}
