#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Components.h"

namespace {

std::vector<std::string> Log;

// Records what reaches it; remembers one other component and forgets it when told.
class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* AOwner, std::string Tag) : TComponent(AOwner), FTagText(std::move(Tag)) {}
    ~TProbe() override { Log.push_back("~" + FTagText); }
    void BeforeDestruction() override {
        Log.push_back("before " + FTagText);
        TComponent::BeforeDestruction();
    }
    void SetBuddy(TComponent* C) {
        FBuddy = C;
        if (C) C->FreeNotification(this);
    }
    TComponent* Buddy() const { return FBuddy; }
    std::vector<std::string> Notes;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        Notes.push_back(std::string(Operation == opInsert ? "+" : "-") + AComponent->GetName());
        if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
    }

private:
    std::string FTagText;
    TComponent* FBuddy = nullptr;
};

// An owner whose own field is read by its owned components as they go: the owned
// components must be freed while the owner is still whole.
class TOwnerWithField : public TProbe {
public:
    explicit TOwnerWithField(TComponent* AOwner) : TProbe(AOwner, "owner") {}
    std::vector<std::string> Field{"alive"};
};

class TReadsOwner : public TProbe {
public:
    TReadsOwner(TOwnerWithField* AOwner, std::string Tag) : TProbe(AOwner, std::move(Tag)), FOwnerField(AOwner) {}
    ~TReadsOwner() override { Log.push_back("owner field " + FOwnerField->Field.at(0)); }

private:
    TOwnerWithField* FOwnerField;
};

}  // namespace

TEST(Components, OwnerFreesOwnedLastFirstWhileWhole) {
    Log.clear();
    auto* owner = New<TOwnerWithField>(nullptr);
    auto* a = New<TReadsOwner>(owner, "a");
    auto* b = New<TReadsOwner>(owner, "b");
    a->SetName("A");
    b->SetName("B");
    ASSERT_EQ(owner->GetComponentCount(), 2);
    EXPECT_EQ(owner->GetComponent(0), a);
    EXPECT_EQ(owner->FindComponent("b"), b);  // names compare without case
    EXPECT_EQ(owner->FindComponent("C"), nullptr);
    EXPECT_EQ(owner->Notes, (std::vector<std::string>{"+", "+"}));  // inserted before being named
    owner->Free();
    EXPECT_EQ(Log, (std::vector<std::string>{"before owner", "before b", "owner field alive", "~b", "before a",
                                             "owner field alive", "~a", "~owner"}));
}

TEST(Components, NamesAreCheckedAgainstTheOwner) {
    auto* owner = New<TProbe>(nullptr, "o");
    auto* a = New<TProbe>(owner, "a");
    auto* b = New<TProbe>(owner, "b");
    a->SetName("Button1");
    EXPECT_THROW(b->SetName("BUTTON1"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_EQ(b->GetName(), "");
    b->SetName("Button2");
    a->SetName("Button1");  // same name again is fine
    a->SetTag(7);
    EXPECT_EQ(a->GetTag(), 7);
    owner->Free();
}

TEST(Components, FreeNotificationBothWaysAndOwnedNotified) {
    Log.clear();
    auto* form = New<TProbe>(nullptr, "form");
    auto* grid = New<TProbe>(form, "grid");
    auto* outsider = New<TProbe>(nullptr, "outsider");
    auto* watcher = New<TProbe>(nullptr, "watcher");
    grid->SetName("Grid");
    outsider->SetName("Outsider");
    watcher->SetBuddy(outsider);
    grid->SetBuddy(outsider);

    // The outsider goes first: both that asked are told and forget it.
    outsider->Free();
    EXPECT_EQ(watcher->Buddy(), nullptr);
    EXPECT_EQ(grid->Buddy(), nullptr);
    EXPECT_EQ(watcher->Notes, (std::vector<std::string>{"-Outsider"}));

    // An owned component removed from its owner: the owner and its other owned
    // components hear of it.
    auto* label = New<TProbe>(form, "label");
    label->SetName("Label");
    grid->Notes.clear();
    form->Notes.clear();
    label->Free();
    EXPECT_EQ(form->Notes, (std::vector<std::string>{"-Label"}));
    EXPECT_EQ(grid->Notes, (std::vector<std::string>{"-Label"}));

    // The watcher asks about the grid; freeing the form frees the grid and tells it.
    watcher->Notes.clear();
    watcher->SetBuddy(grid);
    form->Free();
    EXPECT_EQ(watcher->Buddy(), nullptr);
    EXPECT_EQ(watcher->Notes, (std::vector<std::string>{"-Grid"}));
    // No dangling entry: freeing the watcher touches nothing that is gone (ASan).
    watcher->Free();
}

TEST(Components, RemoveFreeNotificationStopsTheNotice) {
    auto* a = New<TProbe>(nullptr, "a");
    auto* b = New<TProbe>(nullptr, "b");
    b->SetName("B");
    a->SetBuddy(b);
    b->RemoveFreeNotification(a);
    b->Free();
    EXPECT_TRUE(a->Notes.empty());
    TComponent* p = a;
    FreeAndNil(p);
    EXPECT_EQ(p, nullptr);
    FreeAndNil(p);  // nil is fine
}

TEST(Components, InsertingIntoAnotherOwnerMovesTheComponent) {
    Log.clear();
    auto* first = New<TProbe>(nullptr, "first");
    auto* second = New<TProbe>(nullptr, "second");
    auto* c = New<TProbe>(first, "c");
    second->InsertComponent(c);
    EXPECT_EQ(first->GetComponentCount(), 0);
    EXPECT_EQ(c->GetOwner(), second);
    first->Free();
    second->Free();  // c is freed once, by its one owner (ASan)
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "~c"), 1);
}

TEST(Components, LoadingBracketsCallLoadedOnce) {
    struct TLoads : TComponent {
        using TComponent::TComponent;
        int LoadedCount = 0;
        void Loaded() override {
            TComponent::Loaded();
            ++LoadedCount;
        }
    };
    auto* owner = New<TLoads>(nullptr);
    auto* child = New<TLoads>(owner);
    owner->BeginLoading();
    EXPECT_TRUE(child->IsLoading());
    owner->EndLoading();
    EXPECT_FALSE(child->IsLoading());
    EXPECT_EQ(owner->LoadedCount, 1);
    EXPECT_EQ(child->LoadedCount, 1);
    owner->Free();
}

namespace {
bool GSeenDestroying = false;
struct TSeesState : TComponent {
    using TComponent::TComponent;
    void BeforeDestruction() override {
        // The owner marks its owned components before freeing them, and takes them
        // out of its list first.
        GSeenDestroying = IsDestroying() && GetOwner() == nullptr;
        TComponent::BeforeDestruction();
    }
};
}  // namespace

TEST(Components, DestroyingStateDuringTeardown) {
    auto* owner = New<TComponent>(nullptr);
    New<TSeesState>(owner);
    owner->Free();
    EXPECT_TRUE(GSeenDestroying);
}
