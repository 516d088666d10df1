#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace pugi { class xml_document; class xml_node; }

// The program's one XML document: open from a file or a text, answer path queries, change
// nodes and attributes, save. Queries are absolute element paths whose bracketed positions
// count from 0 ("/TREE/NODES/NODE[0]" is the first NODE); they are mapped onto XPath.
// Members report failure by their result and never throw, except XML() without a
// document and an open before Initialize() found a parser.
class CGoXML {
public:
    // Thrown where the class cannot go on (no document, no parser).
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    enum InsertMode { InsertSibling = 0, InsertChild = 1 };
    enum InfoCode { InfoVersion = 0, InfoEncoding = 1, InfoStandalone = 2 };

    CGoXML();
    ~CGoXML();
    CGoXML(const CGoXML&) = delete;
    CGoXML& operator=(const CGoXML&) = delete;

    QString XML() const;
    QVariant XMLDocumentInfo(int infoCode) const;
    int XMLParserVersion() const { return m_generation; }

    // 99 asks for the newest parser; 1 to 5 for that one. Returns the one chosen, 0 for none.
    int Initialize(int wanted);

    bool OpenFromFile(const QString& fileName, bool verbose);
    bool OpenFromString(const QString& xmlText, bool verbose);

    QString ReadNodeXML(const QString& query) const;
    // -1 on an error (no document, a query that cannot be read), else the number of matches.
    int NodeCount(const QString& query) const;
    // Text of the first match with that of all its descendants; null when nothing matches.
    QVariant ReadNode(const QString& query) const;
    QString ReadAttribute(const QString& query, const QString& name) const;

    bool DeleteNode(const QString& query);
    bool WriteNode(const QString& query, const QVariant& value);
    bool WriteAttribute(const QString& query, const QString& name, const QVariant& value);
    bool WriteCDataSection(const QString& query, const QVariant& value);
    // A null text or attribute value is left out.
    bool InsertNode(const QString& query, const QString& elementName, const QVariant& text = QVariant(),
                    const QString& attributeName = QString(), const QVariant& attributeValue = QVariant(),
                    int mode = InsertChild);
    bool DeleteAttribute(const QString& query, const QString& name);
    bool Reparse() const;
    // Written in the encoding that the declaration names, through a temporary file.
    bool Save(const QString& fileName);

    // "/A/B[0]/C" -> "/A/B[1]/C": numeric positions move from 0-based to XPath's 1-based.
    static QString ToXPath(const QString& query);
    // What a value becomes as document text (numbers in decimal, flags "True"/"False").
    static QString ValueText(const QVariant& value);

    // The parsed document for readers that walk many nodes at once; null without one.
    const pugi::xml_document* Document() const { return m_doc.get(); }

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    int m_generation = 0;

    bool LoadDocument(const QByteArray& utf8, bool verbose, const QString& failureReason);
    pugi::xml_node First(const QString& query) const;
    QString DeclaredEncoding() const;
};
