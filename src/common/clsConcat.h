#pragma once

#include <QString>

// Collects a long text from many pieces. The buffer grows in steps of at least 15000
// characters, so short appends copy the content only once every 15000 characters.
class clsConcat {
public:
    // Empties the content.
    void ReInit();
    // The content collected; the builder is then finished and its buffer released.
    QString GetString();
    // Makes text the whole content.
    void SetString(const QString& text);
    // Appends text. Throws std::overflow_error when the content would pass 32 bits.
    void SConcat(const QString& text);

    // Characters held, spare room included.
    qsizetype BufferLength() const { return m_buffer.size(); }

private:
    QString m_buffer; // content, then spare characters of code 0
    qint32 m_used = 0;
};
