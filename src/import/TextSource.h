#pragma once

#include "import/ImportSource.h"

// A folder of text files, each file a table named after it with its "." written "#"
// (data.csv is the table data#csv).
class TextSource : public ImportSource {
public:
    TextSource(const QString& folder, bool header);

    QStringList Tables() override;
    // The table's own SELECT streams its file; any other query runs over a scratch copy.
    std::unique_ptr<ImportRecordset> Open(const QString& query) override;

    static QString TableName(const QString& fileName);
    // The file of a table, empty when the folder has none.
    QString FileOf(const QString& table) const;

private:
    QString m_folder;
    bool m_header;
};
