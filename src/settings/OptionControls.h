#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The states of the controls that edit the options, with the rules by which each accepts a
// stored value. A value a control refuses leaves it as it was; assign() then answers false.
// A missing value arrives as an empty QVariant.

struct CheckBoxControl
{
    bool checked = false;
    bool assign(const QVariant& stored);
    QString storedText() const { return checked ? QStringLiteral("1") : QStringLiteral("0"); }
};

struct OptionButtonControl
{
    bool selected = false;
    int group = 0; // option buttons of one group exclude each other
    // Parses the stored value; the group rule is applied by the owner of the group.
    static bool parse(const QVariant& stored, bool& value);
    QString storedText() const { return selected ? QStringLiteral("True") : QStringLiteral("False"); }
};

struct ColourControl
{
    qint32 colour = 0;
    bool assign(const QVariant& stored);
    QString storedText() const { return QString::number(colour); }
};

struct TextControl
{
    QString text;
    QString tip;
    bool assign(const QVariant& stored)
    {
        text = stored.toString();
        return true;
    }
};

// A drop-down list that offers only its items.
struct ListControl
{
    QStringList items;
    int index = -1;

    QString text() const { return index >= 0 && index < items.size() ? items.at(index) : QString(); }
    // Stored as the item's text: only an item of the list is taken.
    bool assignText(const QVariant& stored);
    // Stored as the zero-based position; "-1" selects nothing.
    bool assignIndex(const QVariant& stored);
    void setItems(const QStringList& list);
};

struct SliderControl
{
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    bool assign(const QVariant& stored);
    QString storedText() const { return QString::number(value); }
};

// Whole-number text as a control would take it: optional sign and digits, blanks around.
bool parseWholeNumber(const QVariant& stored, qint64& number);
