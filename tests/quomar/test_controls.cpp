// Drop-down lists, check and radio boxes, the date picker and the modal speed
// button, driven by injected input.
#include "QuomarTest.h"

class ControlsTest : public QuomarTest {};

TEST_F(ControlsTest, ComboItemsFromCrLfTextAndKeyboardSelection) {
    auto* c = Place<TXPQuomarComboBox>(20, 20, 160, 22);
    c->GetItems()->SetText("－请选择－\r\n居民身份证\r\n护照\r\n港澳居民来往内地通行证\r\n");
    // The line break at the end closes the last item and does not open a fifth, empty one.
    ASSERT_EQ(c->GetItems()->GetCount(), 4);
    // Filling the list selects nothing; the prompt shows only once code sets index 0.
    EXPECT_EQ(c->GetItemIndex(), -1);
    EXPECT_EQ(c->GetText(), "");
    c->SetItemIndex(0);
    EXPECT_EQ(c->GetText(), "－请选择－");
    c->SetItemIndex(9);  // out of range: ignored
    EXPECT_EQ(c->GetItemIndex(), 0);
    std::vector<int> changes;
    // Attached after the index was set by code, so the record holds only what the keys below
    // cause.
    c->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(c->GetItemIndex()); });
    ShowForm();
    c->SetFocus();
    Pump();
    // From index 0 the keys lead to 1, 2, 1 and, with End, to 3. The last Down has nowhere to go
    // and fires nothing, so five keys give four changes.
    Keys({VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_DOWN});
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(c->GetText(), "港澳居民来往内地通行证");
    // Typing opens the list and finds the item.
    Type("护");
    EXPECT_TRUE(c->GetDroppedDown());
    EXPECT_EQ(c->GetText(), "护照");
    Keys({VK_ESCAPE});
    EXPECT_FALSE(c->GetDroppedDown());
    // A text equal to an item selects that item, here index 1, and does not just fill the field.
    c->SetText("居民身份证");
    EXPECT_EQ(c->GetItemIndex(), 1);
}

TEST_F(ControlsTest, ComboChoiceThroughTheDropDownList) {
    auto* c = Place<TXPQuomarComboBox>(20, 20, 160, 22);
    c->GetItems()->SetText("－请选择－\r\n未申报\r\n申报成功\r\n申报失败");
    c->SetItemIndex(0);
    int changes = 0;
    c->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    ShowForm();
    // The box is 160 wide, so x = 150 falls on its right end, where a click opens the list.
    Click(c, 150, 10);
    ASSERT_TRUE(c->GetDroppedDown());
    TXPComboListWindow* list = c->GetListWindow();
    // The rectangle is in the list window's own client coordinates. The list is a window apart
    // from the combo, so the click has to go through the list to land on the right screen point.
    TRect r = list->ItemRect(2);
    Click(list, r.left + 10, r.top + 5);
    EXPECT_FALSE(c->GetDroppedDown());
    EXPECT_EQ(c->GetText(), "申报成功");
    EXPECT_EQ(changes, 1);
    // Down and Enter inside the open list; a press outside closes without a choice.
    Click(c, 150, 10);
    // The list opens on the current item, index 2, so one Down reaches index 3 and Enter takes it.
    // That is the second change; the press outside further down adds none.
    Keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(c->GetText(), "申报失败");
    Click(c, 150, 10);
    ASSERT_TRUE(c->GetDroppedDown());
    Click(Form, 400, 280);
    EXPECT_FALSE(c->GetDroppedDown());
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, CheckBoxFiresOnClickForCodeAndClicks) {
    auto* k = Place<TXPQuomarCheckBox>(20, 20, 97, 17);
    k->SetCaption("是否沪港通");
    // With this alignment the caption stands on the left and the box at the right end of the 97
    // pixels, hence the click at x = 90 and the check on BoxRect.
    k->SetAlignment(taLeftJustify);
    int clicks = 0;
    k->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    k->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    k->SetChecked(true);  // unchanged: no click
    EXPECT_EQ(clicks, 1);
    ShowForm();
    Click(k, 90, 8);  // on the box, right of the caption
    EXPECT_FALSE(k->GetChecked());
    EXPECT_EQ(clicks, 2);
    EXPECT_GT(k->BoxRect().left, 50);
    k->SetFocus();
    Pump();
    Keys({VK_SPACE});
    EXPECT_TRUE(k->GetChecked());
    EXPECT_EQ(clicks, 3);
    // The handler detached while code sets the tick, as the grids do.
    TNotifyEvent saved = k->OnClick;
    // Setting the tick from code fires OnClick just as a user's click does. Taking the handler
    // away for the moment is what keeps the count at 3.
    k->OnClick = nullptr;
    k->SetChecked(false);
    k->OnClick = saved;
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, RadioButtonsOfAGroup) {
    auto* a = Place<TXPQuomarRadioButton>(20, 20, 80, 17);
    auto* b = Place<TXPQuomarRadioButton>(20, 40, 80, 17);
    ShowForm();
    Click(a, 5, 8);
    EXPECT_TRUE(a->GetChecked());
    Click(b, 5, 8);
    EXPECT_TRUE(b->GetChecked());
    // Both buttons sit on the same form, so they form one group: ticking b clears a without a
    // click on a.
    EXPECT_FALSE(a->GetChecked());
    Click(b, 5, 8);  // a click never unchecks
    EXPECT_TRUE(b->GetChecked());
}

TEST_F(ControlsTest, DatePickerFormatAndCalendar) {
    EXPECT_EQ(FormatPickerDate("yyyy-MM-dd", EncodeDate(2016, 1, 5)), "2016-01-05");
    // A single M or d adds no leading zero, and yy keeps the last two digits of the year.
    EXPECT_EQ(FormatPickerDate("yy/M/d", EncodeDate(2016, 11, 25)), "16/11/25");
    auto* p = Place<TXPQuomarDTPicker>(20, 20, 100, 20);
    // The 0.75 is a time of 18:00. It must neither show in the text nor push the date to the next
    // day.
    p->SetDate(EncodeDate(2016, 2, 10) + 0.75);
    EXPECT_EQ(p->GetDisplayText(), "2016-02-10");
    int changes = 0;
    p->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    ShowForm();
    Click(p, 90, 10);
    ASSERT_TRUE(p->GetDroppedDown());
    TXPCalendarWindow* cal = p->GetCalendar();
    EXPECT_EQ(cal->GetMonth(), 2);
    TRect n = cal->NextRect();
    Click(cal, n.left + 5, n.top + 5);
    EXPECT_EQ(cal->GetMonth(), 3);
    // DayRect takes the day number within the month on show, which is March after the step
    // forward.
    TRect d = cal->DayRect(29);
    Click(cal, d.left + 5, d.top + 5);
    EXPECT_FALSE(p->GetDroppedDown());
    EXPECT_EQ(p->GetDisplayText(), "2016-03-29");
    // Turning to another month is no change; only the picked day counts.
    EXPECT_EQ(changes, 1);
    // Disabled, as the forms place it: no calendar.
    p->SetEnabled(false);
    Click(p, 90, 10);
    EXPECT_FALSE(p->GetDroppedDown());
}

TEST_F(ControlsTest, SpeedButtonClicksToggleAndDropsDownItsMenu) {
    auto* b = Place<TModalSpeedButton>(20, 20, 67, 28);
    b->SetCaption("添加");
    b->SetButtonStyle(5);
    int clicks = 0;
    b->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    ShowForm();
    Click(b, 30, 14);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    Click(b, 30, 14);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(true);
    b->SetToggled(true);
    EXPECT_TRUE(b->GetToggled());

    auto* menu = New<TPopupMenu>(Form);
    auto* item = New<TMenuItem>(menu);
    item->SetCaption("导入文件");
    menu->GetItems()->Add(item);
    int chosen = 0;
    item->OnClick = TNotifyEvent([&](TObject*) { ++chosen; });
    b->SetPopupMenu(menu);
    TPoint where;
    // Queued before the click, because the click brings up the menu and the action has to find its
    // popup window while it is open. The position is noted before the choice, since choosing ends
    // the menu.
    App->QueueAction([&] {
        TPopupMenuWindow* w = menu->GetPopupWindow();
        ASSERT_NE(w, nullptr);
        where = w->ClientToScreen(Point(0, 0));
        w->ChooseItem(0);
    });
    Click(b, 30, 14);
    Pump();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(clicks, 1);  // the menu instead of OnClick
    // The menu hangs from the lower edge of the button, which is 28 high. Only the vertical
    // position is compared.
    EXPECT_EQ(where.y, b->ClientToScreen(Point(0, 28)).y);
}
