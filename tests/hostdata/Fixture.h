// A host data side on an in-memory store with the manual clock at 2024-06-15 noon and
// the period 202405: three authorities (one the Stock Connect default) and a few
// registrations at the authority.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Classes.h"
#include "Clock.h"
#include "HostServices.h"
#include "Seed.h"
#include "SysUtils.h"
#include "TaxRules.h"
#include "TaxpayerId.h"

inline const char* const kXiamen = "国家税务总局厦门市税务局";
inline const char* const kShanghai = "国家税务总局上海市税务局";
inline const char* const kStockConnect = "国家税务总局上海市税务局第三税务分局";

using seed::CreditCode;

class HostData : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
        Folder = String(HOSTDATA_SCRATCH) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        THostServiceOptions O;
        O.DataFolder = Folder;
        O.Database = ":memory:";
        O.Period = "202405";
        S = std::make_unique<THostServices>(O);
        seed::AddAuthority(Store(), "13502000000", kXiamen);
        seed::AddAuthority(Store(), "13101000000", kShanghai);
        seed::AddAuthority(Store(), "13101030000", kStockConnect, true);
    }
    void TearDown() override {
        S.reset();
        Clock::UseReal();
    }

    TStore& Store() { return *S->Store; }
    TQYXXMgr& Reg() { return *S->Managers->Register; }
    TTaxMgr& Tax() { return *S->Managers->Tax; }
    TDeclareInfoMgr& Decl() { return *S->Managers->Declarations; }
    TTaxHZMgr& HZ() { return *S->Managers->Summary; }

    template <class M>
    static String LastText(M& Mgr) {
        return seed::LastText(Mgr);
    }

    void Register(const String& Id, const String& Name, const String& Authority = kXiamen) {
        seed::AddRegistration(Store(), Id, Name, Authority);
    }

    // A company in the register, downloaded from its one registration.
    IntfPtr<IZDGXHLQYXXItem> Company(const String& Id, const String& Name, const String& Authority = kXiamen) {
        return seed::AddCompany(*S, Id, Name, Authority);
    }

    IntfPtr<IZDGXHLQYXXItem> StockConnectCompany(const String& Name) { return seed::AddStockConnectCompany(*S, Name); }

    IntfPtr<IZDGXHLQYXXItem> Find(const String& Name) { return seed::FindCompany(*S, Name); }

    // A new, unsaved row as the row editor fills it.
    IntfPtr<IZDGXHLTaxSummaryItem> NewRow(IZDGXHLQYXXItem* C, const char* Income, const char* Free = "0",
                                          const char* Donation = "0") {
        return seed::NewRow(*S, C, {StrToCurr(Income), StrToCurr(Free), StrToCurr(Donation), ""});
    }

    template <class List, class Item>
    Integer Save(Item* I, const char* Type) {
        IntfPtr<List> L;
        if constexpr (std::is_same_v<List, IZDGXHLTaxSummaryItems>)
            Tax().NewSummaryItems(L);
        else
            Tax().NewDetailItems(L);
        L->Add(I);
        if constexpr (std::is_same_v<List, IZDGXHLTaxSummaryItems>)
            return Tax().SaveSummaries(L.get(), Type, nullptr);
        else
            return Tax().SaveDetails(L.get(), Type, nullptr);
    }

    IntfPtr<IZDGXHLTaxSummaryItem> Row(IZDGXHLQYXXItem* C, const char* Income, const char* Free = "0") {
        return seed::AddRow(*S, C, {StrToCurr(Income), StrToCurr(Free), Currency(), ""});
    }

    IntfPtr<IZDGXHLTaxDetailItem> NewLine(IZDGXHLTaxSummaryItem* Row, const char* Name, const char* Id,
                                          const char* Income, const char* Type = "201") {
        return seed::NewLine(*S, Row, Name, Id, StrToCurr(Income), Type);
    }

    // Every table's rows as one text, to compare before and after a failed operation.
    String Snapshot() {
        String R;
        for (const char* T : {"company", "report_row", "detail_line", "declaration", "summary_row", "summary_declaration"}) {
            TStatement S(Store(), (String("SELECT * FROM ") + T + " ORDER BY 1").c_str());
            R += String(T) + ":";
            while (S.Step()) {
                for (int C = 0; C < S.Columns(); ++C) R += S.Text(C) + "|";
                R += "\n";
            }
        }
        return R;
    }

    // Runs Op with a fault at its first statement, then its second, ... until it passes;
    // after each failure the store is as before and Unchanged checks the items. The
    // number of failed runs.
    int WalkFaults(const std::function<Integer()>& Op, const std::function<void()>& Unchanged) {
        int Failed = 0;
        for (int At = 1; At < 200; ++At) {
            SCOPED_TRACE(At);
            String Before = Snapshot();
            Store().InjectFault(At);
            Integer Result = Op();
            Store().InjectFault(0);
            if (Result == 0) return Failed;
            ++Failed;
            EXPECT_EQ(Snapshot(), Before);
            Unchanged();
        }
        ADD_FAILURE() << "never passed";
        return Failed;
    }

    String Folder;
    std::unique_ptr<THostServices> S;
};
