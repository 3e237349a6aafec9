/* The service-library exports of libTalvenor.so, callable from a host in any
 * language: C linkage, plain types, zero-terminated UTF-8 texts. No exception or
 * other failure ever leaves one of them.
 *
 * Out-texts: the caller supplies a buffer and its capacity in bytes. The text is cut
 * at a character boundary to fit (at most Capacity - 1 bytes) and always terminated
 * when Capacity > 0; nothing is written when the buffer is nil or Capacity <= 0.
 */
#ifndef TALVENOR_EXPORTS_H
#define TALVENOR_EXPORTS_H

#include <stdint.h>

#ifdef __cplusplus
#define TALVENOR_EXTERN_C extern "C"
#else
#define TALVENOR_EXTERN_C
#endif
#define TALVENOR_EXPORT TALVENOR_EXTERN_C __attribute__((visibility("default")))

/* The service class registered under Name in the module's service registry, or nil;
 * Err receives the reason when the result is nil and is empty otherwise. */
TALVENOR_EXPORT void* GetServiceClass_50F165E61988(const char* Name, char* Err, int32_t ErrCapacity);
/* The application object takes Handle (the host's application window) as its window
 * handle; the replaced handle is given back when the module unloads. */
TALVENOR_EXPORT void SetAppHandle_50F165E61988(uintptr_t Handle);
/* Accepted and ignored: the module finds the factory itself. */
TALVENOR_EXPORT void SetServiceFactory_50F165E61988(void* Factory);
/* Start-up: Params is a text of "key=value;" groups; "SERVICEDLL" names the library. */
TALVENOR_EXPORT void ServicesInit_50F165E61988(const char* Params);
/* Shut-down: runs the module's shut-down steps. */
TALVENOR_EXPORT void ServicesFinal_50F165E61988(void);

/* The five screens, one per host menu entry. ParamsRef points to the page request's
 * parameter text (nil or a nil text: none); each page comes back to the host through
 * ModuleFormShowProc and is embedded as a page of the host's main window. */
TALVENOR_EXPORT void ShowZDGXHLQYXX(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
TALVENOR_EXPORT void ShowZDGXHLDeclareInfo(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
TALVENOR_EXPORT void ShowZDGXHLTaxInfo(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
TALVENOR_EXPORT void ShowZDGXHLDeclareFeedback(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
TALVENOR_EXPORT void ShowZDGXHLTaxHZDeclareFeedback(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);

typedef void* (*TGetServiceClassProc)(const char* Name, char* Err, int32_t ErrCapacity);
typedef void (*TSetAppHandleProc)(uintptr_t Handle);
typedef void (*TSetServiceFactoryProc)(void* Factory);
typedef void (*TServicesInitProc)(const char* Params);
typedef void (*TServicesFinalProc)(void);
typedef void (*TShowZDGXHLQYXXProc)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
typedef void (*TShowZDGXHLDeclareInfoProc)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
typedef void (*TShowZDGXHLTaxInfoProc)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
typedef void (*TShowZDGXHLDeclareFeedbackProc)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);
typedef void (*TShowZDGXHLTaxHZDeclareFeedbackProc)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);

#endif
