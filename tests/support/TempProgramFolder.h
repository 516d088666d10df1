#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the program folder and the settings store at a fresh temporary folder for its
// lifetime, and restores the environment afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString Path() const;          // the program folder
    QString RegistryFile() const;  // the settings store

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldRegistry;
};
