// The ANSI code page exists once in a program that links both the platform and
// libTarnic: a setting made through the platform is what Tarnic's conversions use.

#include "platform/core/CodePage.h"
#include "tests/z39_50_control/TarnicTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The user name of an Init request goes to the target in the ANSI code page.
QByteArray initWithUser(const QString& user)
{
    Tarnic control;
    return TarnicTestAccess::initRequest(control, user, QString(), QString(), false, 0);
}

TEST(CodePageShared, TarnicConvertsWithTheCodePageSetThroughThePlatform)
{
    const QString omega = QStringLiteral("Ω"); // in GBK, not in Windows-1252
    const QByteArray gbk = QByteArray::fromHex("a6b8");

    platform::setAnsiCodePage(1252);
    ASSERT_EQ(platform::ansiCodePage(), 1252);
    const QByteArray western = initWithUser(omega);
    EXPECT_FALSE(western.contains(gbk));
    EXPECT_TRUE(western.contains('?'));

    platform::setAnsiCodePage(platform::CP_GBK);
    EXPECT_TRUE(initWithUser(omega).contains(gbk));
}

// The object that defines name for the code of libTarnic.so: the search from its
// handle starts in the library itself, so a copy compiled into it comes first.
QString definerSeenByTarnic(const char* name)
{
    void* tarnic = ::dlopen("libTarnic.so", RTLD_NOW | RTLD_NOLOAD);
    void* symbol = tarnic ? ::dlsym(tarnic, name) : nullptr;
    Dl_info info{};
    const bool found = symbol && ::dladdr(symbol, &info) && info.dli_fname;
    if (tarnic)
        ::dlclose(tarnic);
    return found ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

// A copy compiled into libTarnic.so can still pass the test above when the
// program's copy interposes on it, but not where the compiler lets the library
// call its own copy directly; so this looks at where the library's symbols come from.
TEST(CodePageShared, TarnicHoldsNoCodePageStateOfItsOwn)
{
    for (const char* name : {"_ZN8platform12ansiCodePageEv", "_ZN8platform15setAnsiCodePageEi"})
        EXPECT_TRUE(definerSeenByTarnic(name).endsWith(QLatin1String("/libplatform_codepage.so"))) << name;
}

} // namespace
