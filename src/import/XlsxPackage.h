#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

// An .xlsx file as the zip package it is, through libzip: whole parts read at once, and a
// part opened as a device that streams it.
class XlsxPackage {
public:
    // Raises the program's error when the file is no zip package.
    explicit XlsxPackage(const QString& path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool Has(const QString& part) const;
    // The part's bytes; empty when it is not there. Raises when it cannot be read.
    QByteArray Read(const QString& part) const;
    // The part as a sequential device; raises when it is not there.
    std::unique_ptr<QIODevice> Stream(const QString& part) const;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    zip* m_zip = nullptr;
};
