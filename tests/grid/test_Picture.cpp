// A picture of a flat grid as the shareholder page shows it, for a person to look at,
// with pixel probes of what the flat style promises.
#include "GridTest.h"

namespace {

class PictureTest : public GridTest {};

// The fill loop below reads Names[0] to Names[24], so the table must keep at least 25 entries. The
// Latin names mixed in with the Chinese ones give the sorted order a first row that the test can
// name.
const char* const Names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄晓明", "周杰", "吴刚",
                             "徐丽", "孙浩", "马超", "朱琳", "胡军", "郭靖", "何平", "林峰", "高远", "罗兰",
                             "Smith", "zhang", "欧阳修", "司马光", "上官婉儿"};

TEST_F(PictureTest, AFlatShareholderGrid) {
    MakeViewer({{"股东名称", "XM", 160, srtText, skCount, "记录数：0"},
                {"证件号码", "ZZHM", 230},
                {"持股数量", "CGSL", 160, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
                {"应扣缴税额", "YKJSE", 170, srtNumeric, skSum, "#,##0.00;-#,##0.00"}},
               true, true);
    TVSTColumns* C = Viewer->GetColumns();
    // Item 0 is the check column, so the data columns count from 1, and 3 and 4 are the two
    // numeric ones.
    for (int I = 3; I <= 4; ++I) {
        C->GetItem(I)->SetAlignment(taRightJustify);
        C->GetItem(I)->GetFooter()->SetAlignment(taRightJustify);
    }
    Viewer->BuildColumns();
    // The share counts run from 1000 to 7000 in steps of 250. Their sum is 25 * 1000 + 250 * 300 =
    // 100000, which the footer must show as 100,000.00, so a change to the row count or the step
    // changes that text as well.
    for (int I = 0; I < 25; ++I) {
        AddRecords({{{"XM", Names[I]},
                     {"ZZHM", "1101011980" + std::to_string(10000000 + I * 7919)},
                     {"CGSL", std::to_string(1000 + I * 250) + ".00"},
                     {"YKJSE", std::to_string(120 + I * 37) + "." + std::to_string(10 + I * 3)}}});
    }
    Load();
    ClickHeader(1);
    // Three rows ticked.
    for (int Row : {1, 4, 6}) {
        // The walk starts after the header click, so Row counts places in the sorted order: Row 1
        // is the second row shown, the one probed below for the selection colour.
        PVirtualNode N = Main()->GetFirst();
        for (int K = 0; K < Row; ++K) N = Main()->GetNext(N);
        Main()->SetCheckState(N, csCheckedNormal);
    }
    Pump();
    TVSTFrame* F = Viewer->GetFrame();
    ASSERT_TRUE(F->VBarPanel->GetVisible());
    ASSERT_TRUE(F->RangeBar2->GetVisible());
    // The loop sets check states alone, so this count holds only when a tick also selects its row.
    EXPECT_EQ(Main()->GetSelectedCount(), 3u);
    EXPECT_EQ(Footer()->GetText(Footer()->GetFirst(), 1), "记录数：25");
    EXPECT_EQ(Footer()->GetText(Footer()->GetFirst(), 3), "100,000.00");
    EXPECT_EQ(Column(1).front(), "Smith");

    DesktopImage Img = CaptureWindow(Form->GetHandle());
    SaveSample("grid-flat-shareholders", Img);
    TPoint M = Main()->ClientToScreen(Point(0, 0)), Fm = Form->ClientToScreen(Point(0, 0));
    auto MainPixel = [&](int X, int Y) { return Img.ColorAt(M.x - Fm.x + X, M.y - Fm.y + Y); };
    // Header in its colour; rows striped, the ticked rows in the selection colour.
    EXPECT_EQ(MainPixel(300, 4), static_cast<COLORREF>(0xF2F2F2));
    // Header and rows are both 36 pixels high, and this gives a row's middle. The probes go 12
    // higher, 6 below the row's top edge: row 3 gives 162, probed at 150.
    auto RowY = [&](int Row) { return 36 + Row * 36 + 18; };
    EXPECT_EQ(MainPixel(120, RowY(0) - 12), static_cast<COLORREF>(0xFFFFFF));
    EXPECT_EQ(MainPixel(120, RowY(2) - 12), static_cast<COLORREF>(0xFFFFFF));
    EXPECT_EQ(MainPixel(120, RowY(3) - 12), static_cast<COLORREF>(0xF2F2F2));
    COLORREF Selected = static_cast<COLORREF>(ColorToRGB(Main()->Focused() ? Main()->GetColors()->GetFocusedSelectionColor()
                                                                            : Main()->GetColors()->GetUnfocusedSelectionColor()));
    EXPECT_EQ(MainPixel(120, RowY(1) - 12), Selected);
    // The footer below the rows in its colour, 38 pixels high.
    EXPECT_EQ(Footer()->GetHeight(), 38);
    TPoint Fo = Footer()->ClientToScreen(Point(0, 0));
    // A COLORREF holds blue in its high byte, so this is red FF, green FE, blue F4.
    EXPECT_EQ(Img.ColorAt(Fo.x - Fm.x + 300, Fo.y - Fm.y + 18), static_cast<COLORREF>(0xF4FEFF));
    // The select-all box lies over the check column's header.
    TRect Box = F->chkSelectAll->GetBoundsRect();
    int L, R;
    Main()->GetHeader()->GetColumns()->GetColumnBounds(0, L, R);
    EXPECT_GE(Box.left, L);
    EXPECT_LE(Box.right, R);
    EXPECT_TRUE(F->chkSelectAll->GetVisible());
    EXPECT_EQ(Main()->GetHeader()->GetFont()->GetName(), "微软雅黑");
}

}  // namespace
