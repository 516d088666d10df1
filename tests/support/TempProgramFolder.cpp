#include "support/TempProgramFolder.h"

#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"

#include <QDir>

TempProgramFolder::TempProgramFolder()
    : m_oldHome(qgetenv("TRELVIC_HOME")), m_oldRegistry(qgetenv("TVK_REGISTRY"))
{
    QDir().mkpath(Path());
    qputenv("TRELVIC_HOME", Path().toUtf8());
    qputenv("TVK_REGISTRY", RegistryFile().toUtf8());
    ProgramFolder::Reset();
    RegistryStore::ResetInstance();
}

TempProgramFolder::~TempProgramFolder()
{
    qputenv("TRELVIC_HOME", m_oldHome);
    qputenv("TVK_REGISTRY", m_oldRegistry);
    ProgramFolder::Reset();
    RegistryStore::ResetInstance();
}

QString TempProgramFolder::Path() const { return m_dir.path() + QStringLiteral("/home"); }

QString TempProgramFolder::RegistryFile() const { return m_dir.path() + QStringLiteral("/registry.ini"); }
