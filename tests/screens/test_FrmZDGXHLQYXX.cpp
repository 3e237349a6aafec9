// The listed-company register page against the recording manager: its columns from the
// definitions, cell texts and sorting, conditions, buttons and the search row, the
// commands with their texts, a load that raises, the export function, and looks at the
// page with rows and with the open search row and its suggestions.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "Input.h"
#include "ModuleLibHost.h"
#include "RegisterTest.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "Windows.h"
#include "f_FrmNewZDGXHL.h"
#include "f_FrmZDGXHLQYXX.h"
#include "f_frmVST.h"

namespace {

using fakes::TColumnRow;

// The order is caption, data type, width, field name, a text that steers the footer sum, then the
// flags visible, fixed, kept and editable. The grid puts its tick column at 0, so these become
// columns 1 to 6: the authority is 3, the yes/no column 4, the date 5 and the hidden one 6. The
// cell tests rely on these numbers.
const std::vector<TColumnRow> RegisterColumns = {
    {"纳税人识别号", 0, 160, "NSRSBH"},
    {"上市公司名称", 0, 200, "NSRMC"},
    {"主管税务机关", 0, 200, "ZGSWJGMC"},
    {"是否沪港通", 11, 80, "SFHGT"},
    {"登记日期", 6, 100, "DJRQ"},
    {"内部编号", 0, 60, "NBBH", "", false, false, true},  // hidden but kept
    {"备用", 0, 60, "BY", "", false, false, false},       // no column
};

// Sets up a manager with three companies and the host services the page and its commands ask for.
// Pages are opened with Open and freed by the test; the static helpers address rows by their
// current position in the tree, counted from 0.
class PageTest : public RegisterTest {
protected:
    void SetUp() override {
        // The base comes first, since it provides the manager and the host used below.
        RegisterTest::SetUp();
        Mgr->SetColumns(RegisterColumns);
        Mgr->AuthorityNames = {"国家税务总局上海市税务局", "国家税务总局上海市浦东新区税务局", "国家税务总局北京市税务局"};
        // Tests count on this order: rows 0 and 1 are ordinary companies, row 2 is the Stock
        // Connect one, with no id, authority or date.
        AddCompany("91310000000000001X", "上海甲实业股份有限公司", "国家税务总局上海市浦东新区税务局", false, "2015-03-09");
        AddCompany("91110000000000002Y", "北京乙科技股份有限公司", "国家税务总局北京市税务局", false, "2016-07-01");
        AddCompany("", "港丙控股有限公司", "", true, "");
        Menu = IntfPtr<TMenu>(New<TMenu>());
        Host->Factory->AddSingleton(IMenuManager::IID, static_cast<IMenuManager*>(Menu.get()));
        Help = IntfPtr<fakes::TFakeOnlineHelpMgr>(New<fakes::TFakeOnlineHelpMgr>());
        Host->Factory->AddSingleton(IOnlineHelpMgr::IID, static_cast<IOnlineHelpMgr*>(Help.get()));
        Host->Factory->Procs["NewPrintInfo"] = reinterpret_cast<void*>(&fakes::NewRecordingPrintInfoProc);
        // A creator and not a singleton, so that each export gets its own info object and the
        // recorded ones can be told apart.
        Host->Factory->AddCreator<IExportInfo>([] {
            return IntfPtr<IInterface>(static_cast<IExportInfo*>(New<fakes::TRecordingExportInfo>()));
        });
    }
    // The fixture drops its own references before the base takes the host down, the reverse of the
    // order in SetUp.
    void TearDown() override {
        Menu = nullptr;
        Help = nullptr;
        RegisterTest::TearDown();
    }
    void AddCompany(const String& Id, const String& Name, const String& Authority, bool HGT, const String& Date) {
        // The date has no parameter in Add, so it is written into the record's fields, where the
        // DJRQ column finds it.
        Mgr->Add(Id, Name, Authority, HGT)->Fields["DJRQ"] = Date;
    }
    Tfrm_ZDGXHLQYXX* Open() {
        auto* P = New<Tfrm_ZDGXHLQYXX>(nullptr);
        // A fixed place and size, so that the samples and the injected clicks meet the same layout
        // on every run.
        P->SetBounds(20, 20, 900, 420);
        P->Show();
        Pump();
        return P;
    }
    static TVirtualStringTree* Tree(Tfrm_ZDGXHLQYXX* P) { return P->Grid->GetFrame()->vstMain; }
    // Walks siblings from the first node: Index 2 takes two steps and gives the third row. Past
    // the end the result is null, which the callers do not expect, so they pass rows that exist.
    static PVirtualNode Row(Tfrm_ZDGXHLQYXX* P, int Index) {
        PVirtualNode N = Tree(P)->GetFirst();
        while (N && Index-- > 0) N = Tree(P)->GetNextSibling(N);
        return N;
    }
    static void Tick(Tfrm_ZDGXHLQYXX* P, std::initializer_list<int> Rows) {
        // Sets the state directly, without a click. Rows not named keep theirs, so ticks add up
        // over several calls until the rows are rebuilt.
        for (int R : Rows) Tree(P)->SetCheckState(Row(P, R), csCheckedNormal);
    }
    static String Cell(Tfrm_ZDGXHLQYXX* P, int R, int C) { return Tree(P)->GetText(Row(P, R), C); }

    // The host's menu manager, which may fail.
    class TMenu : public fakes::TFakeMenuManager {
    public:
        // Makes the menu question throw; with false, the answer comes from the base and its
        // CanOpen.
        bool Raises = false;
        bool CanOpenFunction(const String& Params) override {
            if (Raises) throw Exception("菜单服务不可用");
            return fakes::TFakeMenuManager::CanOpenFunction(Params);
        }
    };
    IntfPtr<TMenu> Menu;
    IntfPtr<fakes::TFakeOnlineHelpMgr> Help;
};

}  // namespace

// Alignment, sorting and display follow the type number, but the field names GH and SL take custom
// sorting over the type's own. Type 0 with NSRMC sorts as text, while the same type with GH sorts
// as custom. A number the page does not know, here 99, gives left alignment, numeric sorting and
// plain text.
TEST_F(PageTest, ColumnsFollowTheDefinitionsDataTypes) {
    struct TCase {
        Integer Type;
        String Key;
        TAlignment Align;
        TVSTSortKind Sort;
        TVSTDisplayKind Display;
    } Cases[] = {
        {0, "NSRMC", taLeftJustify, srtText, dkText},   {0, "GH", taLeftJustify, srtCustom, dkText},
        {12, "NSRMC", taLeftJustify, srtText, dkText},  {12, "GH", taLeftJustify, srtCustom, dkText},
        {10, "SL", taRightJustify, srtCustom, dkNumber}, {1, "A", taRightJustify, srtNumeric, dkNumber},
        {2, "A", taRightJustify, srtNumeric, dkNumber},  {3, "A", taRightJustify, srtNumeric, dkNumber},
        {6, "A", taRightJustify, srtNumeric, dkDate},    {7, "A", taRightJustify, srtNumeric, dkDate},
        {8, "A", taRightJustify, srtNumeric, dkDate},    {11, "A", taLeftJustify, srtText, dkYesNo},
        {4, "A", taLeftJustify, srtNumeric, dkText},     {99, "A", taLeftJustify, srtNumeric, dkText},
    };
    std::vector<TColumnRow> Rows;
    // The flags ride on the type to save table columns: rows of type 1 are fixed and rows of type
    // 2 editable, which the loop below checks with the same two conditions.
    for (const TCase& C : Cases) Rows.push_back({"列", C.Type, 70, C.Key, "", true, C.Type == 1, false, C.Type == 2});
    Mgr->SetColumns(Rows);
    auto* P = Open();
    TVSTColumns* Cols = P->Grid->GetColumns();
    // One more than the definitions, for the tick column in front, which is 30 wide, fixed and has
    // no field name.
    ASSERT_EQ(Cols->GetCount(), static_cast<int>(std::size(Cases)) + 1);
    EXPECT_EQ(Cols->GetItem(0)->GetWidth(), 30);
    EXPECT_TRUE(Cols->GetItem(0)->GetFixed());
    EXPECT_EQ(Cols->GetItem(0)->GetFieldName(), "");
    for (size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE("type " + IntToStr(Cases[I].Type) + " " + Cases[I].Key);
        // Shifted by one past the tick column.
        TVSTColumn* C = Cols->GetItem(static_cast<int>(I) + 1);
        EXPECT_EQ(C->GetAlignment(), Cases[I].Align);
        EXPECT_EQ(C->GetSortKind(), Cases[I].Sort);
        EXPECT_EQ(C->GetDisplayKind(), Cases[I].Display);
        EXPECT_EQ(C->GetFixed(), Cases[I].Type == 1);
        EXPECT_EQ(C->Editable, Cases[I].Type == 2);
        EXPECT_EQ(C->GetWidth(), 70);
    }
    P->Free();
}

// Covers which definitions become columns and which columns get a footer. Types 2 and 3 are
// summed, except for certain field names such as SL or SSKCS and where the fifth value is "0".
// Type 1 gets no sum even under the name SRE, which is summed as type 2. A hidden definition that
// is kept still gives a column with its sum; one that is neither visible nor kept gives none.
TEST_F(PageTest, VisibleAndKeptDefinitionsAndTheFooters) {
    struct TCase {
        TColumnRow Def;
        bool Column;  // the definition gives a column
        TVSTSummaryKind Summary;
        // The pattern and not the painted text: 记录数：0 stands here although the page lists three
        // companies.
        String Format;
    } Cases[] = {
        {{"a", 0, 50, "XM"}, true, skCount, "记录数：0"},
        {{"b", 2, 50, "SRE", ""}, true, skSum, "#,##0.00;-#,##0.00"},
        {{"c", 3, 50, "YNSE", "1"}, true, skSum, "#,##0.00;-#,##0.00"},
        {{"d", 3, 50, "MSSD", "0"}, true, skNone, ""},
        {{"e", 2, 50, "SSKCS"}, true, skNone, ""},
        {{"f", 2, 50, "FYKCBZ"}, true, skNone, ""},
        {{"g", 3, 50, "SL"}, true, skNone, ""},
        {{"h", 1, 50, "SRE"}, true, skNone, ""},
        {{"i", 2, 50, "HIDDEN", "", false, false, true}, true, skSum, "#,##0.00;-#,##0.00"},
        {{"j", 2, 50, "GONE", "", false, false, false}, false, skNone, ""},
    };
    std::vector<TColumnRow> Rows;
    for (const TCase& C : Cases) Rows.push_back(C.Def);
    Mgr->SetColumns(Rows);
    auto* P = Open();
    TVSTColumns* Cols = P->Grid->GetColumns();
    // Starts after the tick column and moves on only for definitions that give a column, so the
    // final comparison with GetCount also finds columns nobody asked for.
    int Index = 1;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Def.Caption);
        if (!C.Column) {
            // A dropped definition has no position to look at, so all columns are searched for its
            // field name.
            for (int I = 0; I < Cols->GetCount(); ++I) EXPECT_NE(Cols->GetItem(I)->GetFieldName(), C.Def.FieldName);
            continue;
        }
        // Stops the test before GetItem is asked for a column past the end.
        ASSERT_LT(Index, Cols->GetCount());
        TVSTColumn* Col = Cols->GetItem(Index++);
        EXPECT_EQ(Col->GetFieldName(), C.Def.FieldName);
        EXPECT_EQ(Col->GetVisible(), C.Def.Visible);
        EXPECT_EQ(Col->GetFooter()->GetSummaryKind(), C.Summary);
        // Format and alignment are compared only where there is a summary; the table leaves the
        // format empty otherwise.
        if (C.Summary != skNone) {
            EXPECT_EQ(Col->GetFooter()->GetFormat(), C.Format);
            EXPECT_EQ(Col->GetFooter()->GetAlignment(), C.Summary == skCount ? taLeftJustify : taRightJustify);
        }
    }
    EXPECT_EQ(Index, Cols->GetCount());
    P->Free();
}

TEST_F(PageTest, CellTextsTakeTheStockConnectAuthorityAndYesNo) {
    auto* P = Open();
    ASSERT_EQ(Tree(P)->GetRootNodeCount(), 3u);
    EXPECT_EQ(Cell(P, 0, 1), "91310000000000001X");
    EXPECT_EQ(Cell(P, 0, 3), "国家税务总局上海市浦东新区税务局");
    // The stored authority of this company is empty; the text comes through the dictionary, as the
    // same cell turns empty below once the dictionary raises.
    EXPECT_EQ(Cell(P, 2, 3), "国家税务总局上海市税务局第一稽查局");
    EXPECT_EQ(Cell(P, 0, 4), "否");
    EXPECT_EQ(Cell(P, 2, 4), "是");
    EXPECT_EQ(Cell(P, 1, 5), "2016-07-01");
    EXPECT_TRUE(LogLines().empty());
    // A dictionary or a record that raises gives empty cells and one line a load.
    Codes->FJXX->Raises = true;
    // Row 1 now throws when its date is read, a second source of errors next to the dictionary.
    Mgr->Companies[1]->RaiseOn = "DJRQ";
    // Three rounds of two cells make six failing reads, yet one line is logged, with the text of
    // the dictionary that failed first. Without that limit a broken source would fill the log at
    // each repaint.
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Cell(P, 2, 3), "");
        EXPECT_EQ(Cell(P, 1, 5), "");
    }
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [Tfrm_ZDGXHLQYXX.GetCellText]字典不可用"});
    // A new load lets the page log once more. LogLines still holds the earlier line, so the 2
    // below means one line for each load.
    P->LoadData();
    // A missing dictionary must give the same empty cell as one that raises.
    Codes->FJXX = nullptr;
    EXPECT_EQ(Cell(P, 2, 3), "");
    EXPECT_EQ(LogLines().size(), 2u);
    P->Free();
}

TEST_F(PageTest, SortingGoesToTheHostForGHAndSLOnly) {
    auto* P = Open();
    struct TCase {
        const char* Key;
        const char* Call;  // the host's comparison, nil: none
        Integer Result;
    } Cases[] = {{"GH", "CompareGHValues 10 9", 1}, {"SL", "CompareSLValues 10 9", 1}, {"JE", nullptr, 0}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Key);
        Funcs().Calls.clear();
        // A start value no comparison here returns, so the 0 expected for JE proves that
        // CompareCells sets the result itself.
        Integer R = 7;
        // As plain text "10" sorts before "9"; the result 1 for GH and SL is the host's numeric
        // order. JE is passed to no host function and stays equal.
        P->CompareCells(Variant(String("10")), Variant(String("9")), R, C.Key);
        EXPECT_EQ(R, C.Result);
        EXPECT_EQ(Funcs().Calls, C.Call ? std::vector<String>{C.Call} : std::vector<String>{});
    }
    P->Free();
}

TEST_F(PageTest, ConditionsButtonsAndTheSearchRow) {
    auto* P = Open();
    EXPECT_EQ(P->GetCaption(), "中登公司红利企业信息管理界面");
    EXPECT_EQ(P->lblPageRecCount->GetCaption(), "共3条记录");
    EXPECT_TRUE(P->btn_Del->GetEnabled());
    // Both panels grow by 30 when the row opens: 5 to 35 and 45 to 75. They have to move together,
    // or the search row would be cut off.
    EXPECT_EQ(P->pnl2->GetHeight(), 5);
    EXPECT_EQ(P->pnl5->GetHeight(), 45);
    EXPECT_EQ(P->btnSearch->GetCaption(), "展开查询条件");
    // The collapsed row takes no focus: entering the authority edit opens the suggestions.
    EXPECT_NE(FocusedName(), "edtZGSWJG");
    EXPECT_FALSE(P->pnlListBox->GetVisible());
    // Collapsed: text in the fields does not filter.
    P->edtSSGSMC->SetText("甲");
    // Drops the calls made by opening, so that the list below holds this query alone.
    TakeCalls();
    P->btnQryClick(P->btnQry);
    // No condition object is made at all, although the name edit holds 甲: the collapsed row counts
    // as no filter.
    EXPECT_EQ(TakeCalls(), std::vector<String>{"LoadObjects nil noprogress"});
    P->btnSearchClick(P->btnSearch);
    EXPECT_TRUE(P->SearchOpen);
    EXPECT_EQ(P->pnl2->GetHeight(), 35);
    EXPECT_EQ(P->pnl5->GetHeight(), 75);
    EXPECT_EQ(P->btnSearch->GetCaption(), "收折查询条件");
    struct TCase {
        const char* Authority;
        const char* Name;
        // Blanks around the text are cut but those inside stay, so " 甲 乙 " filters by 甲 乙. Blanks
        // alone count as no text. With both fields filled the authority comes first.
        String Filters;
    } Cases[] = {{"", "", "empty"}, {"  ", " ", "empty"}, {" 北京 ", "", "ZGSWJGMC=北京;"}, {"", " 甲 乙 ", "SSGSMC=甲 乙;"},
                 {"上海", "甲", "ZGSWJGMC=上海;SSGSMC=甲;"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Filters);
        // Silently, so that setting the text does not open the suggestions as typing would.
        P->Picker->SetTextSilently(C.Authority);
        P->edtSSGSMC->SetText(C.Name);
        TakeCalls();
        P->btnQryClick(P->btnQry);
        // With the row open a condition is made even if it ends up empty, unlike the nil of the
        // collapsed row.
        EXPECT_EQ(TakeCalls(), (std::vector<String>{"NewCondition", "LoadObjects " + C.Filters + " noprogress"}));
    }
    // An empty register.
    Mgr->Companies.clear();
    // The buttons are set anew by the load: those that work on rows go off with none left, while
    // adding, refreshing and searching stay usable.
    P->btnQryClick(P->btnQry);
    EXPECT_EQ(P->lblPageRecCount->GetCaption(), "共0条记录");
    for (TModalSpeedButton* B : {P->btn_Del, P->btn_Export, P->btn_Print}) EXPECT_FALSE(B->GetEnabled()) << B->GetName();
    for (TModalSpeedButton* B : {P->btn_Add, P->btnFreshQYXX, P->btnSearch, P->btnQry})
        EXPECT_TRUE(B->GetEnabled()) << B->GetName();
    P->btnSearchClick(P->btnSearch);
    EXPECT_EQ(P->pnl5->GetHeight(), 45);
    P->Free();
}

TEST_F(PageTest, DeleteAsksRemovesInRowOrderAndReloads) {
    auto* P = Open();
    P->btn_DelClick(P->btn_Del);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"请选择要删除的信息！"});
    // Ticked last row first, on purpose: the removal list must follow the grid's order and not the
    // order of ticking.
    Tick(P, {2, 0});
    // One answer, used up by the next question; the later presses go ahead without it.
    UI().ConfirmAnswers = {false};
    TakeCalls();
    P->btn_DelClick(P->btn_Del);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"确认要删除这2条信息？"});
    // The list of items is not even made before the user agrees.
    EXPECT_TRUE(TakeCalls().empty());
    // A failure is only logged: no report, no reload.
    Mgr->Results["SaveObjects"] = -1;
    Mgr->SetLastResult(0, "记录被占用");
    P->btn_DelClick(P->btn_Del);
    // Takes the repeated question away, so the later check sees its own messages only.
    TakeMessages();
    // Row 0 comes first, then row 2, whose empty id leaves nothing after the comma. No LoadObjects
    // follows, so the rows and their ticks stay for the next try.
    EXPECT_EQ(TakeCalls(), (std::vector<String>{"NewItems", "SaveObjects SAVETYPE=DELETE; 91310000000000001X,",
                                                "GetLastResult"}));
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [Tfrm_ZDGXHLQYXX.btn_DelClick]记录被占用"});
    Mgr->Results["SaveObjects"] = 0;
    Mgr->SetLastResult(0, "成功删除2条。");
    P->btn_DelClick(P->btn_Del);
    // The question still says 2 because the failed attempt kept both ticks. The success text is
    // the manager's own.
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"确认要删除这2条信息？", "成功删除2条。"}));
    const std::vector<String> Calls = TakeCalls();
    // Guards the index below: the list, the save and its result take places 0 to 2, and the reload
    // is expected at 3.
    ASSERT_GE(Calls.size(), 4u);
    EXPECT_EQ(Calls[3], "LoadObjects nil noprogress");
    EXPECT_EQ(Tree(P)->GetRootNodeCount(), 1u);
    EXPECT_EQ(P->lblPageRecCount->GetCaption(), "共1条记录");
    P->Free();
}

TEST_F(PageTest, RefreshReportsEachOutcome) {
    auto* P = Open();
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"请选择要更新的上市公司"});
    // Row 2 is the Stock Connect company; one such row among the ticked is enough to refuse the
    // whole refresh.
    Tick(P, {0, 1, 2});
    TakeCalls();
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"沪港通企业暂不支持企业信息更新。"});
    // The list was begun but UpdateObjects was not reached, so rows 0 and 1 were not updated
    // either.
    EXPECT_EQ(TakeCalls(), std::vector<String>{"NewItems"});
    // Leaves the two ordinary companies ticked, which the manager can update.
    Tree(P)->SetCheckState(Row(P, 2), csUncheckedNormal);
    Mgr->Results["UpdateObjects"] = -1;
    Mgr->SetLastResult(0, "税务机关无应答");
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"更新上市公司信息失败。"});
    // The message itself is fixed; the manager's reason travels separately as the detail text.
    EXPECT_EQ(UI().Details.back(), "税务机关无应答");
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [Tfrm_ZDGXHLQYXX.btn_DelClick]税务机关无应答"});
    Mgr->Results["UpdateObjects"] = 0;
    TakeCalls();
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"上市公司信息更新完成。"});
    // Both ids go out in row order, and the success text comes without asking for the last result.
    // The reload then brings in the new data.
    EXPECT_EQ(TakeCalls(), (std::vector<String>{"NewItems", "UpdateObjects 91310000000000001X,91110000000000002Y",
                                                "LoadObjects nil noprogress"}));
    // The reload rebuilt the rows, so the tick has to be set again or the press would end at the
    // request to choose a company.
    Tick(P, {0});
    // The hook runs on the manager's calls and throws for those whose text starts with the given
    // name, so the other calls of the same press go through.
    Mgr->OnCall = [](const String& C) {
        if (C.rfind("UpdateObjects", 0) == 0) throw Exception("连接中断");
    };
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    // Taken off before the page is freed, as are the hooks in the other tests before they go on.
    Mgr->OnCall = nullptr;
    EXPECT_EQ(LogLines().back(), "LogTaggedError [Tfrm_ZDGXHLQYXX.btnFreshQYXXClick]异常:连接中断");
    P->Free();
}

TEST_F(PageTest, PrintHandsTheWholeList) {
    auto* P = Open();
    // A ticked row is there to show that it makes no difference: the print takes the full list.
    Tick(P, {1});
    P->btn_PrintClick(P->btn_Print);
    ASSERT_EQ(Mgr->Prints.size(), 1u);
    auto* Info = dynamic_cast<fakes::TRecordingPrintInfo*>(Mgr->Prints[0].get());
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->Mode, 1);
    EXPECT_EQ(Info->Items, static_cast<IItems*>(P->Items.get()));  // the whole list, not the ticked row
    // A print that succeeds says nothing; only the failure below brings up the manager's text.
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Mgr->Calls.back(), "PrintObjects progress");
    Mgr->Results["PrintObjects"] = 1;
    Mgr->SetLastResult(0, "打印机不可用");
    P->btn_PrintClick(P->btn_Print);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"打印机不可用"});
    P->Free();
}

TEST_F(PageTest, ExportNamesTheFileAndReportsTheOutcome) {
    // A folder for this test alone, so the paths in the table do not meet files from elsewhere.
    ScratchFolder Dir("register-export");
    auto* P = Open();
    // Presses the export button with the dialog's answer already waiting, and gives back the
    // manager's calls made by that press. Typed is what goes into the file name; with Cancel it is
    // not used.
    auto Export = [&](const String& Typed, bool Cancel = false) {
        // Must come before the click, which stays inside the dialog until this action closes it.
        App->QueueAction([&, Typed, Cancel] {
            auto* F = FindForm<TFileDialogForm>();
            ASSERT_NE(F, nullptr);
            EXPECT_EQ(F->GetCaption(), "导出上市公司信息表");
            EXPECT_EQ(F->edtFileName->GetText(), "上市公司信息登记表");
            if (Cancel) {
                F->btnCancel->Click();
                return;
            }
            F->edtFileName->SetText(Typed);
            F->btnOK->Click();
        });
        // Empties the list, so the calls returned below belong to this export.
        TakeCalls();
        P->btn_ExportClick(P->btn_Export);
        return TakeCalls();
    };
    // Cancelling ends the command before the manager is asked for anything.
    EXPECT_TRUE(Export("", true).empty());
    // A folder, not a file: it gives the last case a path whose extension text sits in the
    // folder's name.
    ForceDirectories(Dir.File("old.xls"));
    struct TCase {
        String Typed;
        // The command adds .xls unless the path already contains that text in lower case. So "a"
        // becomes a.xls and "a.XLS" becomes a.XLS.xls, while a.xlsx and a file inside the folder
        // old.xls stay as typed.
        String Written;
    } Cases[] = {{Dir.File("a"), Dir.File("a.xls")},
                 {Dir.File("a.XLS"), Dir.File("a.XLS.xls")},
                 {Dir.File("a.xlsx"), Dir.File("a.xlsx")},
                 {Dir.File("old.xls") + "/b", Dir.File("old.xls") + "/b"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        // Keeps the count at 1 and index 0 on the current case.
        Mgr->Exports.clear();
        Mgr->SetLastResult(0, "导出成功");
        EXPECT_EQ(Export(C.Typed), (std::vector<String>{"ExportObjects progress", "GetLastResult"}));
        ASSERT_EQ(Mgr->Exports.size(), 1u);
        auto* Info = dynamic_cast<fakes::TRecordingExportInfo*>(Mgr->Exports[0].get());
        ASSERT_NE(Info, nullptr);
        EXPECT_EQ(Info->FileName, C.Written);
        EXPECT_EQ(Info->Mode, 1);
        EXPECT_EQ(Info->Items, static_cast<IItems*>(P->Items.get()));
        // The host is asked about the completed name, the same one that is written, and not about
        // what was typed.
        EXPECT_EQ(Funcs().Calls.back(), "CanWriteFile " + C.Written);
        EXPECT_EQ(TakeMessages(), std::vector<String>{"导出成功"});
    }
    // A target the host refuses ends silently.
    Funcs().RefusedFiles.insert(Dir.File("x.xls"));
    EXPECT_TRUE(Export(Dir.File("x")).empty());
    EXPECT_TRUE(TakeMessages().empty());
    // A failed export reports; one that raises reports only the exception, by the last
    // result or, without one, by a new error object.
    Mgr->Results["ExportObjects"] = 1;
    // The nonzero result is reported with the manager's text just as the success was.
    Mgr->SetLastResult(0, "文件被占用");
    Export(Dir.File("c"));
    EXPECT_EQ(TakeMessages(), std::vector<String>{"文件被占用"});
    Mgr->OnCall = [](const String& C) {
        if (C.rfind("ExportObjects", 0) == 0) throw Exception("磁盘已满");
    };
    Export(Dir.File("d"));
    EXPECT_EQ(TakeMessages(), std::vector<String>{"磁盘已满"});
    // The exception was written into the existing result object, whose kind is now 1.
    EXPECT_EQ(Mgr->LastResult->GetKind(), 1);
    // With no result object to write to, the page has to make its own, and the user still sees the
    // same text.
    Mgr->LastResult = nullptr;
    Export(Dir.File("e"));
    EXPECT_EQ(TakeMessages(), std::vector<String>{"磁盘已满"});
    Mgr->OnCall = nullptr;
    // One line for each of the two exports that raised; the refused target and the plain failure
    // left nothing in the log.
    EXPECT_EQ(LogLines(), (std::vector<String>{"LogTaggedError [Tfrm_ZDGXHLDeclare.btn_ExportClick]磁盘已满",
                                               "LogTaggedError [Tfrm_ZDGXHLDeclare.btn_ExportClick]磁盘已满"}));
    P->Free();
}

TEST_F(PageTest, ALoadThatRaisesLeavesAnEmptyGrid) {
    auto* P = Open();
    ASSERT_EQ(Tree(P)->GetRootNodeCount(), 3u);
    Mgr->OnCall = [](const String& C) {
        if (C.rfind("LoadObjects", 0) == 0) throw Exception("数据库已断开");
    };
    // LoadData lets the exception through to its caller, so whoever calls it has to expect one.
    EXPECT_THROW(P->LoadData(), Exception);
    Mgr->OnCall = nullptr;
    // The tree and the row list are emptied together. Rows left standing would refer to items of
    // the old list, and the next painting would read them.
    EXPECT_EQ(Tree(P)->GetRootNodeCount(), 0u);
    EXPECT_EQ(P->Grid->GetRows()->GetCount(), 0);
    Pump();  // painting reads no released item
    // A load that fails is logged and the page goes on.
    Mgr->Results["LoadObjects"] = -1;
    Mgr->SetLastResult(0, "查询失败");
    P->LoadData();
    EXPECT_EQ(LogLines().back(), "LogTaggedError [ZDGXHLQYXXMgr.LoadObjects]查询失败");
    EXPECT_EQ(Tree(P)->GetRootNodeCount(), 3u);
    P->Free();
}

TEST_F(PageTest, ColumnDefinitionsThatRaiseMidwayLeaveNoGridButTheList) {
    // Set before Open, because the columns are built while the page is created.
    Mgr->Columns->RaiseAt = 2;
    auto* P = Open();
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [Tfrm_ZDGXHLQYXX.InitColumns]列定义读取失败"});
    // The tick column and the two definitions read before the error.
    EXPECT_EQ(P->Grid->GetColumns()->GetCount(), 3);
    // Without a parent the frame is not shown: a grid with half its columns stays off the page,
    // while the count and the buttons below still follow the loaded list.
    EXPECT_EQ(P->Grid->GetFrame()->GetParent(), nullptr);
    EXPECT_EQ(P->lblPageRecCount->GetCaption(), "共3条记录");
    EXPECT_TRUE(P->btn_Del->GetEnabled());
    P->Free();
}

TEST_F(PageTest, WithoutTheManagerThePageIsEmptyAndCommandsEndQuietly) {
    // The entry stays registered but yields null. This has to happen before Open, or the page
    // would already hold the manager. The reference in the loop is needed to change the stored
    // entry and not a copy.
    for (auto& [IID, Obj] : Host->Factory->Services)
        if (IID == IZDGXHLQYXXMgr::IID) Obj = nullptr;
    auto* P = Open();
    EXPECT_EQ(P->lblPageRecCount->GetCaption(), "共0条记录");
    // Each command ends without a message, a question or a dialog; a file dialog opened here would
    // wait for an answer nobody has queued.
    P->btn_DelClick(P->btn_Del);
    P->btnFreshQYXXClick(P->btnFreshQYXX);
    P->btn_PrintClick(P->btn_Print);
    P->btn_ExportClick(P->btn_Export);
    EXPECT_TRUE(TakeMessages().empty());
    P->Free();
}

TEST_F(PageTest, TheExportOpensThePageThroughTheHost) {
    // The code comes back in the BeginFunction line checked below.
    ModuleLibHost::SetCurFuncCode("ZDGXHL01");
    // The host keeps requests from earlier, so the test counts from here.
    const size_t Before = ModuleLibHost::FormShowRequests().size();
    const char* Text = "FROM=menu;";
    Host->Debugger->Calls.clear();
    // Entering and leaving a method is recorded only with tracing on.
    Host->Debugger->Tracing = true;
    // The export takes the address of a text pointer, not the text itself; a null address is tried
    // further down.
    ShowZDGXHLQYXX(0, 77, &Text);
    auto Requests = ModuleLibHost::FormShowRequests();
    ASSERT_EQ(Requests.size(), Before + 1);
    EXPECT_EQ(Requests.back().Parent, 77);
    EXPECT_EQ(Requests.back().Params, "FROM=menu;");
    EXPECT_EQ(Requests.back().Flag, 1);
    auto* Page = FindForm<Tfrm_ZDGXHLQYXX>();
    ASSERT_NE(Page, nullptr);
    // Cast through TCustomForm, so that both sides hold the address of the same base.
    EXPECT_EQ(Requests.back().Form, static_cast<void*>(static_cast<TCustomForm*>(Page)));
    // Owned by Application, the page lives on after the export returns, so the test frees it.
    EXPECT_EQ(Page->GetOwner(), Application);
    const auto& D = Host->Debugger->Calls;
    EXPECT_EQ(std::count(D.begin(), D.end(), String("StartSession")), 1);
    EXPECT_EQ(std::count(D.begin(), D.end(), String("EnterMethod ShowZDGXHLQYXX")), 1);
    EXPECT_EQ(std::count(D.begin(), D.end(), String("ExitMethod ShowZDGXHLQYXX")), 1);
    EXPECT_NE(std::find(D.begin(), D.end(), String("BeginFunction ZDGXHL01")), D.end());
    Page->Free();

    // The host refuses; a nil text; a failing page creation is logged under the export.
    Menu->CanOpen = false;
    ShowZDGXHLQYXX(0, 77, nullptr);
    // Counted against the same start: the one request is still that of the first call, so the
    // refused one neither showed nor created a page.
    EXPECT_EQ(ModuleLibHost::FormShowRequests().size(), Before + 1);
    EXPECT_EQ(FindForm<Tfrm_ZDGXHLQYXX>(), nullptr);
    Menu->Raises = true;
    ShowZDGXHLQYXX(0, 77, nullptr);
    // The exception ends inside the export and does not reach the host that called it; the log
    // line is its only trace.
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [ShowZDGXHLQYXX]菜单服务不可用"});
    EXPECT_EQ(ModuleLibHost::FormShowRequests().size(), Before + 1);
    // Whether a page was left behind is not part of the test, but one that was would be found by
    // the next FindForm.
    if (auto* Left = FindForm<Tfrm_ZDGXHLQYXX>()) Left->Free();
}

TEST_F(PageTest, SamplesOfThePageWithRowsAndWithTheSuggestions) {
    auto* P = Open();
    // Gives the first sample a ticked row to look at.
    Tick(P, {1});
    Pump();
    SaveSample("register_page", CaptureWindow(P->GetHandle()));
    P->btnSearchClick(P->btnSearch);
    Pump();
    RECT E;
    // Screen coordinates, which the injected clicks use as well.
    GetWindowRect(P->edtZGSWJG->GetHandle(), &E);
    // A real click and typed text, as setting the text in code would not show how the suggestions
    // open for a user. The click lands just inside the edit's upper left corner and gives it the
    // focus.
    InjectClick(E.left + 20, E.top + 8);
    InjectText("上海");
    Pump();
    // The measurements below mean something only if the box is open.
    ASSERT_TRUE(P->pnlListBox->GetVisible());
    // Two of the three authority names contain 上海; the Beijing one drops out.
    EXPECT_EQ(P->lstSWJG->GetItems()->GetCount(), 2);
    RECT B, G;
    GetWindowRect(P->pnlListBox->GetHandle(), &B);
    GetWindowRect(P->Grid->GetFrame()->GetHandle(), &G);
    // The box hangs directly under the edit, flush with its left edge, at a fixed height of 120.
    EXPECT_EQ(B.top, E.bottom);
    EXPECT_EQ(B.left, E.left);
    EXPECT_EQ(B.bottom - B.top, 120);
    // The box reaches below the grid's top edge, which makes the click further down a fair trial
    // of which window lies in front.
    EXPECT_GT(B.bottom, G.top);  // over the grid
    SaveSample("register_page_search", CaptureWindow(P->GetHandle()));
    // The box takes the click where it covers the grid.
    POINT Item{B.left + 20, B.top + 17 + 8};
    // The point is 25 below the top of the box, within the second suggestion, so index 1 is
    // expected. Had the grid been in front, it would have taken the click and the list would have
    // no such choice.
    InjectClick(Item.x, Item.y);
    Pump();
    EXPECT_EQ(P->lstSWJG->GetItemIndex(), 1);
    EXPECT_EQ(Tree(P)->GetSelectedCount(), 1u);
    P->Free();
}
