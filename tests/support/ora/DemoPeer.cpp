#include "DemoPeer.h"

#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "ora/embedded/EmbeddedInstance.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* kHome = "TVK_DEMO_PEER_HOME";
const char* kMark = "@@ ";

void Reply(const QString& line)
{
    std::cout << kMark << line.toStdString() << std::endl;
}

QString Error(const std::exception& e)
{
    if (const auto* o = dynamic_cast<const OraError*>(&e))
        return QStringLiteral("error %1").arg(o->ServerCode());
    return QStringLiteral("error -1");
}

} // namespace

bool DemoPeer::ServeIfPeer()
{
    const QByteArray home = qgetenv(kHome);
    if (home.isEmpty())
        return false;
    qputenv("TRELVIC_HOME", home);
    ProgramFolder::Reset();
    EmbeddedInstance::Get().Reset();
    OraSessionPtr session;
    OraDatabasePtr db;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line);
        const QString word = command.section(QLatin1Char(' '), 0, 0);
        const QString rest = command.section(QLatin1Char(' '), 1);
        try {
            if (word == QLatin1String("exit")) {
                Reply(QStringLiteral("ok"));
                break;
            } else if (word == QLatin1String("logon")) {
                session = OraSession::Create();
                db = session->OpenDatabase(QStringLiteral("DEMO"), rest);
                auto sid = db->CreateDynaset(QStringLiteral("select sid from v$mystat where rownum <= 1"), OraDyn::ReadOnly);
                const QString s = sid->Fields()[0].Value().ToInvariantString();
                auto serial = db->CreateDynaset(QStringLiteral("select serial# from v$session where sid = ") + s, OraDyn::ReadOnly);
                Reply(QStringLiteral("ok %1 %2").arg(s, serial->Fields()[0].Value().ToInvariantString()));
            } else if (word == QLatin1String("begin")) {
                session->BeginTrans();
                Reply(QStringLiteral("ok"));
            } else if (word == QLatin1String("commit")) {
                session->CommitTrans();
                Reply(QStringLiteral("ok"));
            } else if (word == QLatin1String("rollback")) {
                session->Rollback();
                Reply(QStringLiteral("ok"));
            } else if (word == QLatin1String("exec")) {
                Reply(QStringLiteral("ok %1").arg(db->ExecuteSQL(rest)));
            } else if (word == QLatin1String("repeat")) {
                const int times = rest.section(QLatin1Char(' '), 0, 0).toInt();
                const QString sql = rest.section(QLatin1Char(' '), 1);
                for (int i = 0; i < times; ++i)
                    for (auto dyn = db->CreateDynaset(sql, OraDyn::ReadOnly); !dyn->IsEOF();)
                        dyn->MoveNext();
                Reply(QStringLiteral("ok"));
            } else if (word == QLatin1String("rows")) {
                QStringList rows;
                auto dyn = db->CreateDynaset(rest, OraDyn::ReadOnly);
                while (!dyn->IsEOF()) {
                    QStringList cells;
                    for (int i = 0; i < dyn->Fields().Count(); ++i)
                        cells << dyn->Fields()[i].Value().ToInvariantString();
                    rows << cells.join(QLatin1Char('|'));
                    dyn->MoveNext();
                }
                Reply(QStringLiteral("ok ") + rows.join(QLatin1Char('\t')));
            } else {
                Reply(QStringLiteral("error -2"));
            }
        } catch (const std::exception& e) {
            Reply(Error(e));
        }
    }
    db.reset();
    session.reset();
    return true;
}

DemoPeer::DemoPeer() : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kHome), ProgramFolder::Path());
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_process->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    m_process->waitForStarted(30000);
}

DemoPeer::~DemoPeer()
{
    if (m_process->state() != QProcess::NotRunning)
        Exit();
}

qint64 DemoPeer::Pid() const
{
    return m_process->processId();
}

DemoPeer::Answer DemoPeer::Call(const QString& command)
{
    Send(command);
    return Receive();
}

void DemoPeer::Send(const QString& command)
{
    m_process->write(command.toUtf8() + '\n');
    m_process->waitForBytesWritten(10000);
}

DemoPeer::Answer DemoPeer::Receive()
{
    Answer a;
    for (;;) {
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(60000))
                return a;
        const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
        if (!line.startsWith(QLatin1String(kMark).trimmed()))
            continue;
        const QString body = line.mid(3);
        a.ok = body.startsWith(QLatin1String("ok"));
        a.text = body.mid(3);
        if (a.ok)
            a.rows = a.text.isEmpty() ? QStringList() : a.text.split(QLatin1Char('\t'));
        else
            a.code = body.section(QLatin1Char(' '), 1, 1).toInt();
        return a;
    }
}

DemoPeer::Answer DemoPeer::Logon(const QString& credentials)
{
    return Call(QStringLiteral("logon ") + credentials);
}

void DemoPeer::KillHard()
{
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(30000);
}

void DemoPeer::Exit()
{
    Call(QStringLiteral("exit"));
    m_process->closeWriteChannel();
    m_process->waitForFinished(60000);
}
