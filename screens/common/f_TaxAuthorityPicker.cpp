/*
 * Attaches search-as-you-type behaviour to controls that the page made and does not hand over for
 * good. Entering the edit fetches the names into FNames, each change filters them into the list,
 * and a pick writes the chosen name back. Picked links the handlers: PickSWJG sets it, the edit's
 * change handler clears it, and the exit check acts only while it is false. Code that writes to
 * the edit must therefore decide whether the change handler may run. The controls can be freed at
 * any time, so the methods test the pointers they use.
 */
#include "f_TaxAuthorityPicker.h"

#include "Owned.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_DebugIntf.h"

TTaxAuthorityPicker::TTaxAuthorityPicker(TComponent* AOwner, TTaxAuthorityPickerSetup Setup)
    : TComponent(AOwner), F(std::move(Setup)) {
    // The controls may go before the picker (their owner frees them in its own order).
    for (TComponent* C : {static_cast<TComponent*>(F.Edit), static_cast<TComponent*>(F.Button),
                          static_cast<TComponent*>(F.ButtonBox), static_cast<TComponent*>(F.ListPanel),
                          static_cast<TComponent*>(F.List), static_cast<TComponent*>(F.Host)})
        if (C) FreeNotification(C);
    Bind();
}

TTaxAuthorityPicker::~TTaxAuthorityPicker() {
    // The controls may outlive the picker; handlers left on them would call into a freed object.
    Unbind();
    delete FNames;
}

void TTaxAuthorityPicker::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Separate tests, not an else chain: a component handed over in two roles is cleared in both.
    if (AComponent == F.Edit) F.Edit = nullptr;
    if (AComponent == F.Button) F.Button = nullptr;
    if (AComponent == F.ButtonBox) F.ButtonBox = nullptr;
    if (AComponent == F.ListPanel) F.ListPanel = nullptr;
    if (AComponent == F.List) F.List = nullptr;
    if (AComponent == F.Host) F.Host = nullptr;
}

void TTaxAuthorityPicker::Bind() {
    using Self = TTaxAuthorityPicker;
    if (F.Edit) {
        F.Edit->OnEnter = TNotifyEvent(this, &Self::edtZGSWJGEnter);
        F.Edit->OnChange = TNotifyEvent(this, &Self::edtZGSWJGChange);
        F.Edit->OnExit = TNotifyEvent(this, &Self::edtZGSWJGExit);
        F.Edit->OnKeyDown = TKeyEvent(this, &Self::edtZGSWJGKeyDown);
        F.Edit->OnKeyPress = TKeyPressEvent(this, &Self::edtZGSWJGKeyPress);
    }
    if (F.List) {
        F.List->OnExit = TNotifyEvent(this, &Self::lstSWJGExit);
        F.List->OnKeyPress = TKeyPressEvent(this, &Self::lstSWJGKeyPress);
        F.List->OnDblClick = TNotifyEvent(this, &Self::lstSWJGDblClick);
    }
    if (F.Button && F.ButtonOpens) F.Button->OnClick = TNotifyEvent(this, &Self::btn2Click);
}

void TTaxAuthorityPicker::Unbind() {
    if (F.Edit) {
        F.Edit->OnEnter = nullptr;
        F.Edit->OnChange = nullptr;
        F.Edit->OnExit = nullptr;
        F.Edit->OnKeyDown = nullptr;
        F.Edit->OnKeyPress = nullptr;
    }
    if (F.List) {
        F.List->OnExit = nullptr;
        F.List->OnKeyPress = nullptr;
        F.List->OnDblClick = nullptr;
    }
    // Same condition as in Bind, so that a button whose click belongs to the page keeps its
    // handler.
    if (F.Button && F.ButtonOpens) F.Button->OnClick = nullptr;
}

bool TTaxAuthorityPicker::ListShown() const { return F.ListPanel && F.ListPanel->GetVisible(); }

void TTaxAuthorityPicker::Log(const String& Method, const String& Text) const {
    LogError("[" + F.Owner + "." + Method + "]" + Text, String(), 0);
}

void TTaxAuthorityPicker::LoadSWJGList() {
    // Created before the source is tested, so AuthorityNames() is not nil after an entry even
    // without a source.
    if (!FNames) FNames = new TStringList();
    if (!F.LoadNames) return;
    // A failed fetch leaves the names of the last one, whatever the source did to the list.
    auto Fetched = MakeOwned<TStringList>();
    Integer Result = -1;
    try {
        Result = F.LoadNames(Fetched.get());
    } catch (Exception& E) {
        Log("LoadSWJGList", E.Message);
        return;
    }
    if (Result != 0) return;
    FNames->Assign(Fetched.get());
    // Filters by an empty text, not by the edit's: entering the edit offers every name, even when
    // it already holds one.
    FilterSWJGList("");
}

// Refills the list with the names containing the trimmed Text. With the names "甲区" and "乙区", "乙 "
// leaves only "乙区"; an empty Text keeps both.
void TTaxAuthorityPicker::FilterSWJGList(const String& Text) {
    if (!F.List) return;
    TTraceScope Trace(F.Owner + ".FilterSWJGList");
    TStrings* Items = F.List->GetItems();
    Items->BeginUpdate();
    // Pairs BeginUpdate on every way out, including an exception.
    auto End = Finally([Items] { Items->EndUpdate(); });
    try {
        Items->Clear();
        // Both texts are UTF-8: a byte search finds whole characters, exactly as typed.
        const String Wanted = Trim(Text);
        const int Count = FNames ? FNames->GetCount() : 0;
        for (int I = 0; I < Count; ++I) {
            const String Name = FNames->Get(I);
            if (Wanted.empty() || Name.find(Wanted) != String::npos) Items->Add(Name);
        }
    } catch (Exception& E) {
        Log("FilterSWJGList", "异常:" + E.Message);
    }
}

void TTaxAuthorityPicker::ShowSWJGList() {
    // A box already open returns here, so typing neither moves nor resizes it.
    if (!F.ListPanel || !F.List || !F.Edit || ListShown()) return;
    if (F.Host && !FMoved) {
        F.ListPanel->SetParent(F.Host);
        FMoved = true;
    }
    // The point counts in the coordinates of the box's parent, which is Host when one is given.
    // Without Place, an edit at top 10 with height 20 puts the box at 30.
    const TPoint At = F.Place ? F.Place() : TPoint{F.Edit->GetLeft(), F.Edit->GetTop() + F.Edit->GetHeight()};
    F.ListPanel->SetBounds(At.x, At.y, F.Edit->GetWidth() + (F.ButtonBox ? F.ButtonBox->GetWidth() : 0), ListHeight);
    // With no names to offer, a hidden box is placed but stays hidden.
    if (F.List->GetItems()->GetCount() > 0) {
        // Over whatever lies under the search row (the grid), so that it takes the clicks.
        F.ListPanel->BringToFront();
        F.ListPanel->SetVisible(true);
    }
}

void TTaxAuthorityPicker::HideList() {
    if (F.ListPanel) F.ListPanel->SetVisible(false);
}

void TTaxAuthorityPicker::PickSWJG() {
    if (!F.List || !F.Edit) return;
    const int Index = F.List->GetItemIndex();
    // With nothing selected (index -1) the edit, the box and Picked stay as they are.
    if (Index < 0 || Index >= F.List->GetItems()->GetCount()) return;
    const String Name = F.List->GetItems()->Get(Index);
    // The change handler would clear Picked and open the box again, and the exit handler could run
    // while the box is being hidden; both are off until the end of this method.
    F.Edit->OnChange = nullptr;
    F.Edit->OnExit = nullptr;
    // Puts the handlers back even if SetText throws; the edit is tested anew because it may have
    // gone meanwhile.
    auto Rebind = Finally([this] {
        if (!F.Edit) return;
        F.Edit->OnChange = TNotifyEvent(this, &TTaxAuthorityPicker::edtZGSWJGChange);
        F.Edit->OnExit = TNotifyEvent(this, &TTaxAuthorityPicker::edtZGSWJGExit);
    });
    Picked = true;
    F.Edit->SetText(Name);
    HideList();
}

void TTaxAuthorityPicker::CheckSWJGExit() {
    if (Picked || !F.Edit) return;
    // OnExit runs after the focus moved: moving between the edit and the list keeps all.
    TWinControl* Now = FindControl(GetFocus());
    // Focus on no control of this program leaves Now nil, which counts as having left.
    if (Now && (Now == F.Edit || Now == F.List)) return;
    if (F.Leave == TPickerLeave::EmptyEdit) {
        // The change handler is still bound here and may show the box with all names, so HideList
        // has to come after.
        F.Edit->SetText("");
        HideList();
    } else {
        HideList();
        if (F.OnLeftWithoutPick) F.OnLeftWithoutPick();
    }
}

void TTaxAuthorityPicker::SetTextSilently(const String& Text) {
    if (!F.Edit) return;
    // Saves whatever handler is set instead of binding the picker's own again. As that handler
    // does not run, Picked keeps its value too.
    const TNotifyEvent Saved = F.Edit->OnChange;
    F.Edit->OnChange = nullptr;
    auto Restore = Finally([&] {
        if (F.Edit) F.Edit->OnChange = Saved;
    });
    F.Edit->SetText(Text);
}

void TTaxAuthorityPicker::edtZGSWJGEnter(TObject*) {
    // Loaded first, because ShowSWJGList opens the box only over a filled list.
    LoadSWJGList();
    ShowSWJGList();
}

void TTaxAuthorityPicker::edtZGSWJGChange(TObject*) {
    Picked = false;
    FilterSWJGList(F.Edit ? Trim(F.Edit->GetText()) : String());
    ShowSWJGList();
}

void TTaxAuthorityPicker::edtZGSWJGExit(TObject*) { CheckSWJGExit(); }
void TTaxAuthorityPicker::lstSWJGExit(TObject*) { CheckSWJGExit(); }

void TTaxAuthorityPicker::edtZGSWJGKeyDown(TObject*, Word& Key, TShiftState) {
    const int Count = F.List ? F.List->GetItems()->GetCount() : 0;
    if (Key == VK_DOWN) {
        // The key is consumed even while the box is hidden, so the edit never acts on it. With
        // three names and nothing selected, Down goes from -1 to 0, 1, 2 and stays there; the
        // edit's text changes only on a pick.
        Key = 0;
        if (ListShown() && Count > 0 && F.List->GetItemIndex() < Count - 1)
            F.List->SetItemIndex(F.List->GetItemIndex() + 1);
    }
    if (Key == VK_UP) {
        Key = 0;
        if (ListShown() && Count > 0 && F.List->GetItemIndex() > 0) F.List->SetItemIndex(F.List->GetItemIndex() - 1);
    }
    if (Key == VK_ESCAPE) HideList();
}

void TTaxAuthorityPicker::edtZGSWJGKeyPress(TObject*, char& Key) {
    // The focus is still in the edit: Enter takes the entry that Up and Down selected in the list.
    if (Key == '\r') PickSWJG();
}

void TTaxAuthorityPicker::lstSWJGKeyPress(TObject*, char& Key) {
    if (Key == '\r') PickSWJG();
}

void TTaxAuthorityPicker::lstSWJGDblClick(TObject*) { PickSWJG(); }

void TTaxAuthorityPicker::btn2Click(TObject*) {
    if (!F.Edit) return;
    // Taking the focus runs the enter handler, which fetches the names and lists them all. The two
    // calls below then narrow the list to the typed text, and do the whole work when the edit had
    // the focus already.
    if (F.Edit->CanFocus() && !F.Edit->Focused()) F.Edit->SetFocus();
    FilterSWJGList(Trim(F.Edit->GetText()));
    ShowSWJGList();
}
