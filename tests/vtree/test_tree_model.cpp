// The tree's model as the grid, the registration chooser and the declaration
// feedback page use it: lazy nodes, deferred change notification, checks and radio
// buttons, selection walks and sorting.
#include <algorithm>
#include <numeric>
#include <random>

#include "VTreeTest.h"

namespace {

// Binds OnInitNode so that every node carries its creation row in its data slot.
void StoreRows(TVirtualStringTree* T, int* Inits = nullptr) {
    T->OnInitNode = TVTInitNodeEvent([Inits](TBaseVirtualTree* S, PVirtualNode, PVirtualNode N, TVirtualNodeInitStates&) {
        *static_cast<Pointer*>(S->GetNodeData(N)) = reinterpret_cast<Pointer>(static_cast<intptr_t>(N->Index));
        if (Inits) ++*Inits;
    });
}

}  // namespace

class TreeModelTest : public VTreeTest {};

TEST_F(TreeModelTest, NodesAreMadeInBulkAndInitialisedWhenFirstNeeded) {
    TVirtualStringTree* t = MakeTree(0, false);
    int inits = 0;
    PVirtualNode parentSeen = reinterpret_cast<PVirtualNode>(1);
    t->OnInitNode = TVTInitNodeEvent([&](TBaseVirtualTree* S, PVirtualNode P, PVirtualNode N, TVirtualNodeInitStates&) {
        ++inits;
        parentSeen = P;
        *static_cast<Pointer*>(S->GetNodeData(N)) = reinterpret_cast<Pointer>(static_cast<intptr_t>(N->Index) + 100);
    });
    t->SetRootNodeCount(50000);
    EXPECT_EQ(t->GetRootNodeCount(), 50000u);
    EXPECT_EQ(inits, 0);
    PVirtualNode n = t->GetFirst();
    for (int i = 0; i < 7; ++i) n = t->GetNextSibling(n);
    EXPECT_EQ(n->Index, 7u);
    EXPECT_EQ(t->GetNodeLevel(n), 0u);
    EXPECT_EQ(t->GetNodeParent(n), nullptr);
    EXPECT_EQ(t->GetChildCount(nullptr), 50000u);
    // Reading text initialises that node only, once.
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree* S, PVirtualNode N, TColumnIndex C, TVSTTextType, String& Text) {
        Text = std::to_string(RowOf(S, N)) + "/" + std::to_string(C);
    });
    EXPECT_EQ(t->GetText(n, 2), "107/2");
    EXPECT_EQ(t->GetText(n, 1), "107/1");
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(parentSeen, nullptr);
    // Painting initialises the rows in view only (10 rows of the 200 pixels).
    Form->Show();
    Pump();
    t->Repaint();
    EXPECT_LE(inits, 12);
    EXPECT_GE(inits, 10);
    // Without a data size there is no slot.
    auto* bare = New<TVirtualStringTree>(Form);
    bare->SetRootNodeCount(1);
    EXPECT_EQ(bare->GetNodeData(bare->GetFirst()), nullptr);
    EXPECT_THROW(bare->SetNodeDataSize(16), EInvalidOperation);
    // Shrinking drops nodes from the end; Clear empties the tree.
    t->SetRootNodeCount(3);
    EXPECT_EQ(t->GetLast()->Index, 2u);
    t->Clear();
    EXPECT_EQ(t->GetFirst(), nullptr);
    EXPECT_EQ(t->GetRootNodeCount(), 0u);
}

TEST_F(TreeModelTest, OnChangeIsDeferredToTheOutermostEndUpdate) {
    TVirtualStringTree* t = MakeTree(5, false);
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toMultiSelect, toFullRowSelect});
    std::vector<PVirtualNode> changes;
    t->OnChange = TVTChangeEvent([&](TBaseVirtualTree*, PVirtualNode N) { changes.push_back(N); });

    PVirtualNode first = t->GetFirst();
    t->SetSelected(first, true);
    ASSERT_EQ(changes, (std::vector<PVirtualNode>{first}));
    changes.clear();

    t->BeginUpdate();
    t->BeginUpdate();
    t->SetSelected(t->GetNext(first), true);
    t->SetSelected(first, false);
    t->ClearSelection();
    t->EndUpdate();
    EXPECT_TRUE(changes.empty()) << "inner EndUpdate fires nothing";
    t->EndUpdate();
    EXPECT_EQ(changes, (std::vector<PVirtualNode>{nullptr})) << "one OnChange for the whole update";
    changes.clear();

    // An update without a change fires nothing; an unmatched EndUpdate is harmless.
    t->BeginUpdate();
    t->EndUpdate();
    t->EndUpdate();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(t->GetUpdateCount(), 0);
}

TEST_F(TreeModelTest, CheckStatesThroughTheTreeAndWrittenIntoNodes) {
    TVirtualStringTree* t = MakeTree(4, false);
    t->GetTreeOptions()->SetMiscOptions(t->GetTreeOptions()->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
    t->OnInitNode = TVTInitNodeEvent([](TBaseVirtualTree* S, PVirtualNode, PVirtualNode N, TVirtualNodeInitStates&) {
        S->SetCheckType(N, N->Index < 2 ? ctCheckBox : ctRadioButton);
    });
    std::vector<Cardinal> checked;
    t->OnChecked = TVTChangeEvent([&](TBaseVirtualTree*, PVirtualNode N) { checked.push_back(N->Index); });
    PVirtualNode n0 = t->GetFirst(), n1 = t->GetNext(n0), r2 = t->GetNext(n1), r3 = t->GetNext(r2);

    // Through the tree: the node is initialised first, the event fires on a change only.
    t->SetCheckState(n0, csCheckedNormal);
    t->SetCheckState(n0, csCheckedNormal);
    EXPECT_EQ(n0->CheckType, ctCheckBox);
    EXPECT_EQ(t->GetCheckState(n0), csCheckedNormal);
    EXPECT_EQ(checked, (std::vector<Cardinal>{0}));

    // Written into the node: no event.
    n1->CheckState = csCheckedNormal;
    EXPECT_EQ(t->GetCheckState(n1), csCheckedNormal);
    EXPECT_EQ(checked.size(), 1u);

    // Radio buttons of one parent: checking one unchecks the other.
    t->SetCheckState(r2, csCheckedNormal);
    t->SetCheckState(r3, csCheckedNormal);
    EXPECT_EQ(t->GetCheckState(r2), csUncheckedNormal);
    EXPECT_EQ(t->GetCheckState(r3), csCheckedNormal);
    EXPECT_EQ(t->GetCheckState(n0), csCheckedNormal) << "check boxes are not part of the radio group";
    EXPECT_EQ(checked, (std::vector<Cardinal>{0, 2, 3}));
    // A check set while the node initialises (the one-declaration case) fires too.
    TVirtualStringTree* one = MakeTree(0, false);
    one->OnInitNode = TVTInitNodeEvent([](TBaseVirtualTree* S, PVirtualNode, PVirtualNode N, TVirtualNodeInitStates&) {
        S->SetCheckType(N, ctCheckBox);
        S->SetCheckState(N, csCheckedNormal);
    });
    int oneChecked = 0;
    one->OnChecked = TVTChangeEvent([&](TBaseVirtualTree*, PVirtualNode) { ++oneChecked; });
    one->SetRootNodeCount(1);
    one->ValidateNode(one->GetFirst());
    EXPECT_EQ(oneChecked, 1);
    EXPECT_EQ(one->GetCheckState(one->GetFirst()), csCheckedNormal);
}

TEST_F(TreeModelTest, SelectedNodesWalkInTreeOrder) {
    TVirtualStringTree* t = MakeTree(8, false);
    StoreRows(t);
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toMultiSelect});
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) t->ValidateNode(n);
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) nodes.push_back(n);
    for (int i : {6, 1, 4}) t->SetSelected(nodes[static_cast<size_t>(i)], true);
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{1, 4, 6}));
    EXPECT_EQ(t->GetSelectedCount(), 3u);
    // Tree order follows a sort, not the order of selection.
    t->OnCompareNodes = TVTCompareEvent([](TBaseVirtualTree* S, PVirtualNode A, PVirtualNode B, TColumnIndex, int& R) {
        R = static_cast<int>(RowOf(S, A) - RowOf(S, B));
    });
    t->SortTree(0, sdDescending);
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{6, 4, 1}));
    // Without multi-select a selection replaces the other.
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{});
    EXPECT_LE(t->GetSelectedCount(), 1u);
    t->SetSelected(nodes[2], true);
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{2}));
    t->Clear();
    EXPECT_EQ(t->GetFirstSelected(), nullptr);
    EXPECT_EQ(t->GetSelectedCount(), 0u);
}

TEST_F(TreeModelTest, SortIsStableInBothDirections) {
    TVirtualStringTree* t = MakeTree(0, false);
    int inits = 0;
    StoreRows(t, &inits);
    // Keys with many ties: row r has key r % 3.
    t->OnCompareNodes = TVTCompareEvent([](TBaseVirtualTree* S, PVirtualNode A, PVirtualNode B, TColumnIndex Column, int& R) {
        EXPECT_EQ(Column, 2);
        R = static_cast<int>(RowOf(S, A) % 3 - RowOf(S, B) % 3);
    });
    const Cardinal n = 100;
    t->SetRootNodeCount(n);
    t->SortTree(2, sdAscending);
    EXPECT_EQ(inits, static_cast<int>(n)) << "sorting initialises every node first";
    std::vector<Cardinal> expect(n);
    std::iota(expect.begin(), expect.end(), 0);
    std::stable_sort(expect.begin(), expect.end(), [](Cardinal a, Cardinal b) { return a % 3 < b % 3; });
    EXPECT_EQ(Order(t), expect);
    // Descending keeps ties in their current order too.
    t->SortTree(2, sdDescending);
    std::stable_sort(expect.begin(), expect.end(), [](Cardinal a, Cardinal b) { return a % 3 > b % 3; });
    EXPECT_EQ(Order(t), expect);
    for (PVirtualNode x = t->GetFirst(); x; x = t->GetNext(x))
        EXPECT_EQ(x, x->Index == 0 ? t->GetFirst() : t->GetNext(t->GetPrevious(x))) << "indexes follow the order";
}

TEST_F(TreeModelTest, InconsistentOrFailingComparersLeaveAWholeTree) {
    TVirtualStringTree* t = MakeTree(0, false);
    StoreRows(t);
    t->SetRootNodeCount(1000);
    std::mt19937 rng(7);
    // Answers at random: no ordering at all.
    t->OnCompareNodes = TVTCompareEvent([&](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int& R) {
        R = static_cast<int>(rng() % 3) - 1;
    });
    t->SortTree(0, sdAscending);
    std::vector<Cardinal> order = Order(t);
    std::vector<Cardinal> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Cardinal> all(1000);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << "every node exactly once";

    // A comparer that raises leaves the order as it was; one that empties the tree
    // while it sorts is refused.
    int calls = 0;
    t->OnCompareNodes = TVTCompareEvent([&](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int&) {
        if (++calls == 500) throw EConvertError("bad value");
    });
    EXPECT_THROW(t->SortTree(0, sdAscending), EConvertError);
    EXPECT_EQ(Order(t), order);
    t->OnCompareNodes = TVTCompareEvent([&](TBaseVirtualTree* S, PVirtualNode, PVirtualNode, TColumnIndex, int&) { S->Clear(); });
    EXPECT_THROW(t->SortTree(0, sdAscending), EInvalidOperation);
    EXPECT_EQ(Order(t), order);
    // No comparer: the order stays.
    t->OnCompareNodes = nullptr;
    t->SortTree(0, sdDescending);
    EXPECT_EQ(Order(t), order);
}
