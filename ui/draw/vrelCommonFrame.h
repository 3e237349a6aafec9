// The non-visual half of the panel kit's common unit: a frame controller that keeps
// one set of frame and colour settings and pushes them to the controls registered
// with it, a component that describes a place for settings, and the readers that let
// old stored forms with obsolete property names load.
#pragma once

#include <vector>

#include "ClassesFiler.h"
#include "Components.h"
#include "TypInfo.h"
#include "vrelCommon.h"

enum TFramingPreference : uint8_t { fpCustomFraming, fpXPThemes };

// A control that takes the controller's settings itself.
struct IVrelFrameClient : IInterface {
    TALVENOR_INTERFACE(IVrelFrameClient, IInterface, "{64B1C9EA-C954-428A-95C4-4EA2EB0F1E16}")
    virtual void FrameControllerChanged() = 0;
};

enum TVrelPathType : uint8_t { ptIniFile, ptRegistry };
enum TVrelRegKey : uint8_t {
    hkeyClassesRoot,
    hkeyCurrentUser,
    hkeyLocalMachine,
    hkeyUsers,
    hkeyPerformanceData,
    hkeyCurrentConfig,
    hkeyDynData
};
enum TVrelRegAccessKey : uint8_t {
    keyQueryValue,
    keySetValue,
    keyCreateSubKey,
    keyEnumerateSubKeys,
    keyNotify,
    keyCreateLink,
    keyRead,
    keyWrite,
    keyExecute,
    keyAllAccess
};
// Stored in two bytes in the original forms.
using TVrelRegAccess = TEnumSet<TVrelRegAccessKey>;

// Describes where settings live; the kit itself reads and writes nothing there.
class TVrelRegIniFile : public TComponent {
public:
    explicit TVrelRegIniFile(TComponent* AOwner);

    const String& GetPath() const { return FPath; }
    virtual void SetPath(const String& Value);
    TVrelPathType GetPathType() const { return FPathType; }
    virtual void SetPathType(TVrelPathType Value);
    TVrelRegKey GetRegKey() const { return FRegKey; }
    virtual void SetRegKey(TVrelRegKey Value);
    TVrelRegAccess GetRegAccess() const { return FRegAccess; }
    virtual void SetRegAccess(TVrelRegAccess Value);

private:
    String FPath;
    TVrelPathType FPathType = ptIniFile;
    TVrelRegKey FRegKey = hkeyCurrentUser;
    TVrelRegAccess FRegAccess{keyAllAccess};
};

// Change kinds sent to the controls: 0 is every setting.
enum : int {
    fckAll = 0,
    fckColor = 1,
    fckFocusColor = 2,
    fckDisabledColor = 3,
    fckParentColor = 4,
    fckFlatButtonColor = 5,
    fckFlatButtons = 6,
    fckFrameColor = 7,
    fckFrameHotColor = 8,
    fckFrameHotTrack = 9,
    fckFrameHotStyle = 10,
    fckFrameSides = 11,
    fckFrameStyle = 12,
    fckFrameVisible = 13,
    fckFramingPreference = 14
};

class TVrelFrameController : public TComponent, public TFilerDefinable {
public:
    explicit TVrelFrameController(TComponent* AOwner);
    ~TVrelFrameController() override;

    // Sets the registered control's published properties of the kind's names (or
    // calls its IVrelFrameClient).
    virtual void ApplyTo(TObject* Control, int Kind);
    virtual void NotifyControls(int Kind);

    // Lists the control once and applies every setting to it at once.
    void RegisterControl(TObject* Control);
    void UnregisterControl(TObject* Control);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int ControlCount() const { return static_cast<int>(FControls ? FControls->size() : 0); }

    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;

    TColor GetColor() const { return FColor; }
    virtual void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    virtual void SetParentColor(bool Value);
    TColor GetFlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor Value);
    bool GetFlatButtons() const { return FFlatButtons; }
    virtual void SetFlatButtons(bool Value);
    TColor GetDisabledColor() const { return FDisabledColor; }
    virtual void SetDisabledColor(TColor Value);
    TColor GetFocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor Value);
    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    TColor GetFrameHotColor() const { return FFrameHotColor; }
    virtual void SetFrameHotColor(TColor Value);
    bool GetFrameHotTrack() const { return FFrameHotTrack; }
    virtual void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FFrameHotStyle; }
    virtual void SetFrameHotStyle(TFrameStyle Value);
    TSides GetFrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(TSides Value);
    TFrameStyle GetFrameStyle() const { return FFrameStyle; }
    virtual void SetFrameStyle(TFrameStyle Value);
    bool GetFrameVisible() const { return FFrameVisible; }
    virtual void SetFrameVisible(bool Value);
    TFramingPreference GetFramingPreference() const { return FFramingPreference; }
    virtual void SetFramingPreference(TFramingPreference Value);
    TVrelRegIniFile* GetRegIniFile() const { return FRegIniFile; }
    virtual void SetRegIniFile(TVrelRegIniFile* Value);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ReadFrameFlat(TReader* Reader);
    void ReadFrameFocusStyle(TReader* Reader);

    std::vector<TObject*>* FControls = nullptr;  // not owned
    int FUpdateCount = 0;
    TColor FColor = clWindow;
    TColor FDisabledColor = clBtnFace;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    bool FFrameHotTrack = false;
    TSides FFrameSides = AllSides;
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    bool FParentColor = false;
    TVrelRegIniFile* FRegIniFile = nullptr;
};

// Read procedures for obsolete stored properties: each consumes one value.
class TVrelOldPropReader {
public:
    TVrelOldPropReader() = delete;
    static void SkipIdent(TReader* Reader);
    static void SkipSet(TReader* Reader);
};

// The names of the kit's enumerations, as stored forms and property texts hold them.
TALVENOR_ENUM_INFO(TFrameStyleEx, "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised",
                   "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded")
TALVENOR_ENUM_INFO(TFramingPreference, "fpCustomFraming", "fpXPThemes")
TALVENOR_ENUM_INFO(TVrelPathType, "ptIniFile", "ptRegistry")
TALVENOR_ENUM_INFO(TVrelRegKey, "hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers",
                   "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData")
const TEnumInfo& SideEnumInfo();
const TEnumInfo& RegAccessKeyEnumInfo();
