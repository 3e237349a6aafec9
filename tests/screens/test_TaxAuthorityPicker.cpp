// The tax-authority picker on a small search row over a stand-in grid, driven by
// injected keys, text and clicks: the suggestion list's filter, its keys, picking,
// leaving with and without a pick in both leaving modes, the arrow button, the names
// fetched at each entry, and the box's place over the grid.
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Input.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_FormLayout.h"
#include "f_TaxAuthorityPicker.h"

namespace {

const std::vector<String> Authorities = {
    "国家税务总局上海市税务局", "国家税务总局上海市浦东新区税务局", "国家税务总局北京市税务局",
    "Shanghai Tax",
    "shanghai tax",
    // GBK 81 41: its trail byte is "A"; a search of GBK bytes would find it for "A".
    "丄城区税务局",
};

class PickerTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Names = Authorities;
        BuildForm();
    }
    // The search row with the authority edit, its arrow and another edit, over a grid
    // that holds the hidden box.
    void BuildForm() {
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(40, 40, 480, 320);
        Form->SetColor(clWhite);
        pnlSearch = MakePanel(Form, Form, "pnlSearch", alTop);
        pnlSearch->SetHeight(40);
        edtZGSWJG = MakeAt<TXPQuomaEdit>(Form, pnlSearch, "edtZGSWJG", 96, 10, 179, 19);
        VrelPanel1 = MakeAt<TVrelPanel>(Form, pnlSearch, "VrelPanel1", 275, 8, 22, 22);
        btn2 = Make<TPNGImageButton>(Form, VrelPanel1, "btn2");
        btn2->SetAlign(alClient);
        edtOther = MakeAt<TXPQuomaEdit>(Form, pnlSearch, "edtOther", 320, 10, 120, 19);
        pnlGrid = MakePanel(Form, Form, "pnlGrid", alClient);
        Grid = MakeAt<TListBox>(Form, pnlGrid, "Grid", 0, 0, 480, 280);
        for (int I = 0; I < 10; ++I) Grid->GetItems()->Add("row " + IntToStr(I));
        pnlListBox = MakeAt<TVrelPanel>(Form, pnlGrid, "pnlListBox", 0, 0, 10, 10);
        pnlListBox->SetVisible(false);
        lstSWJG = Make<TListBox>(Form, pnlListBox, "lstSWJG");
        lstSWJG->SetAlign(alClient);
        lstSWJG->SetBorderStyle(bsNone);
        lstSWJG->SetItemHeight(17);
    }
    void TearDown() override {
        Picker = nullptr;
        EditorTest::TearDown();
    }
    TTaxAuthorityPicker* MakePicker(TPickerLeave Leave = TPickerLeave::EmptyEdit, bool ButtonOpens = true) {
        TTaxAuthorityPickerSetup S;
        S.Owner = "TTestPage";
        S.LoadNames = [this](TStrings* List) {
            ++Fetches;
            if (FetchResult != 0) {
                List->Add("half-fetched");
                return FetchResult;
            }
            for (const String& N : Names) List->Add(N);
            return Integer(0);
        };
        S.Edit = edtZGSWJG;
        S.Button = btn2;
        S.ButtonBox = VrelPanel1;
        S.ListPanel = pnlListBox;
        S.List = lstSWJG;
        S.Host = Form;
        S.Place = [this] {
            return TPoint{pnlSearch->GetLeft() + edtZGSWJG->GetLeft(),
                          pnlSearch->GetTop() + edtZGSWJG->GetTop() + edtZGSWJG->GetHeight()};
        };
        S.Leave = Leave;
        S.OnLeftWithoutPick = [this] { ++LeftWithoutPick; };
        S.ButtonOpens = ButtonOpens;
        Picker = New<TTaxAuthorityPicker>(Form, std::move(S));
        Form->Show();
        Pump();
        return Picker;
    }
    static void ClickOn(TWinControl* C, int X = 20, int Y = 8) {
        RECT R;
        GetWindowRect(C->GetHandle(), &R);
        InjectClick(R.left + X, R.top + Y);
    }
    void ClickItem(int Index, bool Double) {
        TRect R = lstSWJG->ItemRect(Index);
        POINT P{R.left + 10, R.top + 5};
        ClientToScreen(lstSWJG->GetHandle(), &P);
        InjectClick(P.x, P.y);
        if (Double) InjectClick(P.x, P.y);
    }
    // One step of a script: "enter", "leave", "btn", "text:...", "Down", "Up", "Esc",
    // "Enter", "Back" (at the end), "click:N", "dbl:N".
    void Run(const String& Step) {
        if (Step == "enter") ClickOn(edtZGSWJG);
        else if (Step == "leave") ClickOn(edtOther);
        else if (Step == "btn") ClickOn(VrelPanel1, 10, 10);
        else if (Step.rfind("text:", 0) == 0) InjectText(Step.substr(5).c_str());
        else if (Step == "Down") InjectKeyPress(VK_DOWN);
        else if (Step == "Up") InjectKeyPress(VK_UP);
        else if (Step == "Esc") InjectKeyPress(VK_ESCAPE);
        else if (Step == "Enter") InjectKeyPress(VK_RETURN);
        else if (Step == "Back") {
            InjectKeyPress(VK_END);
            InjectKeyPress(VK_BACK);
        }
        else if (Step.rfind("click:", 0) == 0) ClickItem(StrToInt(Step.substr(6)), false);
        else if (Step.rfind("dbl:", 0) == 0) ClickItem(StrToInt(Step.substr(4)), true);
        else ADD_FAILURE() << "unknown step " << Step;
        Pump();
    }
    std::vector<String> ListItems() const {
        std::vector<String> Out;
        for (int I = 0; I < lstSWJG->GetItems()->GetCount(); ++I) Out.push_back(lstSWJG->GetItems()->Get(I));
        return Out;
    }

    TForm* Form = nullptr;
    TVrelPanel *pnlSearch = nullptr, *VrelPanel1 = nullptr, *pnlGrid = nullptr, *pnlListBox = nullptr;
    TXPQuomaEdit *edtZGSWJG = nullptr, *edtOther = nullptr;
    TPNGImageButton* btn2 = nullptr;
    TListBox *Grid = nullptr, *lstSWJG = nullptr;
    TTaxAuthorityPicker* Picker = nullptr;
    std::vector<String> Names;
    Integer FetchResult = 0;
    int Fetches = 0;
    int LeftWithoutPick = 0;
};

}  // namespace

TEST_F(PickerTest, KeysClicksAndTextTable) {
    const String Sh1 = Authorities[0], Sh2 = Authorities[1], Bj = Authorities[2];
    struct TCase {
        const char* Name;
        std::vector<String> Steps;
        String Text;
        bool Shown;
        int Count;
        int Index;
        bool Picked;
        String Focus = "edtZGSWJG";
    } Cases[] = {
        {"entering shows every name", {"enter"}, "", true, 6, -1, false},
        {"no match into a closed box keeps it closed", {"enter", "Esc", "text:zzz"}, "zzz", false, 0, -1, false},
        {"no match into an open box keeps it open and empty", {"enter", "text:zzz"}, "zzz", true, 0, -1, false},
        {"Up without a selection does nothing", {"enter", "text:上海", "Up"}, "上海", true, 2, -1, false},
        {"Down selects the first name", {"enter", "text:上海", "Down"}, "上海", true, 2, 0, false},
        {"Down on the last name stays", {"enter", "text:上海", "Down", "Down", "Down"}, "上海", true, 2, 1, false},
        {"Up moves back", {"enter", "text:上海", "Down", "Down", "Up", "Up"}, "上海", true, 2, 0, false},
        {"a full name typed by hand is emptied on leaving",
         {"enter", "text:国家税务总局北京市税务局", "leave"}, "", false, 6, -1, false, "edtOther"},
        {"a click into the list keeps the text and the box", {"enter", "text:上海", "click:1"}, "上海", true, 2, 1,
         false, "lstSWJG"},
        {"leaving the list for elsewhere empties the edit", {"enter", "text:上海", "click:0", "leave"}, "", false, 6, -1,
         false, "edtOther"},
        {"Esc hides the box and keeps the text", {"enter", "text:上海", "Esc"}, "上海", false, 2, -1, false},
        {"Enter without a selection does nothing", {"enter", "text:上海", "Enter"}, "上海", true, 2, -1, false},
        {"Enter takes the selected name; leaving keeps it",
         {"enter", "text:上海", "Down", "Down", "Enter", "leave"}, Sh2, false, 2, 1, true, "edtOther"},
        {"Esc after a pick keeps it picked", {"enter", "text:上海", "Down", "Enter", "Esc"}, Sh1, false, 2, 0, true},
        // The box goes with the focused list in it: nothing keeps the focus.
        {"a double click takes the name", {"enter", "text:北京", "dbl:0"}, Bj, false, 1, 0, true, ""},
        {"Enter in the list takes the name", {"enter", "text:北京", "click:0", "Enter"}, Bj, false, 1, 0, true, ""},
        {"typing over a pick forgets it", {"enter", "text:北京", "Down", "Enter", "Back"},
         "国家税务总局北京市税务", true, 1, -1, false},
        {"upper and lower case differ", {"enter", "text:Shanghai"}, "Shanghai", true, 1, -1, false},
        {"blanks inside count", {"enter", "text:ShanghaiTax"}, "ShanghaiTax", true, 0, -1, false},
        {"blanks around are trimmed", {"enter", "text: shanghai tax "}, " shanghai tax ", true, 1, -1, false},
        {"characters are searched, never GBK bytes", {"enter", "text:A"}, "A", true, 0, -1, false},
        {"the arrow focuses the edit and shows the names", {"btn"}, "", true, 6, -1, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakePicker();
        for (const String& S : C.Steps) Run(S);
        EXPECT_EQ(edtZGSWJG->GetText(), C.Text);
        EXPECT_EQ(pnlListBox->GetVisible(), C.Shown);
        EXPECT_EQ(lstSWJG->GetItems()->GetCount(), C.Count);
        EXPECT_EQ(lstSWJG->GetItemIndex(), C.Index);
        EXPECT_EQ(Picker->Picked, C.Picked);
        EXPECT_EQ(FocusedName(), C.Focus);
        EXPECT_EQ(LeftWithoutPick, 0);
        Form->Free();
        Pump();
        BuildForm();
    }
}

TEST_F(PickerTest, KeepingTheTextOnLeavingDropsOnlyThePagesFilter) {
    MakePicker(TPickerLeave::KeepText, false);
    EXPECT_FALSE(btn2->OnClick);
    Run("enter");
    Run("text:上海");
    Run("click:0");
    EXPECT_EQ(LeftWithoutPick, 0);  // between the edit and the list nothing happens
    Run("leave");
    EXPECT_EQ(edtZGSWJG->GetText(), "上海");
    EXPECT_FALSE(pnlListBox->GetVisible());
    EXPECT_EQ(LeftWithoutPick, 1);
    // After a pick leaving keeps the name and the filter.
    Run("enter");
    Run("Down");
    Run("Enter");
    Run("leave");
    EXPECT_EQ(edtZGSWJG->GetText(), Authorities[0]);
    EXPECT_EQ(LeftWithoutPick, 1);
    // The arrow has no handler here: a click changes nothing.
    Run("btn");
    EXPECT_FALSE(pnlListBox->GetVisible());
    EXPECT_EQ(FocusedName(), "edtOther");
}

TEST_F(PickerTest, NamesAreFetchedAtEachEntryAndAFailedFetchKeepsTheOldOnes) {
    MakePicker();
    Run("enter");
    EXPECT_EQ(Fetches, 1);
    EXPECT_EQ(ListItems(), Authorities);
    Run("leave");
    Names = {"国家税务总局天津市税务局"};
    Run("enter");
    EXPECT_EQ(Fetches, 2);
    EXPECT_EQ(ListItems(), Names);
    EXPECT_EQ(Picker->AuthorityNames()->GetCount(), 1);
    Run("leave");
    // The source fails after writing into the list it was given.
    FetchResult = -1;
    Run("enter");
    EXPECT_EQ(Fetches, 3);
    EXPECT_EQ(ListItems(), Names);
    EXPECT_EQ(Picker->AuthorityNames()->Get(0), Names[0]);
    Run("leave");
    // A source that raises is logged and changes nothing: the box shows what it had.
    FetchResult = 0;
    TTaxAuthorityPickerSetup S;
    Host->Debugger->Calls.clear();
    Picker->Free();
    S.Owner = "TTestPage";
    S.LoadNames = [](TStrings*) -> Integer { throw Exception("管理器不可用"); };
    S.Edit = edtZGSWJG;
    S.ListPanel = pnlListBox;
    S.List = lstSWJG;
    Picker = New<TTaxAuthorityPicker>(Form, std::move(S));
    Run("enter");
    EXPECT_TRUE(pnlListBox->GetVisible());
    EXPECT_EQ(ListItems(), Names);
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [TTestPage.LoadSWJGList]管理器不可用"});
}

TEST_F(PickerTest, TheBoxLiesUnderTheEditOverTheGridAndTakesTheClick) {
    MakePicker();
    Run("enter");
    ASSERT_TRUE(pnlListBox->GetVisible());
    EXPECT_EQ(pnlListBox->GetParent(), Form);
    RECT E, B, A;
    GetWindowRect(edtZGSWJG->GetHandle(), &E);
    GetWindowRect(VrelPanel1->GetHandle(), &A);
    GetWindowRect(pnlListBox->GetHandle(), &B);
    EXPECT_EQ(B.left, E.left);
    EXPECT_EQ(B.top, E.bottom);
    EXPECT_EQ(B.right - B.left, (E.right - E.left) + (A.right - A.left));
    EXPECT_EQ(B.bottom - B.top, 120);
    // A click where the box covers the grid reaches the list, not the grid.
    Grid->SetItemIndex(-1);
    Run("click:2");
    EXPECT_EQ(lstSWJG->GetItemIndex(), 2);
    EXPECT_EQ(Grid->GetItemIndex(), -1);
    EXPECT_EQ(FocusedName(), "lstSWJG");
    SaveSample("tax_authority_picker", CaptureWindow(Form->GetHandle()));
}

TEST_F(PickerTest, SilentTextKeepsTheListAndThePick) {
    MakePicker();
    Run("enter");
    Run("Down");
    Run("Enter");
    Picker->SetTextSilently("");
    EXPECT_EQ(edtZGSWJG->GetText(), "");
    EXPECT_TRUE(Picker->Picked);
    EXPECT_FALSE(pnlListBox->GetVisible());
    Run("text:北");
    EXPECT_FALSE(Picker->Picked);
    EXPECT_EQ(ListItems(), std::vector<String>{Authorities[2]});
}
