// A date as the grid shows it is read back as the same date when it is written again.
#include "data/grid/CellWriter.h"

#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(CellWriter, AShownDateReadsBackWithItsSeconds)
{
    struct Keep {
        QLocale old;
        ~Keep() { QLocale::setDefault(old); }
    } keep;
    auto session = OraSession::Create();
    auto db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    const struct {
        QLocale locale;
        const char* date;
    } cases[] = {
        {QLocale::c(), "2024-03-05 10:20:30"},
        {QLocale(QLocale::German, QLocale::Germany), "2024-03-05 23:59:59"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2024-12-31 13:05:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2024-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        auto dyn = db->CreateDynaset(
            QStringLiteral("select to_date('%1', 'YYYY-MM-DD HH24:MI:SS') d from dual").arg(QLatin1String(c.date)),
            OraDyn::ReadOnly);
        const QString shown = GetFieldText(dyn, 0);
        const OraValue back = CellWriter::TypedValue(OraType::Date, shown);
        EXPECT_EQ(back.ToInvariantString(), QLatin1String(c.date)) << c.locale.name().toStdString() << " " << shown.toStdString();
    }
}
