// The registration chooser: when several registrations share one taxpayer id, the
// register manager's download asks through the add-company dialog which one to take.
// One row a registration with a radio button; resting the mouse on a cell of the first
// six text columns shows its text in a balloon. The caller makes, shows (Execute) and
// frees it.
#pragma once

#include "VirtualTrees.h"
#include "f_BalloonToolTip.h"
#include "f_DKDJCustomDlg.h"
#include "f_ZDGXHLQYXXIntf.h"

class TfrmSelectQYXX : public Tfrm_DKDJCustomDlg {
public:
    // The registration date that stands for none, besides 0 (0001-01-01).
    static constexpr TDateTime MinDateTime = -693593.0;
    // Where the balloon points, from the cell's top-left corner on the screen.
    static constexpr int BalloonDX = 8 + 35, BalloonDY = 20 + 18;

    explicit TfrmSelectQYXX(TComponent* AOwner) : Tfrm_DKDJCustomDlg(AOwner) {}

    IntfPtr<IQYXXRegisterInfo> Chosen;
    IntfPtr<IQYXXRegisterInfos> Candidates;
    TBalloonPopup* Balloon = nullptr;

    // 0 and Chosen the confirmed registration, or -1 (Chosen untouched) when the dialog
    // closed otherwise. Nil Candidates: an empty list.
    Integer Execute(IQYXXRegisterInfos* ACandidates, IntfPtr<IQYXXRegisterInfo>& AChosen);
    void LoadCandidates();
    // The text of Info for a column of the tree (0: none; 9: the date or empty).
    static String CellText(IQYXXRegisterInfo* Info, TColumnIndex Column);

    void FormCreate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    virtual void vstQYXXInitNode(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                                 TVirtualNodeInitStates& InitialStates);
    virtual void vstQYXXGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                TVSTTextType TextType, String& CellText);
    virtual void btnSaveClick(TObject* Sender);
    virtual void vstQYXXMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void vstQYXXHeaderMouseMove(TVTHeader* Sender, TShiftState Shift, int X, int Y);

    TVrelPanel* pnl1 = nullptr;
    TLabel* lbl1 = nullptr;
    TVrelPanel* pnl2 = nullptr;
    TVirtualStringTree* vstQYXX = nullptr;
    TVrelPanel* pnlvrelpnl4 = nullptr;
    TPNGImageButtonEx* btnSave = nullptr;

protected:
    void ReadLayout() override;

private:
    // The candidate of a node, nil when it has none.
    static IQYXXRegisterInfo* NodeInfo(TBaseVirtualTree* Tree, PVirtualNode Node);
};
