// libcurl is opened on the first request rather than linked: linked, it and the TLS libraries
// that come with it (libcrypto, gnutls through librtmp and libldap, p11-kit and more, some 6 MB)
// were loaded and set up at every start, before the window showed and whether or not a link was
// ever read. This file defines the libcurl functions the shell calls, with the header's own
// prototypes, each handing on to the library once it is open; the callers and the header's type
// checks stay as they are.
//
// Until the library is open, or when it cannot be opened, every function fails as libcurl's own
// does when it cannot start: a null handle or CURLE_FAILED_INIT, and a text that says why.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <string>

namespace {

struct CurlFunctions {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_version_info) versionInfo;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_strerror) multiStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

struct OpenedCurl {
    bool open = false;
    CurlFunctions functions{};
    std::string failure;  // why it could not be opened
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

OpenedCurl openCurl() {
    OpenedCurl opened;
    // Never closed: the process keeps it to its end, as a linked library would be kept.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        opened.failure = std::string("libcurl cannot be loaded: ") + (why != nullptr ? why : "libcurl.so.4 not found");
        return opened;
    }
    CurlFunctions& f = opened.functions;
    const bool found =
        find(library, "curl_global_init", f.globalInit) && find(library, "curl_version_info", f.versionInfo) &&
        find(library, "curl_easy_init", f.easyInit) && find(library, "curl_easy_cleanup", f.easyCleanup) &&
        find(library, "curl_easy_setopt", f.easySetopt) && find(library, "curl_easy_getinfo", f.easyGetinfo) &&
        find(library, "curl_easy_strerror", f.easyStrerror) && find(library, "curl_multi_init", f.multiInit) &&
        find(library, "curl_multi_cleanup", f.multiCleanup) &&
        find(library, "curl_multi_add_handle", f.multiAddHandle) &&
        find(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
        find(library, "curl_multi_perform", f.multiPerform) && find(library, "curl_multi_poll", f.multiPoll) &&
        find(library, "curl_multi_wakeup", f.multiWakeup) && find(library, "curl_multi_info_read", f.multiInfoRead) &&
        find(library, "curl_multi_strerror", f.multiStrerror) && find(library, "curl_slist_append", f.slistAppend) &&
        find(library, "curl_slist_free_all", f.slistFreeAll);
    if (!found) {
        opened.failure = "libcurl cannot be loaded: libcurl.so.4 lacks a function the shell needs";
        return opened;
    }
    opened.open = true;
    return opened;
}

// Opened at the first call from any thread, once.
const OpenedCurl& curl() {
    static const OpenedCurl opened = openCurl();
    return opened;
}

const CurlFunctions* functions() {
    const OpenedCurl& opened = curl();
    return opened.open ? &opened.functions : nullptr;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->globalInit(flags) : CURLE_FAILED_INIT;
}

curl_version_info_data* curl_version_info(CURLversion version) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->versionInfo(version) : nullptr;
}

CURL* curl_easy_init(void) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    if (const CurlFunctions* f = functions(); f != nullptr) f->easyCleanup(handle);
}

// Every option takes one value, of the type its number's range names; libcurl reads it the same way.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlFunctions* f = functions();
    if (f == nullptr) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = f->easySetopt(handle, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = f->easySetopt(handle, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        code = f->easySetopt(handle, option, va_arg(values, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = f->easySetopt(handle, option, va_arg(values, curl_off_t));
    } else {
        code = f->easySetopt(handle, option, va_arg(values, void*));
    }
    va_end(values);
    return code;
}

// Every piece of information is written through the one pointer that follows.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlFunctions* f = functions();
    if (f == nullptr) return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    const CURLcode code = f->easyGetinfo(handle, info, va_arg(values, void*));
    va_end(values);
    return code;
}

const char* curl_easy_strerror(CURLcode code) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->easyStrerror(code) : curl().failure.c_str();
}

CURLM* curl_multi_init(void) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiAddHandle(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiRemoveHandle(multi, handle) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiPoll(multi, extra, extraCount, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiInfoRead(multi, queued) : nullptr;
}

const char* curl_multi_strerror(CURLMcode code) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->multiStrerror(code) : curl().failure.c_str();
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    const CurlFunctions* f = functions();
    return f != nullptr ? f->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(struct curl_slist* list) {
    if (const CurlFunctions* f = functions(); f != nullptr) f->slistFreeAll(list);
}

}  // extern "C"
