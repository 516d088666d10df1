#include "ora/core/OraError.h"
#include "ora/core/OraFetchedLob.h"
#include "ora/core/OraLob.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Counts reads, so a test can see that a value travels in pieces.
class CountingLocator : public OraLobLocator {
public:
    explicit CountingLocator(QByteArray d) : data(std::move(d)) {}
    bool IsNull() const override { return null; }
    qint64 Size() override { return data.size(); }
    QByteArray Read(qint64 offset, qint64 amount) override
    {
        ++reads;
        maxAmount = qMax(maxAmount, amount);
        return data.mid(offset, amount);
    }
    void Write(qint64 offset, const QByteArray& d) override
    {
        if (offset + d.size() > data.size())
            data.resize(offset + d.size());
        data.replace(int(offset), d.size(), d);
    }
    void Trim(qint64 n) override { data.truncate(int(n)); }
    QByteArray data;
    bool null = false;
    int reads = 0;
    qint64 maxAmount = 0;
};
int ErrorCodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const OraError& e) {
        return e.ServerCode();
    }
    return 0;
}
} // namespace

TEST(Lob, ReadsInChunksAndCopiesToAndFromFiles)
{
    QByteArray big(int(OraLob::kChunk * 2 + 17), 'x');
    big[0] = 'a';
    big[big.size() - 1] = 'z';
    auto loc = std::make_shared<CountingLocator>(big);
    OraLob lob(113, loc);
    EXPECT_EQ(lob.Size(), big.size());
    EXPECT_EQ(lob.Read(big.size() - 2, 10), QByteArray("xz"));
    EXPECT_TRUE(lob.Read(big.size(), 10).isEmpty());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.bin"));
    loc->reads = 0;
    lob.CopyToFile(file);
    EXPECT_EQ(loc->reads, 3);
    EXPECT_LE(loc->maxAmount, OraLob::kChunk);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), big);

    OraLob target(113, std::make_shared<CountingLocator>(QByteArray("old content that is longer")));
    target.CopyFromFile(file);
    EXPECT_EQ(target.ReadAll(), big);
    EXPECT_THROW(target.CopyFromFile(dir.filePath(QStringLiteral("missing"))), OraError);
    EXPECT_EQ(target.Size(), big.size()); // unchanged after the failure
}

TEST(Lob, ClobCountsCharactersAndReadsFilesAsText)
{
    OraLob clob(112, std::make_shared<OraFetchedLob>(QStringLiteral("Grüße").toUtf8(), true));
    EXPECT_EQ(clob.Size(), 5);
    EXPECT_EQ(clob.ReadText(2, 2), QStringLiteral("üß"));
    // A value read with its row is not locked for writing.
    EXPECT_THROW(clob.WriteText(0, QStringLiteral("x")), OraError);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("latin1.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("caf\xe9"); // not UTF-8
    f.close();
    OraLob target(112, std::make_shared<CountingLocator>(QByteArray()));
    target.CopyFromFile(file);
    EXPECT_EQ(target.ReadAllText(), QStringLiteral("café"));
}

TEST(Lob, NullLobHasNoContent)
{
    auto loc = std::make_shared<CountingLocator>(QByteArray("abc"));
    loc->null = true;
    OraLob lob(112, loc);
    EXPECT_TRUE(lob.IsNull());
    EXPECT_EQ(lob.Size(), 0);
    EXPECT_TRUE(lob.ReadAll().isEmpty());
    EXPECT_EQ(ErrorCodeOf([&] { lob.Write(0, "x"); }), 22275);
}
