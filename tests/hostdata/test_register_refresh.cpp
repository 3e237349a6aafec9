// The register's refresh re-reads the registration the user chose at the download, and
// a database of the previous version gains that record in place.
#include <fstream>

#include "Fixture.h"

namespace {

// Binary mode keeps line ends and zero bytes as they are, so two results are equal only if the
// files are equal byte for byte.
String FileBytes(const String& Path) {
    std::ifstream F(Path, std::ios::binary);
    return String((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
}

// Answers the registration chooser with the candidate of that name.
struct TChooser {
    String Name;
    // Runs through all candidates without stopping, so of two with the same name the later one is
    // chosen. With no match Chosen stays as it came.
    void Select(IQYXXRegisterInfos* Candidates, IntfPtr<IQYXXRegisterInfo>& Chosen) {
        for (Integer I = 0; I < Candidates->GetCount(); ++I) {
            IntfPtr<IQYXXRegisterInfo> Info;
            Candidates->GetItem(I, Info);
            if (Info->GetCompanyName() == Name) Chosen = Info;
        }
    }
};

// The company table as the previous version made it.
const char* const kVersion1Company = R"SQL(
CREATE TABLE company (
  id INTEGER PRIMARY KEY,
  context_id INTEGER NOT NULL DEFAULT 0,
  nsrsbh TEXT NOT NULL DEFAULT '',
  nsrmc TEXT NOT NULL DEFAULT '',
  zgswjgmc TEXT NOT NULL DEFAULT '',
  sfhgt INTEGER NOT NULL DEFAULT 0,
  legal_rep TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  register_type TEXT NOT NULL DEFAULT '',
  tax_office TEXT NOT NULL DEFAULT '',
  levy_type TEXT NOT NULL DEFAULT '',
  register_date REAL NOT NULL DEFAULT 0
);
CREATE INDEX company_nsrsbh ON company(nsrsbh);
)SQL";

}  // namespace

class RegisterRefresh : public HostData {
protected:
    // A statement on the authority's side (or any table), every value bound.
    static void Run(TStore& Db, const char* Sql, std::initializer_list<String> Values) {
        // S is the statement here and hides the fixture's member of that name.
        TStatement S(Db, Sql);
        int I = 0;
        // SQLite counts its parameters from 1, hence the increment before the bind. The values
        // must come in the order of the question marks.
        for (const String& V : Values) S.Bind(++I, V);
        S.Run();
    }
    void Run(const char* Sql, std::initializer_list<String> Values) { Run(Store(), Sql, Values); }
    // The first column of the first row, or -1 if the query finds no row.
    static Int64 Number(TStore& Db, const char* Sql, std::initializer_list<String> Values = {}) {
        TStatement S(Db, Sql);
        int I = 0;
        for (const String& V : Values) S.Bind(++I, V);
        return S.Step() ? S.Int(0) : -1;
    }
    // Looks up by name alone, so it is only clear while a single registration bears that name.
    // Read the id before a test renames anything.
    Int64 RegistrationOf(const String& Name) {
        return Number(Store(), "SELECT id FROM bureau_registration WHERE nsrmc = ?", {Name});
    }
    // Three answers to tell apart: a row id when the company keeps its registration, 0 when the
    // company is there without one, -1 when there is no such company.
    Int64 KeptFor(const String& Name) {
        return Number(Store(), "SELECT ifnull(registration_id, 0) FROM company WHERE nsrmc = ?", {Name});
    }

    // Id's registrations, each at its authority, and the company downloaded from Chosen.
    IntfPtr<IZDGXHLQYXXItem> Choose(const String& Id, std::initializer_list<std::pair<String, String>> Regs,
                                    const String& Chosen) {
        for (auto& [Name, Authority] : Regs) Register(Id, Name, Authority);
        // A local is enough, since the chooser is used only while Download runs.
        TChooser C{Chosen};
        EXPECT_EQ(Reg().Download(Id, 0, 0, TSelectRegisterQYXXEvent(&C, &TChooser::Select)), 0) << LastText(Reg());
        // Null when the download failed, so callers assert on it.
        return Find(Chosen);
    }

    // Puts all companies into one call, so they succeed or fail together. The companies must come
    // from the manager that refreshes them; pass Mgr for those loaded elsewhere.
    Integer Refresh(std::initializer_list<IZDGXHLQYXXItem*> Companies, TQYXXMgr* Mgr = nullptr) {
        TQYXXMgr& M = Mgr ? *Mgr : Reg();
        IntfPtr<IZDGXHLQYXXItems> L;
        M.NewItems(L);
        for (auto* C : Companies) L->Add(C);
        return M.UpdateObjects(L.get(), nullptr);
    }

    static String Text(IZDGXHLQYXXItem* C, const char* Key) {
        String T;
        C->GetTextByName(Key, T);
        return T;
    }
};

TEST_F(RegisterRefresh, AChosenCompanyKeepsItsRegistrationWhateverTheOthersAndItsNameBecome) {
    String Id = CreditCode("91350200MA2Y0801X");
    auto C = Choose(Id, {{"甲股份有限公司", kXiamen}, {"乙股份有限公司", kShanghai}, {"丙股份有限公司", kXiamen}},
                    "乙股份有限公司");
    ASSERT_TRUE(C);
    // Read now, because further down a second registration takes the same name and the name no
    // longer tells them apart.
    const Int64 Own = RegistrationOf("乙股份有限公司");
    EXPECT_EQ(KeptFor("乙股份有限公司"), Own);

    // The other two change; one even takes the company's name.
    Run("UPDATE bureau_registration SET address = ?, phone = ? WHERE id <> ?", {"别处", "0592-0000000", IntToStr(Own)});
    // From here two registrations share both taxpayer id and name, so only the row id kept at the
    // download can find the right one.
    Run("UPDATE bureau_registration SET nsrmc = ? WHERE nsrmc = ?", {"乙股份有限公司", "丙股份有限公司"});
    Run("UPDATE bureau_registration SET phone = ? WHERE id = ?", {"021-1234567", IntToStr(Own)});
    ASSERT_EQ(Refresh({C.get()}), 0) << LastText(Reg());
    EXPECT_EQ(Text(C.get(), "LXDH"), "021-1234567");
    // The other two now have the address 别处. An empty text shows that nothing was taken from them.
    EXPECT_EQ(Text(C.get(), "SCJYDZ"), "");
    EXPECT_EQ(C->GetZGSWJGMC(), kShanghai);

    // Its own name changes at the authority: the refresh follows it, also from a
    // register that reads the company afresh from the database.
    Run("UPDATE bureau_registration SET nsrmc = ?, address = ? WHERE id = ?", {"乙控股股份有限公司", "新址", IntToStr(Own)});
    // A second manager has no memory of the download. If the registration were kept only in the
    // first one's objects, this refresh could not follow the new name.
    IntfPtr<TQYXXMgr> Fresh(New<TQYXXMgr>(S->Managers->Data));
    IntfPtr<IZDGXHLQYXXItems> L;
    ASSERT_EQ(Fresh->LoadObjects(L, nullptr, nullptr), 0);
    ASSERT_EQ(L->GetCount(), 1);
    IntfPtr<IInterface> P;
    L->GetItem(0, P);
    IntfPtr<IZDGXHLQYXXItem> Again;
    ASSERT_TRUE(Supports(P, Again));
    // Again belongs to Fresh and has to be refreshed through it.
    ASSERT_EQ(Refresh({Again.get()}, Fresh.get()), 0) << LastText(*Fresh);
    EXPECT_EQ(Again->GetNSRMC(), "乙控股股份有限公司");
    EXPECT_EQ(Text(Again.get(), "SCJYDZ"), "新址");
    EXPECT_EQ(Again->GetZGSWJGMC(), kShanghai);
    EXPECT_EQ(KeptFor("乙控股股份有限公司"), Own);
    // The first register's object catches up by its own refresh, although the stored company was
    // already renamed through the other manager.
    ASSERT_EQ(Refresh({C.get()}), 0) << LastText(Reg());
    EXPECT_EQ(C->GetNSRMC(), "乙控股股份有限公司");
}

TEST_F(RegisterRefresh, AGoneRegistrationFailsWithItsReasonAndChangesNothing) {
    auto Other = Company(CreditCode("91350200MA2Y0810X"), "旁边公司");
    // Without a WHERE this reaches every registration there is, 旁边公司's included. Its phone would
    // change in any refresh that went through, which the last check of each case relies on.
    Run("UPDATE bureau_registration SET phone = ?", {"0592-7654321"});
    // The two ways a kept row id can go stale: the row is gone, or it is still there under another
    // taxpayer id. The second shows that finding the row is not enough; its taxpayer id has to
    // agree as well.
    struct {
        const char* What;
        const char* Id17;
        // Sql changes the authority's side: ?1 the chosen registration's row id, ?2 another taxpayer id.
        const char* Sql;
    } const Cases[] = {
        {"deleted, the id's other one still there", "91350200MA2Y0811X", "DELETE FROM bureau_registration WHERE id = ?1"},
        {"its row id now another taxpayer's of that name", "91350200MA2Y0812X",
         "UPDATE bureau_registration SET nsrsbh = ?2 WHERE id = ?1"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The 17 characters go into the name too, so that the cases do not meet in the same data.
        String Id = CreditCode(Case.Id17), Name = String("所选公司") + Case.Id17;
        // The registration ending in 总部 shares the id and stays untouched, so a refresh that fell
        // back on any registration of that id would wrongly succeed.
        auto C = Choose(Id, {{Name + "总部", kXiamen}, {Name, kShanghai}}, Name);
        ASSERT_TRUE(C);
        TStatement Change(Store(), Case.Sql);
        Change.Bind(1, RegistrationOf(Name)).Bind(2, CreditCode("91350200MA2Y0899X")).Run();
        // Taken after the change at the authority, so that it covers the effects of the refresh
        // alone.
        String Before = Snapshot();
        // The company that could be refreshed comes first, so its new values must be given up when
        // the second one fails.
        EXPECT_EQ(Refresh({Other.get(), C.get()}), -1);
        EXPECT_EQ(LastText(Reg()), "税务机关未查询到上市公司[" + Name + "]下载时所选的登记信息（纳税人识别号[" + Id + "]）。");
        EXPECT_EQ(Snapshot(), Before);
        // The object in memory must keep its values too, not just the stored data.
        EXPECT_EQ(C->GetNSRMC(), Name);
        EXPECT_EQ(C->GetZGSWJGMC(), kShanghai);
        EXPECT_EQ(Text(Other.get(), "LXDH"), "");  // all or none
    }
}

TEST_F(RegisterRefresh, AChosenDownloadAndItsRefreshAreAllOrNoneAtEveryStatement) {
    String Id = CreditCode("91350200MA2Y0820X");
    for (const char* N : {"甲", "乙", "丙"}) Register(Id, N);
    TChooser Pick{"乙"};
    // The second function states what must hold after a failed try: no company in the register.
    // The walk ends with the download done, which is why Find succeeds right after it.
    EXPECT_GT(WalkFaults([&] { return Reg().Download(Id, 0, 0, TSelectRegisterQYXXEvent(&Pick, &TChooser::Select)); },
                         [&] { EXPECT_FALSE(Find("乙")); }),
              2);
    auto C = Find("乙");
    ASSERT_TRUE(C);
    EXPECT_EQ(KeptFor("乙"), RegistrationOf("乙"));
    // The name is extended in place, so 乙 becomes 乙新 while the row id stays.
    Run("UPDATE bureau_registration SET nsrmc = nsrmc || ?, phone = ? WHERE nsrmc = ?", {"新", "0592-1111111", "乙"});
    // After a failed try the object still bears the old name; the new one may appear only when the
    // refresh has gone through.
    EXPECT_GT(WalkFaults([&] { return Refresh({C.get()}); }, [&] { EXPECT_EQ(C->GetNSRMC(), "乙"); }), 2);
    EXPECT_EQ(C->GetNSRMC(), "乙新");
    EXPECT_EQ(Text(C.get(), "LXDH"), "0592-1111111");
}

TEST_F(RegisterRefresh, ADatabaseOfThePreviousVersionIsUpgradedInPlace) {
    const String Db = Folder + "/previous.sqlite", Id = CreditCode("91350200MA2Y0830X");
    {
        // Written as the previous version left it: companies without their registration.
        TStore Made(Db);
        // Opening the store made the present tables. Only the company table is replaced by its
        // older form, and the version number is set back to match.
        Made.Exec("DROP TABLE company");
        Made.Exec(kVersion1Company);
        Made.Exec("PRAGMA user_version = 1");
        seed::AddAuthority(Made, "13502000000", kXiamen);
        seed::AddAuthority(Made, "13101030000", kStockConnect, true);
        for (const char* N : {"甲", "乙", "丙"}) {
            seed::TRegistration R;
            R.NSRSBH = Id;
            R.NSRMC = N;
            R.ZGSWJGMC = kXiamen;
            seed::AddRegistration(Made, R);
        }
        // No registration is named, because the older table has no column for it. The columns left
        // out take their defaults.
        Run(Made, "INSERT INTO company(context_id, nsrsbh, nsrmc, zgswjgmc, address) VALUES(1, ?, ?, ?, ?)",
            {Id, "乙", kXiamen, "老地址"});
        Run(Made, "INSERT INTO company(context_id, nsrmc, zgswjgmc, sfhgt) VALUES(1, ?, ?, 1)", {"沪港通公司", kStockConnect});
    }
    // The store was closed at the end of the block above, so the file is complete when it is read.
    const String Before = FileBytes(Db);

    // A failure at any statement of the upgrade leaves the file as it was.
    int Failed = 0;
    // At names the statement that is to fail. Each round tries the next one, until the upgrade has
    // fewer statements than that and opening succeeds; 20 only bounds the loop.
    for (int At = 1; At < 20; ++At) {
        SCOPED_TRACE(At);
        try {
            TStore Opened(Db, At);
            // The file has been upgraded at this point, so the services started below open one
            // that is already at the new version.
            break;
        } catch (EStoreError& E) {
            ++Failed;
            EXPECT_EQ(FileBytes(Db), Before);
            // The first statement reads the version. When it fails, no upgrade has begun, so the
            // message about going from 1 to 2 is expected from the second on.
            if (At > 1) {
                EXPECT_NE(E.Message.find("未能从版本1升级到版本2"), String::npos) << E.Message;
            }
        }
    }
    EXPECT_GE(Failed, 3);  // the version read, the new column, the new version

    THostServiceOptions O;
    O.DataFolder = Folder;
    O.Database = Db;
    O.Period = "202405";
    {
        THostServices Up(O);
        TStore& St = *Up.Store;
        EXPECT_EQ(Number(St, "PRAGMA user_version"), TStore::SchemaVersion);
        // Both older companies have no registration: the upgrade leaves the column empty and does
        // not try to match by name.
        EXPECT_EQ(Number(St, "SELECT count(*) FROM company WHERE registration_id IS NULL"), 2);
        TQYXXMgr& R = *Up.Managers->Register;
        IntfPtr<IZDGXHLQYXXItems> L;
        ASSERT_EQ(R.LoadObjects(L, nullptr, nullptr), 0);
        ASSERT_EQ(L->GetCount(), 2);
        IntfPtr<IZDGXHLQYXXItem> Legacy;
        for (Integer I = 0; I < L->GetCount() && !Legacy; ++I) {
            IntfPtr<IInterface> P;
            L->GetItem(I, P);
            IntfPtr<IZDGXHLQYXXItem> C;
            if (Supports(P, C) && C->GetNSRMC() == "乙") Legacy = C;
        }
        ASSERT_TRUE(Legacy);
        EXPECT_EQ(Text(Legacy.get(), "SCJYDZ"), "老地址");

        // Stored before the choice was kept: the registration of the same name, which is
        // then kept through a later change of name.
        Run(St, "UPDATE bureau_registration SET address = ? WHERE nsrmc = ?", {"乙的新址", "乙"});
        IntfPtr<IZDGXHLQYXXItems> One;
        R.NewItems(One);
        One->Add(Legacy.get());
        // The company has no kept row id, so this refresh goes by the name and stores the id it
        // finds.
        ASSERT_EQ(R.UpdateObjects(One.get(), nullptr), 0) << LastText(R);
        EXPECT_EQ(Text(Legacy.get(), "SCJYDZ"), "乙的新址");
        Run(St, "UPDATE bureau_registration SET nsrmc = ? WHERE nsrmc = ?", {"乙改名", "乙"});
        // The old name no longer exists at the authority, so this can succeed only through the id
        // stored by the refresh before.
        ASSERT_EQ(R.UpdateObjects(One.get(), nullptr), 0) << LastText(R);
        EXPECT_EQ(Legacy->GetNSRMC(), "乙改名");
        EXPECT_EQ(Text(Legacy.get(), "SCJYDZ"), "乙的新址");
    }

    // Upgraded once: opened again it is left alone; a newer one is still refused untouched.
    String Upgraded = FileBytes(Db);
    { TStore Again(Db); }
    // Opening a file of the present version must not write to it at all.
    EXPECT_EQ(FileBytes(Db), Upgraded);
    {
        TStore Made(Db);
        // One above the version this program knows, which plays a file left by a newer program.
        Made.Exec(("PRAGMA user_version = " + IntToStr(TStore::SchemaVersion + 1)).c_str());
    }
    // Read again because setting the version changed the file.
    Upgraded = FileBytes(Db);
    EXPECT_THROW(THostServices Refused(O), EStoreVersion);
    EXPECT_EQ(FileBytes(Db), Upgraded);
}
