/*
 * Keeps a tree of owned components and tells them when one of them comes or goes. An owner frees
 * what it still holds when it is torn down, and TearDown runs once whether it is reached through
 * BeforeDestruction or the destructor. Besides ownership, two components can be linked through
 * FFreeNotifies, a list held on both sides, so whichever dies first informs the other. Names are
 * checked against the owner's direct components on insertion and on renaming.
 */
#include "Components.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameText(const String& a, const String& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

bool IsValidIdent(const String& Ident) {
    // An empty name is accepted, so a component can be unnamed. Button1 and _x pass; 1Button fails
    // on its first character.
    if (Ident.empty()) return true;
    auto alpha = [](unsigned char c) { return std::isalpha(c) || c == '_'; };
    if (!alpha(static_cast<unsigned char>(Ident[0]))) return false;
    for (unsigned char c : Ident)
        if (!alpha(c) && !std::isdigit(c)) return false;
    return true;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() { TearDown(); }

void TComponent::BeforeDestruction() { TearDown(); }

// The whole destruction work, done once, while the most derived object still lives
// when it is reached through BeforeDestruction.
void TComponent::TearDown() {
    if (FTornDown) return;
    FTornDown = true;
    // Marks the whole subtree first, so listeners called below can already see that this component
    // is going.
    Destroying();
    // Each listener removes itself from the list in its Notification; take them from
    // the end so the walk survives that.
    while (!FFreeNotifies.empty()) {
        TComponent* c = FFreeNotifies.back();
        size_t before = FFreeNotifies.size();
        c->Notification(this, opRemove);
        if (FFreeNotifies.size() == before && !FFreeNotifies.empty() && FFreeNotifies.back() == c) {
            // The listener overrode Notification without passing it on.
            FFreeNotifies.pop_back();
            // The link has two sides. Dropping only ours would leave the listener with a pointer
            // to a destroyed component.
            c->RemoveNotification(this);
        }
    }
    DestroyComponents();
    // Comes last, and is skipped when the owner is freeing this component, since DestroyComponents
    // has already cleared FOwner.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int Index) const {
    if (Index < 0 || Index >= GetComponentCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::GetComponentIndex() const {
    if (!FOwner) return -1;
    auto& v = FOwner->FComponents;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TComponent::SetComponentIndex(int Value) {
    if (!FOwner) return;
    auto& v = FOwner->FComponents;
    int cur = GetComponentIndex();
    if (cur < 0) return;
    // Clamped to the last index before the erase. Moving item 0 of four to 9 gives 3; after the
    // erase three remain, and inserting at 3 appends.
    Value = std::clamp(Value, 0, static_cast<int>(v.size()) - 1);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::SetName(const String& NewName) {
    // The comparison is exact, so a change of case alone still goes through and is stored.
    if (FName == NewName) return;
    if (!IsValidIdent(NewName)) throw EComponentError("\"" + NewName + "\" is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
    // A change of case is no conflict, and neither is clearing the name. Without a component there
    // is nothing to compare, so an ownerless rename passes.
    if (AComponent && !SameText(CurName, NewName) && !NewName.empty()) {
        TComponent* other = FindComponent(NewName);
        if (other && other != AComponent) throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // One owner at a time: a component owned twice would be freed twice.
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    ValidateInsert(AComponent);
    // The current name is passed as empty on purpose: passing the real one would look like an
    // unchanged name and skip the duplicate check.
    if (!AComponent->FName.empty()) ValidateRename(AComponent, String(), AComponent->FName);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    // Sent while the component is still in the list, so it hears of its own removal along with the
    // others.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Unlinked before it is freed, so its teardown does not call back into this owner. Taking
        // the last one each time frees in reverse order and copes with a list that changes during
        // Free.
        Remove(c);
        c->Free();
    }
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

// Registers both ways and adds no duplicates, so one RemoveFreeNotification from either side ends
// the link.
void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
    FComponentState.Include(csFreeNotification);
}

// Drops this side only; RemoveFreeNotification calls it on both.
void TComponent::RemoveNotification(TComponent* AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // This is what takes a listener off the dying component's list in TearDown, so overrides
    // should pass the call on. The news then travels down through everything owned.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // A handler may free components of this owner; walk a copy and skip the gone.
    std::vector<TComponent*> copy = FComponents;
    for (TComponent* c : copy)
        if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end()) c->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::BeginLoading() {
    FComponentState.Include(csLoading);
    for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
    // The parent's Loaded runs before those of its children. A child that is not loading is passed
    // over together with what it owns.
    if (IsLoading()) Loaded();
    std::vector<TComponent*> copy = FComponents;
    for (TComponent* c : copy)
        if (c->IsLoading()) c->EndLoading();
}
