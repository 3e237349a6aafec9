// Components: objects with an owner that frees them, a name unique among the owner's
// components, and free notification between components that refer to each other.
//
// Lifetime: New<T>(Owner) runs the constructor (which inserts the component into
// its owner) and then AfterConstruction; Free() runs BeforeDestruction, which marks
// the component csDestroying, tells every component that asked for a free
// notification, frees the owned components (last first) and leaves the owner, all
// while the object is still whole; then the destructor runs. A component deleted
// without Free does the same work from its destructor.
#pragma once

#include <vector>

#include "Classes.h"   // TPersistent
#include "Graphics.h"  // TEnumSet
#include "System.h"

TALVENOR_DECLARE_EXCEPTION(EComponentError, Exception)

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TEnumSet<TComponentStateItem>;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    void BeforeDestruction() override;

    TComponent* GetOwner() const { return FOwner; }
    const String& GetName() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that another
    // component of the same owner already has (names compare without case).
    virtual void SetName(const String& NewName);
    Integer GetTag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }

    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* GetComponent(int Index) const;  // Components[Index]; EListError when out of range
    int GetComponentIndex() const;
    void SetComponentIndex(int Value);
    // The owned component with this name (without case), or nil.
    TComponent* FindComponent(const String& AName) const;

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    // Both components tell each other when one of them goes (Notification opRemove).
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState GetComponentState() const { return FComponentState; }
    bool IsLoading() const { return FComponentState.Contains(csLoading); }
    bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
    bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
    void SetDesigning(bool Value, bool SetChildren = true);
    // Loading brackets: BeginLoading marks this component and its owned components
    // csLoading; EndLoading clears the mark and calls Loaded on each of them.
    void BeginLoading();
    void EndLoading();

    // Marks the component csDestroying and tells its owned components.
    void Destroying();

protected:
    // An owned component was inserted or is being removed, or a component that asked
    // for free notification goes. The default passes the news to the owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Runs once the component's stored settings are in place.
    virtual void Loaded();
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    virtual void ValidateInsert(TComponent* AComponent);
    void SetNotifyOwner(TComponent* Owner) { FOwner = Owner; }

    TComponentState FComponentState;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);
    void TearDown();

    TComponent* FOwner = nullptr;
    String FName;
    Integer FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    bool FTornDown = false;
};

// True when the text is a valid component name (letters, digits, underscore; not
// starting with a digit); the empty name is allowed.
bool IsValidIdent(const String& Ident);
