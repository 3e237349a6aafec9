// Owned components and Finally: what they hold ends once, on the normal path and
// when an exception leaves the scope.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Owned.h"

namespace {

struct TCounted : TObject {
    explicit TCounted(int& Freed) : FFreed(Freed) {}
    void BeforeDestruction() override { ++FFreed; }
    int& FFreed;
};

}  // namespace

TEST(Owned, FreesOnceOnEveryPath) {
    int Freed = 0;
    { auto O = MakeOwned<TCounted>(Freed); }
    EXPECT_EQ(Freed, 1);
    try {
        auto O = MakeOwned<TCounted>(Freed);
        throw std::runtime_error("x");
    } catch (std::runtime_error&) {
    }
    EXPECT_EQ(Freed, 2);
    // Released: the caller frees it.
    TCounted* Raw = MakeOwned<TCounted>(Freed).release();
    EXPECT_EQ(Freed, 2);
    Raw->Free();
    EXPECT_EQ(Freed, 3);
}

TEST(Finally, UndoesOnBothPathsAndKeepsTheFirstFailure) {
    int Undone = 0;
    {
        auto F = Finally([&] { ++Undone; });
    }
    EXPECT_EQ(Undone, 1);

    // A failing undo on the normal path reaches the caller.
    EXPECT_THROW({ auto F = Finally([] { throw Exception("undo"); }); }, Exception);

    // While the body's failure is on its way, the undo's own failure is dropped.
    try {
        auto F = Finally([&] {
            ++Undone;
            throw Exception("undo");
        });
        throw Exception("body");
    } catch (Exception& E) {
        EXPECT_EQ(E.Message, "body");
    }
    EXPECT_EQ(Undone, 2);
}

TEST(OnFailure, RollsBackOnlyWhenTheScopeFails) {
    int RolledBack = 0;
    {
        auto R = OnFailure([&] { ++RolledBack; });
    }
    EXPECT_EQ(RolledBack, 0);
    try {
        auto R = OnFailure([&] {
            ++RolledBack;
            throw Exception("roll-back");
        });
        throw Exception("step");
    } catch (Exception& E) {
        EXPECT_EQ(E.Message, "step");
    }
    EXPECT_EQ(RolledBack, 1);
}
