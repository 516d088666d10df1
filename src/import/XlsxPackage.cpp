#include "import/XlsxPackage.h"

#include "ora/core/OraError.h"

#include <QFile>

#include <zip.h>

namespace {

// One part of the package, read as it is asked for.
class PartDevice : public QIODevice {
public:
    explicit PartDevice(zip_file_t* file) : m_file(file) { open(QIODevice::ReadOnly); }
    ~PartDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0)
            setErrorString(QString::fromUtf8(zip_file_strerror(m_file)));
        return n < 0 ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
};

} // namespace

XlsxPackage::XlsxPackage(const QString& path) : m_path(path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw OraError::Program(path + QStringLiteral(": the file is not an Excel workbook of the .xlsx kind (") + text
                                + QStringLiteral(")."));
    }
}

XlsxPackage::~XlsxPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool XlsxPackage::Has(const QString& part) const { return zip_name_locate(m_zip, part.toUtf8().constData(), 0) >= 0; }

QByteArray XlsxPackage::Read(const QString& part) const
{
    if (!Has(part))
        return QByteArray();
    auto device = Stream(part);
    QByteArray out = device->readAll();
    if (!device->errorString().isEmpty() && device->errorString() != QLatin1String("Unknown error"))
        throw OraError::Program(m_path + QStringLiteral(": ") + part + QStringLiteral(": ") + device->errorString());
    return out;
}

std::unique_ptr<QIODevice> XlsxPackage::Stream(const QString& part) const
{
    zip_file_t* f = zip_fopen(m_zip, part.toUtf8().constData(), 0);
    if (!f)
        throw OraError::Program(m_path + QStringLiteral(": the part ") + part + QStringLiteral(" cannot be read: ")
                                + QString::fromUtf8(zip_strerror(m_zip)));
    return std::make_unique<PartDevice>(f);
}
