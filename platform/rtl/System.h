// Core of the runtime library: basic types, TObject, the exception family and
// reference-counted interfaces identified by GUIDs.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <utility>

using String = std::string;          // UTF-8 text
using Integer = int32_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Byte = uint8_t;
using Word = uint16_t;
using LongWord = uint32_t;
using Pointer = void*;
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// Demangled C++ class name of a polymorphic object, as the class library's ClassName.
String DemangledClassName(const std::type_info& ti);

// ---------------------------------------------------------------------------
// TObject: the root class. Objects are made with New<T>(...) (constructor, then
// AfterConstruction) and ended with Free() (BeforeDestruction, then delete), so
// that work the original did in virtual constructor calls runs on the whole object.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    // Runs BeforeDestruction, then deletes. Call FreeAndNil for a pointer that may be nil.
    void Free();
    String ClassName() const { return DemangledClassName(typeid(*this)); }
};

template <class T, class... Args>
T* New(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    try {
        obj->AfterConstruction();
    } catch (...) {
        obj->BeforeDestruction();
        delete obj;
        throw;
    }
    return obj;
}

template <class T>
void FreeAndNil(T*& obj) {
    T* tmp = obj;
    obj = nullptr;
    if (tmp) tmp->Free();
}

// ---------------------------------------------------------------------------
// Exceptions. Message is public as in the class library (E.Message := ...).
class Exception : public std::exception {
public:
    String Message;
    explicit Exception(String msg = String()) : Message(std::move(msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    String ClassName() const { return DemangledClassName(typeid(*this)); }
};

#define TALVENOR_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {                 \
    public:                                    \
        using Base::Base;                      \
    };

TALVENOR_DECLARE_EXCEPTION(EAbort, Exception)
TALVENOR_DECLARE_EXCEPTION(EConvertError, Exception)
TALVENOR_DECLARE_EXCEPTION(EIntfCastError, Exception)
TALVENOR_DECLARE_EXCEPTION(EListError, Exception)
TALVENOR_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
TALVENOR_DECLARE_EXCEPTION(EOutOfResources, Exception)
TALVENOR_DECLARE_EXCEPTION(EInvalidOperation, Exception)
TALVENOR_DECLARE_EXCEPTION(EOverflow, Exception)
TALVENOR_DECLARE_EXCEPTION(EZeroDivide, Exception)
TALVENOR_DECLARE_EXCEPTION(EVariantError, Exception)
TALVENOR_DECLARE_EXCEPTION(EStreamError, Exception)
TALVENOR_DECLARE_EXCEPTION(EFCreateError, EStreamError)
TALVENOR_DECLARE_EXCEPTION(EFOpenError, EStreamError)
TALVENOR_DECLARE_EXCEPTION(EReadError, EStreamError)
TALVENOR_DECLARE_EXCEPTION(EWriteError, EStreamError)
TALVENOR_DECLARE_EXCEPTION(EPropertyError, Exception)

// Raises EAbort with its standard message (the "silent" exception).
[[noreturn]] void Abort();

// ---------------------------------------------------------------------------
// GUIDs.
struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};
    friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
        if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.D4[i] != b.D4[i]) return false;
        return true;
    }
    bool IsEmpty() const { return *this == TGUID{}; }
};

namespace rtl_detail {
constexpr int HexVal(char c) {
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : throw "bad GUID digit";
}
constexpr uint32_t HexN(const char* s, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v * 16 + static_cast<uint32_t>(HexVal(s[i]));
    return v;
}
}  // namespace rtl_detail

// Compile-time GUID from "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
constexpr TGUID MakeGUID(const char (&s)[39]) {
    using namespace rtl_detail;
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw "bad GUID layout";
    TGUID g{};
    g.D1 = HexN(s + 1, 8);
    g.D2 = static_cast<uint16_t>(HexN(s + 10, 4));
    g.D3 = static_cast<uint16_t>(HexN(s + 15, 4));
    g.D4[0] = static_cast<uint8_t>(HexN(s + 20, 2));
    g.D4[1] = static_cast<uint8_t>(HexN(s + 22, 2));
    for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(HexN(s + 25 + 2 * i, 2));
    return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
String GUIDToString(const TGUID& g);
// Parses the braced form (any case); raises EConvertError on bad text.
TGUID StringToGUID(const String& s);
bool TryStringToGUID(const String& s, TGUID& out);

// ---------------------------------------------------------------------------
// Interfaces. Each interface names its GUID and its parent once:
//   struct IFoo : IInterface { TALVENOR_INTERFACE(IFoo, IInterface, "{...}") ... };
struct IInterface {
    static constexpr TGUID IID = MakeGUID("{00000000-0000-0000-C000-000000000046}");
    using InheritedIntf = void;
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual Integer _AddRef() = 0;
    virtual Integer _Release() = 0;

protected:
    virtual ~IInterface() = default;
};
using IUnknown = IInterface;

#define TALVENOR_INTERFACE(Name, Parent, Guid)               \
    static constexpr TGUID IID = ::MakeGUID(Guid);           \
    using InheritedIntf = Parent;

namespace rtl_detail {
template <class I>
constexpr bool IntfMatches(const TGUID& iid) {
    if constexpr (std::is_void_v<I>) {
        return false;
    } else {
        return I::IID == iid || IntfMatches<typename I::InheritedIntf>(iid);
    }
}
}  // namespace rtl_detail

// Counted reference to an interface.
template <class T>
class IntfPtr {
public:
    IntfPtr() = default;
    IntfPtr(std::nullptr_t) {}
    IntfPtr(T* p) : FPtr(p) {
        if (FPtr) FPtr->_AddRef();
    }
    IntfPtr(const IntfPtr& o) : IntfPtr(o.FPtr) {}
    IntfPtr(IntfPtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    IntfPtr(const IntfPtr<U>& o) : IntfPtr(static_cast<T*>(o.get())) {}
    ~IntfPtr() { reset(); }

    IntfPtr& operator=(const IntfPtr& o) {
        IntfPtr tmp(o);
        swap(tmp);
        return *this;
    }
    IntfPtr& operator=(IntfPtr&& o) noexcept {
        IntfPtr tmp(std::move(o));
        swap(tmp);
        return *this;
    }
    IntfPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    void reset() {
        // Clear first: a release may run code that looks at this reference.
        if (T* p = std::exchange(FPtr, nullptr)) p->_Release();
    }
    void swap(IntfPtr& o) noexcept { std::swap(FPtr, o.FPtr); }
    // Takes over a reference that was already counted (as from QueryInterface).
    static IntfPtr Adopt(T* p) {
        IntfPtr r;
        r.FPtr = p;
        return r;
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    friend bool operator==(const IntfPtr& a, const IntfPtr& b) { return a.FPtr == b.FPtr; }
    friend bool operator==(const IntfPtr& a, std::nullptr_t) { return a.FPtr == nullptr; }

private:
    T* FPtr = nullptr;
};

// True when Instance supports T; Out receives a counted reference (or nil).
template <class T>
bool Supports(IInterface* instance, IntfPtr<T>& out) {
    out = nullptr;
    if (!instance) return false;
    void* p = nullptr;
    if (instance->QueryInterface(T::IID, &p) == S_OK && p) {
        out = IntfPtr<T>::Adopt(static_cast<T*>(p));
        return true;
    }
    return false;
}
template <class T, class U>
bool Supports(const IntfPtr<U>& instance, IntfPtr<T>& out) {
    return Supports<T>(static_cast<IInterface*>(instance.get()), out);
}
template <class T>
bool Supports(IInterface* instance) {
    IntfPtr<T> tmp;
    return Supports<T>(instance, tmp);
}

// The "as" cast: raises EIntfCastError when the interface is not supported.
[[noreturn]] void RaiseIntfCastError();
template <class T>
IntfPtr<T> IntfCast(IInterface* instance) {
    IntfPtr<T> r;
    if (!Supports<T>(instance, r)) RaiseIntfCastError();
    return r;
}
template <class T, class U>
IntfPtr<T> IntfCast(const IntfPtr<U>& instance) {
    return IntfCast<T>(static_cast<IInterface*>(instance.get()));
}

// Reference counting shared by every interfaced object.
class TRefCountBase : public TObject {
protected:
    std::atomic<Integer> FRefCount{0};

public:
    Integer RefCount() const { return FRefCount.load(); }
};

// Implements the listed interfaces (and their parents) with reference counting;
// the object deletes itself when the last reference goes.
//   class TFoo : public TInterfacedObjectT<IFoo, IBar> { ... };
template <class First, class... Rest>
class TInterfacedObjectT : public TRefCountBase, public First, public Rest... {
public:
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        if (!obj) return E_POINTER;
        *obj = nullptr;
        if (iid == IInterface::IID) {
            *obj = static_cast<IInterface*>(static_cast<First*>(this));
        } else {
            FindIntf<First, Rest...>(iid, obj);
        }
        if (!*obj) return E_NOINTERFACE;
        _AddRef();
        return S_OK;
    }
    Integer _AddRef() override { return ++FRefCount; }
    Integer _Release() override {
        Integer r = --FRefCount;
        if (r == 0) {
            BeforeDestruction();
            delete this;
        }
        return r;
    }

private:
    template <class I, class... More>
    void FindIntf(const TGUID& iid, void** obj) {
        if (rtl_detail::IntfMatches<I>(iid)) {
            *obj = static_cast<I*>(this);
            return;
        }
        if constexpr (sizeof...(More) > 0) FindIntf<More...>(iid, obj);
    }
};

using TInterfacedObject = TInterfacedObjectT<IInterface>;

// Raw, non-owning pointer of an interface, as grids and tree nodes keep items.
inline void* InterfaceToPointer(IInterface* intf) { return intf; }

// ---------------------------------------------------------------------------
// Events: closure properties that can be read, saved, replaced, restored and
// compared ("is my own handler bound?"). A closure bound to an object's method
// compares equal to another binding of the same object and method; a closure made
// from a plain callable compares equal only to its own copies.
#include <atomic>
#include <cstring>
#include <functional>

template <class... Args>
class TEvent {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    template <class C, class M>
    TEvent(C* obj, void (M::*method)(Args...)) : FFn([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }),
                                                 FObj(static_cast<const void*>(obj)) {
        static_assert(sizeof(method) <= sizeof(FCode));
        std::memcpy(FCode, &method, sizeof(method));
    }
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, TEvent>>>
    TEvent(F&& fn) : FFn(std::forward<F>(fn)) {
        static std::atomic<uintptr_t> next{1};
        uintptr_t id = next++;
        std::memcpy(FCode, &id, sizeof id);
    }

    explicit operator bool() const { return static_cast<bool>(FFn); }
    bool Assigned() const { return static_cast<bool>(FFn); }
    void operator()(Args... a) const {
        if (FFn) FFn(std::forward<Args>(a)...);
    }
    const void* Data() const { return FObj; }  // the bound object, or nil
    friend bool operator==(const TEvent& a, const TEvent& b) {
        if (!a.FFn || !b.FFn) return !a.FFn && !b.FFn;
        return a.FObj == b.FObj && std::memcmp(a.FCode, b.FCode, sizeof a.FCode) == 0;
    }

private:
    std::function<void(Args...)> FFn;
    const void* FObj = nullptr;
    unsigned char FCode[2 * sizeof(void*)] = {};
};

using TNotifyEvent = TEvent<TObject*>;
