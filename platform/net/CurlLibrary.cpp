/*
 * Opens libcurl with dlopen and fills a table of function pointers, through which libcurl is then
 * called. The first get() runs load(), which opens the library, resolves every entry and starts
 * libcurl, in that order; later calls return the stored result. A null result is stored too and
 * stays for the life of the process, so a caller has to test it before using the table.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

// The cast takes its type from the table's field; dlsym itself looks only at the name.
template <typename Function>
bool resolve(void* library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

const CurlLibrary* load()
{
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary api;
    const bool complete = resolve(library, "curl_global_init", &api.global_init)
                          && resolve(library, "curl_easy_init", &api.easy_init)
                          && resolve(library, "curl_easy_reset", &api.easy_reset)
                          && resolve(library, "curl_easy_setopt", &api.easy_setopt)
                          && resolve(library, "curl_easy_perform", &api.easy_perform)
                          && resolve(library, "curl_easy_getinfo", &api.easy_getinfo)
                          && resolve(library, "curl_easy_strerror", &api.easy_strerror)
                          && resolve(library, "curl_easy_cleanup", &api.easy_cleanup)
                          && resolve(library, "curl_multi_init", &api.multi_init)
                          && resolve(library, "curl_multi_setopt", &api.multi_setopt)
                          && resolve(library, "curl_multi_add_handle", &api.multi_add_handle)
                          && resolve(library, "curl_multi_remove_handle", &api.multi_remove_handle)
                          && resolve(library, "curl_multi_socket_action", &api.multi_socket_action)
                          && resolve(library, "curl_multi_info_read", &api.multi_info_read)
                          && resolve(library, "curl_multi_cleanup", &api.multi_cleanup)
                          && resolve(library, "curl_slist_append", &api.slist_append)
                          && resolve(library, "curl_slist_free_all", &api.slist_free_all);
    if (!complete)
        return nullptr;
    // Runs before any caller can see the table, since get() hands out the pointer only after
    // load() has returned.
    api.global_init(CURL_GLOBAL_DEFAULT);
    return &api;
}

} // namespace

const CurlLibrary* CurlLibrary::get()
{
    // The language runs this initialiser once, even when several threads arrive together.
    static const CurlLibrary* const api = load();
    return api;
}

} // namespace platform
