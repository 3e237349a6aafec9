// End to end: the monthly summary page of the real libTalvenor.so, opened by the main
// window's 汇总申报 on the stand-in host with its SQLite managers and simulated tax
// authority, on the manual clock. The month has no summary yet: the page asks and
// downloads it; an unregistered company is coloured and blocks the send ("校验结果");
// once registered the declarations go out, a download in process is refused, the page
// reopened after the wait fetches the feedback by itself, a later download is refused
// by the manager and the summary is exported.
#include "Desktop.h"
#include "Dialogs.h"
#include "EndToEndTest.h"
#include "XPQuomar.h"

namespace {

constexpr int kSummaryItem = 4;  // 汇总申报 in the menu strip
constexpr COLORREF kUnregistered = 0xCBECFC;

class SummaryEndToEnd : public HostEndToEndTest {
protected:
    void SetUp() override {
        HostEndToEndTest::SetUp();
        XiamenId = CreditCode("91350200MA2Y0101X");
        ShanghaiId = CreditCode("91310000MA1Y0102X");
        for (auto [Id, Name, Authority, Income] :
             {std::tuple{XiamenId, "厦门甲股份有限公司", kXiamen, "100000"},
              std::tuple{ShanghaiId, "上海乙股份有限公司", kShanghai, "50000"}}) {
            seed::TBureauSummary S;
            S.Period = "202405";
            S.SSGSNSRSBH = Id;
            S.SSGSMC = Name;
            S.ZGSWJGMC = Authority;
            S.SRE = S.YNSSDE = StrToCurr(Income);
            S.YNSE = S.YINGKJSE = StrToCurr(Income) * Currency::FromRaw(2000);
            seed::AddBureauSummary(*Services->Store, S);
        }
        RegisterCompany(XiamenId, "厦门甲股份有限公司", kXiamen);
    }

    TCustomForm* OpenPage() {
        Click(Frame->GetFunction(kSummaryItem));
        Advance(300);
        return Frame->GetPageCount() == 1 ? Frame->GetPage(0) : nullptr;
    }
    // Pixels of the summary's own colour in the list's first column.
    int ColouredPixels() {
        TControl* Info = Part("vrelpnlInfo");
        TPoint P = Info->ClientToScreen(Point(20, 0));
        DesktopImage Shot = CaptureDesktop();
        int N = 0;
        for (int Y = P.y; Y < P.y + Info->GetHeight(); ++Y)
            if (Shot.ColorAt(P.x, Y) == kUnregistered) ++N;
        return N;
    }
    std::vector<Integer> States() {
        IntfPtr<IZDGXHLHZDeclareInfos> L;
        Services->Managers->Summary->LoadDeclareInfos(L, nullptr);
        std::vector<Integer> Out;
        for (Integer I = 0; L && I < L->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLHZDeclareInfo> D;
            if (Supports(P, D)) Out.push_back(D->GetState());
        }
        return Out;
    }
    size_t TempFiles() {
        String Dir = Folder + "/tmp";
        if (!std::filesystem::exists(Dir)) return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Dir), {}));
    }

    String XiamenId, ShanghaiId;
};

TEST_F(SummaryEndToEnd, DownloadBlockSendRefuseFetchAndExportThroughTheMenu) {
    // No summary yet: the page asks, downloads and shows the rows.
    UI->QueueAnswer(1);
    ASSERT_TRUE(OpenPage());
    auto D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "ask");
    EXPECT_EQ(D[0].Text, "您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？");
    EXPECT_EQ(D[1].Text, "2024年05月上市公司股息红利表汇总数据下载成功。");
    EXPECT_EQ(Part<TLabel>("lbl_NY")->GetCaption(), "2024年05月");
    EXPECT_EQ(Part("vrelpnlpnl5")->GetHeight(), 33);
    Advance(100);
    // The unregistered company's row: one row of the colour (rows are 36 high).
    EXPECT_GE(ColouredPixels(), 30);
    EXPECT_LE(ColouredPixels(), 36);
    SaveSample("summary-end-to-end", CropImage(CaptureDesktop(), Frame->GetBoundsRect()));

    // The send is refused while a company is unregistered: nothing declared, no file left.
    Click(Part("btnFSSB"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "report");
    EXPECT_EQ(D[0].Title, "校验结果");
    EXPECT_EQ(D[0].Text, "上海乙股份有限公司：" + ShanghaiId +
                             " \r\n尚未登记，无法完成申报，请先在【上市公司信息登记】模块补充完整。");
    EXPECT_TRUE(States().empty());
    EXPECT_EQ(TempFiles(), 0u);

    // Registered and queried again: no colour, no strip; both declarations go out.
    RegisterCompany(ShanghaiId, "上海乙股份有限公司", kShanghai);
    Click(Part("btnQry"));
    Click(Part("btnSearch"));
    Click(Part("btnQry"));
    Click(Part("btnSearch"));
    Advance(100);
    EXPECT_EQ(Part("vrelpnlpnl5")->GetHeight(), 0);
    EXPECT_EQ(ColouredPixels(), 0);
    Click(Part("btnFSSB"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Title, "申报结果");
    EXPECT_NE(D[0].Text.find("共发送了[2]条数据，其中成功发送申报[2]条"), String::npos) << D[0].Text;
    EXPECT_NE(D[0].Text.find(String("主管税务机关[") + kShanghai + "]发送申报成功。"), String::npos) << D[0].Text;
    EXPECT_EQ(States(), (std::vector<Integer>{2, 2}));
    EXPECT_FALSE(Part("btnHQFK")->GetEnabled());

    // A download while in process is refused by the page.
    Click(Part("btn_Download"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_EQ(D[0].Text, "当前所得月份已申报，不允许更新数据。");

    // Reopened after the wait: the first load fetches the feedback without a word.
    Frame->ClosePage(0);
    Pump();
    Advance(6000);
    ASSERT_TRUE(OpenPage());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(States(), (std::vector<Integer>{3, 3}));
    EXPECT_TRUE(Part("btnHQFK")->GetEnabled());

    // Accepted figures are never dropped: the manager refuses the download.
    UI->QueueAnswer(1);
    Click(Part("btn_Download"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 2u) << Texts(D);
    EXPECT_EQ(D[0].Kind, "confirm");
    EXPECT_EQ(D[1].Text, "本月汇总数据已申报或正在申报处理中，不能重新下载。");
    EXPECT_EQ(States(), (std::vector<Integer>{3, 3}));

    // Exported under the name typed, with ".xls" added.
    String Target = Folder + "/汇总导出";
    Application->QueueAction([&] {
        auto* F = dynamic_cast<TFileDialogForm*>(ActiveDialogForm());
        ASSERT_NE(F, nullptr);
        F->edtFileName->SetText(Target);
        F->btnOK->Click();
    });
    Click(Part("btn_Export"));
    D = Dialogs();
    ASSERT_EQ(D.size(), 1u) << Texts(D);
    EXPECT_NE(D[0].Text.find("成功导出2条汇总数据"), String::npos) << D[0].Text;
    EXPECT_TRUE(std::filesystem::exists(Target + ".xls"));
}

}  // namespace
