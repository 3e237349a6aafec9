/*
 * Keeps one process-wide set of values that the host writes and modules read through plain
 * functions. Host setters go through Write and module getters through Read, both under a single
 * mutex, and text leaves through OutText into the caller's buffer. Calls that hand something to
 * the host first log or count the request and copy the registered handler under the lock, then run
 * that copy once the lock is released. The host can read the logs and counters back, and Reset
 * returns everything to its defaults, handlers included.
 */
#include "ModuleLib.h"

#include <cstring>
#include <map>
#include <mutex>

#include "ModuleLibHost.h"

namespace {

// Reached only through Read and Write, so its members are touched with the lock held. The request
// lists grow with each call and are emptied only by Reset.
struct TState {
    HWND AppHandle = 0;
    HWND MainFrameHandle = 0;
    std::string AppPath;
    std::string CurFuncCode;
    std::string CurSubAppCode;
    // The two record maps hold raw bytes whose addresses are handed to modules. A std::map entry
    // stays put when other keys are added, so such a pointer dies only when its own record is
    // replaced or erased, or on Reset.
    std::map<std::string, std::vector<uint8_t>> SubAppOfFile;
    std::map<std::string, std::string> SubAppPath;
    std::map<std::string, std::vector<uint8_t>> SubAppInfo;
    intptr_t CurParentForm = 0;
    intptr_t MainFrameParentForm = 0;
    void* UserInfoVO = nullptr;
    void* CompanyInfoVO = nullptr;
    ModuleLibHost::TSkin Skin;
    std::function<void(const ModuleLibHost::TFormShowRequest&)> FormShowHandler;
    std::function<void(void*)> SkinCtrlsHandler;
    std::function<void(const ModuleLibHost::TBalloonRequest&)> BalloonHandler;
    std::function<void()> CloseBalloonHandler;
    std::function<void()> CloseSplashHandler;
    std::map<std::string, std::string> UserConfig;
    std::vector<ModuleLibHost::TFormShowRequest> FormShowRequests;
    std::vector<void*> SkinnedForms;
    std::vector<ModuleLibHost::TBalloonRequest> BalloonRequests;
    int CloseSplashCount = 0;
    int CloseBalloonCount = 0;
    bool RecordCalls = false;
    std::vector<std::string> Calls;
};

// Not recursive: a callback run by Read or Write must not call a library function, or the thread
// would wait for itself.
std::mutex& Lock() {
    static std::mutex M;
    return M;
}

TState& State() {
    // Lives as long as the process: modules may call in while it shuts down.
    static TState* S = new TState();
    return *S;
}

// Returns the full byte length of Text without the closing zero, even when the copy was cut. A
// null buffer or a Size of zero or less copies nothing, so a caller can ask for the length first
// and then pass a buffer of that length plus one. A result equal to or above Size means the text
// did not fit.
int32_t OutText(const std::string& Text, char* Buffer, int32_t Size) {
    if (Buffer && Size > 0) {
        size_t N = Text.size();
        if (N > static_cast<size_t>(Size) - 1) {
            // Leaves room for the zero, then steps back while the first byte left out is a UTF-8
            // continuation byte, so no character is split. With "A税" (4 bytes) and Size 4, N
            // starts at 3, bytes 3 and 2 are continuations, and N ends at 1: only "A" is copied
            // and 4 is returned.
            N = static_cast<size_t>(Size) - 1;
            while (N > 0 && (static_cast<unsigned char>(Text[N]) & 0xC0) == 0x80) --N;
        }
        std::memcpy(Buffer, Text.data(), N);
        Buffer[N] = '\0';
    }
    return static_cast<int32_t>(Text.size());
}

// The plain auto return type yields a value, never a reference, so the copy is made before the
// guard unlocks and stays usable afterwards.
template <class F>
auto Read(F&& Get) {
    std::lock_guard<std::mutex> G(Lock());
    return Get(State());
}

// A read that a test may want to see in order: the call's name goes to the log.
template <class F>
auto Read(const char* Call, F&& Get) {
    std::lock_guard<std::mutex> G(Lock());
    // Logged under the same lock as the read itself, so the log's order is the order in which the
    // reads happened.
    if (State().RecordCalls) State().Calls.push_back(Call);
    return Get(State());
}

template <class F>
void Write(F&& Set) {
    std::lock_guard<std::mutex> G(Lock());
    Set(State());
}

// A null key is looked up as the empty string, because a std::string cannot be built from null.
// The returned pointer outlives the lock and stays owned by the map.
const void* FindRecord(const std::map<std::string, std::vector<uint8_t>>& Map, const char* Key) {
    auto It = Map.find(Key ? Key : "");
    return It == Map.end() ? nullptr : It->second.data();
}

}  // namespace

// ---------------------------------------------------------------------------
// The library's functions. Records handed out stay valid until the host replaces them.

HWND GetAppHandle() { return Read(__func__, [](TState& S) { return S.AppHandle; }); }
// __func__ is evaluated here and not inside the lambda, so the log gets this function's name.
HWND GetMainFrameHandle() { return Read(__func__, [](TState& S) { return S.MainFrameHandle; }); }
int32_t GetAppPath(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.AppPath; }), Buffer, Size);
}
int32_t GetCurFuncCode(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.CurFuncCode; }), Buffer, Size);
}
int32_t GetCurSubAppCode(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.CurSubAppCode; }), Buffer, Size);
}
const void* GetSubAppMoudleByPath(const char* FileName) {
    return Read(__func__, [&](TState& S) { return FindRecord(S.SubAppOfFile, FileName); });
}
int32_t GetSubAppPath(const char* Code, char* Buffer, int32_t Size) {
    std::string Path = Read(__func__, [&](TState& S) {
        // An unknown code reads as empty text with length 0. The lookup uses find because
        // operator[] would add an entry for each code asked about.
        auto It = S.SubAppPath.find(Code ? Code : "");
        return It == S.SubAppPath.end() ? std::string() : It->second;
    });
    return OutText(Path, Buffer, Size);
}
const void* GetpSubAppInfo(const char* Code) {
    return Read(__func__, [&](TState& S) { return FindRecord(S.SubAppInfo, Code); });
}
intptr_t GetCurParentForm() { return Read(__func__, [](TState& S) { return S.CurParentForm; }); }
intptr_t GetnwMainFrameParentForm() { return Read(__func__, [](TState& S) { return S.MainFrameParentForm; }); }
void* GetUserInfoVO() { return Read(__func__, [](TState& S) { return S.UserInfoVO; }); }
void* GetCompanyInfoVO() { return Read(__func__, [](TState& S) { return S.CompanyInfoVO; }); }
int32_t GetUserConfigParam(const char* Name, char* Buffer, int32_t Size) {
    std::string Value = Read(__func__, [&](TState& S) {
        auto It = S.UserConfig.find(Name ? Name : "");
        return It == S.UserConfig.end() ? std::string() : It->second;
    });
    return OutText(Value, Buffer, Size);
}

int32_t gsSysSkinScheme(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.Skin.Scheme; }), Buffer, Size);
}
int32_t giSysFontCharSet() { return Read(__func__, [](TState& S) { return S.Skin.FontCharSet; }); }
int32_t giSysFontSize() { return Read(__func__, [](TState& S) { return S.Skin.FontSize; }); }
uint32_t gclSysFontColor() { return Read(__func__, [](TState& S) { return S.Skin.SysFontColor; }); }
uint32_t gclModuleBackColor() { return Read(__func__, [](TState& S) { return S.Skin.ModuleBackColor; }); }
uint32_t gclModuleToolBarColor() { return Read(__func__, [](TState& S) { return S.Skin.ModuleToolBarColor; }); }
int32_t gclFormTitleBarBackImg(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.Skin.TitleBarBackImg; }), Buffer, Size);
}
BOOL gclFormTitleBarBackImgStretch() {
    return Read(__func__, [](TState& S) { return S.Skin.TitleBarBackImgStretch ? TRUE : FALSE; });
}
int32_t gclFormTitleBarLogImg(char* Buffer, int32_t Size) {
    return OutText(Read(__func__, [](TState& S) { return S.Skin.TitleBarLogImg; }), Buffer, Size);
}
uint32_t gclFormTitleFontColor() { return Read(__func__, [](TState& S) { return S.Skin.TitleFontColor; }); }
uint32_t gclFormBottomBarColor() { return Read(__func__, [](TState& S) { return S.Skin.BottomBarColor; }); }

// The calls below hand something to the host: the handler runs outside the lock, so
// it may call back into the library. A handler's exception never reaches the module.
void SetSkinSchemeCtrls(void* Form) {
    // The handler is copied out under the lock, so replacing it meanwhile does not destroy the one
    // being run. Unlike the other calls that hand something over, this one uses the named Read and
    // so also appears in the call log.
    auto Handler = Read(__func__, [&](TState& S) {
        S.SkinnedForms.push_back(Form);
        return S.SkinCtrlsHandler;
    });
    if (Handler) try {
            Handler(Form);
        } catch (...) {
        }
}

void ModuleFormShowProc(intptr_t Parent, void* Form, const char* Params, intptr_t Reserved1, intptr_t Reserved2,
                        intptr_t Reserved3, int32_t Flag) {
    ModuleLibHost::TFormShowRequest R;
    R.Parent = Parent;
    R.Form = Form;
    // A null text becomes an empty one, so the handler need not test for it.
    R.Params = Params ? Params : "";
    R.Reserved1 = Reserved1;
    R.Reserved2 = Reserved2;
    R.Reserved3 = Reserved3;
    R.Flag = Flag;
    auto Handler = Read([&](TState& S) {
        // Logged before the handler runs and even when none is set, so a handler that asks for
        // FormShowRequests finds this request already there.
        S.FormShowRequests.push_back(R);
        return S.FormShowHandler;
    });
    if (Handler) try {
            Handler(R);
        } catch (...) {
        }
}

void CloseSplash() {
    auto Handler = Read([](TState& S) {
        // Counted whether or not a handler is set, and also when the handler throws.
        ++S.CloseSplashCount;
        return S.CloseSplashHandler;
    });
    if (Handler) try {
            Handler();
        } catch (...) {
        }
}

// HostBlock and WorkBuffer are passed on as they came; nothing here reads, fills or frees them. A
// request read back later through BalloonRequests therefore tells what was passed, not that the
// memory behind it still exists.
void DoPopupBalloon(const char* Text, const char* Title, int32_t X, int32_t Y, void* HostBlock, int32_t HostValue,
                    int32_t Timeout, void** WorkBuffer, uint8_t IconKind, uint8_t HostFlag) {
    ModuleLibHost::TBalloonRequest R;
    R.Text = Text ? Text : "";
    R.Title = Title ? Title : "";
    R.X = X;
    R.Y = Y;
    R.HostBlock = HostBlock;
    R.HostValue = HostValue;
    R.Timeout = Timeout;
    R.WorkBuffer = WorkBuffer;
    R.IconKind = IconKind;
    R.HostFlag = HostFlag;
    auto Handler = Read([&](TState& S) {
        S.BalloonRequests.push_back(R);
        return S.BalloonHandler;
    });
    if (Handler) try {
            Handler(R);
        } catch (...) {
        }
}

void DoCloseBalloon() {
    auto Handler = Read([](TState& S) {
        ++S.CloseBalloonCount;
        return S.CloseBalloonHandler;
    });
    if (Handler) try {
            Handler();
        } catch (...) {
        }
}

// ---------------------------------------------------------------------------
// The host's side.

namespace ModuleLibHost {

// Builds a zero-filled record with the code as a length byte followed by its characters, and Value
// in native byte order at its own offset. Code "AB1" is stored as 3, 'A', 'B', '1'.
std::vector<uint8_t> MakeSubAppRecord(const std::string& Code, int32_t Value) {
    std::vector<uint8_t> R(SubAppValueOffset + sizeof(int32_t), 0);
    // The length has to fit in one byte, so a code of 300 bytes is cut to 255.
    size_t N = Code.size() < 255 ? Code.size() : 255;
    R[SubAppCodeOffset] = static_cast<uint8_t>(N);
    std::memcpy(R.data() + SubAppCodeOffset + 1, Code.data(), N);
    std::memcpy(R.data() + SubAppValueOffset, &Value, sizeof Value);
    return R;
}

// Assigns into the existing object, so State() keeps its address, while record pointers handed out
// earlier become invalid. The old handlers are destroyed with the lock held, so nothing they
// captured may call the library from its destructor.
void Reset() {
    Write([](TState& S) { S = TState(); });
}

void SetAppHandle(HWND Handle) {
    Write([&](TState& S) { S.AppHandle = Handle; });
}
void SetMainFrameHandle(HWND Handle) {
    Write([&](TState& S) { S.MainFrameHandle = Handle; });
}
void SetAppPath(const std::string& Path) {
    Write([&](TState& S) { S.AppPath = Path; });
}
void SetCurFuncCode(const std::string& Code) {
    Write([&](TState& S) { S.CurFuncCode = Code; });
}
void SetCurSubAppCode(const std::string& Code) {
    Write([&](TState& S) { S.CurSubAppCode = Code; });
}
void SetSubAppOfFile(const std::string& FileName, std::vector<uint8_t> Record) {
    Write([&](TState& S) {
        // An empty record removes the entry, so the lookup answers null and not a pointer to no
        // bytes. Either way, a pointer fetched earlier for this file name must no longer be used.
        if (Record.empty())
            S.SubAppOfFile.erase(FileName);
        else
            S.SubAppOfFile[FileName] = std::move(Record);
    });
}
void SetSubAppPath(const std::string& Code, const std::string& Path) {
    Write([&](TState& S) { S.SubAppPath[Code] = Path; });
}
void SetSubAppInfo(const std::string& Code, std::vector<uint8_t> Record) {
    Write([&](TState& S) {
        if (Record.empty())
            S.SubAppInfo.erase(Code);
        else
            S.SubAppInfo[Code] = std::move(Record);
    });
}
void SetCurParentForm(intptr_t Value) {
    Write([&](TState& S) { S.CurParentForm = Value; });
}
void SetMainFrameParentForm(intptr_t Value) {
    Write([&](TState& S) { S.MainFrameParentForm = Value; });
}
void SetUserInfoVO(void* Value) {
    Write([&](TState& S) { S.UserInfoVO = Value; });
}
void SetCompanyInfoVO(void* Value) {
    Write([&](TState& S) { S.CompanyInfoVO = Value; });
}
// Clears the log when switching off as well as on, so Calls has to be read before recording is
// stopped.
void RecordCalls(bool On) {
    Write([&](TState& S) {
        S.RecordCalls = On;
        S.Calls.clear();
    });
}
std::vector<std::string> Calls() {
    return Read([](TState& S) { return S.Calls; });
}
void SetSkin(const TSkin& Skin) {
    Write([&](TState& S) { S.Skin = Skin; });
}
TSkin GetSkin() {
    return Read([](TState& S) { return S.Skin; });
}
void SetUserConfigParam(const std::string& Name, const std::string& Value) {
    Write([&](TState& S) {
        // Erasing loses nothing for the reader: GetUserConfigParam gives empty text for a missing
        // name too.
        if (Value.empty())
            S.UserConfig.erase(Name);
        else
            S.UserConfig[Name] = Value;
    });
}
// An empty function unsets the handler. A call already under way finishes with the copy it took.
void SetCloseBalloonHandler(std::function<void()> Handler) {
    Write([&](TState& S) { S.CloseBalloonHandler = std::move(Handler); });
}
void SetCloseSplashHandler(std::function<void()> Handler) {
    Write([&](TState& S) { S.CloseSplashHandler = std::move(Handler); });
}
void SetFormShowHandler(std::function<void(const TFormShowRequest&)> Handler) {
    Write([&](TState& S) { S.FormShowHandler = std::move(Handler); });
}
void SetSkinCtrlsHandler(std::function<void(void*)> Handler) {
    Write([&](TState& S) { S.SkinCtrlsHandler = std::move(Handler); });
}
void SetBalloonHandler(std::function<void(const TBalloonRequest&)> Handler) {
    Write([&](TState& S) { S.BalloonHandler = std::move(Handler); });
}
// Returns a copy, so the caller can walk it while modules go on adding requests.
std::vector<TFormShowRequest> FormShowRequests() {
    return Read([](TState& S) { return S.FormShowRequests; });
}
std::vector<void*> SkinnedForms() {
    return Read([](TState& S) { return S.SkinnedForms; });
}
std::vector<TBalloonRequest> BalloonRequests() {
    return Read([](TState& S) { return S.BalloonRequests; });
}
int CloseSplashCount() {
    return Read([](TState& S) { return S.CloseSplashCount; });
}
// Counts since the last Reset; reading does not set it back to zero.
int CloseBalloonCount() {
    return Read([](TState& S) { return S.CloseBalloonCount; });
}

}  // namespace ModuleLibHost
