#pragma once

// JSON readers on Qt's JSON parser.
//
// KTJsonDocument / KTJsonObject read a document by position, in document order: the
// document's top-level entries (members of the root object, or elements of the root
// array) are getObject(0), getObject(1), ...; each entry has a name (the member's
// key, empty for array elements), its value as text, a value type and its children
// (the members of an object value or the elements of an array value). An entry asked
// for beyond what exists is not valid.
//
// KTJsonRW reads members of the root object by key.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

// Value types, as KTJsonObject::type() answers them.
enum json_value_type {
    json_invalid = -1, // not an entry
    json_array = 0,    // children: the elements
    json_object = 1,   // children: the members
    json_string = 2,   // value(): the text, unescaped
    json_number = 3,   // value(): the number as written
    json_bool = 4,     // value(): "true" or "false"
    json_null = 5,     // value(): empty
};

namespace KtJsonDetail {
struct Node;
}

class KTJsonObject
{
public:
    KTJsonObject();

    bool isValid() const;
    QString name() const;
    // Scalars as text; objects and arrays as their JSON text as written.
    QString value() const;
    json_value_type type() const;
    int getChildCount() const;
    KTJsonObject getChildObject(int index) const;

private:
    friend class KTJsonDocument;
    KTJsonObject(std::shared_ptr<const KtJsonDetail::Node> root, const KtJsonDetail::Node* node);

    std::shared_ptr<const KtJsonDetail::Node> m_root; // keeps the tree alive
    const KtJsonDetail::Node* m_node = nullptr;
};

class KTJsonDocument
{
public:
    // False (and an empty document) when the text is not JSON or its root is a scalar.
    bool loadFromData(const QByteArray& utf8);
    bool loadFromData(const QString& text);
    KTJsonObject getObject(int index) const;
    int getObjectCount() const;

private:
    std::shared_ptr<const KtJsonDetail::Node> m_root;
};

class KTJsonRW
{
public:
    // False when the text is not a JSON object.
    bool load(const QByteArray& utf8);
    // The member as text (strings unescaped, numbers, "true"/"false"); false when it
    // is missing or not a scalar.
    bool get(const QString& key, QString& value) const;
    // Elements of the array member; 0 when it is missing or no array.
    int getarraycount(const QString& key) const;
    // Element index of the array member as text; false when it cannot be read.
    bool getarray(const QString& key, int index, QString& value) const;

private:
    QJsonObject m_object;
};
