// One libFuzzer target per check of FuzzChecks, named by TVK_FUZZ_TARGET. A broken
// property aborts with its description, so libFuzzer keeps the input.
#include "checks/FuzzChecks.h"

#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
FuzzChecks::Check g_check = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Files go to a program folder of their own, never the user's.
    static QTemporaryDir home;
    qputenv("TRELVIC_HOME", home.path().toUtf8());
    qputenv("TVK_REGISTRY", (home.path() + QStringLiteral("/registry.ini")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ProgramFolder::Reset();
    static QApplication app(*argc, *argv);
    g_check = FuzzChecks::Find(QString::fromLatin1(TVK_FUZZ_TARGET));
    if (!g_check) {
        std::fprintf(stderr, "no check named %s\n", TVK_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString broke = g_check(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!broke.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", TVK_FUZZ_TARGET, broke.toUtf8().constData());
        std::abort();
    }
    return 0;
}
