// The libcurl functions the program calls, bound to the library when the
// first download starts rather than at process start: libcurl and the TLS,
// Kerberos and LDAP libraries it needs would otherwise be mapped, relocated
// and initialised before the window could show, for a feature most sessions
// never use. The program links no libcurl; these definitions stand in for it.
#define CURL_DISABLE_TYPECHECK  // its checking macros would rename the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "comm/commreport.h"

namespace {

struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    void (*easy_reset)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    bool loaded = false;
};

template <typename F>
bool Bind(void* lib, const char* name, F& fn, std::string& missing)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn)
        missing = name;
    return fn != nullptr;
}

const CurlApi& Api()
{
    static CurlApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            comm::GetCommReport().Log(CString(u"HTTP downloads are not available: libcurl.so.4 could not be loaded (") +
                                      CString::FromUtf8(why ? why : "") + u")");
            return;
        }
        std::string missing;
        api.loaded = Bind(lib, "curl_global_init", api.global_init, missing) &&
                     Bind(lib, "curl_easy_init", api.easy_init, missing) &&
                     Bind(lib, "curl_easy_cleanup", api.easy_cleanup, missing) &&
                     Bind(lib, "curl_easy_reset", api.easy_reset, missing) &&
                     Bind(lib, "curl_easy_setopt", api.easy_setopt, missing) &&
                     Bind(lib, "curl_easy_perform", api.easy_perform, missing) &&
                     Bind(lib, "curl_easy_getinfo", api.easy_getinfo, missing) &&
                     Bind(lib, "curl_easy_strerror", api.easy_strerror, missing);
        if (!api.loaded)
            comm::GetCommReport().Log(CString(u"HTTP downloads are not available: libcurl.so.4 has no ") +
                                      CString::FromUtf8(missing));
    });
    return api;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    const CurlApi& a = Api();
    return a.loaded ? a.global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void)
{
    const CurlApi& a = Api();
    return a.loaded ? a.easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* handle)
{
    const CurlApi& a = Api();
    if (a.loaded && handle)
        a.easy_cleanup(handle);
}

void curl_easy_reset(CURL* handle)
{
    const CurlApi& a = Api();
    if (a.loaded && handle)
        a.easy_reset(handle);
}

// These two keep libcurl's own declarations, whose last named parameter is
// an enumeration: clang warns that va_start after such a parameter is
// undefined, which does not hold for the C ABI these follow.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// One argument follows the option; its kind comes from the option's number
// range, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    const CurlApi& a = Api();
    if (!a.loaded || !handle)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(args, long);
        rc = a.easy_setopt(handle, option, value);
    } else if (option < CURLOPTTYPE_OFF_T || option >= CURLOPTTYPE_BLOB) {
        void* pointer = va_arg(args, void*);  // data, strings, lists, callbacks, blobs
        rc = a.easy_setopt(handle, option, pointer);
    } else {
        const curl_off_t value = va_arg(args, curl_off_t);
        rc = a.easy_setopt(handle, option, value);
    }
    va_end(args);
    return rc;
}

CURLcode curl_easy_perform(CURL* handle)
{
    const CurlApi& a = Api();
    return a.loaded && handle ? a.easy_perform(handle) : CURLE_FAILED_INIT;
}

// Every kind of information is returned through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    const CurlApi& a = Api();
    if (!a.loaded || !handle)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return a.easy_getinfo(handle, info, out);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

const char* curl_easy_strerror(CURLcode code)
{
    const CurlApi& a = Api();
    return a.loaded ? a.easy_strerror(code) : "libcurl is not available";
}

}  // extern "C"
