#include "objects/ArgumentLookup.h"

#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraValue.h"

#include <exception>

namespace {
const QString kSelect = QStringLiteral(
    "select  argument_name, in_out, data_type , type_owner, type_name, type_subname, position from all_arguments ");
const QString kSelectOverload = QStringLiteral(
    "select  argument_name, in_out, data_type , type_owner, type_name, type_subname ,position from all_arguments ");
const QString kStandalone = QStringLiteral(
    "where   owner = :owner and object_name = :object_name and data_level=0  and package_name is null order by object_name, sequence  ");
const QString kMember = QStringLiteral(
    "where  owner = :owner  and object_name = :object_name  and package_name = :package_name and data_level=0 and overload is null order by object_name, sequence  ");
const QString kOverload = QStringLiteral(
    "where  owner = :owner  and object_name = :object_name and package_name = :package_name  and data_level=0  and overload = :overload order by object_name, sequence  ");
const QString kPackage = QStringLiteral(
    "select  object_name, argument_name, in_out, data_type , type_owner, type_name, type_subname, sequence, position from all_arguments "
    "where  owner = :owner  and package_name = :package_name  and data_level=0  order by object_name, overload, sequence  ");

constexpr int kInput = 1;
} // namespace

QVector<ArgumentRow> ArgumentLookup::SubprogramRows(const QString& kind, const QString& owner, const QString& name,
                                                    const QString& package, const QString& overload)
{
    QVector<ArgumentRow> rows;
    Step([&] {
        RebindParameter(m_db, QStringLiteral("owner"), OraValue(owner), kInput);
        RebindParameter(m_db, QStringLiteral("object_name"), OraValue(name), kInput);
        if (kind != QLatin1String("PACKAGE")) {
            rows = Read(kSelect + kStandalone, false);
            return;
        }
        RebindParameter(m_db, QStringLiteral("package_name"), OraValue(package), kInput);
        if (overload == QString::number(PlsqlTestBlock::kNoOverload)) {
            rows = Read(kSelect + kMember, false);
            return;
        }
        RebindParameter(m_db, QStringLiteral("overload"), OraValue(overload), kInput);
        rows = Read(kSelectOverload + kOverload, false);
    });
    return rows;
}

QVector<ArgumentRow> ArgumentLookup::PackageRows(const QString& owner, const QString& package)
{
    QVector<ArgumentRow> rows;
    Step([&] {
        RebindParameter(m_db, QStringLiteral("owner"), OraValue(owner), kInput);
        RebindParameter(m_db, QStringLiteral("package_name"), OraValue(package), kInput);
        rows = Read(kPackage, true);
    });
    return rows;
}

void ArgumentLookup::Step(const std::function<void()>& step)
{
    if (!m_runner) {
        step();
        return;
    }
    std::exception_ptr failure;
    m_runner([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

QVector<ArgumentRow> ArgumentLookup::Read(const QString& sql, bool package)
{
    m_last = m_db->CreateDynaset(sql, 0);
    QVector<ArgumentRow> rows;
    while (!m_last->IsEOF()) {
        ArgumentRow r;
        const auto field = [&](const char* name) { return GetFieldText(m_last, -1, QString::fromLatin1(name)); };
        // The argument's name by position: the first column of the subprogram query.
        r.argumentName = package ? field("ARGUMENT_NAME") : GetFieldText(m_last, 0);
        r.inOut = field("IN_OUT");
        r.dataType = field("DATA_TYPE");
        r.typeOwner = field("TYPE_OWNER");
        r.typeName = field("TYPE_NAME");
        r.typeSubname = field("TYPE_SUBNAME");
        r.position = field("POSITION");
        if (package) {
            r.objectName = field("OBJECT_NAME");
            r.sequence = field("SEQUENCE");
        }
        rows << r;
        m_last->MoveNext();
    }
    return rows;
}

void ArgumentLookup::ResolveSynonym(const QString& synonymOwner, const QString& synonymName, QString& owner, QString& name)
{
    // A look-up that fails leaves the caller's values.
    try {
        Step([&] {
            RebindParameter(m_db, QStringLiteral("owner"), OraValue(synonymOwner), kInput);
            RebindParameter(m_db, QStringLiteral("name"), OraValue(synonymName), kInput);
            m_last = m_db->CreateDynaset(
                QStringLiteral("SELECT table_owner, table_name FROM all_synonyms where owner =:owner and synonym_name = :name"), 0);
            if (m_last->IsEOF()) {
                owner.clear();
                name.clear();
                return;
            }
            owner = GetFieldText(m_last, -1, QStringLiteral("TABLE_OWNER"));
            name = GetFieldText(m_last, -1, QStringLiteral("TABLE_NAME"));
        });
    } catch (const OraError&) {
    }
}
