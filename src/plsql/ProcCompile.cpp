#include "plsql/ProcCompile.h"

#include "common/CreateHeader.h"

ProcCompile::Header ProcCompile::Parse(const QString& text)
{
    Header h;
    ParseCreateHeader(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), h.type, h.name, h.owner);
    h.type = h.type.toUpper();
    return h;
}

QString ProcCompile::Caption(const Header& h, const QString& username)
{
    const QString owner = h.name.isEmpty() ? h.owner : ErrorOwner(h, username);
    return QStringLiteral("EXECUTION RESULT: ") + h.type + QLatin1Char(' ') + owner + QLatin1Char('.') + h.name;
}

QString ProcCompile::ErrorOwner(const Header& h, const QString& username)
{
    return h.owner.isEmpty() ? username.toUpper() : h.owner;
}

int ProcCompile::LineOffset(const Header& h, const QString& text)
{
    return h.type == QLatin1String("TRIGGER") ? CountLinesBeforeBlock(text) : 0;
}

QString ProcCompile::ErrorQuery()
{
    return QStringLiteral("SELECT LINE, TEXT FROM SYS.ALL_ERRORS WHERE OWNER = :owner AND TYPE = :type AND NAME = :name "
                          "ORDER BY LINE, TEXT");
}
