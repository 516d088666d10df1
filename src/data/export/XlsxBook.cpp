#include "data/export/XlsxBook.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

XlsxBook::XlsxBook()
{
    // Written beside nothing the user sees until Save moves it into place.
    QTemporaryFile probe(QDir::tempPath() + QStringLiteral("/tvk-export-XXXXXX.xlsx"));
    probe.setAutoRemove(false);
    if (probe.open()) {
        m_temp = probe.fileName();
        probe.close();
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows stream to disk: a large part stays small
    options.tmpdir = nullptr;
    if (!m_temp.isEmpty())
        m_book = workbook_new_opt(QFile::encodeName(m_temp).constData(), &options);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    if (!m_sheet)
        m_error = QStringLiteral("Cannot create the workbook");
}

XlsxBook::~XlsxBook()
{
    if (m_book) {
        workbook_close(m_book);
        m_book = nullptr;
    }
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
}

void XlsxBook::Track(int col, const QString& text)
{
    if (col >= m_widths.size())
        m_widths.resize(col + 1);
    if (text.size() > m_widths[col])
        m_widths[col] = int(text.size());
}

void XlsxBook::SetText(int row, int col, const QString& text)
{
    if (!m_sheet || text.isEmpty()) {
        Track(col, text);
        return;
    }
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr);
    Track(col, text);
}

void XlsxBook::SetNumber(int row, int col, double value, const QString& shown)
{
    if (m_sheet)
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr);
    Track(col, shown);
}

bool XlsxBook::Save(const QString& path, QString* errorText)
{
    if (!m_book) {
        if (errorText)
            *errorText = m_error;
        return false;
    }
    for (int c = 0; c < m_widths.size(); ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), qMin(255, m_widths[c] + 1), nullptr);
    const lxw_error rc = workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    if (rc != LXW_NO_ERROR) {
        if (errorText)
            *errorText = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QFile built(m_temp);
    QSaveFile out(path);
    if (!built.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(built.readAll()) < 0 ||
        !out.commit()) {
        if (errorText)
            *errorText = out.errorString().isEmpty() ? built.errorString() : out.errorString();
        return false;
    }
    built.close();
    QFile::remove(m_temp);
    m_temp.clear();
    return true;
}
