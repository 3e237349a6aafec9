// The main column's indent and the node indexes a comparer sees while the tree sorts.
#include "VTreeTest.h"

namespace {

class IndentAndSortIndexTest : public VTreeTest {};

TEST_F(IndentAndSortIndexTest, RootLinesIndentTheMainColumnByOneLevel) {
    TVirtualStringTree* t = MakeTree(2);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, String& S) { S = "abc"; });
    EXPECT_EQ(t->GetIndent(), 18u);
    struct Case {
        TVTPaintOptions Paint;
        Cardinal Indent;
        int Shift;  // of the main column's text against no indent
    } cases[] = {
        {TVTPaintOptions{}, 18, 0},
        {TVTPaintOptions{toShowRoot}, 18, 18},
        {TVTPaintOptions{toShowRoot}, 30, 30},
    };
    t->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{});
    const int mainLeft = t->GetDisplayRect(t->GetFirst(), 0, true, true).left;
    const int otherLeft = t->GetDisplayRect(t->GetFirst(), 1, true, true).left;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shift);
        t->GetTreeOptions()->SetPaintOptions(c.Paint);
        t->SetIndent(c.Indent);
        EXPECT_EQ(t->GetDisplayRect(t->GetFirst(), 0, true, true).left, mainLeft + c.Shift);
        EXPECT_EQ(t->GetDisplayRect(t->GetFirst(), 1, true, true).left, otherLeft) << "only the main column moves";
    }
    // The check box moves with the text: its hit area starts after the indent.
    t->GetTreeOptions()->SetMiscOptions(t->GetTreeOptions()->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
    t->SetCheckType(t->GetFirst(), ctCheckBox);
    TRect cell = t->GetDisplayRect(t->GetFirst(), 0, false);
    auto firstCheckX = [&] {
        THitInfo hit;
        for (int x = cell.left; x < cell.right; ++x) {
            t->GetHitTestInfoAt(x, cell.top + 10, true, hit);
            if (hit.HitPositions.Contains(hiOnItemCheckbox)) return x;
        }
        return -1;
    };
    t->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{});
    int plain = firstCheckX();
    t->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{toShowRoot});
    t->SetIndent(18);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(firstCheckX(), plain + 18);
}

TEST_F(IndentAndSortIndexTest, IndexesKeepTheirValuesUntilTheSortEnds) {
    TVirtualStringTree* t = MakeTree(100, false);
    // Keys by the index each node had before the sort: descending by index.
    bool stable = true;
    std::vector<PVirtualNode> byIndex;
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) byIndex.push_back(n);
    t->OnCompareNodes = TVTCompareEvent([&](TBaseVirtualTree*, PVirtualNode A, PVirtualNode B, TColumnIndex, int& R) {
        if (byIndex[A->Index] != A || byIndex[B->Index] != B) stable = false;
        R = static_cast<int>(B->Index) - static_cast<int>(A->Index);
    });
    t->SortTree(0, sdAscending);
    EXPECT_TRUE(stable) << "a node's index changed while the comparer ran";
    std::vector<Cardinal> order = Order(t);
    ASSERT_EQ(order.size(), 100u);
    for (Cardinal i = 0; i < 100; ++i) EXPECT_EQ(order[i], 99 - i);
    // After the sort the indexes are the new positions.
    Cardinal i = 0;
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) EXPECT_EQ(n->Index, i++);
}

}  // namespace
