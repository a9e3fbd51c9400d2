#pragma once

// The text form of an enumeration value: the type name, a point and the value name.
#include <QString>

#include <array>
#include <cstddef>

template <std::size_t N>
QString enumTextForm(const char *typeName, const std::array<const char *, N> &valueNames, int index)
{
    const char *name = index >= 0 && std::size_t(index) < N ? valueNames[std::size_t(index)] : "?";
    return QString::fromLatin1(typeName) + u'.' + QString::fromLatin1(name);
}
