// The registration chooser: its cell texts and dates, one radio button at a time by
// clicks, confirming with and without a choice, closing, no candidates, the balloon
// over the cells, its draggable columns, and a look at it with a balloon shown.
#include <gtest/gtest.h>

#include "Input.h"
#include "ModuleLibHost.h"
#include "RegisterTest.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_HostDialogs.h"
#include "f_frmSelectQYXX.h"

namespace {

using fakes::MakeRegistration;

// SetUp builds three candidates afresh for each test. A test then opens the dialog in one of two
// ways: modeless through Open(), to look at it from outside, or through Execute() with an action
// queued beforehand that works the dialog while Execute() is still running.
class ChooserTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        List = IntfPtr<fakes::TFakeRegisterInfos>(New<fakes::TFakeRegisterInfos>());
        // The arguments follow the order of grid columns 1 to 9. The rows differ in which fields
        // are blank, and the dates take three forms: a real day, 0 and MinDateTime. The last two
        // must both come out as an empty date cell.
        List->Items = {
            MakeRegistration("上海甲实业股份有限公司", "张三", "021-55550001", "股份有限公司", "上海市浦东新区世纪大道100号",
                             "国家税务总局上海市浦东新区税务局", "第一税务所", "单位纳税人", EncodeDate(2015, 3, 9)),
            MakeRegistration("上海甲实业股份有限公司分公司", "", "021-55550002", "分公司", "", "国家税务总局上海市税务局",
                             "", "", 0),
            MakeRegistration("甲实业（上海）有限公司", "李四", "", "有限责任公司", "上海市黄浦区中山东一路1号", "",
                             "第二税务所", "个体", TfrmSelectQYXX::MinDateTime),
        };
    }
    void TearDown() override {
        // The fixture's own reference goes before the base class tears down what the test ran in.
        List = nullptr;
        RegisterTest::TearDown();
    }
    // Does by hand the part of Execute() that fills and shows the form, so that the test keeps
    // control. The caller owns the form and must Free() it.
    TfrmSelectQYXX* Open(IQYXXRegisterInfos* Candidates) {
        auto* D = New<TfrmSelectQYXX>(nullptr);
        D->Candidates = IntfPtr<IQYXXRegisterInfos>(Candidates);
        D->LoadCandidates();
        D->Show();
        Pump();
        return D;
    }
    // Walks Index siblings on from the first node, so 0 gives the first row. An index past the end
    // gives null, as does an empty grid.
    static PVirtualNode Row(TfrmSelectQYXX* D, int Index) {
        PVirtualNode N = D->vstQYXX->GetFirst();
        while (N && Index-- > 0) N = D->vstQYXX->GetNextSibling(N);
        return N;
    }
    // The cell's top-left corner on the screen.
    static POINT CellOnScreen(TfrmSelectQYXX* D, PVirtualNode Node, TColumnIndex Column) {
        // The rectangle covers the whole cell, not just its text, and is in the grid's client
        // coordinates. The injected mouse input needs screen coordinates, hence the conversion.
        TRect R = D->vstQYXX->GetDisplayRect(Node, Column, false, true);
        POINT P{R.left, R.top};
        ClientToScreen(D->vstQYXX->GetHandle(), &P);
        return P;
    }

    IntfPtr<fakes::TFakeRegisterInfos> List;
};

}  // namespace

TEST_F(ChooserTest, CellsShowTheRegistrationAndItsDateOrNone) {
    auto* D = Open(List.get());
    ASSERT_EQ(D->vstQYXX->GetRootNodeCount(), 3u);
    // Column 0 carries the radio button and has no text of its own, so each expected row begins
    // with an empty string.
    const std::vector<std::vector<String>> Rows = {
        {"", "上海甲实业股份有限公司", "张三", "021-55550001", "股份有限公司", "上海市浦东新区世纪大道100号",
         "国家税务总局上海市浦东新区税务局", "第一税务所", "单位纳税人", "2015-03-09"},
        {"", "上海甲实业股份有限公司分公司", "", "021-55550002", "分公司", "", "国家税务总局上海市税务局", "", "", ""},
        {"", "甲实业（上海）有限公司", "李四", "", "有限责任公司", "上海市黄浦区中山东一路1号", "", "第二税务所", "个体", ""},
    };
    for (int R = 0; R < 3; ++R)
        for (int C = 0; C < 10; ++C) {
            SCOPED_TRACE("row " + IntToStr(R) + " column " + IntToStr(C));
            EXPECT_EQ(D->vstQYXX->GetText(Row(D, R), C), Rows[R][C]);
        }
    EXPECT_EQ(D->vstQYXX->GetCheckType(Row(D, 0)), ctRadioButton);
    EXPECT_EQ(D->vstQYXX->GetCheckState(Row(D, 0)), csUncheckedNormal);
    // The panel sits at (8, 40) and is 989 wide and 203 high, which puts its right and bottom
    // edges at 997 and 243.
    EXPECT_EQ(D->pnl2->GetBoundsRect(), Rect(8, 40, 8 + 989, 40 + 203));
    const char* Captions[] = {"", "企业名称", "法人代表姓名", "联系电话", "注册类型", "生产经营地址", "主管税务机关",
                              "主管科所、分局", "课征主体登记类型", "登记日期"};
    for (int C = 0; C < 10; ++C) EXPECT_EQ(D->vstQYXX->GetHeader()->GetColumns()->GetItem(C)->GetText(), Captions[C]);
    D->Free();
}

TEST_F(ChooserTest, ClicksTickOneRadioAtATimeAndConfirmTakesIt) {
    // The action has to be queued before Execute() is called, because Execute() returns only after
    // the dialog is confirmed or closed.
    App->QueueAction([&] {
        auto* D = FindForm<TfrmSelectQYXX>();
        ASSERT_NE(D, nullptr);
        // Confirming with none ticked asks for one and keeps the dialog.
        D->btnSaveClick(D->btnSave);
        EXPECT_EQ(TakeMessages(), std::vector<String>{"请选择一家企业！"});
        // Row 0 is ticked first and then row 2. The second click must untick row 0, which the
        // check states below show.
        for (int R : {0, 2}) {
            POINT P = CellOnScreen(D, Row(D, R), 0);
            // 17 is half of the 34-pixel row height, so the click lands mid-row on the radio
            // button.
            InjectClick(P.x + 15, P.y + 17);
            Pump();
        }
        EXPECT_EQ(D->vstQYXX->GetCheckState(Row(D, 0)), csUncheckedNormal);
        EXPECT_EQ(D->vstQYXX->GetCheckState(Row(D, 2)), csCheckedNormal);
        D->btnSaveClick(D->btnSave);
    });
    auto* D = New<TfrmSelectQYXX>(nullptr);
    IntfPtr<IQYXXRegisterInfo> Chosen;
    EXPECT_EQ(D->Execute(List.get(), Chosen), 0);
    // The same object comes back, not a copy with equal fields, so the pointers are compared.
    EXPECT_EQ(Chosen.get(), static_cast<IQYXXRegisterInfo*>(List->Items[2].get()));
    D->Free();
}

TEST_F(ChooserTest, ClosingGivesMinusOneAndLeavesTheChoiceAlone) {
    struct TCase {
        const char* Name;
        bool NilList;
    } Cases[] = {{"three candidates", false}, {"no candidates", true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        App->QueueAction([&] {
            auto* D = FindForm<TfrmSelectQYXX>();
            ASSERT_NE(D, nullptr);
            EXPECT_EQ(D->vstQYXX->GetRootNodeCount(), C.NilList ? 0u : 3u);
            // A row is ticked without confirming, to show that closing ignores the tick.
            if (!C.NilList) D->vstQYXX->SetCheckState(Row(D, 1), csCheckedNormal);
            if (C.NilList) {
                D->btnSaveClick(D->btnSave);
                EXPECT_EQ(TakeMessages(), std::vector<String>{"请选择一家企业！"});
            }
            D->sbtn_CloseClick(D->sbtn_Close);
        });
        auto* D = New<TfrmSelectQYXX>(nullptr);
        // Chosen starts as item 0 while row 1 gets ticked. Whether closing cleared it or stored
        // the ticked row, the comparison after Execute() would notice.
        IntfPtr<IQYXXRegisterInfo> Chosen(List->Items[0].get());
        EXPECT_EQ(D->Execute(C.NilList ? nullptr : List.get(), Chosen), -1);
        EXPECT_EQ(Chosen.get(), static_cast<IQYXXRegisterInfo*>(List->Items[0].get()));
        EXPECT_EQ(D->Chosen, nullptr);
        D->Free();
    }
}

TEST_F(ChooserTest, TheBalloonShowsTheTextOfTheFirstSixColumnsAtTheCell) {
    auto* D = Open(List.get());
    struct TCase {
        const char* Name;
        int Row;
        TColumnIndex Column;
        String Shown;  // empty: the balloon closes
    } Cases[] = {
        {"name", 0, 1, "上海甲实业股份有限公司"},
        {"legal representative", 0, 2, "张三"},
        {"phone", 1, 3, "021-55550002"},
        {"register type", 2, 4, "有限责任公司"},
        {"address", 0, 5, "上海市浦东新区世纪大道100号"},
        {"authority", 1, 6, "国家税务总局上海市税务局"},
        {"an empty cell", 1, 5, ""},
        {"the radio column", 0, 0, ""},
        {"office", 0, 7, ""},
        {"levy type", 0, 8, ""},
        {"date", 0, 9, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Requests are counted over the whole run, so the test works with differences. The balloon
        // put up by hand adds one; a cell that shows its text adds a second, giving Before + 2,
        // while a cell that closes the balloon leaves Before + 1.
        const size_t Before = ModuleLibHost::BalloonRequests().size();
        const int Closed = ModuleLibHost::CloseBalloonCount();
        // The first shows a balloon, so that closing it can be seen.
        D->Balloon->PopupText("x", 0, 0);
        POINT P = CellOnScreen(D, Row(D, C.Row), C.Column);
        InjectMouseMove(P.x + 5, P.y + 10);
        Pump();
        const auto Requests = ModuleLibHost::BalloonRequests();
        if (C.Shown.empty()) {
            EXPECT_EQ(Requests.size(), Before + 1);
            EXPECT_GT(ModuleLibHost::CloseBalloonCount(), Closed);
        } else {
            ASSERT_EQ(Requests.size(), Before + 2);
            EXPECT_EQ(Requests.back().Text, C.Shown);
            // With the pointer at (5, 10) inside the cell, the balloon is asked for at (43, 38)
            // from the cell's corner, which is 38 right of the pointer and 28 below it.
            EXPECT_EQ(Requests.back().X, P.x + 43);
            EXPECT_EQ(Requests.back().Y, P.y + 38);
            EXPECT_TRUE(D->Balloon->GetShowing());
        }
    }
    // Below the last row and over the header the balloon goes.
    for (int Y : {3 * 34 + 35 + 20, 10}) {
        // The header is 35 high and three rows of 34 follow, so the rows end at 137. The first Y,
        // 157, is 20 below that; the second, 10, is inside the header.
        D->Balloon->PopupText("x", 0, 0);
        const int Closed = ModuleLibHost::CloseBalloonCount();
        POINT P{60, Y};
        ClientToScreen(D->vstQYXX->GetHandle(), &P);
        InjectMouseMove(P.x, P.y);
        Pump();
        EXPECT_GT(ModuleLibHost::CloseBalloonCount(), Closed) << Y;
        EXPECT_FALSE(D->Balloon->GetShowing());
    }
    D->Free();
}

TEST_F(ChooserTest, OnlyTheFirstFiveColumnsAreFixedAndTheyNeitherMoveNorResize) {
    auto* D = Open(List.get());
    TVirtualTreeColumns* Cols = D->vstQYXX->GetHeader()->GetColumns();
    for (TColumnIndex C = 0; C < 10; ++C) {
        SCOPED_TRACE("column " + IntToStr(C));
        const TVTColumnOptions O = Cols->GetItem(C)->GetOptions();
        // Columns 0 to 4 are the radio button, name, legal representative, phone and register
        // type. Being fixed must also take away dragging and resizing.
        const bool Fixed = C <= 4;
        EXPECT_EQ(O.Contains(coFixed), Fixed);
        EXPECT_EQ(O.Contains(coDraggable), !Fixed);
        EXPECT_EQ(O.Contains(coResizable), !Fixed);
    }
    D->Free();
}

TEST_F(ChooserTest, TheFreeColumnsAreDraggedByTheirHeaderAndCellsKeepTheirColumn) {
    auto* D = Open(List.get());
    TVirtualTreeColumns* Cols = D->vstQYXX->GetHeader()->GetColumns();
    // The middle of a column's header. The bounds are read at the time of the call, so points must
    // be taken again after a drag has moved columns.
    auto HeaderPoint = [&](TColumnIndex C) {
        int L = 0, R = 0;
        Cols->GetColumnBounds(C, L, R);
        POINT P{(L + R) / 2, 17};
        ClientToScreen(D->vstQYXX->GetHandle(), &P);
        return P;
    };
    // "主管科所、分局" dropped onto "主管税务机关" goes before it.
    POINT From = HeaderPoint(7), To = HeaderPoint(6);
    InjectMouseDown(From.x, From.y);
    // A first short move with the button down starts the drag. The next one goes 30 left of the
    // target's middle, and the drop there puts the column before the target.
    InjectMouseMove(From.x - 10, From.y);
    InjectMouseMove(To.x - 30, To.y);
    InjectMouseUp(To.x - 30, To.y);
    Pump();
    // GetItem() goes by the column's lasting index and GetPosition() by its place on the screen.
    // The two columns swap places, yet index 7 still fetches the office text.
    EXPECT_EQ(Cols->GetItem(7)->GetPosition(), 6);
    EXPECT_EQ(Cols->GetItem(6)->GetPosition(), 7);
    EXPECT_EQ(D->vstQYXX->GetText(Row(D, 0), 7), "第一税务所");
    // A fixed column stays where it is.
    From = HeaderPoint(2);
    To = HeaderPoint(3);
    InjectMouseDown(From.x, From.y);
    InjectMouseMove(From.x + 10, From.y);
    // Dropped right of column 3's middle, a place that would move a free column.
    InjectMouseMove(To.x + 20, To.y);
    InjectMouseUp(To.x + 20, To.y);
    Pump();
    EXPECT_EQ(Cols->GetItem(2)->GetPosition(), 2);
    D->Free();
}

TEST_F(ChooserTest, SampleWithABalloon) {
    // The host's balloon window, as the real host shows it.
    TfrmHostBalloon* Shown = nullptr;
    // The handler captures the local Shown by reference, makes the window at the first request and
    // uses it again for later ones.
    ModuleLibHost::SetBalloonHandler([&](const ModuleLibHost::TBalloonRequest& R) {
        if (!Shown) Shown = New<TfrmHostBalloon>(nullptr);
        Shown->Popup(R.Text, R.Title, R.X, R.Y, 0);
    });
    auto* D = Open(List.get());
    D->vstQYXX->SetCheckState(Row(D, 0), csCheckedNormal);
    POINT P = CellOnScreen(D, Row(D, 0), 5);
    InjectMouseMove(P.x + 20, P.y + 10);
    Pump();
    ASSERT_NE(Shown, nullptr);
    EXPECT_TRUE(Shown->GetShowing());
    RECT W;
    GetWindowRect(D->GetHandle(), &W);
    // The picture reaches 200 pixels past the dialog's right edge, so that a balloon hanging over
    // it is still in view.
    SaveSample("registration_chooser", CropImage(CaptureDesktop(), TRect{W.left, W.top, W.right + 200, W.bottom}));
    // The handler must be taken away before Shown is freed and goes out of scope, or a later
    // request would reach a dead window.
    ModuleLibHost::SetBalloonHandler(nullptr);
    D->Free();
    Shown->Free();
}
