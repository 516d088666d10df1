#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

// Desktop, documents and menu folders in a temporary home for its lifetime, so that no
// test touches the user's own.
class TempHome {
public:
    TempHome()
    {
        for (const char* v : kVars)
            m_old.append(qgetenv(v));
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/.config").toUtf8());
    }
    ~TempHome()
    {
        int i = 0;
        for (const char* v : kVars)
            qputenv(v, m_old.value(i++));
    }
    QString Path() const { return m_dir.path(); }

private:
    static constexpr const char* kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir m_dir;
    QList<QByteArray> m_old;
};
