#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away program folder and registry for one run, so a benchmark leaves the user's own alone.
class BenchHome {
public:
    BenchHome();
    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
