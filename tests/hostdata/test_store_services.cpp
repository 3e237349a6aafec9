// The store's version and locks, the settings, the code dictionary, printing, the
// register's update and the services' registration with the factory.
#include <sqlite3.h>

#include <fstream>

#include "Fakes.h"
#include "Fixture.h"

namespace {
// Binary mode keeps the bytes as they are on disk, with no newline translation, so two results can
// be compared as exact file contents. A file that cannot be opened reads as an empty string.
String FileBytes(const String& Path) {
    std::ifstream F(Path, std::ios::binary);
    return String((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
}
}  // namespace

using HostStore = HostData;

TEST_F(HostStore, ANewerDatabaseIsRefusedUntouchedAndABusyOneSaysSo) {
    String Db = Folder + "/newer.sqlite";
    {
        // Made lives only inside this block, so it is destroyed before the bytes are read and the
        // refused start below does not share the file with it.
        TStore Made(Db);
        Made.Exec("PRAGMA user_version = 7");
    }
    String Before = FileBytes(Db);
    THostServiceOptions O;
    O.DataFolder = Folder;
    O.Database = Db;
    O.Period = "202405";
    // The constructor itself must throw, and with this type: EXPECT_THROW fails on any other
    // exception as well as on none.
    EXPECT_THROW(THostServices Refused(O), EStoreVersion);
    // Comparing bytes catches any write to the file, even one that would leave the rows looking
    // the same.
    EXPECT_EQ(FileBytes(Db), Before);

    // Another program holds the write lock: the save fails with the reason, nothing kept.
    O.Database = Folder + "/busy.sqlite";
    THostServices Busy(O);
    seed::AddAuthority(*Busy.Store, "13502000000", kXiamen, true);
    // The lock taken below is released by this same thread further down, so waiting for it could
    // never succeed. With a zero timeout the save reports the lock at once.
    Busy.Store->SetBusyTimeout(0);
    sqlite3* Other = nullptr;
    ASSERT_EQ(sqlite3_open(O.Database.c_str(), &Other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock straight away. A plain BEGIN would take no lock before
    // its first statement, and the save would then meet no obstacle.
    ASSERT_EQ(sqlite3_exec(Other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    TQYXXMgr& R = *Busy.Managers->Register;
    IntfPtr<IZDGXHLQYXXItem> C;
    R.NewItem(C);
    C->SetNSRMC("忙碌公司");
    C->SetSFHGT(true);
    IntfPtr<IZDGXHLQYXXItems> L;
    R.NewItems(L);
    L->Add(C.get());
    EXPECT_EQ(R.SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr), -1);
    EXPECT_EQ(LastText(R), "数据库正被其他程序使用，请稍后再试。");
    sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(Other);
    // The same list is saved again once the lock is gone. This passes only if the failed attempt
    // left its item fit for an insert, not half marked as stored.
    EXPECT_EQ(R.SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr), 0) << LastText(R);
}

TEST_F(HostStore, SettingsAndTheCodeDictionary) {
    // A blank period makes the settings fall back on the clock. The date of 15 January is chosen
    // so that the month before also crosses the year: 2024-01 gives 202312, not 202400.
    Store().SetSetting("period", "");
    Clock::SetDateTime(EncodeDate(2024, 1, 15));
    String P;
    S->Settings->GetCurrentPeriod(P);
    EXPECT_EQ(P, "202312");  // the month before today's
    // Periods are six digits, year then month, as in 202405. A value with a dash is refused with
    // an exception and not reduced to its digits.
    EXPECT_THROW(S->Settings->SetCurrentPeriod("2024-05"), EConvertError);
    EXPECT_EQ(S->Settings->GetFeedbackWaitSeconds(), 10);
    S->Settings->SetLastRequestTime(45000.123456789);
    // The comparison is exact, with no tolerance, so the stored form must keep every digit of the
    // double. A form cut to fewer decimals would fail here.
    EXPECT_EQ(S->Settings->GetLastRequestTime(), 45000.123456789);

    IntfPtr<ICertTypeDict> Certs;
    IntfPtr<IZDGXHLFJXXCodeDict> Authorities;
    S->CodeDict->GetCertTypeDict(Certs);
    S->CodeDict->GetZDGXHLFJXXCodeDict(Authorities);
    EXPECT_EQ(Certs->NameOfCode(Certs->ResidentIdCardCode().c_str()), "居民身份证");
    EXPECT_EQ(Certs->CodeOfName("港澳居民居住证"), Certs->OtherCheckedCode1());
    EXPECT_EQ(Certs->CodeOfName("台湾居民居住证"), Certs->OtherCheckedCode2());
    // Five Chinese characters of three UTF-8 bytes each make 15, and the CR LF after the name
    // makes 17, so this compares the whole first line of the list.
    EXPECT_EQ(Certs->NameList().substr(0, 17), "居民身份证\r\n");
    String Code, Name;
    Authorities->GetDefaultAuthorityCode(Code);
    Authorities->GetAuthorityName(Code, Name);
    EXPECT_EQ(Name, kStockConnect);
    // Name still holds the previous answer at this point, so the empty result shows that an
    // unknown code clears the output and does not leave it alone.
    Authorities->GetAuthorityName("no such code", Name);
    EXPECT_EQ(Name, "");
}

TEST_F(HostStore, PrintsShowAnAlignedPreview) {
    IntfPtr<fakes::TFakeUIService> UI(New<fakes::TFakeUIService>());
    UI->Viewer = New<fakes::TFakeReportViewer>();
    // Result is the number of the button the fake viewer answers with, counted from 1 in the order
    // of the Buttons text: 1 is 保存 and 2 is 关闭.
    UI->Viewer->Result = 2;  // 关闭
    S->Global->SetUIService(IntfPtr<IUIService>(UI.get()));
    // The two names differ in width on purpose: 甲公司 takes 6 GBK bytes and 乙乙乙乙公司 takes 12. Without
    // padding the columns after the name could not line up.
    auto A = Company(CreditCode("91350200MA2Y0501X"), "甲公司");
    auto B = Company(CreditCode("91350200MA2Y0502X"), "乙乙乙乙公司");
    Row(A.get(), "1");
    Row(B.get(), "22.5");
    IntfPtr<IZDGXHLTaxSummaryItems> Rows;
    Tax().LoadSummaries(Rows, nullptr, nullptr);
    IntfPtr<TPrintInfo> Info(New<TPrintInfo>());
    Info->SetMode(1);
    Info->SetItems(Rows.get());
    // Closing the preview without saving still counts as success, so the call returns 0.
    ASSERT_EQ(Tax().PrintSummaries(Info.get(), nullptr), 0) << LastText(Tax());
    ASSERT_EQ(UI->Viewer->Shown.size(), 1u);
    EXPECT_EQ(UI->Viewer->Shown[0].Buttons, "保存;关闭");
    // Every line puts the income column at the same GBK width.
    String T = UI->Viewer->Shown[0].Text;
    std::vector<int> At;
    // The heading and the two amounts are each looked up by their first occurrence. The amounts
    // were entered as 1 and 22.5, so finding them also checks the two decimals.
    for (const char* Key : {"收入额", "1.00", "22.50"}) {
        size_t P = T.find(Key);
        ASSERT_NE(P, String::npos) << Key;
        size_t Start = T.rfind("\r\n", P);
        // Start is the line break before the key, two bytes long, so the slice is the text between
        // the start of the line and the key. GbkLength counts a Chinese character as two columns,
        // where the UTF-8 size would count three.
        At.push_back(GbkLength(T.substr(Start + 2, P - Start - 2)));
    }
    EXPECT_EQ(At[0], At[1]);
    EXPECT_EQ(At[1], At[2]);

    // 保存 keeps the preview as a GBK text file.
    UI->Viewer->Result = 1;
    ASSERT_EQ(Tax().PrintSummaries(Info.get(), nullptr), 0);
    EXPECT_NE(LastText(Tax()).find(Folder + "/prints/"), String::npos);
    S->Global->SetUIService(nullptr);
    // With no UI service there is nothing to show the preview, and printing reports failure
    // instead of passing silently.
    EXPECT_EQ(Tax().PrintSummaries(Info.get(), nullptr), -1);
}

TEST_F(HostStore, UpdatesFetchTheRegistrationAgainAllOrNone) {
    String IdA = CreditCode("91350200MA2Y0601X"), IdB = CreditCode("91350200MA2Y0602X");
    auto A = Company(IdA, "甲公司");
    auto B = Company(IdB, "乙公司");
    Store().Exec("UPDATE bureau_registration SET address = '新地址'");
    // Only the second company loses its registration, so the update can fetch the first one and
    // then fails on the next.
    Store().Exec("DELETE FROM bureau_registration WHERE nsrmc = '乙公司'");
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg().NewItems(L);
    L->Add(A.get());
    L->Add(B.get());
    EXPECT_EQ(Reg().UpdateObjects(L.get(), nullptr), -1);
    String T;
    A->GetTextByName("SCJYDZ", T);
    // A comes first in the list and its new address was available, yet it must stay empty: nothing
    // is applied to an item until the whole list has been fetched.
    EXPECT_EQ(T, "");
    L->Clear();
    L->Add(A.get());
    EXPECT_EQ(Reg().UpdateObjects(L.get(), nullptr), 0) << LastText(Reg());
    A->GetTextByName("SCJYDZ", T);
    EXPECT_EQ(T, "新地址");

    // Rows sent under one authority keep it.
    S->Settings->SetFeedbackWaitSeconds(0);
    Row(A.get(), "100");
    IntfPtr<IZDGXHLDeclareInfos> Infos;
    Decl().LoadDeclareInfos(Infos, "202405", nullptr);
    Decl().Declare(Infos.get(), nullptr);
    // The company has a declared row by now, so a changed authority at the bureau must make the
    // update fail. Before the declaration the same kind of update went through.
    Store().Exec(("UPDATE bureau_registration SET zgswjgmc = '" + String(kShanghai) + "'").c_str());
    EXPECT_EQ(Reg().UpdateObjects(L.get(), nullptr), -1);
    EXPECT_EQ(LastText(Reg()), "上市公司[甲公司]的数据已申报，不能更改其主管税务机关。");
    EXPECT_EQ(A->GetZGSWJGMC(), kXiamen);
}

TEST_F(HostStore, TheFactoryHandsOutEveryService) {
    IntfPtr<TServiceFactory> F(New<TServiceFactory>(nullptr, nullptr));
    S->Register(*F);
    const TGUID Ids[] = {IGlobalAccess::IID,         ICodeDict::IID,       IZDGXHLQYXXMgr::IID, IZDGXHLTaxMgr::IID,
                         IZDGXHLDeclareInfoMgr::IID, IZDGXHLTaxHZMgr::IID, IImportInfo::IID,    IExportInfo::IID};
    for (const TGUID& Id : Ids) {
        SCOPED_TRACE(GUIDToString(Id));
        // Obj is declared inside the loop, so each service starts from an empty pointer and cannot
        // pass on the object of the one before.
        IntfPtr<IInterface> Obj;
        EXPECT_TRUE(F->CreateService(GUIDToString(Id), Id, Obj));
        EXPECT_TRUE(Obj);
    }
    IntfPtr<IInterface> A, B;
    F->CreateService(GUIDToString(IZDGXHLTaxMgr::IID), IZDGXHLTaxMgr::IID, A);
    F->CreateService(GUIDToString(IZDGXHLTaxMgr::IID), IZDGXHLTaxMgr::IID, B);
    // Both pointers are held during the comparison, so equal addresses really mean one shared
    // object and not memory used again after a release.
    EXPECT_EQ(A.get(), B.get());  // one manager
    F->CreateService(GUIDToString(IExportInfo::IID), IExportInfo::IID, A);
    F->CreateService(GUIDToString(IExportInfo::IID), IExportInfo::IID, B);
    EXPECT_NE(A.get(), B.get());  // parameters per operation
    for (const char* Proc : {"NewErrorInfo", "NewPrintInfo"}) {
        SCOPED_TRACE(Proc);
        void* P = F->GetProcByName(Proc);
        ASSERT_TRUE(P);
        void* Raw = nullptr;
        // GetProcByName gives an untyped pointer, so the signature is stated here by the caller:
        // the procedure takes a void** and writes the new object through it. It must match the
        // registered function exactly.
        reinterpret_cast<void (*)(void**)>(P)(&Raw);
        ASSERT_TRUE(Raw);
        // The cast back from void* relies on the procedure having stored an IInterface pointer.
        // The adopting temporary ends with this statement, so the object is not kept beyond it.
        IntfPtr<IInterface>::Adopt(static_cast<IInterface*>(Raw));
    }
    IntfPtr<IResultInfo> Last;
    // No tax operation has run in this test, so this asks for the result before there is one.
    Tax().GetLastResult(Last);
    EXPECT_TRUE(Last);  // never nil
    F->Drop();
}

TEST_F(HostStore, EveryMultiRowOperationIsAllOrNoneAtEveryStatement) {
    // The register: two companies at once, then an update of both.
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg().NewItems(L);
    std::vector<IntfPtr<IZDGXHLQYXXItem>> Items(2);
    for (int I = 0; I < 2; ++I) {
        Reg().NewItem(Items[static_cast<size_t>(I)]);
        Items[static_cast<size_t>(I)]->SetNSRMC("沪港通" + IntToStr(I));
        Items[static_cast<size_t>(I)]->SetSFHGT(true);
        L->Add(Items[static_cast<size_t>(I)].get());
    }
    // WalkFaults takes the operation and a check of what must still hold when an attempt fails.
    // The lower bound on its result makes a walk that met too few faults fail the test.
    EXPECT_GT(WalkFaults([&] { return Reg().SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr); },
                         [&] { EXPECT_FALSE(Reg().OwnStored(Items[0].get())); }),
              3);
    String IdA = CreditCode("91350200MA2Y0701X"), IdB = CreditCode("91350200MA2Y0702X");
    auto A = Company(IdA, "甲"), B = Company(IdB, "乙");
    // The phone changes after both companies were registered, so their items hold an empty one
    // until an update succeeds as a whole.
    Store().Exec("UPDATE bureau_registration SET phone = '0592-1234567'");
    IntfPtr<IZDGXHLQYXXItems> Both;
    Reg().NewItems(Both);
    Both->Add(A.get());
    Both->Add(B.get());
    String Phone;
    EXPECT_GT(WalkFaults([&] { return Reg().UpdateObjects(Both.get(), nullptr); },
                         [&] {
                             A->GetTextByName("LXDH", Phone);
                             EXPECT_EQ(Phone, "");
                         }),
              3);
    A->GetTextByName("LXDH", Phone);
    EXPECT_EQ(Phone, "0592-1234567");

    // Two lines changed at once, then both declarations of the month sent.
    auto RA = Row(A.get(), "100"), RB = Row(B.get(), "100");
    auto L1 = NewLine(RA.get(), "一", "11010519491231002X", "10"), L2 = NewLine(RA.get(), "二", "440524188001010014", "20");
    IntfPtr<IZDGXHLTaxDetailItems> Lines;
    Tax().NewDetailItems(Lines);
    Lines->Add(L1.get());
    Lines->Add(L2.get());
    ASSERT_EQ(Tax().SaveDetails(Lines.get(), "SAVETYPE=INSERT;", nullptr), 0) << LastText(Tax());
    // The row's income is the sum of its lines: 10 + 20 = 30 before the save and 11 + 22 = 33
    // after it. The line objects already carry the new amounts during the walk, but the row must
    // stay at 30 until a save succeeds.
    L1->SetSRE(Currency(11));
    L2->SetSRE(Currency(22));
    EXPECT_GT(WalkFaults([&] { return Tax().SaveDetails(Lines.get(), "SAVETYPE=UPDATE;", nullptr); },
                         [&] { EXPECT_EQ(RA->GetSRE(), Currency(30)); }),
              3);
    EXPECT_EQ(RA->GetSRE(), Currency(33));
    EXPECT_GT(WalkFaults([&] { return Tax().SaveDetails(Lines.get(), "SAVETYPE=DELETE;", nullptr); },
                         [&] { EXPECT_TRUE(RA->GetHasDetails()); }),
              2);
    EXPECT_FALSE(RA->GetHasDetails());
    IntfPtr<IZDGXHLDeclareInfos> Infos;
    Decl().LoadDeclareInfos(Infos, "202405", nullptr);
    auto Decls = ListItems<IZDGXHLDeclareInfo>(Infos.get());
    ASSERT_EQ(Decls.size(), 1u);  // both companies are under one authority
    EXPECT_GT(WalkFaults([&] { return Decl().Declare(Infos.get(), nullptr); },
                         [&] { EXPECT_EQ(Decls[0]->GetSendState(), 0); }),
              3);
    // The state is read from the same object that was loaded before sending, so Declare updates
    // the items it is given. It goes from 0 to 2 with no step in between left visible.
    EXPECT_EQ(Decls[0]->GetSendState(), 2);
}
