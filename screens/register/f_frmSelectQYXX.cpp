/*
 * Builds a modal chooser that lists several registrations and hands back the one whose radio
 * button is checked. Execute stores the list, LoadCandidates makes one tree node for each entry,
 * and vstQYXXInitNode puts a pointer to the entry into the node's data. Cell painting, the balloon
 * and the confirm button reach an entry through NodeInfo, and CellText turns an entry and a column
 * into text. Candidates has to be set before the nodes exist and has to stay set while the tree is
 * shown.
 */
#include "f_frmSelectQYXX.h"

#include "DateTime.h"
#include "Windows.h"
#include "f_DebugIntf.h"
#include "f_FormLayout.h"
#include "f_ModuleUtils.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

namespace {

// One column of the tree. The position of an entry in Columns is the column index that CellText
// switches on, that the balloon limits to 1 to 6 and that SetAutoSizeIndex names, so inserting or
// moving an entry means changing those places too.
struct TColumnLayout {
    const char* Caption;
    int Width;
    TAlignment Alignment;
    bool Fixed;   // stays put while the rest scrolls, and is neither dragged nor resized
    int Margin;   // 0: the default
};

const TColumnLayout Columns[] = {
    {"", 30, taCenter, true, 40},
    {"企业名称", 100, taCenter, true, 20},
    {"法人代表姓名", 120, taCenter, true, 20},
    {"联系电话", 100, taCenter, true, 0},
    {"注册类型", 80, taCenter, true, 0},
    {"生产经营地址", 120, taCenter, false, 0},
    {"主管税务机关", 117, taCenter, false, 0},
    {"主管科所、分局", 120, taCenter, false, 0},
    {"课征主体登记类型", 120, taCenter, false, 0},
    {"登记日期", 100, taLeftJustify, false, 0},
};

}  // namespace

void TfrmSelectQYXX::ReadLayout() {
    Tfrm_DKDJCustomDlg::ReadLayout();
    SetCaption("单位选择");
    lblSysTitle->SetCaption("单位选择");
    SetClientSize(1009, 342);
    SetPosition(poScreenCenter);
    // The inherited bottom bar shrinks to almost nothing; the confirm button sits on this dialog's
    // own bar, pnlvrelpnl4.
    pnl_bottom->SetHeight(1);

    // The bar first: the list panel has its final size when its anchored child is placed.
    pnlvrelpnl4 = MakePanel(this, pnlDlgClient, "pnlvrelpnl4", alBottom);
    pnlvrelpnl4->SetHeight(48);
    pnlvrelpnl4->SetColor(TColor(0xF8F3EF));
    btnSave = MakeAt<TPNGImageButtonEx>(this, pnlvrelpnl4, "btnSave", 915, 7, 81, 37);
    btnSave->SetStretch(true);
    btnSave->SetPngImg(TPictureCatalogue::Png("button_blue"));
    btnSave->SetCaption("确定");
    btnSave->GetFont()->SetName("宋体");
    btnSave->GetFont()->SetHeight(-12);
    btnSave->GetFont()->SetColor(clWindow);

    pnl1 = MakePanel(this, pnlDlgClient, "pnl1", alClient);
    pnl1->SetColor(clWhite);
    lbl1 = MakeLabel(this, pnl1, "lbl1", 12, 16, "该税号对应多家企业，请选择：");
    lbl1->GetFont()->SetName("微软雅黑");
    lbl1->GetFont()->SetHeight(-13);
    pnl2 = MakeAt<TVrelPanel>(this, pnl1, "pnl2", 8, 40, 989, 203);
    pnl2->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    pnl2->SetBorderWidth(1);
    pnl2->SetColor(clWhite);

    vstQYXX = Make<TVirtualStringTree>(this, pnl2, "vstQYXX");
    vstQYXX->SetAlign(alClient);
    vstQYXX->SetBorderStyle(bsNone);
    vstQYXX->SetCheckImageKind(ckXP);
    vstQYXX->GetColors()->SetBorderColor(TColor(0xCCCCCC));
    vstQYXX->GetColors()->SetGridLineColor(TColor(0xD4D4D6));
    vstQYXX->SetDefaultNodeHeight(34);
    vstQYXX->GetFont()->SetName("微软雅黑");
    vstQYXX->GetFont()->SetHeight(-13);
    vstQYXX->GetFont()->SetColor(TColor(0x555555));
    vstQYXX->SetTextMargin(2);
    vstQYXX->SetColor(clWhite);
    TVTHeader* Header = vstQYXX->GetHeader();
    Header->SetHeight(35);
    Header->SetBackground(clWhite);
    Header->GetFont()->SetName("微软雅黑");
    Header->GetFont()->SetHeight(-12);
    Header->GetFont()->SetColor(TColor(0x333333));
    Header->SetStyle(hsFlatButtons);
    Header->SetOptions(THeaderOptions{hoColumnResize, hoDrag, hoOwnerDraw, hoShowSortGlyphs, hoVisible, hoAutoResize});
    for (const TColumnLayout& L : Columns) {
        TVirtualTreeColumn* C = Header->GetColumns()->Add();
        C->SetText(L.Caption);
        C->SetWidth(L.Width);
        C->SetAlignment(L.Alignment);
        if (L.Margin) C->SetMargin(L.Margin);
        // O is a copy, so the changes reach the column only through SetOptions below. The option
        // sets of the tree further down work the same way.
        TVTColumnOptions O = C->GetOptions();
        if (L.Fixed) {
            O.Include(coFixed);
            O.Exclude(coDraggable);
            O.Exclude(coResizable);
        }
        C->SetOptions(O);
    }
    Header->GetColumns()->GetItem(0)->SetColor(clWhite);
    // Column 6 takes up the difference between the columns and the tree. The widths in Columns add
    // up to 1007, more than the 989 of pnl2, so at the initial size it ends up narrower than its
    // 117.
    Header->SetAutoSizeIndex(6);
    TStringTreeOptions* Opt = vstQYXX->GetTreeOptions();
    TVTPaintOptions Paint = Opt->GetPaintOptions();
    Paint.Include(toShowHorzGridLines);
    Paint.Include(toShowVertGridLines);
    Paint.Include(toHideFocusRect);
    Paint.Include(toHideSelection);
    Paint.Include(toAlwaysHideSelection);
    Paint.Exclude(toShowRoot);
    Paint.Exclude(toShowTreeLines);
    Paint.Exclude(toShowButtons);
    Opt->SetPaintOptions(Paint);
    vstQYXX->SetLineStyle(lsSolid);
    TVTSelectionOptions Sel = Opt->GetSelectionOptions();
    Sel.Include(toFullRowSelect);
    Opt->SetSelectionOptions(Sel);
    TVTMiscOptions Misc = Opt->GetMiscOptions();
    // Without toCheckSupport the tree ignores the CheckType that vstQYXXInitNode sets and draws no
    // radio buttons.
    Misc.Include(toCheckSupport);
    Misc.Include(toToggleOnDblClick);
    Opt->SetMiscOptions(Misc);

    vstQYXX->OnInitNode = TVTInitNodeEvent(this, &TfrmSelectQYXX::vstQYXXInitNode);
    vstQYXX->OnGetText = TVSTGetTextEvent(this, &TfrmSelectQYXX::vstQYXXGetText);
    vstQYXX->OnMouseMove = TMouseMoveEvent(this, &TfrmSelectQYXX::vstQYXXMouseMove);
    vstQYXX->OnHeaderMouseMove = TVTHeaderMouseMoveEvent(this, &TfrmSelectQYXX::vstQYXXHeaderMouseMove);
    btnSave->OnClick = TNotifyEvent(this, &TfrmSelectQYXX::btnSaveClick);
}

void TfrmSelectQYXX::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormCreate(Sender);
    Balloon = New<TBalloonPopup>();
}

void TfrmSelectQYXX::FormDestroy(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormDestroy(Sender);
    FreeAndNil(Balloon);
}

Integer TfrmSelectQYXX::Execute(IQYXXRegisterInfos* ACandidates, IntfPtr<IQYXXRegisterInfo>& AChosen) {
    // Kept in the member before any node is made: vstQYXXInitNode reads the entries from it, and
    // the plain pointers from NodeInfo are good only as long as this list lives.
    Candidates = IntfPtr<IQYXXRegisterInfos>(ACandidates);
    LoadCandidates();
    if (ShowModal() != mrOk) return -1;
    AChosen = Chosen;
    return 0;
}

void TfrmSelectQYXX::LoadCandidates() {
    vstQYXX->Clear();
    // The size is set while the tree is empty, because a node's data area is allocated together
    // with the node. One pointer is all a node stores.
    vstQYXX->SetNodeDataSize(static_cast<int>(sizeof(void*)));
    const Integer Count = Candidates ? Candidates->GetCount() : 0;
    vstQYXX->SetRootNodeCount(static_cast<Cardinal>(Count > 0 ? Count : 0));
}

// Goes from a node back to its entry: reads the pointer left by vstQYXXInitNode and asks it for
// the wanted interface. A missing tree, node, data area or pointer gives nil, which CellText turns
// into empty text.
IQYXXRegisterInfo* TfrmSelectQYXX::NodeInfo(TBaseVirtualTree* Tree, PVirtualNode Node) {
    if (!Tree || !Node) return nullptr;
    auto* Slot = static_cast<void**>(Tree->GetNodeData(Node));
    if (!Slot || !*Slot) return nullptr;
    IntfPtr<IQYXXRegisterInfo> Info;
    if (!Supports<IQYXXRegisterInfo>(static_cast<IInterface*>(*Slot), Info)) return nullptr;
    // The list holds the candidate while the dialog holds the list.
    return Info.get();
}

String TfrmSelectQYXX::CellText(IQYXXRegisterInfo* Info, TColumnIndex Column) {
    if (!Info) return String();
    switch (Column) {
        case 1: return Info->GetCompanyName();
        case 2: return Info->GetLegalRepName();
        case 3: return Info->GetPhone();
        case 4: return Info->GetRegisterType();
        case 5: return Info->GetAddress();
        case 6: return Info->GetTaxAuthorityName();
        case 7: return Info->GetTaxOfficeName();
        case 8: return Info->GetLevySubjectType();
        case 9: {
            const TDateTime D = Info->GetRegisterDate();
            return D == MinDateTime || D == 0 ? String() : FormatDateTime("yyyy-mm-dd", D);
        }
        default: return String();
    }
}

// The tree calls this when it first needs a node, so entries are fetched on demand. Nodes start
// unchecked, and as radio buttons of one level they exclude each other. The slot is cleared before
// the fetch, so a node made without a list reads as nil in NodeInfo.
void TfrmSelectQYXX::vstQYXXInitNode(TBaseVirtualTree* Sender, PVirtualNode, PVirtualNode Node,
                                     TVirtualNodeInitStates&) {
    Node->CheckType = ctRadioButton;
    Node->CheckState = csUncheckedNormal;
    auto* Slot = static_cast<void**>(Sender->GetNodeData(Node));
    if (!Slot) return;
    *Slot = nullptr;
    if (!Candidates) return;
    IntfPtr<IQYXXRegisterInfo> Info;
    Candidates->GetItem(static_cast<Integer>(Node->Index), Info);
    *Slot = InterfaceToPointer(Info);
}

void TfrmSelectQYXX::vstQYXXGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                    TVSTTextType, String& Text) {
    Text = CellText(NodeInfo(Sender, Node), Column);
}

// Walks the root nodes to the checked one, takes its entry into Chosen and closes with mrOk, the
// result Execute waits for. A checked row without an entry sets Chosen to nil and so ends in the
// same message as no check at all, with the dialog still open.
void TfrmSelectQYXX::btnSaveClick(TObject*) {
    PVirtualNode Node = vstQYXX->GetFirst();
    const Cardinal Count = vstQYXX->GetRootNodeCount();
    for (Cardinal I = 0; I < Count; ++I) {
        if (!Node) return;
        if (vstQYXX->GetCheckState(Node) == csCheckedNormal) {
            Chosen = IntfPtr<IQYXXRegisterInfo>(NodeInfo(vstQYXX, Node));
            break;
        }
        Node = vstQYXX->GetNextSibling(Node);
    }
    if (Chosen) {
        SetModalResult(mrOk);
        return;
    }
    if (IntfPtr<IUIService> UI = UIService()) UI->ShowMessage("请选择一家企业！", String());
}

void TfrmSelectQYXX::vstQYXXMouseMove(TObject*, TShiftState, int X, int Y) {
    // The mouse handlers are attached in ReadLayout, but the balloon exists only from FormCreate
    // to FormDestroy.
    if (!Balloon) return;
    THitInfo Hit;
    vstQYXX->GetHitTestInfoAt(X, Y, true, Hit);
    if (!Hit.HitNode) {
        Balloon->CloseBalloon();
        return;
    }
    const TRect R = vstQYXX->GetDisplayRect(Hit.HitNode, Hit.HitColumn, false, true);
    String Text;
    if (X >= R.left && X < R.right && Y >= R.top && Y < R.bottom && Hit.HitColumn >= 1 && Hit.HitColumn <= 6)
        Text = CellText(NodeInfo(vstQYXX, Hit.HitNode), Hit.HitColumn);
    if (Text.empty()) {
        Balloon->CloseBalloon();
        return;
    }
    POINT TopLeft{R.left, R.top};
    ::ClientToScreen(vstQYXX->GetHandle(), &TopLeft);
    // The offsets are 43 and 38, so a cell whose top-left corner is at 300, 200 on the screen gets
    // its balloon at 343, 238.
    Balloon->PopupText(Text, TopLeft.x + BalloonDX, TopLeft.y + BalloonDY);
}

void TfrmSelectQYXX::vstQYXXHeaderMouseMove(TVTHeader*, TShiftState, int, int) {
    if (Balloon) Balloon->CloseBalloon();
}
