// The withholding report page against the recording fakes: columns and header, cell
// texts, the query conditions, locks, the first selected row for modify and for the
// hand-off, the delete report byte for byte, the save matrix, print, the refresh
// message, the export function, and import, template download and export with real
// files in the build tree; a picture of the page with rows and totals.
#include <filesystem>
#include <fstream>

#include "Clock.h"
#include "Desktop.h"
#include "FakeReport.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "ScreenTest.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TestKit.h"
#include "Windows.h"
#include "f_FrmZDGXHLSummaryEdit.h"
#include "f_FrmZDGXHLSummaryInfo.h"
#include "f_HostFrame.h"
#include "f_ModuleUtils.h"

using namespace fakes;

namespace {

// R is the rule line and N the line end of the delete report, so that the expected text below can
// be put together piece by piece and compared exactly.
const String R = "===================================================";
const String N = "\r\n";
// What the authority column shows for a company flagged for 沪港通, in place of the authority the
// register has for it.
const char* const StockConnectName = "国家税务总局上海市税务局第三税务分局";

// A row whose company cannot be read (a failing host).
class TBrokenRow : public TFakeTaxSummaryItem {
public:
    // Fails in the getter that the company columns depend on, while the row's figures can still be
    // read. The page has to catch this cell by cell, or painting the grid would raise.
    IntfPtr<IZDGXHLQYXXItem> GetCompany() override { throw Exception("连接已断开"); }
};

// As the host's write check: the folder and read-only files count, a lock held by
// another program does not (that is what IsFileInUse tells).
class THostWriteCheck : public TScriptedBaseFuncs {
public:
    // RefusedFiles holds full paths. A target whose folder does not exist is refused as well, but
    // a file that is merely in use passes here, which lets a case tell the two checks apart.
    bool CanWriteFile(const String& FileName) override {
        Record("CanWriteFile " + FileName);
        return RefusedFiles.count(FileName) == 0 && DirectoryExists(ExtractFilePath(FileName));
    }
};

// Opened in binary so that zero bytes and line ends come back unchanged. A missing file reads as
// an empty string and so fails a comparison with real content.
String ReadBytes(const String& Path) {
    std::ifstream In(Path, std::ios::binary);
    return String((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}
// The stream is a temporary: it is closed at the end of the statement, and the bytes are in the
// file before the next line runs.
void WriteBytes(const String& Path, const String& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }

// Finds the editor among the open forms, or returns null. Queued actions need this because the
// page creates the dialog itself and hands out no pointer to it.
Tfrm_GXHLDeclareEdit* ShownEditor() {
    for (int I = 0; I < VclScreen()->GetFormCount(); ++I)
        if (auto* D = dynamic_cast<Tfrm_GXHLDeclareEdit*>(VclScreen()->GetForms(I))) return D;
    return nullptr;
}

class ReportPageTest : public ScreenTest {
protected:
    void SetUp() override {
        // The clock is switched before the base set-up, so that whatever is started there already
        // runs on manual time. TearDown puts the real clock back after everything else is gone.
        Clock::UseManual();
        ScreenTest::SetUp();
        Tax = IntfPtr<TFakeTaxMgr>(New<TFakeTaxMgr>());
        Declares = IntfPtr<TFakeDeclareLookup>(New<TFakeDeclareLookup>());
        Register = IntfPtr<TFakeQYXXMgr>(New<TFakeQYXXMgr>());
        Dict = IntfPtr<TFakeReportCodeDict>(New<TFakeReportCodeDict>());
        Menu = IntfPtr<TFakeMenuManager>(New<TFakeMenuManager>());
        // The page finds its managers by interface id. The fixture keeps its own reference to each
        // fake, through which a test scripts answers and reads the recorded calls. Services a test
        // wants to be missing have to be freed before Open.
        Host->Factory->AddSingleton(IZDGXHLTaxMgr::IID, static_cast<IZDGXHLTaxMgr*>(Tax.get()));
        Host->Factory->AddSingleton(IZDGXHLDeclareInfoMgr::IID, static_cast<IZDGXHLDeclareInfoMgr*>(Declares.get()));
        Host->Factory->AddSingleton(IZDGXHLQYXXMgr::IID, static_cast<IZDGXHLQYXXMgr*>(Register.get()));
        Host->Factory->AddSingleton(ICodeDict::IID, static_cast<ICodeDict*>(Dict.get()));
        Host->Factory->AddSingleton(IMenuManager::IID, static_cast<IMenuManager*>(Menu.get()));
        Host->Factory->Procs["NewPrintInfo"] = reinterpret_cast<void*>(&NewKeptPrintInfoProc);
        // These two are creators and not singletons: each request makes a new object. A test gets
        // at the one the page filled through Tax->ImportInfo or Tax->ExportInfo.
        Host->Factory->AddCreator<IImportInfo>([] { return IntfPtr<IInterface>(static_cast<IImportInfo*>(New<TKeptImportInfo>())); });
        Host->Factory->AddCreator<IExportInfo>([] { return IntfPtr<IInterface>(static_cast<IExportInfo*>(New<TKeptExportInfo>())); });
        App = VclApplication();
        // The application object is shared by the tests, so a termination left over from an
        // earlier one is undone first.
        App->ResetTerminated();
        // Exceptions that reach the application are collected here, and TearDown fails on any of
        // them. A test that expects the page to handle an error itself therefore needs no check of
        // its own for a leak.
        App->OnException = TExceptionEvent([this](TObject*, Exception& E) { Reported.push_back(E.Message); });
        Folder = std::make_unique<ScratchFolder>("report-page");
        // The first company is an ordinary one, the second is flagged for 沪港通. The tests add their
        // rows with these two pointers, or with null for a row without a company.
        Pudong = Register->Add("91310000132200001A", "浦东发展股份有限公司", "国家税务总局上海市浦东新区税务局");
        HGT = Register->Add("91310000132200002B", "港股通控股有限公司", "国家税务总局上海市黄浦区税务局", true);
    }
    // The order matters: the page and the other forms go while their managers still exist, the
    // messages they left are pumped, and then the fakes are released.
    void TearDown() override {
        if (Page) Page->Free();
        Page = nullptr;
        while (VclScreen()->GetFormCount() > 0) VclScreen()->GetForms(0)->Free();
        App->ProcessMessages();
        // The handler captured this fixture, so it must not stay on the shared application object
        // after the test.
        App->OnException = nullptr;
        // A global that would keep the print information, and through it the page's item list,
        // alive into the next test.
        LastKeptPrintInfo = nullptr;
        ScreenTest::TearDown();
        Tax = nullptr;
        Declares = nullptr;
        Register = nullptr;
        Dict = nullptr;
        Menu = nullptr;
        Folder.reset();
        Clock::UseReal();
        // front() is evaluated only when the check fails, so it is not called on an empty list.
        EXPECT_TRUE(Reported.empty()) << Reported.front();
    }

    // Rows have to be in Tax before this call, or QueryData must follow. The page loads once as it
    // opens; the records are cleared afterwards, so the counts in the tests start at zero with the
    // page already filled. An older page is not freed here.
    void Open() {
        Page = New<Tfrm_ZDGXHLDeclare>(Application);
        Page->SetBounds(0, 0, 1125, 644);
        Page->Show();
        Pump();
        Tax->Calls.clear();
        Tax->Saves.clear();
    }
    void Pump() { App->ProcessMessages(); }
    TVirtualStringTree* Tree() const { return Page->Grid->GetFrame()->vstMain; }
    PVirtualNode Node(int I) const {
        PVirtualNode Nd = Tree()->GetFirst();
        while (Nd && I-- > 0) Nd = Tree()->GetNext(Nd);
        return Nd;
    }
    String Cell(int Row, int Col) { return Tree()->GetText(Node(Row), Col); }
    String Footer(int Col) {
        TVirtualStringTree* F = Page->Grid->GetFrame()->vstFooter;
        // The footer may have no node at all, for instance over an empty period; that reads as an
        // empty text.
        return F->GetFirst() ? F->GetText(F->GetFirst(), Col) : String();
    }
    // As a user does: on rows the grid has shown (a reload shows them again first).
    void Select(std::initializer_list<int> Rows) {
        // A reload drops the selection and the shown state of the rows, so tests call this again
        // after each command that reloads. The repaint has to be pumped before rows are selected.
        Page->Repaint();
        Pump();
        Tree()->ClearSelection();
        for (int I : Rows) Tree()->SetSelected(Node(I), true);
    }
    // The editor's state when it shows; it is closed right away.
    struct TEditorSeen {
        bool Shown = false, IsAdd = false, ReadOnly = false, HasSave = false;
        IZDGXHLTaxSummaryItem* Item = nullptr;
    };
    // Call this before the click that opens the editor, as the click does not return until the
    // dialog closes. The result has to be read through LastSeen afterwards: the returned value is
    // a copy from before the action ran. If no editor is open when the action runs, it does
    // nothing and Shown stays false.
    TEditorSeen QueueEditorLook() {
        auto Seen = std::make_shared<TEditorSeen>();
        LastSeen = Seen;
        App->QueueAction([Seen] {
            auto* D = ShownEditor();
            if (!D) return;
            *Seen = {true, D->IsAdd, D->IsReadOnly, static_cast<bool>(D->OnSave), D->Item.get()};
            // Ends the modal loop directly, without the Cancel button, so that neither a question
            // nor a save gets in the way.
            D->SetModalResult(mrCancel);
        });
        return *Seen;
    }
    // Answers the next file dialog with Name (in the scratch folder unless it is a full
    // path) or cancels it with an empty name; Seen gets its title and proposal.
    void QueueFileDialog(const String& Name) {
        // Queued ahead of the command for the same reason as the editor look: the file dialog is
        // modal. Title and proposal are noted before the answer, so they are also there after a
        // cancel.
        App->QueueAction([this, Name] {
            TFileDialogForm* F = nullptr;
            for (int I = 0; I < VclScreen()->GetFormCount(); ++I)
                if (auto* D = dynamic_cast<TFileDialogForm*>(VclScreen()->GetForms(I))) F = D;
            ASSERT_NE(F, nullptr);
            DialogTitle = F->GetCaption();
            DialogProposal = F->edtFileName->GetText();
            if (Name.empty()) {
                F->SetModalResult(mrCancel);
                return;
            }
            F->edtFileName->SetText(Name[0] == '/' ? Name : Folder->Path + "/" + Name);
            F->Accept();
        });
    }
    // A kind-2 report file in the scratch folder.
    String ReportFile(const String& Name, const String& Text) {
        // A result of kind 2 carries the path of its report as its text, where kind 1 carries the
        // message itself. The path returned here is what the tests pass on as that text.
        String Path = Folder->Path + "/" + Name;
        SaveStringToFile(Text, Path);  // GBK, as the managers write them
        return Path;
    }
    // Clears what it returns, so a second call sees only newer messages. Questions are recorded in
    // the same list, which is why a test that answers one may look at the last message alone.
    std::vector<String> TakeMessages() {
        std::vector<String> M = UI().Messages;
        UI().Messages.clear();
        return M;
    }

    IntfPtr<TFakeTaxMgr> Tax;
    IntfPtr<TFakeDeclareLookup> Declares;
    IntfPtr<TFakeQYXXMgr> Register;
    IntfPtr<TFakeReportCodeDict> Dict;
    IntfPtr<TFakeMenuManager> Menu;
    // Borrowed pointers to the register's two companies; they must not be used after Register is
    // released.
    TFakeQYXXItem* Pudong = nullptr;
    TFakeQYXXItem* HGT = nullptr;
    Tfrm_ZDGXHLDeclare* Page = nullptr;
    TApplicationBase* App = nullptr;
    std::vector<String> Reported;
    std::unique_ptr<ScratchFolder> Folder;
    std::shared_ptr<TEditorSeen> LastSeen;
    String DialogTitle, DialogProposal;
};

}  // namespace

TEST_F(ReportPageTest, ColumnsHeaderAndButtonsForAnEmptyAndAFullPeriod) {
    Open();
    struct TCol {
        const char* Caption;
        const char* Key;
        bool Fixed;
        int Width;
        TAlignment Align;
        TVSTSortKind Sort;
        TVSTSummaryKind Summary;
        const char* Format;
    };
    // The six money columns have a key and a sum. The rate at index 9 has a key but no sum, as
    // adding up percentages means nothing, and it is the one column shown as dkNumber. The 0 in
    // the count's format is where the number goes: three rows read 记录数：3.
    const TCol Cols[] = {
        {"", "", true, 30, taLeftJustify, srtNumeric, skNone, ""},
        {"是否沪港通", "", true, 100, taLeftJustify, srtText, skCount, "记录数：0"},
        {"主管税务机关", "", true, 100, taLeftJustify, srtText, skNone, ""},
        {"上市公司名称", "", true, 180, taLeftJustify, srtText, skNone, ""},
        {"上市公司纳税人识别号", "", false, 140, taLeftJustify, srtText, skNone, ""},
        {"收入额", "SRE", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
        {"免税所得", "MSSD", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
        {"准予扣除的捐赠额", "ZYKCJZE", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
        {"应纳税所得额", "YNSSDE", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
        {"税率", "SL", false, 60, taCenter, srtNumeric, skNone, ""},
        {"应纳税额", "YNSE", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
        {"应扣缴税额", "SJYNSE", false, 110, taRightJustify, srtNumeric, skSum, "#,##0.00;-#,##0.00"},
    };
    TVSTColumns* C = Page->Grid->GetColumns();
    ASSERT_EQ(C->GetCount(), 12);
    for (int I = 0; I < 12; ++I) {
        SCOPED_TRACE(I);
        TVSTColumn* Col = C->GetItem(I);
        EXPECT_EQ(Col->GetCaption(), Cols[I].Caption);
        EXPECT_EQ(Col->GetFieldName(), Cols[I].Key);
        EXPECT_EQ(Col->GetFixed(), Cols[I].Fixed);
        EXPECT_EQ(Col->GetWidth(), Cols[I].Width);
        EXPECT_EQ(Col->GetAlignment(), Cols[I].Align);
        EXPECT_EQ(Col->GetSortKind(), Cols[I].Sort);
        EXPECT_EQ(Col->GetFooter()->GetSummaryKind(), Cols[I].Summary);
        EXPECT_EQ(Col->GetFooter()->GetFormat(), Cols[I].Format);
        EXPECT_EQ(Col->GetDisplayKind(), I == 9 ? dkNumber : dkText);
    }
    EXPECT_EQ(Page->GetCaption(), "上市公司派发股息红利报告表");
    EXPECT_EQ(Page->lbl_NY->GetCaption(), "2016年01月");
    EXPECT_TRUE(Page->Grid->GetOptions()->GetCheckBoxes());
    EXPECT_TRUE(Page->Grid->GetOptions()->GetShowSelectAll());
    EXPECT_FALSE(Page->btnDetailEdit->GetVisible());
    // Both file commands are reached from 导入▼'s menu.
    EXPECT_EQ(Page->btn_Import->GetPopupMenu(), Page->pmImport);
    ASSERT_EQ(Page->pmImport->GetItems()->GetCount(), 2);
    EXPECT_EQ(Page->pmImport->GetItems()->GetItem(0)->GetCaption(), "导入文件");
    EXPECT_EQ(Page->pmImport->GetItems()->GetItem(1)->GetCaption(), "模板下载");

    // Empty, then full.
    for (bool Full : {false, true}) {
        SCOPED_TRACE(Full);
        if (Full) Tax->AddRow(Pudong, "D1", Currency(1000));
        Page->QueryData();
        for (TModalSpeedButton* B : {Page->btn_Modify, Page->btn_Del, Page->btn_Export, Page->btn_Print})
            EXPECT_EQ(B->GetEnabled(), Full) << B->GetName();
        EXPECT_TRUE(Page->btn_Add->GetEnabled());
        EXPECT_TRUE(Page->btn_Import->GetEnabled());
        EXPECT_EQ(Tree()->GetRootNodeCount(), Full ? 1u : 0u);
        // Over an empty period the footer stays blank instead of showing a zero; with the row the
        // sum is 1000 in the column's format.
        EXPECT_EQ(Footer(5), Full ? "1,000.00" : "");
    }
    // One load for each pass of the loop, as Open cleared the load it caused itself.
    EXPECT_EQ(Tax->Count("LoadSummaries progress"), 2u);
}

TEST_F(ReportPageTest, TheCommandsAndSearchFieldsAsLaidOut) {
    Open();
    // Opens the search row first, so that its fields and the query button are laid out when they
    // are measured.
    Page->SetSearchExpanded(true);
    // A skin change touches the fonts again: the two 宋体 buttons keep theirs.
    SendMessage(Page->GetHandle(), WM_SKINCHANGED, 0, 0);
    struct TCase {
        TControl* Control;
        const char* Caption;  // buttons only
        int Left, Top, Width, Height;
        const char* Font;
    } Cases[] = {
        {Page->btn_Add, "添加", 12, -1, 67, 28, "微软雅黑"},
        {Page->btn_Modify, "修改", 88, -1, 67, 28, "微软雅黑"},
        {Page->btn_Del, "删除", 164, -1, 67, 28, "微软雅黑"},
        {Page->btn_Import, "导入▼", 240, -1, 65, 28, "微软雅黑"},
        {Page->btn_Export, "导出", 314, -1, 67, 28, "微软雅黑"},
        {Page->btn_Print, "打印", 390, -1, 67, 28, "微软雅黑"},
        {Page->btnSearch, "收折查询条件", 466, -1, 111, 28, "宋体"},
        {Page->btnDetailEdit, "明细编辑", 770, -1, 105, 28, "微软雅黑"},
        {Page->btnQry, "查询", 568, 4, 66, 28, "宋体"},
        {Page->edtZGSWJG, nullptr, 96, 8, 179, 19, "微软雅黑"},
        {Page->VrelPanel1, nullptr, -1, -1, 22, 22, nullptr},
        {Page->edtSSGSMC, nullptr, 388, 8, 175, 19, "微软雅黑"},
        {Page->lbl_NY, nullptr, 8, 8, -1, -1, "微软雅黑"},
        {Page->lblBBInfo, nullptr, 120, 11, -1, -1, "微软雅黑"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Control->GetName());
        // -1: not laid down (a height that follows the font, a top that centres).
        const int Got[4] = {C.Control->GetLeft(), C.Control->GetTop(), C.Control->GetWidth(), C.Control->GetHeight()};
        const int Want[4] = {C.Left, C.Top, C.Width, C.Height};
        for (int I = 0; I < 4; ++I) {
            if (Want[I] >= 0) {
                EXPECT_EQ(Got[I], Want[I]) << "left, top, width, height: " << I;
            }
        }
        if (C.Font) {
            EXPECT_EQ(C.Control->GetFont()->GetName(), C.Font);
        }
        // The caption and the hand cursor are checked on buttons alone. A button added to the
        // table needs a caption, because this comparison does not skip null as the font check
        // above does.
        if (auto* B = dynamic_cast<TModalSpeedButton*>(C.Control)) {
            EXPECT_EQ(B->GetCaption(), C.Caption);
            EXPECT_EQ(B->GetCursor(), crHandPoint);
        }
    }
    // A negative height is the character height in pixels without the leading. The colour below is
    // stored as blue, green, red, so 0x469DE6 is red E6, green 9D, blue 46.
    EXPECT_EQ(Page->lbl_NY->GetFont()->GetHeight(), -19);
    EXPECT_EQ(Page->lbl_NY->GetFont()->GetColor(), TColorValue(0x469DE6));
    EXPECT_EQ(Page->lblBBInfo->GetFont()->GetHeight(), -14);
    EXPECT_EQ(Page->pnl2->GetHeight(), 34);
    EXPECT_EQ(Page->vrelpnlOperate->GetHeight(), 87);
    EXPECT_EQ(Page->vrelpnlTool->GetHeight(), 40);
    EXPECT_EQ(Page->pnl6->GetWidth(), 11);
    EXPECT_EQ(Page->pnl7->GetWidth(), 11);
    EXPECT_EQ(Page->lstSWJG->GetItemHeight(), 17);
}

TEST_F(ReportPageTest, CellTextsAndTotals) {
    // Three kinds of row: an ordinary company, a flagged one with a negative amount, and a row
    // without any company, whose company cells must stay blank while its figures still show.
    TFakeTaxSummaryItem* A = Tax->AddRow(Pudong, "D1", StrToCurr("1234.5"));
    A->SL = Currency(20);
    TFakeTaxSummaryItem* B = Tax->AddRow(HGT, "D2", StrToCurr("-0.5"));
    B->SL = StrToCurr("12.5");
    Tax->AddRow(nullptr, "D3", Currency(100));
    Open();
    struct TCase {
        int Row;
        // Cells have two decimals but no thousands separator, unlike the footer. The second row
        // shows the fixed authority and not the 黄浦区 one its company was registered with.
        const char* Cells[6];  // 是否沪港通, authority, name, id, income, rate
    } Cases[] = {
        {0, {"否", "国家税务总局上海市浦东新区税务局", "浦东发展股份有限公司", "91310000132200001A", "1234.50", "20.00%"}},
        {1, {"是", StockConnectName, "港股通控股有限公司", "91310000132200002B", "-0.50", "12.50%"}},
        {2, {"", "", "", "", "100.00", "20.00%"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Row);
        EXPECT_EQ(Cell(C.Row, 0), "");
        const int Cols[6] = {1, 2, 3, 4, 5, 9};
        for (int I = 0; I < 6; ++I) EXPECT_EQ(Cell(C.Row, Cols[I]), C.Cells[I]) << Cols[I];
    }
    EXPECT_EQ(Footer(1), "记录数：3");
    // 1234.50 - 0.50 + 100.00 = 1334.00, so the negative row is subtracted. The rate column below
    // has no total.
    EXPECT_EQ(Footer(5), "1,334.00");
    EXPECT_EQ(Footer(9), "");
    // The missing company has to be handled as an ordinary case. If reading it raised and was
    // caught, the cells would look just as blank but the log would show it.
    for (const String& L : LogLines()) EXPECT_EQ(L.find("GetCellText"), String::npos) << L;
    for (const String& L : LogLines()) EXPECT_EQ(L.find("DoSum"), String::npos) << L;
}

TEST_F(ReportPageTest, AFailingCellIsLoggedOnceALoadAndStaysEmpty) {
    Tax->Rows.emplace_back(New<TBrokenRow>());
    Open();
    // Read twice, on top of the reads made by painting, to show that one bad cell does not fill
    // the log while the grid repaints.
    for (int Pass = 0; Pass < 2; ++Pass) EXPECT_EQ(Cell(0, 3), "");
    std::vector<String> Lines = LogLines();
    ASSERT_EQ(std::count(Lines.begin(), Lines.end(),
                         "LogTaggedError [Tfrm_ZDGXHLDeclare.GetCellText]上市公司名称,:连接已断开"),
              1);
    EXPECT_TRUE(UI().Messages.empty());
    // A new load forgets which cells were already reported, so the same failure is logged again.
    // The log is not cleared in between, hence two lines below and not one.
    Page->QueryData();
    Cell(0, 3);
    Lines = LogLines();
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(),
                         "LogTaggedError [Tfrm_ZDGXHLDeclare.GetCellText]上市公司名称,:连接已断开"),
              2);
}

TEST_F(ReportPageTest, TheSearchRowNarrowsOnlyWhileOpenAndWithText) {
    Open();
    struct TCase {
        // A closed search row is ignored even if texts are left in it, and blanks count as no
        // text. What is passed on is trimmed: " 浦东 " becomes 浦东. The period is set in each case.
        bool Open;
        const char* Authority;
        const char* Name;
        std::vector<String> Calls;
    } Cases[] = {
        {false, "上海", "浦东", {"SetPeriod 201601"}},
        {true, "  ", " ", {"SetPeriod 201601"}},
        {true, " 国家税务总局上海市税务局 ", " 浦东 ", {"SetPeriod 201601", "SetZGSWJGMC 国家税务总局上海市税务局", "SetName 浦东"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Authority);
        Page->SetSearchExpanded(C.Open);
        Page->edtZGSWJG->SetText(C.Authority);
        Page->edtSSGSMC->SetText(C.Name);
        Page->btnQryClick(nullptr);
        ASSERT_TRUE(Tax->LastCondition);
        EXPECT_EQ(Tax->LastCondition->Calls, C.Calls);
        // The open search row adds 30 pixels to the title area: 95 closed, 125 open.
        EXPECT_EQ(Page->vrelpnlTitle->GetHeight(), C.Open ? 125 : 95);
        EXPECT_EQ(Page->btnSearch->GetCaption(), C.Open ? "收折查询条件" : "展开查询条件");
        EXPECT_EQ(Page->btnSearch->GetToggled(), C.Open);
    }
    // The last case left the row open, so one click on the toggle closes it.
    Page->btnSearchClick(nullptr);
    EXPECT_FALSE(Page->SearchOpen);
}

TEST_F(ReportPageTest, LocksDecideTheEditorTheRefusalAndDataScan) {
    struct TCase {
        // Details or a sent declaration lock a row. States 0 and 1 do not count as sent, 2 and -1
        // do, and a row without a declaration is free. With both locks the refusal names the
        // details. DATASCAN follows the declaration alone: details by themselves still give 0.
        bool Details;
        int State;  // -100: no declaration
        bool ReadOnly;
        const char* Refusal;
        const char* DataScan;
    } Cases[] = {
        {false, -100, false, "", "0"},
        {true, -100, true, "上市公司[浦东发展股份有限公司]有明细数据，不可删除。\r\n", "0"},
        {false, 0, false, "", "0"},
        {false, 1, false, "", "0"},
        {false, 2, true, "上市公司[浦东发展股份有限公司]数据已申报，不可删除。\r\n", "1"},
        {false, -1, true, "上市公司[浦东发展股份有限公司]数据已申报，不可删除。\r\n", "1"},
        {true, 2, true, "上市公司[浦东发展股份有限公司]有明细数据，不可删除。\r\n", "1"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.Refusal) + IntToStr(C.State) + (C.Details ? " details" : ""));
        Tax->Rows.clear();
        Declares->SendStates.clear();
        TFakeTaxSummaryItem* Row = Tax->AddRow(Pudong, "D1", Currency(100));
        Row->HasDetails = C.Details;
        // The fake looks the state up under the key the row D1 reports, so the id given to AddRow
        // and this key must match. Without an entry there is no declaration.
        if (C.State != -100) Declares->SendStates["KEY-D1"] = C.State;
        // Each case opens its own page, and Open would otherwise just overwrite the pointer to the
        // old one.
        if (Page) Page->Free();
        Open();
        Select({0});
        QueueEditorLook();
        Page->btn_ModifyClick(nullptr);
        EXPECT_TRUE(LastSeen->Shown);
        EXPECT_FALSE(LastSeen->IsAdd);
        EXPECT_EQ(LastSeen->ReadOnly, C.ReadOnly);
        // A locked row gets no save event at all, in addition to its read-only edits.
        EXPECT_EQ(LastSeen->HasSave, !C.ReadOnly);
        EXPECT_EQ(LastSeen->Item, static_cast<IZDGXHLTaxSummaryItem*>(Row));

        Page->btnDetailEditClick(nullptr);
        ASSERT_FALSE(Access->FormHost->Opened.empty());
        // The whole parameter string is compared: window handle, row id and the lock flag, each
        // closed by a semicolon. The handle differs from run to run and is taken from the page.
        EXPECT_EQ(Access->FormHost->Opened.back().Params,
                  "Handle=" + UIntToStr(static_cast<UInt64>(Page->GetHandle())) + ";UNIQUEDECLAREID=D1;DATASCAN=" +
                      C.DataScan + ";");

        // The hand-off above reloaded the page, which dropped the selection.
        Select({0});
        Page->btn_DelClick(nullptr);
        ASSERT_FALSE(Viewer().Shown.empty());
        // The refusal stands between the rule line and a line of five blanks. For a free row the
        // text is empty and the two must follow each other directly, so this also proves that
        // nothing was refused.
        EXPECT_NE(Viewer().Shown.back().Text.find(R + N + String(C.Refusal) + "     " + N), String::npos);
        ASSERT_FALSE(Tax->Saves.empty());
        // The manager is called in either case; a locked row is merely left out of the list it
        // gets.
        EXPECT_EQ(Tax->Saves.back().Items.size(), C.Refusal[0] ? 0u : 1u);
    }
}

TEST_F(ReportPageTest, ModifyAndTheHandOffTakeTheFirstSelectedRowADoubleClickItsOwn) {
    Tax->AddRow(Pudong, "D1");
    Tax->AddRow(HGT, "D2");
    Tax->AddRow(nullptr, "D3");
    Open();
    // Nothing selected.
    Page->btn_ModifyClick(nullptr);
    Page->btnDetailEditClick(nullptr);
    Page->btn_DelClick(nullptr);
    // Each command has its own prompt when nothing is selected, and the three arrive in the order
    // of the clicks.
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"请选择需要修改的数据。", "请选择需要填写明细的数据。", "请选择需要删除的数据。"}));
    EXPECT_TRUE(Access->FormHost->Opened.empty());

    // Rows 1 and 2 are selected but not row 0, so taking the first row of the grid instead of the
    // first selected one would show up.
    Select({1, 2});
    QueueEditorLook();
    Page->btn_ModifyClick(nullptr);
    EXPECT_EQ(LastSeen->Item, static_cast<IZDGXHLTaxSummaryItem*>(Tax->Rows[1].get()));
    EXPECT_FALSE(Page->Adding);

    const size_t Loads = Tax->Count("LoadSummaries");
    Page->btnDetailEditClick(nullptr);
    ASSERT_EQ(Access->FormHost->Opened.size(), 1u);
    EXPECT_EQ(Access->FormHost->Opened[0].FuncCode, "DETAIL");
    EXPECT_EQ(Access->FormHost->Opened[0].Parent, GetCurParentForm());
    EXPECT_NE(Access->FormHost->Opened[0].Params.find("UNIQUEDECLAREID=D2;"), String::npos);
    EXPECT_EQ(Tax->Count("LoadSummaries"), Loads + 1);  // reloaded after the hand-off

    // A double click opens its own row, whatever is selected.
    Select({0});
    QueueEditorLook();
    // Set by hand to the wrong value: opening an existing row must reset it, or its save would go
    // out as an insert.
    Page->Adding = true;
    Page->EditRow(static_cast<IInterface*>(static_cast<IZDGXHLTaxSummaryItem*>(Tax->Rows[2].get())), 0);
    EXPECT_EQ(LastSeen->Item, static_cast<IZDGXHLTaxSummaryItem*>(Tax->Rows[2].get()));
    EXPECT_FALSE(Page->Adding);
    // No new look is queued for the null row, so the flag of the last one is cleared; it would
    // still be true from the editor before.
    LastSeen->Shown = false;
    Page->EditRow(nullptr, 0);
    EXPECT_FALSE(LastSeen->Shown);
    App->ProcessMessages();  // the unused look
}

TEST_F(ReportPageTest, ARefusedParameterValueOpensNothing) {
    // The semicolon ends a parameter in the hand-off string, so an id containing one would be read
    // as two parameters. The page must log this and open nothing rather than pass on a cut id.
    Tax->AddRow(Pudong, "D;1");
    Open();
    Select({0});
    Page->ChangeForm();
    EXPECT_TRUE(Access->FormHost->Opened.empty());
    ASSERT_FALSE(LogLines().empty());
    // rfind with position 0 asks whether the line begins with this text; the reason that follows
    // it is left open.
    EXPECT_EQ(LogLines().back().rfind("LogTaggedError [Tfrm_ZDGXHLDeclare.ChangeForm]", 0), 0u) << LogLines().back();
}

TEST_F(ReportPageTest, TheDeleteReportByteForByte) {
    // One row for each outcome: details, already sent, details without a company, and a free one.
    // The third shows that a missing company gives empty brackets in the report and does not stop
    // the delete.
    Tax->AddRow(Pudong, "D1")->HasDetails = true;
    Tax->AddRow(HGT, "D2");
    Declares->SendStates["KEY-D2"] = 3;
    Tax->AddRow(nullptr, "D3")->HasDetails = true;
    Tax->AddRow(Pudong, "D4");
    Open();
    Select({0, 1, 2, 3});
    // A no ends the command before the manager is called. It does not reload either, so the
    // selection still stands for the second click, which runs without a scripted answer and goes
    // ahead.
    UI().ConfirmAnswers = {false};
    Page->btn_DelClick(nullptr);
    EXPECT_EQ(UI().Messages.back(), "确认要删除这4条信息？");
    EXPECT_TRUE(Tax->Saves.empty());

    Page->btn_DelClick(nullptr);
    ASSERT_EQ(Tax->Saves.size(), 1u);
    EXPECT_EQ(Tax->Saves[0].SaveType, "SAVETYPE=DELETE;");
    ASSERT_EQ(Tax->Saves[0].Items.size(), 1u);
    EXPECT_EQ(Tax->Saves[0].Items[0].get(), static_cast<IInterface*>(static_cast<IZDGXHLTaxSummaryItem*>(Tax->Rows[3].get())));
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    // The refused rows come in grid order, one line each, followed by two lines of five blanks and
    // the totals: four chosen, three refused, one deleted. The text ends with the rule line and
    // has no line end after it.
    EXPECT_EQ(Viewer().Shown[0].Text, R + N + "上市公司股息红利扣缴报告表 删除信息：" + N + R + N +
                                          "上市公司[浦东发展股份有限公司]有明细数据，不可删除。" + N +
                                          "上市公司[港股通控股有限公司]数据已申报，不可删除。" + N +
                                          "上市公司[]有明细数据，不可删除。" + N + "     " + N + "     " + N + R + N +
                                          "共选择[4]条信息，其中[1]条成功删除。" + N + R);
    EXPECT_EQ(Viewer().Shown[0].Buttons, "关闭");
    EXPECT_EQ(Viewer().Shown[0].Title, "删除结果");
    EXPECT_EQ(Tax->Count("LoadSummaries"), 1u);

    // All refused: the manager still gets an empty delete.
    Select({0, 1});
    Page->btn_DelClick(nullptr);
    EXPECT_EQ(Tax->Saves.back().Items.size(), 0u);
    EXPECT_NE(Viewer().Shown.back().Text.find("共选择[2]条信息，其中[0]条成功删除。"), String::npos);

    // The manager refuses: its text, a log line, no report, no reload.
    Tax->SaveStatus["SAVETYPE=DELETE;"] = -1;
    Tax->Result->Text = "数据库已锁定";
    Select({3});
    const size_t Loads = Tax->Count("LoadSummaries"), Shown = Viewer().Shown.size();
    Page->btn_DelClick(nullptr);
    EXPECT_EQ(UI().Messages.back(), "数据库已锁定");
    EXPECT_EQ(LogLines().back(), "LogError Tfrm_ZDGXHLDeclare.btn_DelClick :数据库已锁定");
    EXPECT_EQ(Viewer().Shown.size(), Shown);
    EXPECT_EQ(Tax->Count("LoadSummaries"), Loads);
}

TEST_F(ReportPageTest, TheSaveMatrix) {
    TFakeTaxSummaryItem* Stored = Tax->AddRow(Pudong, "D1", Currency(100));
    Open();
    struct TCase {
        bool Adding;
        Integer Status;
        const char* Message;
        // A stored insert hands the editor a new row for the next entry, while a refused one
        // leaves the item alone so the input can be tried again. For an update it is the other way
        // round: success keeps the item, and failure reloads and puts the stored row in its place,
        // because the edited one no longer matches what is stored.
        bool Saved, Reloaded, Replaced;
    } Cases[] = {
        {true, 0, "保存成功。", true, true, true},
        {true, 7, "保存失败。", false, false, false},
        {false, 0, "保存成功。", true, true, false},
        {false, 7, "保存失败。", false, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.Adding ? "insert " : "update ") + IntToStr(C.Status));
        // SaveItem tells an insert from an update by this flag. It is set by hand because no
        // editor is opened here.
        Page->Adding = C.Adding;
        Tax->SaveStatus = {{"SAVETYPE=INSERT;", C.Status}, {"SAVETYPE=UPDATE;", C.Status}};
        Tax->Result->Text = "已存在";
        // The update goes to a copy of the stored row, as an editor's would.
        IntfPtr<TFakeTaxSummaryItem> Edited(New<TFakeTaxSummaryItem>());
        // The same id as the stored row, as this is how the page can find the original after a
        // failed update.
        Edited->DeclareID = "D1";
        IntfPtr<IZDGXHLTaxSummaryItem> Item(Edited.get());
        bool Saved = false;
        const size_t Loads = Tax->Count("LoadSummaries");
        // Both arguments are references: the page may exchange the item, and it tells the editor
        // by Saved whether the row was stored.
        Page->SaveItem(Item, Saved);
        EXPECT_EQ(UI().Messages.back(), C.Message);
        EXPECT_EQ(Saved, C.Saved);
        EXPECT_EQ(Tax->Saves.back().SaveType, C.Adding ? "SAVETYPE=INSERT;" : "SAVETYPE=UPDATE;");
        EXPECT_EQ(Tax->Count("LoadSummaries") > Loads, C.Reloaded);
        EXPECT_EQ(Item.get() != static_cast<IZDGXHLTaxSummaryItem*>(Edited.get()), C.Replaced);
        if (!C.Adding && C.Replaced) {
            EXPECT_EQ(Item.get(), static_cast<IZDGXHLTaxSummaryItem*>(Stored));
        }
        if (!C.Saved) {
            EXPECT_EQ(LogLines().back(), "LogError Tfrm_ZDGXHLDeclare.SaveItem：已存在");
        }
    }
}

TEST_F(ReportPageTest, TwoInsertsInOneEditor) {
    Open();
    int Round = 0;
    // Runs once for each insert inside the editor's modal loop. After the first save it queues
    // itself again while the dialog is still open, and after the second it closes the dialog. The
    // captures by reference hold because btn_AddClick returns only after the last round.
    std::function<void()> Fill = [&] {
        auto* D = ShownEditor();
        ASSERT_NE(D, nullptr);
        TFakeQYXXItem* C = Round == 0 ? Pudong : HGT;
        D->FillCompanyList(C->NSRMC);
        D->lstNsr->SetItemIndex(0);
        D->lstNsrDblClick(D->lstNsr);
        D->edtIncomes->SetText(Round == 0 ? "1000" : "300");
        D->btnSave->Click();
        if (++Round < 2)
            App->QueueAction(Fill);
        else
            D->SetModalResult(mrCancel);
    };
    App->QueueAction(Fill);
    Page->btn_AddClick(nullptr);
    ASSERT_EQ(Tax->Saves.size(), 2u);
    for (int I = 0; I < 2; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Tax->Saves[I].SaveType, "SAVETYPE=INSERT;");
        ASSERT_EQ(Tax->Saves[I].Items.size(), 1u);
    }
    // The two inserts must carry different objects. With one shared object the second entry would
    // overwrite the first, and both records would show 300.
    EXPECT_NE(Tax->Saves[0].Items[0].get(), Tax->Saves[1].Items[0].get());
    auto* Second = dynamic_cast<TFakeTaxSummaryItem*>(static_cast<IZDGXHLTaxSummaryItem*>(
        IntfPtr<IZDGXHLTaxSummaryItem>(IntfCast<IZDGXHLTaxSummaryItem>(Tax->Saves[1].Items[0])).get()));
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->SRE, Currency(300));
    // 20% of 300. The figures belong to the second round, so the dialog really wrote into the new
    // row.
    EXPECT_EQ(Second->YNSE, Currency(60));
    EXPECT_EQ(TakeMessages(), (std::vector<String>{"保存成功。", "保存成功。"}));
}

TEST_F(ReportPageTest, PrintHandsAllRowsAndReportsAFailure) {
    Tax->AddRow(Pudong, "D1");
    Tax->AddRow(HGT, "D2");
    Open();
    // Both passes have the same report file ready. It is shown only for the failing status; a
    // printed report needs no window.
    for (Integer Status : {0, 3}) {
        SCOPED_TRACE(Status);
        Tax->PrintStatus = Status;
        Tax->Result->Kind = 2;
        Tax->Result->Text = ReportFile("print.txt", "打印机未就绪");
        const size_t Shown = Viewer().Shown.size();
        Page->btn_PrintClick(nullptr);
        ASSERT_TRUE(LastKeptPrintInfo);
        EXPECT_EQ(LastKeptPrintInfo->Mode, 1);
        // Nothing was selected, and what is handed over is the page's own list with all its rows.
        EXPECT_EQ(LastKeptPrintInfo->Items.get(), static_cast<IItems*>(Page->Items.get()));
        EXPECT_EQ(Viewer().Shown.size(), Shown + (Status ? 1 : 0));
        if (Status) {
            EXPECT_EQ(Viewer().Shown.back().Title, "打印");
        }
    }
}

TEST_F(ReportPageTest, TheRefreshMessageReloadsWhateverItsParameters) {
    Open();
    // Two different pairs of parameters, and each message must cause exactly one reload.
    for (WPARAM W : {WPARAM(0), WPARAM(7)}) {
        const size_t Loads = Tax->Count("LoadSummaries");
        SendMessage(Page->GetHandle(), WM_REFRESHDECLARE, W, static_cast<LPARAM>(W * 3));
        EXPECT_EQ(Tax->Count("LoadSummaries"), Loads + 1);
    }
    // The number lies in the range from 0x8000 to 0xBFFF that Windows leaves to applications. It
    // is pinned as a literal, so changing the constant cannot go unnoticed.
    EXPECT_EQ(WM_REFRESHDECLARE, 0x82A6u);
}

TEST_F(ReportPageTest, TheExportOpensThePageOnlyWhenTheMenuAllows) {
    for (bool Can : {false, true}) {
        SCOPED_TRACE(Can);
        Menu->CanOpen = Can;
        const char* Text = "FUNC=ZDGXHL02;";
        // The requests add up over the process, so they are counted against the number before the
        // call.
        const size_t Before = ModuleLibHost::FormShowRequests().size();
        ShowZDGXHLDeclareInfo(static_cast<uintptr_t>(Application->GetHandle()), 42, &Text);
        std::vector<ModuleLibHost::TFormShowRequest> Shown = ModuleLibHost::FormShowRequests();
        ASSERT_EQ(Shown.size(), Before + (Can ? 1 : 0));
        if (Can) {
            EXPECT_EQ(Shown.back().Parent, 42);
            EXPECT_EQ(Shown.back().Params, "FUNC=ZDGXHL02;");
            EXPECT_EQ(Shown.back().Flag, 1);
            // The form travels untyped. It has to be cast back to the base it was stored as before
            // the dynamic cast can find the page's type.
            auto* Opened = dynamic_cast<Tfrm_ZDGXHLDeclare*>(static_cast<TCustomForm*>(Shown.back().Form));
            ASSERT_NE(Opened, nullptr);
            EXPECT_EQ(frm_ZDGXHLDeclare, Opened);
            Opened->Free();
            // Freeing the page must also clear the global, or the next user of it would get a
            // dangling pointer.
            EXPECT_EQ(frm_ZDGXHLDeclare, nullptr);
        }
    }
    // A null parameter pointer must be accepted. The menu still allows opening after the loop, and
    // a page opened by this call is freed in TearDown.
    ShowZDGXHLDeclareInfo(static_cast<uintptr_t>(Application->GetHandle()), 0, nullptr);
}

// ---------------------------------------------------------------------------
// Import

TEST_F(ReportPageTest, ImportPassesTheLayoutAndShowsTheReportsByOutcome) {
    // An import goes through up to three reports: the parse result, the question whether to go on,
    // and the result of the save. The cases stop at each of these points and check what was shown,
    // what was saved and whether the page reloaded.
    Open();
    EXPECT_EQ(Page->DlgImp->GetFilter(), "导入文件（*.xls;*.xlsx;*.et）|*.xls;*.xlsx;*.et");
    EXPECT_EQ(Page->DlgImp->GetFilterIndex(), 2);
    const String File = ReportFile("rows.xlsx", "x");
    struct TCase {
        const char* Name;
        // A status other than zero means the file could not be read, and zero rows means there is
        // nothing to go on with. Both end the import. The buttons 继续导入;取消 appear only when there
        // are rows.
        Integer Status;
        int Rows;
        Integer Kind;
        const char* Text;  // "@": a report file with this content
        // 1 is the first button, which goes on with the import, and 2 cancels it.
        Integer Answer;
        Integer SaveStatus;
        // What the viewer got: "file|text" Title Buttons, and the messages.
        std::vector<String> Shown;
        std::vector<String> Messages;
        int Inserts;
        bool Reloaded;
    } Cases[] = {
        {"unreadable", 5, 0, 2, "@第3行：缺少必填列", 1, 0, {"file 导入结果 关闭"}, {}, 0, false},
        {"unreadable text", 5, 0, 1, "文件无法读取", 1, 0, {}, {"文件无法读取"}, 0, false},
        {"no rows, file", 0, 0, 2, "@没有可导入的数据", 1, 0, {"file 结果 关闭"}, {}, 0, false},
        {"no rows, empty file name", 0, 0, 2, "", 1, 0, {}, {}, 0, false},
        {"no rows, text", 0, 0, 1, "没有可导入的数据", 1, 0, {"text 结果 关闭"}, {}, 0, false},
        {"cancelled", 0, 2, 2, "@2行可导入", 2, 0, {"file 结果 继续导入;取消"}, {}, 0, false},
        {"continued", 0, 2, 2, "@2行可导入", 1, 0, {"file 结果 继续导入;取消", "text-save"}, {}, 1, true},
        {"save refused", 0, 2, 1, "2行可导入", 1, 9, {"text 结果 继续导入;取消"}, {"保存失败：重复"}, 1, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The outcome of each case is scripted in full: the rows read, the status, the status of
        // the insert and the report. Nothing is carried over from the case before.
        Tax->ImportRows.clear();
        for (int I = 0; I < C.Rows; ++I) Tax->ImportRows.emplace_back(New<TFakeTaxSummaryItem>());
        Tax->ImportStatus = C.Status;
        Tax->SaveStatus = {{"SAVETYPE=INSERT;", C.SaveStatus}};
        const bool IsFile = C.Text[0] == '@';
        const String Report = IsFile ? ReportFile("parse.txt", String(C.Text + 1)) : String(C.Text);
        Tax->Result->SetInfo(C.Kind, Report);
        // The save replaces the manager's result, as the host's does.
        Tax->OnSave = [this, C](TFakeTaxMgr::TSave&) { Tax->Result->SetInfo(1, C.SaveStatus ? "保存失败：重复" : ""); };
        Viewer().Result = C.Answer;
        Viewer().Shown.clear();
        UI().Messages.clear();
        Tax->Saves.clear();
        const size_t Loads = Tax->Count("LoadSummaries");
        QueueFileDialog(File);
        Page->nmImportFileClick(nullptr);
        auto* Info = dynamic_cast<TKeptImportInfo*>(Tax->ImportInfo.get());
        ASSERT_NE(Info, nullptr);
        EXPECT_EQ(Info->FileName, File);
        EXPECT_EQ(Info->Mode, 1);
        // The layout is what the manager reads the columns by, so names, order, stars and bars are
        // compared as one string.
        EXPECT_EQ(Info->Layout, "1|*上市公司纳税人识别号|上市公司名称|*收入额|免税所得|准予扣除的捐赠额|备注|");
        std::vector<String> Shown;
        for (const auto& S : Viewer().Shown) Shown.push_back(String(S.IsFile ? "file " : "text ") + S.Title + " " + S.Buttons);
        std::vector<String> Want;
        // "text-save" is a marker in the table and not a viewer call: the save's report there is
        // an empty text of kind 1, which shows nothing, so it is left out of the expected list.
        for (const String& S : C.Shown)
            if (S != "text-save") Want.push_back(S);
        EXPECT_EQ(Shown, Want);
        EXPECT_EQ(UI().Messages, C.Messages);
        if (IsFile) {
            // The page owns a kind-2 report once it has received it and deletes it after showing,
            // also when the user cancels.
            EXPECT_FALSE(FileExists(Report)) << "the report file is gone";
        }
        EXPECT_EQ(static_cast<int>(Tax->Saves.size()), C.Inserts);
        if (C.Inserts) {
            EXPECT_EQ(Tax->Saves[0].SaveType, "SAVETYPE=INSERT;");
            // All the rows that were read go into a single insert, not one call for each row.
            EXPECT_EQ(static_cast<int>(Tax->Saves[0].Items.size()), C.Rows);
        }
        EXPECT_EQ(Tax->Count("LoadSummaries") > Loads, C.Reloaded);
    }
    // A cancelled dialog does nothing.
    const size_t Imports = Tax->Count("ImportSummaries");
    QueueFileDialog("");
    Page->nmImportFileClick(nullptr);
    EXPECT_EQ(Tax->Count("ImportSummaries"), Imports);
}

// The parse report is a plain text in both passes, so the viewer's first entry is the question.
// The differing part is the save's report: a file goes to the viewer and is deleted, a text goes
// to a message box.
TEST_F(ReportPageTest, TheSaveReportAfterContinuingIsShownByKind) {
    Open();
    const String File = ReportFile("rows.xls", "x");
    Tax->ImportRows.emplace_back(New<TFakeTaxSummaryItem>());
    for (Integer Kind : {1, 2}) {
        SCOPED_TRACE(Kind);
        Tax->Result->SetInfo(1, "1行可导入");
        const String SaveReport = Kind == 2 ? ReportFile("saved.txt", "成功导入1行") : String("成功导入1行");
        // Captures the round's locals by reference, which holds because the import that calls it
        // runs within the same pass of the loop.
        Tax->OnSave = [&](TFakeTaxMgr::TSave&) { Tax->Result->SetInfo(Kind, SaveReport); };
        Viewer().Shown.clear();
        UI().Messages.clear();
        QueueFileDialog(File);
        Page->nmImportFileClick(nullptr);
        if (Kind == 2) {
            ASSERT_EQ(Viewer().Shown.size(), 2u);
            EXPECT_TRUE(Viewer().Shown[1].IsFile);
            EXPECT_EQ(Viewer().Shown[1].Title, "结果");
            // The viewer's record has the content of the file and not its path, so it can still be
            // compared after the page has deleted the file.
            EXPECT_EQ(Viewer().Shown[1].Text, "成功导入1行");
            EXPECT_FALSE(FileExists(SaveReport));
        } else {
            EXPECT_EQ(Viewer().Shown.size(), 1u);
            EXPECT_EQ(UI().Messages, std::vector<String>{"成功导入1行"});
        }
    }
}

// ---------------------------------------------------------------------------
// Template download

TEST_F(ReportPageTest, TemplateDownload) {
    // Replaced before the page opens. The usual fake is exchanged for one that looks at the real
    // folder, because the files here are real ones.
    Access->Funcs = IntfPtr<TScriptedBaseFuncs>(New<THostWriteCheck>());
    Open();
    const String AppPath = Folder->Path + "/app/";
    Access->Settings->AppPath = AppPath;
    const String Template = AppPath + "zy/上市公司股息红利扣缴报告表.xls";
    // Missing.
    Page->nmDownLoadModelClick(nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<String>{"模板文件不存在！"});

    std::filesystem::create_directories(AppPath + "zy");
    // Contains bytes that are no text and a zero in the middle, so a copy that goes through a
    // string conversion or stops at the zero gives a different file.
    const String Bytes = String("\xD0\xCF\x11\xE0", 4) + "模板" + String(1, '\0') + "end";
    WriteBytes(Template, Bytes);
    const String Done = "上市公司股息红利扣缴报告模板下载成功！";
    struct TCase {
        // .xls is added unless the name already ends in it, in either letter case: X.XLS stays,
        // b.txt becomes b.txt.xls. "both" is refused and in use at once and shows no message, so
        // the write check comes first.
        const char* Typed;
        const char* Target;  // what gets the copy; "" none
        std::vector<String> Messages;
        const char* InUse;
        const char* Refused;
    } Cases[] = {
        {"plain", "plain.xls", {Done}, "", ""},
        {"X.XLS", "X.XLS", {Done}, "", ""},
        {"b.txt", "b.txt.xls", {Done}, "", ""},
        {"plain", "plain.xls", {Done}, "", ""},  // overwritten without a question
        {"held", "", {"\"held.xls\"文件正在被使用，请先关闭该文件，再进行本操作。"}, "held.xls", ""},
        {"refused", "", {}, "", "refused.xls"},
        {"both", "", {}, "both.xls", "both.xls"},  // a refused target ends before the in-use question
    };
    // Gives the first case an older file under its name. The copy must replace the content, and
    // the fourth case does so again with the copy itself.
    WriteBytes(Folder->Path + "/plain.xls", "old");
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        Funcs().FilesInUse.clear();
        Funcs().RefusedFiles.clear();
        if (C.InUse[0]) Funcs().FilesInUse.insert(Folder->Path + "/" + C.InUse);
        if (C.Refused[0]) Funcs().RefusedFiles.insert(Folder->Path + "/" + C.Refused);
        QueueFileDialog(C.Typed);
        Page->nmDownLoadModelClick(nullptr);
        EXPECT_EQ(DialogTitle, "保存");
        EXPECT_EQ(DialogProposal, "上市公司股息红利扣缴报告表.xls");
        EXPECT_EQ(TakeMessages(), C.Messages);
        if (C.Target[0]) {
            EXPECT_EQ(ReadBytes(Folder->Path + "/" + C.Target), Bytes);
        }
        if (C.InUse[0]) {
            EXPECT_FALSE(FileExists(Folder->Path + "/" + C.InUse));
        }
        if (C.Refused[0]) {
            EXPECT_FALSE(FileExists(Folder->Path + "/" + C.Refused));
        }
    }
    // The template as its own target stays whole; a cancelled dialog does nothing.
    QueueFileDialog(Template);
    Page->nmDownLoadModelClick(nullptr);
    EXPECT_EQ(ReadBytes(Template), Bytes);
    QueueFileDialog("");
    Page->nmDownLoadModelClick(nullptr);
    EXPECT_EQ(VclScreen()->GetFormCount(), 1);  // the page alone: the dialog went
}

// ---------------------------------------------------------------------------
// Export

TEST_F(ReportPageTest, ExportNamesTheFileAndReportsEachOutcome) {
    Tax->AddRow(Pudong, "D1");
    Open();
    struct TCase {
        // Here the check of the ending is by exact case, unlike in the template download: a.xlsx
        // is kept, but A.XLS becomes A.XLS.xls.
        const char* Typed;
        const char* File;
        Integer Status;
        bool Raises;
        bool NilResult;
        const char* Caption;  // the viewer's title of the report; "" none
    } Cases[] = {
        {"a.xlsx", "a.xlsx", 0, false, false, "导出完成"},
        {"A.XLS", "A.XLS.xls", 4, false, false, "导出失败"},
        {"plain", "plain.xls", 0, true, false, ""},
        {"nil", "nil.xls", 0, true, true, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        Tax->ExportStatus = C.Status;
        // The manager may have no result object at all when it raises, so the page must report the
        // exception without one.
        Tax->Result = C.NilResult ? nullptr : IntfPtr<TFakeResultInfo>(New<TFakeResultInfo>());
        if (Tax->Result) Tax->Result->SetInfo(2, ReportFile("export.txt", "导出1行"));
        // Raises in the export call itself and lets other calls pass. The case is copied into the
        // handler, which is taken off again after the click.
        Tax->OnCall = [C](const String& Call) {
            if (C.Raises && Call == "ExportSummaries") throw Exception("磁盘已满");
        };
        Viewer().Shown.clear();
        UI().Messages.clear();
        QueueFileDialog(C.Typed);
        Page->btn_ExportClick(nullptr);
        Tax->OnCall = nullptr;
        EXPECT_EQ(DialogTitle, "导出股息红利扣缴表");
        // The proposal is the period and the report's name without an ending; the ending is added
        // after the user has answered.
        EXPECT_EQ(DialogProposal, "201601_上市公司股息红利扣缴报告表");
        auto* Info = dynamic_cast<TKeptExportInfo*>(Tax->ExportInfo.get());
        ASSERT_NE(Info, nullptr);
        EXPECT_EQ(Info->FileName, Folder->Path + "/" + C.File);
        EXPECT_EQ(Info->Mode, 1);
        EXPECT_EQ(Info->Items.get(), static_cast<IItems*>(Page->Items.get()));
        if (C.Raises) {
            EXPECT_EQ(LogLines().back(), "LogTaggedError [Tfrm_ZDGXHLDeclare.btn_ExportClick]磁盘已满");
            // Only the exception's report: kind 1, shown as a message.
            EXPECT_TRUE(Viewer().Shown.empty());
            // In the first of the two raising cases the old result still points to a report file.
            // That file must not be shown as if it were the outcome; the exception's text takes
            // its place.
            EXPECT_EQ(UI().Messages, std::vector<String>{"磁盘已满"});
        } else {
            ASSERT_EQ(Viewer().Shown.size(), 1u);
            EXPECT_EQ(Viewer().Shown[0].Title, C.Caption);
            EXPECT_EQ(Viewer().Shown[0].Text, "导出1行");
        }
    }
    // A refused target ends silently.
    Funcs().RefusedFiles.insert(Folder->Path + "/no.xls");
    const size_t Exports = Tax->Count("ExportSummaries");
    QueueFileDialog("no.xls");
    Page->btn_ExportClick(nullptr);
    EXPECT_EQ(Tax->Count("ExportSummaries"), Exports);
}

TEST_F(ReportPageTest, SampleThePageWithRowsAndTotals) {
    const char* Names[] = {"浦东发展股份有限公司", "上海汽车集团股份有限公司", "港股通控股有限公司", "中国银行股份有限公司"};
    const char* Incomes[] = {"125000.00", "88000.50", "30000", "1000000.07"};
    for (int I = 0; I < 4; ++I) {
        TFakeQYXXItem* C = Register->Add("9131000013220000" + IntToStr(I) + "X", Names[I],
                                         "国家税务总局上海市浦东新区税务局", I == 2);
        TFakeTaxSummaryItem* Row = Tax->AddRow(C, "D" + IntToStr(I), StrToCurr(Incomes[I]));
        Row->YNSSDE = Row->SRE;
        // 20% worked out in Currency, so the last row's 1000000.07 gives 200000.014 with all its
        // decimals.
        Row->YNSE = Row->SJYNSE = StrToCurr(Incomes[I]) * Currency(20) / Currency(100);
    }
    Open();
    Page->SetBounds(0, 0, 1125, 420);
    Pump();
    Select({1});
    Page->Repaint();
    Pump();
    // The page is a form placed at 0, 0, so its bounds serve as desktop coordinates for the crop.
    SaveSample("report-page", CropImage(CaptureDesktop(), Page->GetBoundsRect()));
    EXPECT_EQ(Footer(1), "记录数：4");
    // 125000.00 + 88000.50 + 30000.00 + 1000000.07 = 1243000.57, a sum in which rounding to whole
    // units would show.
    EXPECT_EQ(Footer(5), "1,243,000.57");
}

TEST_F(ReportPageTest, TheAuthorityDropDownFillsTheConditionFromTheManagersNames) {
    Tax->AuthorityNames = {"国家税务总局上海市税务局", "国家税务总局厦门市税务局"};
    Open();
    Page->SetSearchExpanded(true);
    Pump();
    Page->edtZGSWJG->SetFocus();
    // Narrows the manager's two names to the one that contains the text. The names are fetched
    // once, although both the focus and the text concern the list.
    Page->edtZGSWJG->SetText("厦门");
    Pump();
    EXPECT_EQ(Tax->Count("GetTaxAuthorityNames"), 1u);
    ASSERT_TRUE(Page->pnlListBox->GetVisible());
    EXPECT_EQ(Page->pnlListBox->GetParent(), Page->vrelpnlBody);
    // The list belongs to the page's body and not to the search row, which would clip it. Its
    // place is therefore the sum of the offsets of the panels between them. 96 is the edit's left
    // and the 19 below its height.
    EXPECT_EQ(Page->pnlListBox->GetLeft(), Page->vrelpnlTitle->GetLeft() + Page->pnl2->GetLeft() + 96);
    EXPECT_EQ(Page->pnlListBox->GetTop(),
              Page->vrelpnlTitle->GetTop() + Page->pnl2->GetTop() + Page->edtZGSWJG->GetTop() + 19);
    ASSERT_EQ(Page->lstSWJG->GetItems()->GetCount(), 1);
    Page->lstSWJG->SetItemIndex(0);
    // The handler is called directly, as choosing a line from code raises no double click. The
    // query that follows must use the picked name and not the typed 厦门.
    Page->Picker->lstSWJGDblClick(Page->lstSWJG);
    EXPECT_TRUE(Page->Picker->Picked);
    Page->btnQryClick(nullptr);
    EXPECT_EQ(Tax->LastCondition->Calls,
              (std::vector<String>{"SetPeriod 201601", "SetZGSWJGMC 国家税务总局厦门市税务局"}));
}

TEST_F(ReportPageTest, WithoutTheDeclarationManagerARowCountsAsSent) {
    Tax->AddRow(Pudong, "D1");
    // If the state cannot be asked for, the row is treated as sent, the stricter answer: the
    // editor is read-only, DATASCAN is 1 and the delete leaves the row out.
    Host->Factory->FreeService(IZDGXHLDeclareInfoMgr::IID);
    Open();
    Select({0});
    QueueEditorLook();
    Page->btn_ModifyClick(nullptr);
    EXPECT_TRUE(LastSeen->ReadOnly);
    Page->btnDetailEditClick(nullptr);
    ASSERT_EQ(Access->FormHost->Opened.size(), 1u);
    EXPECT_NE(Access->FormHost->Opened[0].Params.find("DATASCAN=1;"), String::npos);
    // Needed again, since the hand-off has reloaded the rows.
    Select({0});
    Page->btn_DelClick(nullptr);
    ASSERT_EQ(Tax->Saves.size(), 1u);
    EXPECT_TRUE(Tax->Saves[0].Items.empty());
}

TEST_F(ReportPageTest, SelectAllDeletesEveryRowAlsoThoseNotShownYet) {
    // Far more rows than fit into 400 pixels, so most have never been painted. The tree prepares
    // rows as they are shown, and a selection that covered just those would delete fewer than 60.
    for (int I = 0; I < 60; ++I) Tax->AddRow(Pudong, "D" + IntToStr(I));
    Open();
    Page->SetBounds(0, 0, 1125, 400);
    Pump();
    // Goes through the grid's own check box and not through Select, which picks rows one at a
    // time.
    Page->Grid->GetFrame()->chkSelectAll->SetChecked(true);
    Pump();
    Page->btn_DelClick(nullptr);
    ASSERT_EQ(Tax->Saves.size(), 1u);
    EXPECT_EQ(Tax->Saves[0].Items.size(), 60u);
    EXPECT_EQ(UI().Messages.back(), "确认要删除这60条信息？");
}
