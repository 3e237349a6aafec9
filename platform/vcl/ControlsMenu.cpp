// Controls and their pop-up menus: the PopupMenu property and WM_CONTEXTMENU.
#include "Controls.h"
#include "Menus.h"

// FPopupMenu and FPopupMenuComponent hold the same object and must change together, because
// Notification recognises the menu by the component pointer. The old menu is unregistered first,
// so this control stays on the notification list of its current menu only.
void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (FPopupMenu == Value) return;
    if (FPopupMenuComponent) FPopupMenuComponent->RemoveFreeNotification(this);
    FPopupMenu = Value;
    FPopupMenuComponent = Value;
    // The menu tells the control when it goes.
    if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FPopupMenuComponent) {
        FPopupMenu = nullptr;
        FPopupMenuComponent = nullptr;
    }
}

void TControl::DoContextPopup(const TPoint& MousePos, bool& Handled) { OnContextPopup(this, MousePos, Handled); }

void TControl::WMContextMenu(TMessage& Message) {
    // A result other than 0 means the request has already been answered, so no second menu opens.
    if (Message.Result != 0) return;
    TPoint pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    bool keyboard = pt.x == -1 && pt.y == -1;
    // A request from the keyboard carries (-1, -1) instead of a position. The handler gets that
    // pair unconverted and can tell the two cases apart.
    TPoint clientPt = keyboard ? Point(-1, -1) : ScreenToClient(pt);
    bool handled = false;
    DoContextPopup(clientPt, handled);
    Message.Result = handled ? 1 : 0;
    if (handled) return;
    if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
        SendCancelMode(nullptr);
        FPopupMenu->SetPopupComponent(this);
        // (-1, -1) is no place to open a menu, so the control's top left corner stands in.
        if (keyboard) pt = ClientToScreen(Point(0, 0));
        FPopupMenu->Popup(pt.x, pt.y);
        Message.Result = 1;
    }
    if (Message.Result == 0) DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TMessage& Message) {
    if (Message.Result != 0) return;
    TPoint pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    if (!(pt.x == -1 && pt.y == -1)) {
        // A control without a window under the pointer gets the first say.
        if (TControl* c = ControlAtPos(ScreenToClient(pt), false)) {
            // The position is passed on in screen coordinates, since the child converts it itself.
            Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
    }
    TControl::WMContextMenu(Message);
}
