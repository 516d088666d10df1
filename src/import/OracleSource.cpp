#include "import/OracleSource.h"

#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "ora/OraSession.h"
#include "ora/core/OraTypes.h"

namespace {

class OracleRecordset : public ImportRecordset {
public:
    OracleRecordset(OraDatabasePtr db, const QString& query)
        : m_db(std::move(db)), m_query(query), m_rows(m_db->CreateDynaset(query, OraDyn::ReadOnly | OraDyn::NoCache))
    {
        for (int i = 0; i < m_rows->Fields().Count(); ++i)
            m_names << m_rows->Fields()[i].Name();
    }
    QStringList FieldNames() const override { return m_names; }
    qint64 RecordCount() override
    {
        if (m_count < 0) {
            QString inner = m_query.trimmed();
            while (inner.endsWith(QLatin1Char(';')))
                inner.chop(1);
            OraDynasetPtr counted = m_db->CreateDynaset(QStringLiteral("select count(*) from (") + inner + QStringLiteral("\n)"),
                                                        OraDyn::ReadOnly);
            m_count = counted->IsEOF() ? 0 : counted->Fields()[0].Value().ToInt64();
        }
        return m_count;
    }
    void MoveFirst() override { m_rows->Refresh(); }
    void MoveNext() override { m_rows->MoveNext(); }
    bool IsEOF() const override { return m_rows->IsEOF(); }
    OraValue Value(int field) const override { return m_rows->IsEOF() ? OraValue() : m_rows->Fields()[field].Value(); }

private:
    OraDatabasePtr m_db;
    QString m_query;
    OraDynasetPtr m_rows;
    QStringList m_names;
    qint64 m_count = -1;
};

} // namespace

OracleSource::OracleSource(const QString& descriptor, const QString& user, const QString& password)
    : m_session(OraSession::Create()), m_db(m_session->OpenDatabase(descriptor, user, password, 0))
{
}

OracleSource::~OracleSource() = default;

QStringList OracleSource::Tables()
{
    QStringList out;
    OraDynasetPtr rows = m_db->CreateDynaset(QStringLiteral("select table_name from user_tables order by 1"), OraDyn::ReadOnly);
    for (; !rows->IsEOF(); rows->MoveNext())
        out << rows->Fields()[0].Value().ToString();
    return out;
}

std::unique_ptr<ImportRecordset> OracleSource::Open(const QString& query) { return std::make_unique<OracleRecordset>(m_db, query); }
