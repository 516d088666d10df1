// Random tnsnames.ora text through the reader: it never crashes, and reading the same text
// twice gives the same entries. Every IFILE is answered with the input itself, so includes,
// their depth bound and the guard against a file including itself are exercised too.
#include "ora/core/TnsNames.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameEntries(const QList<TnsNames::Entry>& a, const QList<TnsNames::Entry>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].names != b[i].names || a[i].descriptor != b[i].descriptor)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = TextCodec::Decode(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const TnsNames::Loader load = [&text](const QString&, QString& out) {
        out = text;
        return true;
    };
    const QList<TnsNames::Entry> first = TnsNames::Parse(text, QStringLiteral("/fuzz/tnsnames.ora"), load);
    const QList<TnsNames::Entry> second = TnsNames::Parse(text, QStringLiteral("/fuzz/tnsnames.ora"), load);
    if (!SameEntries(first, second))
        std::abort();
    for (const TnsNames::Entry& e : first) {
        // Every entry has a name and a balanced descriptor that starts and ends with it.
        if (e.names.isEmpty() || !e.descriptor.startsWith(QLatin1Char('(')) || !e.descriptor.endsWith(QLatin1Char(')')))
            std::abort();
        for (const QString& name : e.names)
            if (TnsNames::Find(first, name).isEmpty())
                std::abort();
    }
    return 0;
}
