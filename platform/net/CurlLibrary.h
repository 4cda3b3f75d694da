#pragma once
// libcurl as the program's transfers use it: loaded at the first transfer, not
// with the program. It brings some twenty libraries of its own (TLS, Kerberos,
// LDAP, SSH...) whose loading would otherwise be part of every start, before
// the first window. One copy for the process, initialised once and never
// unloaded. Every function below is resolved at the load, so a libcurl that
// lacks one counts as missing rather than failing in the middle of a transfer.
// Only the sources of platform/net include this header (libcurl's headers are
// theirs alone).

#include <curl/curl.h>

namespace platform {

struct CurlLibrary
{
    // The loaded library, or null when libcurl is missing or incomplete.
    static const CurlLibrary* get();

    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    void (*easy_cleanup)(CURL*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_socket_action)(CURLM*, curl_socket_t, int, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

} // namespace platform
