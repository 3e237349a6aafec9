/*
 * Tests interface lookup and lifetime, exceptions that know their class name, and events bound to
 * an object and a method. The interface tests query one counted object for several interfaces, and
 * gAlive, raised in its constructor and lowered in its destructor, shows whether the last
 * reference freed it. The event tests count calls in a plain object, which has to outlive the
 * events that point to it.
 */
#include <gtest/gtest.h>

#include "System.h"

namespace {

struct IAnimal : IInterface {
    TALVENOR_INTERFACE(IAnimal, IInterface, "{6F1D2A40-1C2B-4E55-9A77-0A1B2C3D4E5F}")
    virtual String Sound() = 0;
};
struct IDog : IAnimal {
    TALVENOR_INTERFACE(IDog, IAnimal, "{7A2E3B51-2D3C-4F66-8B88-1B2C3D4E5F60}")
    virtual int Legs() = 0;
};
struct IFish : IInterface {
    TALVENOR_INTERFACE(IFish, IInterface, "{8B3F4C62-3E4D-4077-9C99-2C3D4E5F6071}")
};

int gAlive = 0;
class TDog : public TInterfacedObjectT<IDog> {
public:
    TDog() { ++gAlive; }
    ~TDog() override { --gAlive; }
    String Sound() override { return "woof"; }
    int Legs() override { return 4; }
};

TEST(Interfaces, GuidTextRoundTripsInUpperCase) {
    TGUID g = StringToGUID("{6f1d2a40-1c2b-4e55-9a77-0a1b2c3d4e5f}");
    EXPECT_EQ(GUIDToString(g), "{6F1D2A40-1C2B-4E55-9A77-0A1B2C3D4E5F}");
    EXPECT_EQ(g, IAnimal::IID);
    // Each text breaks one rule: it is empty, lacks the braces, has a G among the hex digits, or
    // has a plus sign for a hyphen.
    for (const char* bad : {"", "6F1D2A40-1C2B-4E55-9A77-0A1B2C3D4E5F", "{6F1D2A40-1C2B-4E55-9A77-0A1B2C3D4E5G}",
                            "{6F1D2A40+1C2B-4E55-9A77-0A1B2C3D4E5F}"})
        EXPECT_THROW(StringToGUID(bad), EConvertError) << bad;
}

TEST(Interfaces, CountedReferencesFreeTheObjectOnce) {
    {
        IntfPtr<IDog> dog(New<TDog>());
        IntfPtr<IAnimal> animal;
        ASSERT_TRUE(Supports(dog, animal));  // a parent interface is found too
        EXPECT_EQ(animal->Sound(), "woof");
        IntfPtr<IInterface> unk;
        EXPECT_TRUE(Supports(dog, unk));
        IntfPtr<IFish> fish;
        EXPECT_FALSE(Supports(dog, fish));
        EXPECT_FALSE(fish);
        EXPECT_THROW(IntfCast<IFish>(dog), EIntfCastError);
        // Neither the successful queries nor the failed ones made a second object; the references
        // end with this block.
        EXPECT_EQ(gAlive, 1);
    }
    EXPECT_EQ(gAlive, 0);
}

TEST(Exceptions, ClassNameAndMessage) {
    try {
        throw EConvertError("bad");
    } catch (const Exception& e) {
        // The exception is caught as its base class and still has to name the class that was
        // thrown.
        EXPECT_EQ(e.ClassName(), "EConvertError");
        EXPECT_EQ(e.Message, "bad");
    }
    EXPECT_THROW(Abort(), EAbort);
}

}  // namespace

namespace {
struct TButtonOwner : TObject {
    int clicks = 0;
    void Click(TObject*) { ++clicks; }
    void Other(TObject*) {}
};

TEST(Events, BoundMethodsCompareByObjectAndMethod) {
    TButtonOwner a, b;
    TNotifyEvent e1(&a, &TButtonOwner::Click), e2(&a, &TButtonOwner::Click);
    EXPECT_TRUE(e1 == e2);
    EXPECT_FALSE(e1 == TNotifyEvent(&b, &TButtonOwner::Click));
    EXPECT_FALSE(e1 == TNotifyEvent(&a, &TButtonOwner::Other));
    TNotifyEvent saved = e1;  // save, replace, restore
    e1 = [](TObject*) {};
    EXPECT_FALSE(e1 == saved);
    // Lambdas have no comparison of their own, yet a copied event must equal its source.
    TNotifyEvent copy = e1;
    EXPECT_TRUE(copy == e1);
    e1 = saved;
    e1(nullptr);
    EXPECT_EQ(a.clicks, 1);
    TNotifyEvent none;
    EXPECT_FALSE(none);
    none(nullptr);  // an unassigned event does nothing
    EXPECT_TRUE(none == TNotifyEvent());
}
}  // namespace
