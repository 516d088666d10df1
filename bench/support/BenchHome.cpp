#include "BenchHome.h"

BenchHome::BenchHome()
{
    qputenv("TRELVIC_HOME", m_dir.path().toUtf8());
    qputenv("TVK_REGISTRY", (m_dir.path() + QStringLiteral("/registry.ini")).toUtf8());
}
