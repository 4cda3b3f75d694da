// A library named like libcurl that has none of its functions: the page
// window's test loads it in libcurl's stead.
extern "C" {
int quillon_not_libcurl = 0;
}
