#include <gtest/gtest.h>

#include "ModuleLibHost.h"
#include "f_BalloonToolTip.h"

TEST(BalloonPopup, PassesItsSettingsAndClosesWhatItShowed) {
    ModuleLibHost::Reset();
    bool WorkBufferUsable = false;
    // The work buffer is examined while the request is being served, and only the verdict is kept.
    ModuleLibHost::SetBalloonHandler([&](const ModuleLibHost::TBalloonRequest& R) {
        WorkBufferUsable = R.WorkBuffer && *R.WorkBuffer;
    });
    auto* B = New<TBalloonPopup>();
    B->PopupBalloon("全文", "标题", 10, 20);
    B->PopupText("单元格的全文", 30, 40);
    B->PopupBalloon("again", "", 1, 2);
    auto Requests = ModuleLibHost::BalloonRequests();
    ASSERT_EQ(Requests.size(), 3u);
    EXPECT_EQ(Requests[0].Text, "全文");
    EXPECT_EQ(Requests[0].Title, "标题");
    EXPECT_EQ(Requests[0].X, 10);
    EXPECT_EQ(Requests[0].Y, 20);
    EXPECT_EQ(Requests[0].IconKind, 0);
    EXPECT_EQ(Requests[0].HostFlag, 1);
    EXPECT_EQ(Requests[0].HostValue, 0);
    EXPECT_EQ(Requests[0].Timeout, 5000);
    EXPECT_EQ(Requests[0].HostBlock, static_cast<void*>(B->HostBlock));
    EXPECT_TRUE(WorkBufferUsable);
    EXPECT_EQ(Requests[1].Title, "");
    EXPECT_EQ(Requests[1].IconKind, 2);
    EXPECT_EQ(Requests[2].IconKind, 2);  // stays
    EXPECT_EQ(ModuleLibHost::CloseBalloonCount(), 0);

    B->Free();  // a balloon it showed goes with it
    EXPECT_EQ(ModuleLibHost::CloseBalloonCount(), 1);

    // Closed already, or never shown: nothing more to close.
    B = New<TBalloonPopup>();
    B->PopupText("x", 0, 0);
    B->CloseBalloon();
    // The count goes on from the first popup: 1 + 1 = 2. The two Free calls after it must not
    // raise it.
    EXPECT_EQ(ModuleLibHost::CloseBalloonCount(), 2);
    B->Free();
    New<TBalloonPopup>()->Free();
    EXPECT_EQ(ModuleLibHost::CloseBalloonCount(), 2);
    ModuleLibHost::Reset();
}
